#pragma once
// The decisions of a Modbus RTU master on one line: what to send, whether to
// send it again, which frame to take as the answer, and when an operation is
// done or failed. It runs on what comes off the line and on the clock of the
// port it is given (ILinePort), and does no I/O itself: the real port
// (CRtuTransport) is a thin shell around it, and a seeded simulation of a line
// and a drive runs it in virtual time. Every request waits the 3.5-character
// silence after the last traffic; the answers are read by CAnswerReader.
//
// An answer carries nothing that ties it to its request, so a late one could be
// taken for a later request's. What ties them is how a drive answers: each
// request at most once, in the order the requests reached it. Every request
// sent stays outstanding (COutstandingRequests) until a frame shows the drive
// past it, however long that takes; a frame is taken only when no earlier
// outstanding request could have produced it. The requests are shaped so that
// this is known at once:
// - a read of a node with an outstanding read of as many registers asks for a
//   number of registers no outstanding read of the node asked for (one more, or
//   more still, starting at the first register asked for, or ending at the
//   last where the drive refuses), and keeps those it was asked for. Its answer
//   is its own, and shows the drive past every earlier request. Where the drive
//   refuses the wider reads too, the read is made as asked; when only answers
//   that may be earlier requests' come (to a read as asked, a write repeating
//   an earlier one, a service), a probe (a read of an input register, sent for
//   nothing else) shows the drive past them all, and the request is made
//   again, its answer now its own. A drive that leaves the probe unanswered is
//   not probed again while the port stays open: each such answer then shows
//   the drive past one earlier request, a round each, as many as attempts;
// - a write counts as done only on its exact echo (register and value of a
//   single write, start and count of a multiple write), and only when no
//   earlier outstanding write of the node has that echo;
// - the answer to a single write is a copy of the request, as is the echo of
//   an adapter that hears its own transmitter. The write is done only on the
//   drive's answer: the first copy where the line is known not to echo, the
//   second where it echoes (CAnswerReader says how the echo is learnt). Before
//   the first single write of a port whose echo nothing has shown yet, a read
//   shows it. Each attempt's echo may come late, so on a line that echoes a
//   copy is the drive's only when more copies came than attempts went. Where
//   no more came, the register is read once: the write is done when a further
//   copy comes meanwhile (the drive's late answer) or the register holds the
//   value written; otherwise it fails, and is not sent again: a copy may have
//   been the drive's answer, and a command must not reach the drive twice
//   because of a check of the program's own.
// Retries of one request are alike: a late answer to an earlier attempt of the
// same request serves as well. No request goes out while the drive may still
// answer the one before: a reception ends on its own answer (or a garbled one)
// or once its answer time is over. docs/wire-protocol.md states the guarantee.
// Not thread-safe: CSerialBus serialises the callers.
#include <bitset>
#include <cstdint>
#include <vector>

#include "CAnswerReader.h"
#include "COutstandingRequests.h"
#include "CWireTime.h"
#include "CommStatus.h"
#include "ILinePort.h"
#include "WinTypes.h"

class CRtuMaster {
public:
    using Clock = ISerialInput::Clock;
    using Frame = std::vector<BYTE>;

    explicit CRtuMaster(ILinePort& port) : m_port(port) {}
    CRtuMaster(const CRtuMaster&) = delete;
    CRtuMaster& operator=(const CRtuMaster&) = delete;

    // The port was opened afresh with this line format: whether the line
    // echoes is learnt anew. On the same device a drive may still answer what
    // was asked before it closed; on another, nothing is outstanding.
    void Opened(const CWireTime& wire, bool sameDevice);
    // Answer time-out in milliseconds (counted from the end of the request on
    // the wire) and how often a request is sent at most (0 counts as 1).
    void SetTiming(DWORD timeOutMs, WORD attempts);
    // The frames that answered earlier requests since last taken (late answers,
    // whichever node they came from).
    std::vector<CLineHealth::LateFrame> TakeLateFrames() { return m_reader.TakeLateFrames(); }
    // Where every frame sent and received goes, with what was made of it; none by default.
    void SetTrace(IFrameTrace* trace) { m_reader.SetTrace(trace); }
    CLineEcho::State LineEcho() const { return m_reader.LineEcho(); }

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
    // The registers a read asks the drive for.
    struct ReadShape {
        WORD start = 0;
        WORD count = 0;
        bool operator==(const ReadShape&) const = default;
    };
    // A read as asked, and the wider shapes the drive refused it in.
    struct ReadPlan {
        WORD start = 0;
        WORD count = 0;
        std::vector<ReadShape> refused;
    };

    template <class Attempt>
    WORD WithRetries(Attempt attempt);
    // Waits for the frame gap after the last traffic; input that comes
    // meanwhile is held for the reader and the gap begins anew.
    void WaitForQuietLine();
    CAnswerReader::Timing TimingOf(std::size_t requestBytes) const;

    // One request frame (without CRC) out as an attempt of the request under
    // way, and the answer judged its own in: the whole frame, checked for node
    // and function; an exception answer gives its status. While the drive
    // answers earlier requests in the request's shape, the request is sent
    // again once its answer time is over, after a probe the first time.
    // What an exchange sent of a single write and heard of it, over its rounds.
    struct WriteTally {
        int sends = 0;
        int copies = 0;
        Clock::time_point firstSent{};
    };
    // Where every send may come back as the line's echo (`echoed`), each round
    // adds one to the copy that is taken; `tally`, where given, adds up what
    // went out and came back.
    WORD Exchange(const Frame& request, CAnswerReader::Copies copies, Frame& answer, bool echoed = false,
                  WriteTally* tally = nullptr);
    WORD ExchangeOnce(const Frame& request, CAnswerReader::Copies copies, Frame& answer);
    WORD ReadAttempt(BYTE node, ReadPlan& plan, WORD* values);
    ReadShape ChooseShape(BYTE node, const ReadPlan& plan) const;
    bool IsUsable(BYTE node, const ReadShape& shape, const ReadPlan& plan) const;
    WORD ReadOnce(BYTE node, const ReadShape& shape, WORD* values);
    // A request whose answer no earlier read can give: shows the drive past them.
    WORD Probe(BYTE node, WORD reg);
    // Whether the line echoes, shown by a read of the register, before a single write.
    void LearnEcho(BYTE node, WORD reg);
    // A single write got copies on a line that echoes, no more than the
    // attempts sent: done, or failed for good.
    WORD ConfirmWrite(BYTE node, WORD reg, WORD value, const Frame& write, int copies, int attempts);

    ILinePort& m_port;
    CWireTime m_wire{9600};
    DWORD m_timeOutMs = 400;
    WORD m_attempts = 1;
    Clock::time_point m_lastTraffic{};
    // The request under way, and the last one numbered: attempts of one request share its number.
    std::uint64_t m_request = 0;
    Clock::time_point m_lastSent{};   // of the last request out
    std::uint64_t m_lastRequest = 0;
    // Whether the last exchange took a frame as its answer.
    bool m_answered = false;
    COutstandingRequests m_outstanding;
    CAnswerReader m_reader;
    std::bitset<256> m_ignoresProbes;   // nodes that left a probe unanswered
};
