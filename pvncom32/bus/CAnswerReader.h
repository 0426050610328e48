#pragma once
// Reads the answer to one request off the serial line, frame by frame, and has
// the outstanding requests (COutstandingRequests) judge each whole frame with a
// good CRC: only a frame judged the request's own is taken.
//
// A reception runs through named states, one short step each (the same words
// as docs/wire-protocol.md, "Reception"):
// - waiting for the first byte: nothing is held; a frame must begin within the
//   answer time, or the reception is over;
// - in a frame: the bytes held begin a frame, read to its length while its
//   bytes keep coming within the byte time-out, however long that takes; a
//   frame that waits for bytes that do not come is none: the bytes before a
//   whole frame further on, or all, are dropped (a whole frame of the
//   request's node further on ends it after the frame silence already: stray
//   bytes before an answer);
// - looking further on: the frame held came with a bad CRC, or can be none;
//   the bytes before a whole frame further on in the burst are dropped; a
//   burst that holds none is dropped, and ends the reception where it was a
//   whole frame (an answer that came corrupted: of the request's node on a
//   line known not to echo, it settles the earliest outstanding request);
// - a whole frame: a copy of the request is skipped as the line's echo, or
//   taken where it is the answer; a frame of another node is skipped; one of
//   the node is taken when it is the request's own answer, else skipped as an
//   earlier request's answer (late), and the reception goes on;
// - answered, over: the end.
// Bytes dropped that formed no frame are noise (a few: a transceiver switching)
// or a garbled answer (five or more); on a line known to echo, the first such
// burst before any copy is the echo, garbled, and counts as a copy, unless it
// may be an earlier request's answer (it fits one outstanding): then the
// reception goes on, the request's own answer perhaps behind it.
//
// Copies of the request. Where the answer differs from the request, a copy is
// the line's echo. Where the answer is itself a copy (single writes; a service
// may answer with its request), the copy at Copies::answerAt is taken, those
// before it may be the echo. Whether the line echoes is CLineEcho's to know.
// A copy that was whole sooner than a drive could have answered (before
// Copies::soonestAnswer: the request and a frame of its length on the wire)
// is the line's echo whatever was learnt, and shows that the line echoes; so
// are bytes of the request's length that came as soon and form no frame (the
// echo, garbled), where the line is known to echo or they are the request
// with a byte or two spoiled: others are an answer that came garbled. On a
// link known to have no wire time (CLineEcho) how soon a copy came tells
// nothing: there a copy counts as on any other line, and where the line does
// not echo the first is the answer, whenever it comes. Nothing is taken for
// the answer on the strength of a copy that may be either: the caller hears
// how many came, and how many of them were surely the echo.
//
// Every frame sent and received, and every burst that formed none, goes to the
// frame trace, when one is set, with what the reception made of it.
// Not thread-safe: one reader per port.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "CHeldBytes.h"
#include "CLineEcho.h"
#include "CLineHealth.h"
#include "COutstandingRequests.h"
#include "IFrameTrace.h"
#include "ISerialInput.h"
#include "WinTypes.h"

class CAnswerReader {
public:
    using Clock = ISerialInput::Clock;
    using Frame = std::vector<BYTE>;
    // How copies of the request count: the line's echo, the answer differing
    // from the request (Echo), or the answer itself, at this copy of the
    // reception (AnswerAt), the copies before it perhaps the line's echo.
    struct Copies {
        int answerAt = 0;   // 0: every copy is the echo
        // Copies that began from then on are the request's: an earlier
        // attempt's echo may come after its answer time, even just before the
        // next attempt goes out. Unset: from the moment this attempt was sent.
        Clock::time_point since{};
        // A copy that began from this send on and was whole before then came
        // sooner than a drive could have answered: the echo. Unset: none is
        // told so.
        Clock::time_point soonestAnswer{};
        // A copy whole before then came sooner than the request itself could
        // be on a wire, too soon even for the echo: the link has no wire
        // time. Unset: none shows it (a later send, whose earlier attempts'
        // answers may come any time).
        Clock::time_point soonestEcho{};
        // The request's last byte is out then: the drive can have heard it no
        // sooner. Unset: not told.
        Clock::time_point heardBy{};
        // The same frame's last send before this one, where nothing went out
        // between, and the moment a copy of it came too soon for an answer to
        // it: a copy that began before this send, from then on, and was whole
        // before that moment was that send's echo. Unset: none is told so.
        Clock::time_point lastSend{};
        Clock::time_point soonestAnswerToLast{};
        // answerAt counts an echo the line may have, not yet known: where the
        // reception learns that the line does not echo before any copy came,
        // the first copy is the answer, as on a line known not to echo.
        bool echoUnknown = false;
        static Copies Echo() { return {0}; }
        static Copies AnswerAt(int copy) { return {copy}; }
    };

