#include "CRtuMaster.h"

#include <algorithm>
#include <array>

#include "CFramesSent.h"
#include "CRtuFrames.h"
#include "CUserFrame.h"
#include "RegisterLimits.h"

using namespace pvn::comm;

namespace {
constexpr std::size_t kLongestFrame = 256;
// Silence inside an answer that still counts as the same answer, at least: USB
// serial adapters deliver in bursts some milliseconds apart, and some drives
// pause longer. Up to the answer time-out is tolerated; the frame's length is
// known, so a complete answer never waits for it.
constexpr auto kMinByteTimeOut = std::chrono::milliseconds(50);
// Silence that ends a burst of bytes, at least: a USB adapter's bursts of one
// frame come up to its latency timer (16 ms on common ones) apart.
constexpr auto kMinFrameSilence = std::chrono::milliseconds(20);
constexpr WORD kRegisterSpace = 0xFFFF;

bool IsRetryable(WORD status) { return status == kNoAnswer || status == kBadCrc || status == kBadAnswer; }

// Exception answers that refuse a read for its registers or its size.
bool RefusesRegisters(WORD status) {
    return status == kIllegalFunction || status == kIllegalAddress || status == kIllegalValue;
}
}   // namespace

void CRtuMaster::Opened(const CWireTime& wire, bool sameDevice) {
    m_wire = wire;
    m_lastTraffic = m_port.Now();
    m_lastFrameSent.clear();
    m_reader.Reset();
    m_ignoresProbes.reset();
    m_probeUnanswered.reset();
    m_probesUnanswered.fill(0);
    if (!sameDevice) m_outstanding.Clear();
}

void CRtuMaster::SetTiming(DWORD timeOutMs, WORD attempts) {
    m_timeOutMs = std::max<DWORD>(1, timeOutMs);
    m_attempts = std::max<WORD>(1, attempts);
}

CAnswerReader::Timing CRtuMaster::TimingOf(std::size_t requestBytes) const {
    CAnswerReader::Timing timing;
    timing.answerTime = std::chrono::milliseconds(m_timeOutMs) * m_listenFor + m_wire.Frame(requestBytes);
    timing.byteTimeOut =
        std::max<Clock::duration>({kMinByteTimeOut, m_wire.Characters(4), std::chrono::milliseconds(m_timeOutMs)});
    timing.frameSilence = std::max<Clock::duration>(kMinFrameSilence, m_wire.FrameGap());
    timing.longestFrame = m_wire.Frame(kLongestFrame);
    timing.character = m_wire.Characters(1);
    return timing;
}

// A line that never falls quiet is talked into after one longest frame.
void CRtuMaster::WaitForQuietLine() {
    const Clock::time_point giveUp = m_port.Now() + m_wire.Frame(kLongestFrame) + kMinFrameSilence;
    for (;;) {
        m_port.SleepUntil(m_lastTraffic + m_wire.FrameGap());
        const long taken = m_reader.TakePending(m_port);
        if (taken < 0) {
            m_port.Close();   // the port went away; the attempt reports it
            return;
        }
        if (taken == 0) return;
        m_lastTraffic = m_reader.LastArrival();
        if (m_port.Now() >= giveUp) return;
    }
}

template <class Attempt>
WORD CRtuMaster::WithRetries(Attempt attempt, WORD attempts) {
    if (!m_port.IsOpen()) return kPortError;
    const std::uint64_t request = ++m_lastRequest;
    WORD status = kNoAnswer;
    for (WORD sent = 0; sent < attempts; ++sent) {
        m_request = request;
        status = attempt();
        if (status == kPortError) m_port.Close();
        if (!m_port.IsOpen() || !IsRetryable(status)) break;
    }
    return status;
}

void CRtuMaster::BeginOperation() {
    m_lineAnswered = false;
    m_lineStatus = kNoAnswer;
    m_sentOnce = false;
}

WORD CRtuMaster::HealthStatus(WORD status) const {
    if (status != kNotConfirmed) return status;
    if (m_lineAnswered) return kOk;
    // Nothing came to a command's one send: its answer may be all the line
    // lost, where any other request would have gone out again.
    if (m_sentOnce && m_attempts > 1 && m_lineStatus == kNoAnswer) return kNotConfirmed;
    return m_lineStatus;
}

