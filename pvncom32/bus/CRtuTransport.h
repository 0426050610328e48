#pragma once
// One serial port speaking Modbus RTU as master: libmodbus opens the line and
// sends the frames, the answers are read (CAnswerReader) and checked here. Every
// request waits the 3.5-character silence after the last traffic and is sent
// again while no valid answer comes, up to the number of attempts.
//
// An answer carries nothing that ties it to its request, so a late one could be
// taken for a later request's. Against that:
// - a write counts as done only on the exact echo (register and value of a
//   single write, start and count of a multiple write);
// - after a failed attempt that left bytes on the line the link is
//   resynchronised before the next request: input is read and dropped until
//   the line has been quiet for half an answer time after an unexpected answer
//   (the drive's own may follow), for the short quiet check after a corrupted
//   one (only its rest can follow). After silence there is nothing to drain: a
//   late answer that comes yet meets the guards below;
// - bytes that arrive outside a transaction are dropped and counted, and the
//   line is then resynchronised the same way;
// - for kUnsettledAnswerTimes answer times after a failure the node is
//   unsettled. A read that begins then asks for a number of registers that no
//   read of the node whose answer may still come asked for (one register more,
//   or more still, and keeps those it was asked for): a late answer then has
//   the wrong byte count and cannot be taken. A read that went unanswered may
//   still be answered for kUnsettledAnswerTimes answer times, and for as long
//   as its node stays unsettled: a drive that works its requests in turn and
//   has fallen behind answers it only after the requests sent behind it, which
//   go unanswered meanwhile. Once the drive gave a wider read its own answer,
//   it has answered every earlier request. Where the drive refuses the wider
//   read (the edge of its registers), or no such number is left, the read is
//   made twice and counts only when both answers agree and the line stays
//   quiet after each. Writes and services that begin then must see a quiet
//   line after their answer, and a multiple write waits until the node has
//   settled. (Retries within one request need none of it: a late answer to an
//   earlier attempt of the same request serves as well.)
// Beyond that window a late answer is not guarded against; docs/wire-protocol.md
// says where the guarantee ends.
// Not thread-safe: CSerialBus serialises the callers.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CAnswerReader.h"
#include "CBusSettings.h"
#include "CWireTime.h"
#include "ISerialInput.h"
#include "WinTypes.h"

struct _modbus;

class CRtuTransport : private ISerialInput {
public:
    static constexpr WORD kMaxReadRegisters = 125;
    static constexpr WORD kMaxWriteRegisters = 123;
    // How long after a failed attempt its answer may still come, in answer times:
    // until then the node is unsettled.
    static constexpr int kUnsettledAnswerTimes = 4;

    CRtuTransport();
    ~CRtuTransport() override;
    CRtuTransport(const CRtuTransport&) = delete;
    CRtuTransport& operator=(const CRtuTransport&) = delete;

    // Opens the device with the line format of the settings: 0 or the status why not.
    WORD Open(const std::string& devicePath, const CBusSettings& settings);
    void Close();
    bool IsOpen() const { return m_context != nullptr; }
    // Answer time-out in milliseconds (counted from the end of the request on
    // the wire) and how often a request is sent at most (0 counts as 1).
    void SetTiming(DWORD timeOutMs, WORD attempts);
    // Bytes that arrived outside a transaction and were dropped, since the start.
    std::uint64_t StrayBytes() const { return m_strayBytes; }
    // Bytes of frames that could not be the answer and were skipped (the line's
    // echo of each request, other nodes' frames), since the start.
    std::uint64_t SkippedBytes() const { return m_reader.SkippedBytes(); }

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
    using Frame = std::vector<BYTE>;
    struct ContextDeleter {
        void operator()(_modbus* context) const;
    };
    // When the line must be seen quiet after an answer.
    enum class QuietCheck { kNever, kAlways, kAfterExceptions };
    // A read of the node, of this many registers, whose answer may still come:
    // until then, or while the node stays unsettled.
    struct OpenRead {
        BYTE node;
        WORD count;
        Clock::time_point until;
        std::uint64_t request;   // the request it was an attempt of
    };
    // The shape of a read made wider while its node is unsettled: the count
    // and the starts still to try (the registers above, then below).
    struct WideRead {
        bool chosen = false;
        WORD count = 0;
        std::vector<WORD> starts;
    };

    // ISerialInput over the port.
    Clock::time_point Now() const override { return Clock::now(); }
    bool WaitForInput(Clock::time_point until) override;
    long Read(BYTE* buffer, std::size_t most) override;

    template <class Attempt>
    WORD WithRetries(BYTE node, std::size_t requestBytes, Attempt attempt);
    void PrepareAttempt(BYTE node, std::size_t requestBytes);
    void Resynchronise(Clock::duration quiet);
    bool IsUnsettled(BYTE node) const { return Clock::now() < m_unsettledUntil[node]; }
    Clock::duration AnswerTime(std::size_t requestBytes) const;
    Clock::duration ResyncQuiet(std::size_t requestBytes) const;
    Clock::duration ByteTimeOut() const;
    void WaitForFrameGap();
    std::size_t DropUntilQuiet(Clock::time_point notBefore, Clock::duration quiet, Clock::duration longest);
    std::size_t DropPending();
    // How long the line must stay quiet after an answer to count as quiet.
    Clock::duration QuietWindow() const;
    bool LineStaysQuiet();
    static WORD StatusOfLastError(int error);

    // One request frame (without CRC) out and its answer in: the answer's whole
    // frame, checked for CRC, node, function and, as asked, for a quiet line
    // after it; an exception answer gives its status.
    WORD Exchange(const Frame& request, Frame& answer, QuietCheck quiet);
    WORD ReadOnce(BYTE node, WORD start, WORD count, WORD* values, QuietCheck quiet);
    WORD ReadGuarded(BYTE node, WORD start, WORD count, WORD* values, WideRead& wide);
    WORD ReadConfirmed(BYTE node, WORD start, WORD count, WORD* values);
    void ChooseWideRead(BYTE node, WORD start, WORD count, WideRead& wide);
    bool IsOpenRead(BYTE node, WORD count, Clock::time_point now) const;
    bool MayStillCome(const OpenRead& open, Clock::time_point now) const;
    // A read of the node that went unanswered or got a wrong answer.
    void NoteOpenRead(BYTE node, WORD count);
    // Forgets the node's open reads but those of the request under way.
    void ForgetEarlierReads(BYTE node);
    WORD SendEchoed(const Frame& request);
    QuietCheck QuietWhileUnsettled() const { return m_confirming ? QuietCheck::kAlways : QuietCheck::kNever; }

    std::unique_ptr<_modbus, ContextDeleter> m_context;
    CWireTime m_wire{9600};
    DWORD m_timeOutMs = 400;
    WORD m_attempts = 1;
    Clock::time_point m_lastTraffic{};
    // A failed attempt or stray bytes: the line is resynchronised before the next request.
    bool m_resyncDue = false;
    Clock::duration m_resyncQuiet{};
    // The request under way began while its node was unsettled.
    bool m_confirming = false;
    // Per node: until when an answer to an attempt that failed may still arrive.
    std::array<Clock::time_point, 256> m_unsettledUntil{};
    std::vector<OpenRead> m_openReads;
    // Counts the requests: tells the attempts of the one under way from earlier ones.
    std::uint64_t m_request = 0;
    CAnswerReader m_reader;
    // Whether a read has been sent to learn if the line echoes, since the port opened.
    bool m_echoAsked = false;
    std::uint64_t m_strayBytes = 0;
};