    struct Timing {
        // How long the first byte of the answer may take, from the moment the
        // request was handed to the line.
        Clock::duration answerTime{};
        // Silence between two bytes of one frame that still counts as the same frame.
        Clock::duration byteTimeOut{};
        // Silence that ends a burst of bytes: what follows is another frame.
        Clock::duration frameSilence{};
        // The longest a frame may take on the wire.
        Clock::duration longestFrame{};
        // One character on the wire.
        Clock::duration character{};
    };
    // What came besides the answer, for the last reception.
    struct Heard {
        bool echoed = false;     // a copy of the request came (before the answer taken, if one was)
        int copies = 0;          // copies of the request that came, the one taken and a garbled echo among them
        // Of those, the ones whole sooner than a drive could answer on a line
        // known to echo: surely the echo (elsewhere such a copy may be the
        // answer of a link without wire time that nothing has shown yet).
        int earlyCopies = 0;
        // Copies not counted among them, as an earlier outstanding write of
        // the same frame may have been answered with them (on a line that
        // echoes, or may), that came no sooner than a drive could answer:
        // they may be the request's answer as well.
        int copiesOfAnother = 0;
        // A burst taken for the echo, garbled, that came no sooner than a
        // drive could answer, or differs from the request in more than a byte
        // or two: it may have been the drive's answer, garbled.
        bool lateSpoiledEcho = false;
        // A frame began after the answer time while the reception went on
        // (reading bytes that began in time): left for the next request, it
        // may have been the answer, late.
        bool leftOver = false;
        // A few bytes that formed no frame came after the request went out:
        // a transceiver switching, the drive's perhaps, or what is left of
        // its answer garbled beyond telling. The drive may have answered.
        bool noise = false;
        // On a line taken not to echo, a copy came no later than an echo
        // that began would (the adapter hearing itself once the drive is
        // unplugged), and no second copy after it: the echo or the drive's
        // answer, which the line's state or a read-back has to tell.
        bool echoBegunCopy = false;
        // How much later than its wire time that copy came whole.
        Clock::duration echoBegunLateness{};
        // The answer taken answered this send and came with nothing before
        // it (no copy, no bytes that formed no frame): on a line taken not
        // to echo, it shows the line still without an echo.
        bool alone = false;
        int watchedCopies = 0;   // copies of the watched frame that came (WatchForCopy)
        // An answer in the request's shape came that an earlier request may
        // have been answered with: the drive is past that one.
        bool earlierInItsShape = false;
        // When the answer taken began and was whole.
        Clock::time_point answerBegan{};
        Clock::time_point answerWhole{};
        // A whole frame came that fits no request outstanding (of the
        // request's node, or since the request went out of another node's):
        // noise may have made it of the request's answer.
        bool fitsNone = false;
    };

    // Reads the answer to `request` (the whole frame as sent, CRC included),
    // handed to the line at `sent` as `attempt` (noted outstanding already):
    // 0 with the frame (its CRC checked, judged the attempt's own), or 1 (nothing
    // usable came), 8 (a corrupted frame), 14 (only answers of earlier requests,
    // frames that fit no request), 9 (the line failed).
    WORD Receive(ISerialInput& line, const Frame& request, const COutstandingRequests::Attempt& attempt,
                 Clock::time_point sent, const Timing& timing, Copies copies, COutstandingRequests& outstanding,
                 Frame& answer);
    const Heard& LastHeard() const { return m_heard; }
    // Takes what waits on the line now into the bytes held, without waiting:
    // how many bytes. -1 when the line failed.
    long TakePending(ISerialInput& line) { return m_held.TakePending(line); }
    // As TakePending, for what waits when the port has taken a request (at
    // `sent`): it came before the request was on the wire, so none of it is
    // the request's echo, however soon it is read.
    long TakePendingAt(ISerialInput& line, Clock::time_point sent) { return m_held.TakePendingAt(line, sent); }
    // When the last byte read off the line came.
    Clock::time_point LastArrival() const { return m_held.LastArrival(); }