// While only answers in the request's shape come that earlier requests may
// have been answered with, each shows the drive past one more of them: the
// request is sent again (a round, no new attempt) once its answer time is over,
// until an answer is its own. The first such answer sends a probe, whose own
// answer shows the drive past them all at once, so that an operation after a
// long outage costs a request or two more, not a round for each request the
// outage left. A drive that ignores the probe gets as many rounds as attempts.
// A request that must not go out twice (a command word) makes no rounds.
WORD CRtuMaster::Exchange(const Frame& request, CAnswerReader::Copies copies, Frame& answer, bool echoed, bool rounds,
                          WriteTally* tally) {
    const BYTE node = request[0];
    bool probed = m_ignoresProbes[node];
    WORD status = kNoAnswer;
    for (WORD round = 0; round <= m_attempts; ++round) {
        const std::uint64_t passed = m_outstanding.Passed();
        status = ExchangeOnce(request, copies, answer);
        const CAnswerReader::Heard& heard = m_reader.LastHeard();
        if (m_probeUnanswered[node] && status != kPortError)
            NoteAfterUnansweredProbe(node, m_answered || heard.earlierInItsShape);
        if (round == 0 && copies.since == Clock::time_point{}) copies.since = m_lastSent;
        if (tally) {
            if (tally->sends++ == 0) tally->firstSent = m_lastSent;
            if (m_wentOut) ++tally->wentOut;
            if (!m_answered) ++tally->unanswered;
            tally->refused = tally->refused || IsDriveRefusal(status);
            tally->copies += heard.copies;
            tally->earlyCopies += heard.earlyCopies;
            tally->echoBegunCopy = heard.echoBegunCopy;
            tally->echoBegunLateness = heard.echoBegunLateness;
            // A copy may be the answer only where the answer is a copy; a
            // frame that fits only other requests (another write's copy come
            // late) is theirs, never the write's.
            const bool copyMayAnswer =
                copies.answerAt != 0 && (heard.copies > heard.earlyCopies || heard.copiesOfAnother > 0);
            const bool earlierMayBeIts = (status == kBadAnswer && heard.earlierInItsShape) || heard.fitsNone;
            tally->mayHaveHeard = tally->mayHaveHeard || status == kBadCrc || earlierMayBeIts || copyMayAnswer ||
                                  heard.lateSpoiledEcho || heard.leftOver || heard.noise;
        }
        // An answer judged its own, a refusal too, is the drive's word on the request.
        if (!rounds || m_answered || !m_port.IsOpen() || !heard.earlierInItsShape || m_outstanding.Passed() == passed)
            break;
        // The request goes out again: the copies heard were not the answer,
        // and the new send's echo comes before the drive's copy too.
        if (echoed && copies.answerAt > 0) copies.answerAt = copies.answerAt - heard.copies + 1;
        if (!probed) {
            probed = true;
            if (Probe(node, static_cast<WORD>(request[2] << 8 | request[3])) == kPortError) return kPortError;
        }
        // A single write's copy is the drive's answer at once only on a line
        // taken not to echo: where this round or its probe showed the line to
        // echo (an echo that began), the next send's copy is the drive's
        // only once more copies came than sends went, as for any write on a
        // line that echoes.
        if (!echoed && tally && copies.answerAt == 1 && m_reader.LineEcho() != CLineEcho::State::kNo) {
            echoed = true;
            copies.answerAt = std::max(1, tally->sends + 2 - tally->copies);
        }
    }
    return status;
}

