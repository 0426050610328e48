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
//   again, its answer now its own. A drive that leaves several probes in a row
//   unanswered while it answers the requests around them is not probed again
//   while the port stays open (one probe lost on the line is not the drive's
//   nature): each such answer then shows the drive past one earlier request,
//   a round each, as many as attempts;
// - a write counts as done only on its exact echo (register and value of a
//   single write, start and count of a multiple write), and only when no
//   earlier outstanding write of the node has that echo;
// - the answer to a single write is a copy of the request, as is the echo of
//   an adapter that hears its own transmitter. The write is done only on the
//   drive's answer: the first copy where the line is known not to echo, the
//   second where it echoes (CAnswerReader says how the echo is learnt); a copy
//   whole sooner than a drive could answer is the echo in either case, but
//   on a line not known to echo it may be a quick link's answer: a value is
//   read back, any other write not confirmed. On a wire taken not to echo,
//   a first copy no later than the line hands bytes back may be an echo
//   that began (an adapter hears itself once the drive is unplugged): a
//   second copy, a read-back of a value, or a read that shows the line
//   still without an echo tells it the drive's; else it is not confirmed. Before
//   the first single write of a port whose echo nothing has shown yet, a read
//   shows it. Each attempt's echo may come late, so on a line that echoes a
//   copy is the drive's only when more copies came than attempts went; a
//   copy that an earlier outstanding write of the same frame may have been
//   answered with is not counted among them, and a copy taken so shows the
//   drive past the write's first send only (COutstandingRequests::PastFirstSend).
// The write rule: a write says whether it may go to the drive twice
// (WriteKind). A value is harmless twice: it goes out again on any failure
// within the attempts, and is done on the drive's answer, or where an answer
// came that cannot be told its own (a copy that may be the echo, a garbled
// one, one that may be an earlier request's) on a read that shows it; such a
// copy is read back, never sent again. A command word that acts on each write
// goes out once, waits for its answer as long as every attempt would, and is
// done only on the drive's answer. A Stop goes out again until the drive's
// answer shows it, with every attempt (a refusal for being busy included).
// What no answer showed done is not confirmed (24) once a send of it went out
// whole (the drive may have carried it out, its answer lost or late), and
// not answered (1) only where none did: no write's outcome rests on nothing
// coming.
// Retries of one request are alike: a late answer to an earlier attempt of the
// same request serves as well. No request goes out while the drive may still
// answer the one before: a reception ends on its own answer (or a garbled one)
// or once its answer time is over. docs/wire-protocol.md states the guarantee.
// Not thread-safe: CSerialBus serialises the callers.
#include <array>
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

    // Wider shapes of one read the drive may refuse before the read is made as asked.
    static constexpr std::size_t kWiderShapes = 2;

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
    WORD WriteSingleRegister(BYTE node, WORD reg, WORD value, pvn::comm::WriteKind kind = pvn::comm::WriteKind::kValue);
    // Function code 16.
    WORD WriteMultipleRegisters(BYTE node, WORD start, WORD count, const WORD* values,
                                pvn::comm::WriteKind kind = pvn::comm::WriteKind::kValue);
    // A service request with its own function code (CUserFrame): sends data,
    // gives back the answer's data, or the exception answer as a status. A
    // command goes out once, and is not confirmed where it may have been heard.
    WORD Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind kind = pvn::comm::WriteKind::kValue);
    // The status the line's health counts for the operation that ended with
    // `status`: a write not confirmed counts as what the line gave it (an
    // answer to the read that checked it, or what came in place of one); a
    // command, sent once where other requests go out with every attempt, that
    // met nothing stays not confirmed: one lost answer, not every attempt
    // unanswered (CLineHealth).
    WORD HealthStatus(WORD status) const;

