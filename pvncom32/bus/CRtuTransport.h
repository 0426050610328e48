#pragma once
// One serial port speaking Modbus RTU as master: libmodbus opens the line and
// sends the frames, the bytes that come back are read off its file descriptor.
// What to send, what to send again and which frame answers what is the core's
// (CRtuMaster), which runs on this port and its clock; this class is the thin
// shell around it. Not thread-safe: CSerialBus serialises the callers.
// It may run over a port it is given instead (UseLine): a line with a clock
// of its own, on which the same core then runs.
#include <memory>
#include <string>
#include <vector>

#include "CBusSettings.h"
#include "CCommandWord.h"
#include "CRtuMaster.h"
#include "ILinePort.h"
#include "WinTypes.h"

struct _modbus;

class CRtuTransport : private ILinePort {
public:
    CRtuTransport();
    ~CRtuTransport() override;
    CRtuTransport(const CRtuTransport&) = delete;
    CRtuTransport& operator=(const CRtuTransport&) = delete;

    // Opens the device with the line format of the settings: 0 or the status why not.
    WORD Open(const std::string& devicePath, const CBusSettings& settings);
    void Close() override;
    bool IsOpen() const override { return m_line ? m_lineOpen : m_context != nullptr; }
    // From the next Open on, the port's bytes and moments are the given
    // line's, and no device is opened: Open takes the settings' line format
    // alone. Not owned; nullptr: devices again. Closes what is open; the line
    // is another port, on which nothing asked before is answered.
    void UseLine(ILinePort* line);
    // The moment on the port's clock (the given line's, where there is one).
    Clock::time_point LineNow() const { return Now(); }
    // Answer time-out in milliseconds (counted from the end of the request on
    // the wire) and how often a request is sent at most (0 counts as 1).
    void SetTiming(DWORD timeOutMs, WORD attempts) { m_master.SetTiming(timeOutMs, attempts); }
    // The frames that answered earlier requests since last taken (late answers,
    // whichever node they came from).
    std::vector<CLineHealth::LateFrame> TakeLateFrames() { return m_master.TakeLateFrames(); }
    // Where every frame sent and received goes, with what was made of it; none by default.
    void SetTrace(IFrameTrace* trace) { m_master.SetTrace(trace); }

    // Function code 3.
    WORD ReadHoldingRegisters(BYTE node, WORD start, WORD count, WORD* values) {
        return m_master.ReadHoldingRegisters(node, start, count, values);
    }
    // Function code 6. The writes are of the kind the calling thread's marks
    // say (CCommandWord::KindOnThisThread): a value, a command word, a Stop.
    WORD WriteSingleRegister(BYTE node, WORD reg, WORD value) {
        return m_master.WriteSingleRegister(node, reg, value, CCommandWord::KindOnThisThread());
    }
    // Function code 16.
    WORD WriteMultipleRegisters(BYTE node, WORD start, WORD count, const WORD* values) {
        return m_master.WriteMultipleRegisters(node, start, count, values, CCommandWord::KindOnThisThread());
    }
    // A service request with its own function code (CUserFrame): sends data,
    // gives back the answer's data, or the exception answer as a status.
    WORD Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer) {
        return m_master.Transact(node, function, data, answer, CCommandWord::KindOnThisThread());
    }
    // The same, of the kind the caller knows (a service says of each request).
    WORD Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind kind) {
        return m_master.Transact(node, function, data, answer, kind);
    }
    // What the line's health counts for an operation that ended with the status.
    WORD HealthStatus(WORD status) const { return m_master.HealthStatus(status); }

private:
    struct ContextDeleter {
        void operator()(_modbus* context) const;
    };

    // ILinePort over the file descriptor, or over the given line.
    Clock::time_point Now() const override { return m_line ? m_line->Now() : Clock::now(); }
    bool WaitForInput(Clock::time_point until) override;
    long Read(BYTE* buffer, std::size_t most) override;
    WORD Send(const std::vector<BYTE>& request) override;
    void SleepUntil(Clock::time_point moment) override;
    static WORD StatusOfLastError(int error);

    std::unique_ptr<_modbus, ContextDeleter> m_context;
    std::string m_devicePath;
    ILinePort* m_line = nullptr;
    bool m_lineOpen = false;
    CRtuMaster m_master{*this};
};