// The request goes out once the line is quiet; its reception ends on its own
// answer (or a garbled one), or once its answer time is over: no request goes
// out while the drive may still answer the one before.
WORD CRtuMaster::ExchangeOnce(const Frame& request, CAnswerReader::Copies copies, Frame& answer) {
    m_answered = false;
    m_wentOut = false;
    WaitForQuietLine();
    if (!m_port.IsOpen()) return kPortError;
    const Frame onTheLine = CRtuFrames::WithCrc(request);
    if (const WORD status = m_port.Send(request); status != kOk) return status;
    m_wentOut = true;
    CFramesSent::Note();
    // The request goes on the wire once the port has taken it (a short write
    // or a wait for room make that late): its echo, its end and its answer
    // count from then. What waits by then came before: none of it is its echo.
    const Clock::time_point sent = m_port.Now();
    if (m_lastFrameSent == onTheLine) {
        copies.lastSend = m_lastSent;
        copies.soonestAnswerToLast = m_lastSent + 2 * m_wire.Frame(onTheLine.size());
    }
    m_lastFrameSent = onTheLine;
    if (m_reader.TakePendingAt(m_port, sent) < 0) {
        m_port.Close();
        return kPortError;
    }
    // The drive can have heard the request no sooner than its last byte went
    // out, nor answered with a frame of its length before that took as long
    // again: a copy whole by then is the line's echo (where the link has wire
    // time; NoteWireTime).
    copies.soonestAnswer = sent + 2 * m_wire.Frame(onTheLine.size());
    copies.heardBy = sent + m_wire.Frame(onTheLine.size());
    m_lastSent = sent;
    // Requests are numbered in the order they are made: one numbered past
    // every request sent so far goes out for the first time.
    const bool firstSend = m_request > m_lastSentRequest;
    m_lastSentRequest = std::max(m_lastSentRequest, m_request);
    // An echo is whole no sooner than its request went out (a character's
    // margin): a copy sooner than that shows a link without wire time.
    if (firstSend) copies.soonestEcho = sent + m_wire.Frame(onTheLine.size() - 1);
    const COutstandingRequests::Attempt attempt{m_request, COutstandingRequests::HeadOf(request), sent};
    m_outstanding.Sent(attempt, onTheLine);
    m_reader.Trace(IFrameTrace::Verdict::kSent, sent, onTheLine);
    const WORD received =
        m_reader.Receive(m_port, onTheLine, attempt, sent, TimingOf(onTheLine.size()), copies, m_outstanding, answer);
    // The line was last busy with the request going out or the last byte that
    // came: the frame gap before the next request counts from then, not from
    // the moment the reception was done with it.
    m_lastTraffic = std::max(sent + m_wire.Frame(onTheLine.size()), m_reader.LastArrival());
    if (received == kPortError) m_port.Close();
    if (received != kOk) {
        m_lineStatus = received;
        return received;
    }
    m_lineAnswered = true;
    m_answered = true;
    NoteWireTime(onTheLine, answer, sent, firstSend);
    return CRtuFrames::Check(request, answer);
}

// An answer unlike the request (a copy may be the echo) to its first send (no
// earlier attempt's answer can be taken for it) that began before a drive on
// a wire could have answered, or was whole before a wire could carry the
// request and the answer, shows a link without wire time. Bytes come off the
// line no sooner than they were on it, and a drive on a wire knows the
// request over only after the frame gap of silence that ends it (a
// character's margin).
void CRtuMaster::NoteWireTime(const Frame& request, const Frame& answer, Clock::time_point sent, bool firstSend) {
    const CAnswerReader::Heard& heard = m_reader.LastHeard();
    if (!firstSend || answer == request || heard.answerBegan < sent) return;
    const Clock::time_point heardOver = sent + m_wire.Frame(request.size() - 1) + m_wire.FrameGap();
    if (heard.answerBegan < heardOver + m_wire.Frame(1) || heard.answerWhole < heardOver + m_wire.Frame(answer.size()))
        m_reader.AnsweredSoonerThanAWire();
}

WORD CRtuMaster::ReadOnce(BYTE node, const ReadShape& shape, WORD* values) {
    Frame answer;
    WORD status =
        Exchange(CRtuFrames::ReadRequest(node, shape.start, shape.count), CAnswerReader::Copies::Echo(), answer);
    if (status == kOk) status = CRtuFrames::ReadValues(answer, shape.count, values);
    return status;
}

