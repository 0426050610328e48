#pragma once
// One serial port speaking Modbus RTU as master, through libmodbus. Every
// request waits the 3.5-character silence after the last traffic, drops stale
// input, and is sent again while no valid answer comes, up to the number of
// attempts. An answer that comes late carries nothing that ties it to its
// request, so after a failed attempt the line is first left to fall silent, and
// a drive that missed an answer may still send it until one more answer
// time-out has passed: the next request to it waits that out, dropping what
// arrives. Not thread-safe: CSerialBus serialises the callers.
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CBusSettings.h"
#include "CWireTime.h"
#include "WinTypes.h"

struct _modbus;

class CRtuTransport {
public:
    static constexpr WORD kMaxReadRegisters = 125;
    static constexpr WORD kMaxWriteRegisters = 123;

    CRtuTransport();
    ~CRtuTransport();
    CRtuTransport(const CRtuTransport&) = delete;
    CRtuTransport& operator=(const CRtuTransport&) = delete;

    // Opens the device with the line format of the settings: 0 or the status why not.
    WORD Open(const std::string& devicePath, const CBusSettings& settings);
    void Close();
    bool IsOpen() const { return m_context != nullptr; }
    // Answer time-out in milliseconds (counted from the end of the request on
    // the wire) and how often a request is sent at most (0 counts as 1).
    void SetTiming(DWORD timeOutMs, WORD attempts);
    const CWireTime& WireTime() const { return m_wire; }

    // Function code 3.
    WORD ReadHoldingRegisters(BYTE node, WORD start, WORD count, WORD* values);
    // Function code 6.
    WORD WriteSingleRegister(BYTE node, WORD reg, WORD value);
    // Function code 16.
    WORD WriteMultipleRegisters(BYTE node, WORD start, WORD count, const WORD* values);
    // A service request with its own function code (CUserFrame): sends data,
    // gives back the answer's data, or the exception answer as a status.
    WORD Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer);

private:
    using Clock = std::chrono::steady_clock;
    struct ContextDeleter {
        void operator()(_modbus* context) const;
    };

    template <class Attempt>
    WORD WithRetries(BYTE node, std::size_t requestBytes, Attempt attempt);
    void PrepareAttempt(BYTE node, std::size_t requestBytes, bool afterFailure);
    Clock::duration AnswerTime(std::size_t requestBytes) const;
    void WaitForFrameGap();
    void DropUntilQuiet(Clock::time_point notBefore, Clock::duration longest);
    WORD StatusOfLastError(int error);
    WORD ReceiveUserAnswer(BYTE node, BYTE function, std::size_t requestBytes, std::vector<BYTE>& answer);
    bool ReadUntil(std::vector<BYTE>& buffer, std::size_t wanted, Clock::duration firstWait);

    std::unique_ptr<_modbus, ContextDeleter> m_context;
    CWireTime m_wire{9600};
    DWORD m_timeOutMs = 400;
    WORD m_attempts = 1;
    Clock::duration m_byteTimeOut{};
    Clock::time_point m_lastTraffic{};
    // Per node: until when an answer to a request it missed may still arrive.
    std::array<Clock::time_point, 256> m_unsettledUntil{};
};