private:
    // The registers a read asks the drive for.
    struct ReadShape {
        WORD start = 0;
        WORD count = 0;
        bool operator==(const ReadShape&) const = default;
    };
    // A read as asked, the wider shapes the drive refused it in, and the
    // shape its last attempt went out in (none: count 0).
    struct ReadPlan {
        WORD start = 0;
        WORD count = 0;
        std::vector<ReadShape> refused;
        ReadShape last{};
    };

    // While it lives, a command word's one send waits every attempt's time-out for its answer.
    class ListenOnce {
    public:
        ListenOnce(CRtuMaster& master, pvn::comm::WriteKind kind) : m_master(master) {
            if (kind != pvn::comm::WriteKind::kCommand) return;
            m_master.m_listenFor = m_master.m_attempts;
            m_master.m_sentOnce = true;
        }
        ~ListenOnce() { m_master.m_listenFor = 1; }
        ListenOnce(const ListenOnce&) = delete;
        ListenOnce& operator=(const ListenOnce&) = delete;

    private:
        CRtuMaster& m_master;
    };

    template <class Attempt>
    WORD WithRetries(Attempt attempt, WORD attempts);
    // An operation begins: nothing of the line is known for it yet.
    void BeginOperation();
    // Waits for the frame gap after the last traffic; input that comes
    // meanwhile is held for the reader and the gap begins anew.
    void WaitForQuietLine();
    CAnswerReader::Timing TimingOf(std::size_t requestBytes) const;

    // One request frame (without CRC) out as an attempt of the request under
    // way, and the answer judged its own in: the whole frame, checked for node
    // and function; an exception answer gives its status. While the drive
    // answers earlier requests in the request's shape, the request is sent
    // again once its answer time is over, after a probe the first time.
    // What a write sent and heard over its attempts and rounds.
    struct WriteTally {
        int sends = 0;
        int wentOut = 0;       // of those, the ones the port took whole
        int copies = 0;        // copies of the write that came since the first send
        int earlyCopies = 0;   // of those, the ones sooner than a drive could answer: the echo
        // Something came that may be the drive's answer to the write: a
        // garbled answer, one that may be an earlier request's, a copy the
        // echo cannot explain, bytes that formed no frame.
        bool mayHaveHeard = false;
        int unanswered = 0;     // sends that got no word of the drive (its answer or a refusal)
        bool refused = false;   // the drive refused a send
        // The last send's copy may have been an echo begun on a line taken
        // not to echo, and no second copy came (CAnswerReader).
        bool echoBegunCopy = false;
        Clock::duration echoBegunLateness{};   // how much later than its wire time that copy came
        Clock::time_point firstSent{};
    };
    // Where every send may come back as the line's echo (`echoed`), each round
    // adds one to the copy that is taken; without `rounds` the request goes
    // out once; `tally`, where given, adds up what went out and came back.
    WORD Exchange(const Frame& request, CAnswerReader::Copies copies, Frame& answer, bool echoed = false,
                  bool rounds = true, WriteTally* tally = nullptr);
    WORD ExchangeOnce(const Frame& request, CAnswerReader::Copies copies, Frame& answer);
    // Marks the link without wire time where the answer to `request` (as on
    // the line) came sooner than a wire could carry the two.
    void NoteWireTime(const Frame& request, const Frame& answer, Clock::time_point sent, bool firstSend);
    WORD ReadAttempt(BYTE node, ReadPlan& plan, WORD* values);
    ReadShape ChooseShape(BYTE node, const ReadPlan& plan) const;
    bool IsUsable(BYTE node, const ReadShape& shape, const ReadPlan& plan) const;
    WORD ReadOnce(BYTE node, const ReadShape& shape, WORD* values);
    // A request whose answer no earlier read can give: shows the drive past them.
    WORD Probe(BYTE node, WORD reg);
    // Whether the line echoes, shown by a read of the register, before a single write.
    void LearnEcho(BYTE node, WORD reg);
    // A value write whose answer could not be told its own: done where a
    // read shows its values (or the drive's late copy of a single write
    // comes meanwhile), else not confirmed. Copies of the write that came
    // meanwhile are added to the tally.
    WORD ConfirmByRead(BYTE node, WORD start, WORD count, const WORD* values, const Frame& write, WriteTally& tally);
    // Reads of the register, their values unused, until they show whether a
    // line known to echo still does: a copy of one shows it does; as many
    // answers in a row with nothing before them as CLineEcho asks, that it
    // stopped. A read not answered settles nothing.
    void SettleEcho(BYTE node, WORD reg);
    // After a copy that may have been an echo begun: whether a read of the
    // register shows the line still without an echo (the copy was the drive's).
    bool LineStillWithoutEcho(BYTE node, WORD reg, const WriteTally& tally);
    // Whether the last read was answered with nothing before it, the line
    // still taken not to echo: the write's copy was then the drive's answer,
    // and the line is learnt to hand answers back as soon as it came.
    bool ReadShowedNoEcho(const WriteTally& tally);
    // The outcome of a write that no answer showed done after its last send.
    WORD Unsettled(BYTE node, WORD start, WORD count, const WORD* values, const Frame& write, WriteTally& tally,
                   pvn::comm::WriteKind kind, WORD status);

    ILinePort& m_port;
    CWireTime m_wire{9600};
    DWORD m_timeOutMs = 400;
    WORD m_attempts = 1;
    // The answer time-outs a reception waits for: a command word, sent once,
    // waits as long for its answer as every attempt of another write would.
    WORD m_listenFor = 1;
    Clock::time_point m_lastTraffic{};
    // The request under way, and the last one numbered: attempts of one request share its number.
    std::uint64_t m_request = 0;
    Clock::time_point m_lastSent{};   // of the last request out
    Frame m_lastFrameSent;            // that request as on the line
    std::uint64_t m_lastRequest = 0;
    std::uint64_t m_lastSentRequest = 0;   // the highest-numbered request sent
    // Whether the last exchange took a frame as its answer, and whether its request went out.
    bool m_answered = false;
    bool m_wentOut = false;
    // Of the operation under way: whether an exchange took an answer, and
    // what the last that did not met instead.
    bool m_lineAnswered = false;
    WORD m_lineStatus = pvn::comm::kNoAnswer;
    bool m_sentOnce = false;   // a command: its request goes out once, whatever the attempts
    COutstandingRequests m_outstanding;
    CAnswerReader m_reader;
    // A probe left unanswered counts against its node only where the drive
    // answered the request after it too (it answered the one before, or no
    // probe would have gone out): a probe lost on the line is no sign of the
    // drive's nature. So many such probes in a row, none answered between
    // them, and the node is taken to ignore probes while the port stays open.
    static constexpr int kProbesUnansweredToIgnore = 3;
    // Counts a probe of `node` left unanswered once the exchange after it is
    // in: only where the drive answered that exchange.
    void NoteAfterUnansweredProbe(BYTE node, bool driveAnswered);
    std::bitset<256> m_ignoresProbes;     // nodes taken to ignore probes
    std::bitset<256> m_probeUnanswered;   // nodes whose last probe is unanswered, the exchange after it not yet in
    std::array<int, 256> m_probesUnanswered{};   // such probes of each node in a row, the drive answering around them
};