// A read of one input register (function 4), which the master sends for
// nothing else, as a request of its own: its answer, a value or a refusal,
// fits no other request, and while no earlier probe of the node is
// outstanding it can only be its own. Its answer shows the drive past every
// request sent before it. What the drive answers does not matter; any answer,
// a garbled one too, shows the drive answers probes. One left unanswered is
// weighed once the exchange after it is in (NoteAfterUnansweredProbe).
WORD CRtuMaster::Probe(BYTE node, WORD reg) {
    const std::uint64_t asking = m_request;
    m_request = ++m_lastRequest;
    Frame answer;
    const WORD status = ExchangeOnce(CRtuFrames::ProbeRequest(node, reg), CAnswerReader::Copies::Echo(), answer);
    if (status == kNoAnswer && !m_answered) {
        m_probeUnanswered.set(node);
    } else if (status != kPortError) {
        m_probeUnanswered.reset(node);
        m_probesUnanswered[node] = 0;
    }
    m_request = asking;
    return status;
}

// A drive that answered the request before the probe and the one after it, but
// not the probe, may ignore probes, or the line lost the probe or its answer:
// only so many such probes in a row tell the first. Where nothing answered the
// request after it, the drive may be away: that probe tells nothing.
void CRtuMaster::NoteAfterUnansweredProbe(BYTE node, bool driveAnswered) {
    m_probeUnanswered.reset(node);
    if (driveAnswered && ++m_probesUnanswered[node] >= kProbesUnansweredToIgnore) m_ignoresProbes.set(node);
}

// Whether an answer in this shape can only be this request's own: no
// outstanding read of the node but the request's own attempts in the same
// shape asked for as many registers, and the drive did not refuse it.
bool CRtuMaster::IsUsable(BYTE node, const ReadShape& shape, const ReadPlan& plan) const {
    if (std::find(plan.refused.begin(), plan.refused.end(), shape) != plan.refused.end()) return false;
    const auto head = COutstandingRequests::HeadOf(CRtuFrames::ReadRequest(node, shape.start, shape.count));
    return !m_outstanding.ReadCountOutstanding(node, shape.count, m_request, head);
}

// The read as asked where its answer can only be its own; else the fewest
// registers more that make it so, the registers asked for first, then ending
// with them; where the drive refused those, the read as asked. An attempt
// after the first keeps the last one's shape while its answer can only be
// the read's own: a drive that answers late then answers the earlier attempt
// in the shape this one waits for (an answer in another shape is an earlier
// request's to the reader).
CRtuMaster::ReadShape CRtuMaster::ChooseShape(BYTE node, const ReadPlan& plan) const {
    const ReadShape asked{plan.start, plan.count};
    if (!m_outstanding.HasOutstanding(node)) return asked;
    if (plan.last.count != 0 && IsUsable(node, plan.last, plan)) return plan.last;
    if (IsUsable(node, asked, plan) || plan.refused.size() >= kWiderShapes) return asked;
    for (WORD wider = static_cast<WORD>(plan.count + 1); wider <= kMaxReadRegisters; ++wider) {
        const unsigned extra = wider - plan.count;
        if (plan.start + wider - 1u <= kRegisterSpace && IsUsable(node, {plan.start, wider}, plan))
            return {plan.start, wider};
        if (plan.start >= extra && IsUsable(node, {static_cast<WORD>(plan.start - extra), wider}, plan))
            return {static_cast<WORD>(plan.start - extra), wider};
    }
    return asked;
}

// One attempt of a read. A wider shape the drive refuses is left for the next
// one within the attempt.
WORD CRtuMaster::ReadAttempt(BYTE node, ReadPlan& plan, WORD* values) {
    for (;;) {
        const ReadShape shape = ChooseShape(node, plan);
        plan.last = shape;
        std::array<WORD, kMaxReadRegisters> buffer{};
        const WORD status = ReadOnce(node, shape, buffer.data());
        if (status == kOk) {
            std::copy_n(buffer.begin() + (plan.start - shape.start), plan.count, values);
            return kOk;
        }
        if (shape.count == plan.count || !m_answered || !RefusesRegisters(status)) return status;
        plan.refused.push_back(shape);
    }
}

WORD CRtuMaster::ReadHoldingRegisters(BYTE node, WORD start, WORD count, WORD* values) {
    BeginOperation();
    if (count == 0 || count > kMaxReadRegisters) return kInvalidArgument;
    ReadPlan plan{start, count, {}};
    return WithRetries([&] { return ReadAttempt(node, plan, values); }, m_attempts);
}