    CLineEcho::State LineEcho() const { return m_echo.Get(); }
    // A copy that may have been an echo begun (Heard::echoBegunCopy) proved the
    // drive's answer: its lateness is an answer's.
    void CopyWasTheAnswer(Clock::duration lateness) { m_echo.AnsweredLate(lateness); }
    bool WithoutWireTime() const { return m_echo.WithoutWireTime(); }
    // An answer, or a copy, came sooner than a wire could carry it.
    void AnsweredSoonerThanAWire() { m_echo.AnsweredSoonerThanAWire(); }
    // The next receptions also count the copies of this frame (CRC included),
    // request `request`'s, that come (Heard::watchedCopies), but for those an
    // earlier outstanding request of the same frame may have been answered
    // with; an empty frame ends it.
    void WatchForCopy(Frame frame, std::uint64_t request = 0) {
        m_watched = std::move(frame);
        m_watchedRequest = request;
    }
    // The frames that answered earlier requests (of any node, and those of
    // the request's node that fit none), since last taken.
    std::vector<CLineHealth::LateFrame> TakeLateFrames() { return std::exchange(m_late, {}); }
    // Where every frame goes with what was made of it; none by default.
    void SetTrace(IFrameTrace* trace) { m_trace = trace; }
    void Trace(IFrameTrace::Verdict verdict, Clock::time_point at, const Frame& bytes) const;
    // A port opened afresh: nothing is known about its line, nothing is held.
    void Reset();

private:
    enum class State { kWaitingForFirstByte, kInFrame, kLookingFurtherOn, kWholeFrame, kAnswered, kOver, kLineFailed };
    struct Reception;

    State WaitForFirstByte(Reception& reception);
    State ReadFrame(Reception& reception);
    State LookFurtherOn(Reception& reception);
    State JudgeWholeFrame(Reception& reception);
    // What comes after a frame or bytes were taken off.
    State Onward() const { return m_held.Empty() ? State::kWaitingForFirstByte : State::kInFrame; }
    // What bytes that formed no frame were taken for.
    enum class Junk {
        kNoise,           // a few bytes: a transceiver switching
        kEcho,            // the line's echo, garbled: nothing of the drive
        kEarlierAnswer,   // perhaps an earlier request's answer, garbled
        kGarbledAnswer,   // an answer, garbled
        kWholeFrame,      // an earlier request of the master, whole
    };
    // Drops bytes that formed no frame, and says what they were taken for:
    // the reception goes on after the echo or an earlier request's answer.
    Junk DropJunk(Reception& reception, std::size_t count);
    // The request's own length with at most two of its bytes spoiled.
    static bool IsSpoiledCopy(const Frame& junk, const Frame& request);
    static WORD Outcome(const Reception& reception);
    void NoteHeard(const Reception& reception);
    // A copy, or a burst, that began at `began` from this send on and was
    // whole at `whole`, sooner than a drive could have answered over a wire
    // (never on a link known to have none).
    bool TooSoon(const Reception& reception, Clock::time_point began, Clock::time_point whole) const;
    // A copy that began at `began` and was whole at `whole`, on a line taken
    // not to echo, may be an echo that began there, handed back late.
    bool MayBeEchoBegun(const Reception& reception, Clock::time_point began, Clock::time_point whole) const;
    // Bytes that began at `came` were an earlier answer that ran into the
    // request as it went out.
    bool RanIntoTheRequest(const Reception& reception, Clock::time_point came) const;
    // Whether an earlier send of the request, on a line not known to echo,
    // may be answered by what comes as soon as an echo would.
    bool EarlierSendMayAnswer(const Reception& reception) const;

    // A request whose answer differs from it (a read, a probe, a block
    // write) and whose reception met nothing at all: no echo came as it went
    // out. Where its answer is the next thing that comes, late, nothing came
    // before it: that shows the line does not echo, as an answer in time with
    // nothing before it does (a drive that answers every request after the
    // time-out leaves no answer in time to show it).
    struct QuietRequest {
        bool set = false;
        BYTE node = 0;
        Clock::time_point sent{};
    };
    // The next reception's first frame or burst: where it is the quiet
    // request's answer, the line is taken to answer without an echo.
    void NoteAfterQuiet(Reception& reception, const COutstandingRequests::Judgement* judgement, BYTE node);

    CHeldBytes m_held;
    CLineEcho m_echo;
    QuietRequest m_quiet;
    Heard m_heard;
    Frame m_watched;
    std::uint64_t m_watchedRequest = 0;
    std::vector<CLineHealth::LateFrame> m_late;
    IFrameTrace* m_trace = nullptr;
};