// Before the first single write of a port whose echo nothing has shown yet: a
// read of the register, whose copy (or answer with nothing before it) shows
// whether the line echoes. Its outcome is not used.
void CRtuMaster::LearnEcho(BYTE node, WORD reg) {
    m_request = ++m_lastRequest;
    const ReadPlan plan{reg, 1, {}};
    std::array<WORD, kMaxReadRegisters> buffer{};
    ReadOnce(node, ChooseShape(node, plan), buffer.data());
}

// A value write got an answer that may be its own but cannot be told so (a
// copy behind an echo that may be the echo, a garbled answer, one that may be
// an earlier request's): a read of the registers, which changes nothing,
// tells what it can. The write is done when the drive's copy of a single
// write comes meanwhile (a late answer: more copies than sends went out) or
// the registers hold the values written; otherwise it is not confirmed: a
// register the drive moves itself, or one it does not let read, may have
// taken it.
WORD CRtuMaster::ConfirmByRead(BYTE node, WORD start, WORD count, const WORD* values, const Frame& write,
                               WriteTally& tally) {
    const std::uint64_t writeRequest = m_request;
    m_request = ++m_lastRequest;
    const bool single = write[1] == CRtuFrames::kWriteSingleFunction;
    if (single) m_reader.WatchForCopy(CRtuFrames::WithCrc(write), writeRequest);
    ReadPlan plan{start, count, {}};
    std::array<WORD, kMaxReadRegisters> read{};
    const WORD status = ReadAttempt(node, plan, read.data());
    const int watched = single ? m_reader.LastHeard().watchedCopies : 0;
    tally.copies += watched;
    m_reader.WatchForCopy({});
    m_request = writeRequest;
    if (status == kPortError) return status;
    // A copy of the write that came while the read was under way, after
    // every send of the write had waited its answer time, is no echo of it
    // where the line is known not to echo: the drive's answer to one of its
    // sends, late. Where the line echoes, a send's echo may come late: the
    // copy is the drive's only when more came than sends went.
    if (single && watched > 0 && m_reader.LineEcho() == CLineEcho::State::kNo) return kOk;
    if (single && tally.copies > tally.sends) return kOk;
    // A copy that may have been an echo begun, where the read's answer came
    // with nothing before it on a line still taken not to echo: the line has
    // not begun to echo, and the copy was the drive's answer (a register the
    // drive moves itself may show another value by now).
    if (single && tally.echoBegunCopy && ReadShowedNoEcho(tally)) return kOk;
    if (status == kOk && std::equal(values, values + count, read.begin())) return kOk;
    return kNotConfirmed;
}

void CRtuMaster::SettleEcho(BYTE node, WORD reg) {
    // The reads wait for their own answers as long as any read: a command
    // word's long wait was for its one send.
    m_listenFor = 1;
    for (unsigned reads = 0; reads < CLineEcho::kEchoLessAnswers && m_port.IsOpen(); ++reads) {
        LearnEcho(node, reg);
        if (!m_answered || m_reader.LastHeard().echoed || m_reader.LineEcho() != CLineEcho::State::kYes) return;
    }
}

// A read whose answer comes with nothing before it, on a line still taken not
// to echo, shows that the line has not begun to echo: a copy of the write
// before it, which may have been an echo begun, was the drive's answer. A
// copy of the read shows the echo (the copy was that), and a read not
// answered shows nothing.
bool CRtuMaster::LineStillWithoutEcho(BYTE node, WORD reg, const WriteTally& tally) {
    m_listenFor = 1;
    LearnEcho(node, reg);
    return ReadShowedNoEcho(tally);
}

// A drive may turn a write round sooner than any read before it: once shown
// its answer, a copy that soon is no longer taken for a possible echo, so
// such a drive's writes cost the read once a port.
bool CRtuMaster::ReadShowedNoEcho(const WriteTally& tally) {
    if (!m_answered || !m_reader.LastHeard().alone || m_reader.LineEcho() != CLineEcho::State::kNo) return false;
    m_reader.CopyWasTheAnswer(tally.echoBegunLateness);
    return true;
}

// After its last send a write that the drive's answer did not show done: not
// confirmed where a send went out and nothing came that may be its answer,
// not answered where none went; else a value is read back, and any other
// write is not confirmed.
WORD CRtuMaster::Unsettled(BYTE node, WORD start, WORD count, const WORD* values, const Frame& write, WriteTally& tally,
                           WriteKind kind, WORD status) {
    if (!m_port.IsOpen()) return kPortError;
    // A refusal for the moment (busy, failing) and a send that got no word of
    // the drive, whichever came first, settle nothing: the drive may have
    // carried out the send it did not answer.
    const bool refusedForTheMoment = status == kDriveBusy || status == kDeviceFailure;
    const bool mayHaveTaken =
        (refusedForTheMoment && tally.unanswered > 0) || (tally.refused && !IsDriveRefusal(status));
    if (!tally.mayHaveHeard && !mayHaveTaken) {
        if (IsDriveRefusal(status)) return status;
        // A send that went out whole may have been carried out with only its
        // answer lost, or come too late: nothing here tells that apart from a
        // drive that never heard it.
        return tally.wentOut > 0 ? kNotConfirmed : kNoAnswer;
    }
    if (kind == WriteKind::kValue) return ConfirmByRead(node, start, count, values, write, tally);
    if (tally.echoBegunCopy) return LineStillWithoutEcho(node, start, tally) ? kOk : kNotConfirmed;
    // A copy that may have been the echo or the drive's answer: reads, whose
    // values are not used, show whether the line still echoes and whether the
    // drive answers. A line whose echo stopped is so learnt again, and a drive
    // that answers is not taken for one that fell silent.
    if (write[1] == CRtuFrames::kWriteSingleFunction && tally.copies > tally.earlyCopies) SettleEcho(node, start);
    return kNotConfirmed;
}

// The write rule. A value is harmless twice: it goes out again on any failure
// within the attempts, and is done on the drive's answer, or where an answer
// came that cannot be told its own, on a read that shows it. A copy behind an
// echo that may be the drive's answer is read back at once: where the read
// does not show the value, it goes out again. A command word goes out once
// and is done only on the drive's answer. A Stop goes out again until the
// drive's answer shows it, or every attempt went; reads between its sends
// relearn a line whose echo stopped. None is done on the strength of nothing coming: where
// nothing came that may be its answer, it is not confirmed (24) once a send
// went out (the drive may have carried it out, its answer lost or late), and
// the drive's status or a read tells; not answered (1) where none went.
WORD CRtuMaster::WriteSingleRegister(BYTE node, WORD reg, WORD value, WriteKind kind) {
    BeginOperation();
    if (!m_port.IsOpen()) return kPortError;
    const Frame request = CRtuFrames::WriteSingleRequest(node, reg, value);
    if (m_reader.LineEcho() == CLineEcho::State::kUnknown) LearnEcho(node, reg);
    const std::uint64_t number = ++m_lastRequest;
    const WORD attempts = kind == WriteKind::kCommand ? 1 : m_attempts;
    const ListenOnce listen(*this, kind);
    WORD status = kNoAnswer;
    // Every send of the write, attempts and rounds, and the copies that came
    // since the first went out.
    WriteTally tally;
    for (WORD attempt = 0; attempt < attempts && m_port.IsOpen(); ++attempt) {
        m_request = number;
        // Where the line does not echo, the first copy is the drive's answer.
        // Where it echoes, each send may come back as an echo, however late:
        // a copy is the drive's only when more came than sends went. A copy
        // sooner than a drive could answer over a wire is the echo in either
        // case, but on a link known to have no wire time.
        const bool echoes = m_reader.LineEcho() != CLineEcho::State::kNo;
        CAnswerReader::Copies copies = CAnswerReader::Copies::AnswerAt(echoes ? tally.sends + 2 - tally.copies : 1);
        copies.since = tally.firstSent;
        copies.echoUnknown = m_reader.LineEcho() == CLineEcho::State::kUnknown;
        const int unexplainedBefore = tally.copies - tally.earlyCopies;
        Frame answer;
        status = Exchange(request, copies, answer, echoes, kind != WriteKind::kCommand, &tally);
        if (status == kOk) return CRtuFrames::IsEchoOf(request, answer) ? kOk : kBadAnswer;
        if (status == kPortError || !m_port.IsOpen()) return kPortError;
        // A drive busy for a moment may take a Stop a moment later: it goes out again.
        if (IsDriveRefusal(status) && !(kind == WriteKind::kStop && status == kDriveBusy)) break;
        const bool ambiguousCopy = tally.copies - tally.earlyCopies > unexplainedBefore;
        if (!ambiguousCopy || attempt + 1 == attempts) continue;
        if (kind == WriteKind::kValue) {
            // A read tells whether the drive took the value; where it does not
            // show it, the value, harmless twice, goes out again.
            const WORD confirmed = ConfirmByRead(node, reg, 1, &value, request, tally);
            if (confirmed != kNotConfirmed) return confirmed;
        } else if (tally.echoBegunCopy) {
            // A copy on a line taken not to echo that may have been an echo
            // begun: where a read shows the line still without one, it was
            // the drive's answer; where the read shows the echo, the next
            // send's second copy is the drive's.
            if (LineStillWithoutEcho(node, reg, tally)) return kOk;
        } else if (echoes && m_reader.LineEcho() == CLineEcho::State::kYes) {
            // A Stop's copy on a line known to echo: where reads show the
            // echo stopped, the next send's first copy is the drive's answer.
            SettleEcho(node, reg);
        }
    }
    return Unsettled(node, reg, 1, &value, request, tally, kind, status);
}

WORD CRtuMaster::WriteMultipleRegisters(BYTE node, WORD start, WORD count, const WORD* values, WriteKind kind) {
    BeginOperation();
    if (count == 0 || count > kMaxWriteRegisters) return kInvalidArgument;
    if (!m_port.IsOpen()) return kPortError;
    const Frame request = CRtuFrames::WriteMultipleRequest(node, start, count, values);
    const std::uint64_t number = ++m_lastRequest;
    const WORD attempts = kind == WriteKind::kCommand ? 1 : m_attempts;
    const ListenOnce listen(*this, kind);
    WORD status = kNoAnswer;
    WriteTally tally;
    for (WORD attempt = 0; attempt < attempts && m_port.IsOpen(); ++attempt) {
        m_request = number;
        Frame answer;
        status = Exchange(request, CAnswerReader::Copies::Echo(), answer, false, kind != WriteKind::kCommand, &tally);
        if (status == kOk) return CRtuFrames::IsEchoOf(request, answer) ? kOk : kBadAnswer;
        if (status == kPortError || !m_port.IsOpen()) return kPortError;
        if (IsDriveRefusal(status)) break;
    }
    return Unsettled(node, start, count, values, request, tally, kind, status);
}

WORD CRtuMaster::Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer,
                          WriteKind kind) {
    BeginOperation();
    if (function == 0 || (function & CUserFrame::kExceptionFlag) || data.size() > CUserFrame::kMaxData)
        return kInvalidArgument;
    const Frame request = CUserFrame::Build(node, function, data);
    const bool once = kind == WriteKind::kCommand;
    const ListenOnce listen(*this, kind);
    WriteTally tally;
    const WORD status = WithRetries(
        [&] {
            Frame frame;
            // A service may answer with a copy of its request: the first copy is never taken.
            if (const WORD status = Exchange(request, CAnswerReader::Copies::AnswerAt(2), frame, false, !once, &tally);
                status != kOk)
                return status;
            if (frame.size() < CUserFrame::kHeaderBytes + CRtuFrames::kCrcBytes) return kBadAnswer;
            answer.assign(frame.begin() + CUserFrame::kHeaderBytes, frame.end() - CRtuFrames::kCrcBytes);
            return kOk;
        },
        once ? WORD{1} : m_attempts);
    // A command sent once that may have been heard: its outcome is the drive's status to tell.
    if (once && status != kOk && status != kPortError && !IsDriveRefusal(status) && tally.sends > 0)
        return kNotConfirmed;
    return status;
}
