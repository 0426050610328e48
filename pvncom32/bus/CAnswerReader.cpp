#include "CAnswerReader.h"

#include <algorithm>

#include "CRtuFrames.h"
#include "CommStatus.h"

using namespace pvn::comm;
using Verdict = IFrameTrace::Verdict;

namespace {
constexpr std::size_t kMinFrame = 5;   // an exception answer
}   // namespace

// What one reception has met so far.
struct CAnswerReader::Reception {
    ISerialInput& line;
    const Frame& request;
    const COutstandingRequests::Attempt& attempt;
    Clock::time_point sent;
    const Timing& timing;
    Copies copies;
    COutstandingRequests& outstanding;
    Frame& answer;
    // Copies of the request that began from then on are its own attempts' (Copies::since).
    Clock::time_point copiesSince = copies.since == Clock::time_point{} ? sent : std::min(copies.since, sent);
    // A frame must begin by then. A babbling line is left once no frame that
    // began in time can still be under way; a frame that keeps coming is read
    // to its length all the same.
    Clock::time_point firstBy = sent + timing.answerTime;
    Clock::time_point hardEnd = firstBy + timing.byteTimeOut + timing.longestFrame;
    CHeldBytes::Parse frame{};   // the frame at the start of the bytes held
    int copiesSeen = 0;         // copies of the request, the garbled echo among them
    int copiesOfAnother = 0;    // copies that an earlier write of the same frame may have been answered with
    int mayAnswerOfAnother = 0;   // of those, the ones not surely the echo
    int earlyCopies = 0;        // of those, whole sooner than a drive could answer
    bool lateSpoiledEcho = false;   // a burst taken for the garbled echo may have been the drive's answer
    bool leftOver = false;          // a frame began after the answer time, while the reception went on
    bool noise = false;             // a few bytes that formed no frame came after the request went out
    bool junkMayBeEcho = false;     // the last bytes dropped may have been the line's echo, garbled
    bool copySkipped = false;   // a whole copy was skipped as the line's echo
    bool echoBegunCopy = false;            // a copy skipped that may have been an echo begun (MayBeEchoBegun)
    Clock::duration echoBegunLateness{};   // how much later than its wire time it came whole
    bool junkBefore = false;    // bytes that formed no frame came before the answer
    bool spoiledEcho = false;   // a burst that formed no frame was the echo, garbled
    bool garbled = false;       // an answer came garbled
    bool notItsOwn = false;     // frames of the node came that answered earlier requests
    bool corrupted = false;     // the frame looked further on from was whole, with a bad CRC
    bool handled = false;       // a frame or a burst came and was judged
    QuietRequest quiet{};       // the request before, whose reception met nothing
    bool learntNoEcho = false;   // its answer, the first thing since, showed the line does not echo

    Clock::time_point By(Clock::time_point moment) const { return std::min(moment, hardEnd); }
    // Whether a copy of the request came, counted or not.
    bool Copied() const { return copiesSeen + copiesOfAnother > 0; }
};

void CAnswerReader::Reset() {
    m_echo.Forget();
    m_watched.clear();
    m_heard = {};
    m_held.Clear();
}

void CAnswerReader::Trace(Verdict verdict, Clock::time_point at, const Frame& bytes) const {
    if (m_trace) m_trace->Traced({at, verdict, bytes});
}

WORD CAnswerReader::Receive(ISerialInput& line, const Frame& request, const COutstandingRequests::Attempt& attempt,
                            Clock::time_point sent, const Timing& timing, Copies copies,
                            COutstandingRequests& outstanding, Frame& answer) {
    m_heard = {};
    Reception reception{line, request, attempt, sent, timing, copies, outstanding, answer};
    reception.quiet = std::exchange(m_quiet, {});
    for (State state = Onward();;) {
        switch (state) {
        case State::kWaitingForFirstByte: state = WaitForFirstByte(reception); break;
        case State::kInFrame: state = ReadFrame(reception); break;
        case State::kLookingFurtherOn: state = LookFurtherOn(reception); break;
        case State::kWholeFrame: state = JudgeWholeFrame(reception); break;
        case State::kAnswered: NoteHeard(reception); return kOk;
        case State::kOver:
            NoteHeard(reception);
            if (!reception.handled && copies.answerAt == 0) m_quiet = {true, request[0], sent};
            return Outcome(reception);
        case State::kLineFailed: return kPortError;
        }
    }
}

void CAnswerReader::NoteHeard(const Reception& reception) {
    m_heard.echoed = reception.Copied() || reception.spoiledEcho;
    m_heard.copies = reception.copiesSeen;
    m_heard.copiesOfAnother = reception.mayAnswerOfAnother;
    m_heard.earlyCopies = reception.earlyCopies;
    m_heard.lateSpoiledEcho = reception.lateSpoiledEcho;
    m_heard.leftOver = reception.leftOver;
    m_heard.noise = reception.noise;
    m_heard.echoBegunCopy = reception.echoBegunCopy;
    m_heard.echoBegunLateness = reception.echoBegunLateness;
}

// On a wire taken not to echo, a copy of this send whole after the request's
// end no later than the line hands bytes back (CLineEcho::HandsBackAsLateAs),
// with half a frame's margin, may be an echo that began there: a drive's
// copy comes its own frame and more later.
bool CAnswerReader::MayBeEchoBegun(const Reception& reception, Clock::time_point began, Clock::time_point whole) const {
    if (m_echo.Get() != CLineEcho::State::kNo || m_echo.WithoutWireTime() || reception.echoBegunCopy ||
        began < reception.sent || reception.copies.heardBy == Clock::time_point{})
        return false;
    const Clock::duration margin = reception.timing.character * reception.request.size() / 2;
    return whole - reception.copies.heardBy <= m_echo.HandsBackAsLateAs() + margin;
}

bool CAnswerReader::TooSoon(const Reception& reception, Clock::time_point began, Clock::time_point whole) const {
    // Bytes noted as come at the send itself were waiting when the port took
    // the request (TakePendingAt): they came before it was on the wire.
    if (m_echo.WithoutWireTime()) return false;
    if (began > reception.sent) return whole < reception.copies.soonestAnswer;
    // Come before this send: the echo of the same frame's last send, where it
    // was whole too soon for an answer to that one.
    const Copies& copies = reception.copies;
    return copies.lastSend != Clock::time_point{} && began >= copies.lastSend && whole < copies.soonestAnswerToLast;
}

// On a line not known to echo, what comes as soon as an echo would to a
// request sent before (an adapter's latency timer hands an earlier attempt's
// answer back late) may be that send's answer; before anything showed the
// line's echo, it shows nothing of it either.
bool CAnswerReader::EarlierSendMayAnswer(const Reception& reception) const {
    return m_echo.Get() != CLineEcho::State::kYes && reception.copies.answerAt != 0 &&
           reception.copiesSince < reception.sent;
}

WORD CAnswerReader::Outcome(const Reception& reception) {
    if (reception.garbled) return kBadCrc;
    return reception.notItsOwn ? kBadAnswer : kNoAnswer;
}

// Nothing held: the answer's first byte must come within the answer time.
CAnswerReader::State CAnswerReader::WaitForFirstByte(Reception& reception) {
    const int got = m_held.ReadMore(reception.line, reception.By(reception.firstBy));
    if (got < 0) return State::kLineFailed;
    return got == 0 ? State::kOver : State::kInFrame;
}

// The bytes held begin a frame: read to its length while its bytes keep coming
// within the byte time-out; only a whole frame of the request's node further on
// (stray bytes before the answer) ends it after the frame silence.
CAnswerReader::State CAnswerReader::ReadFrame(Reception& reception) {
    if (m_held.FirstCame() > reception.firstBy) {
        // Begun too late: left for the next request. It may have been the answer, late.
        reception.leftOver = true;
        return State::kOver;
    }
    reception.frame = m_held.AtStart(reception.request);
    switch (reception.frame.shape) {
    case CHeldBytes::Shape::kWhole: return State::kWholeFrame;
    case CHeldBytes::Shape::kBad: reception.corrupted = reception.frame.length != 0; return State::kLookingFurtherOn;
    case CHeldBytes::Shape::kNeedMore:
    case CHeldBytes::Shape::kWholeOrCopy: break;
    }
    Clock::time_point until = m_held.LastCame() + reception.timing.byteTimeOut;
    if (reception.frame.shape == CHeldBytes::Shape::kWholeOrCopy || m_held.WholeFurtherOn(reception.request, true) != 0)
        until = m_held.LastCame() + reception.timing.frameSilence;
    const int got = m_held.ReadMore(reception.line, until);
    if (got < 0) return State::kLineFailed;
    if (got > 0) return State::kInFrame;
    if (reception.frame.shape == CHeldBytes::Shape::kWholeOrCopy) return State::kWholeFrame;
    // Broken off: what lies before a whole frame further on, or all, is none.
    const std::size_t found = m_held.WholeFurtherOn(reception.request);
    DropJunk(reception, found != 0 ? found : m_held.Size());
    return Onward();
}

// The frame held came with a bad CRC, or can be none: the bytes before a whole
// frame further on in the burst are dropped. A burst that holds none is
// dropped; where it was a whole frame, an answer came corrupted and the
// reception is over, unless it was the line's echo, garbled.
CAnswerReader::State CAnswerReader::LookFurtherOn(Reception& reception) {
    if (const std::size_t found = m_held.WholeFurtherOn(reception.request); found != 0) {
        DropJunk(reception, found);
        return State::kInFrame;
    }
    // An answer that begins further on, behind stray bytes, is read on while
    // its bytes keep coming within the byte time-out, as one at the start is.
    const Clock::duration silence =
        m_held.AnswerBeginsFurtherOn(reception.request) ? reception.timing.byteTimeOut : reception.timing.frameSilence;
    const int got = m_held.ReadMore(reception.line, reception.By(m_held.LastCame() + silence));
    if (got < 0) return State::kLineFailed;
    if (got > 0) return State::kLookingFurtherOn;
    const BYTE node = m_held.Front();
    const Clock::time_point came = m_held.FirstCame();
    const Junk junk = DropJunk(reception, m_held.Size());
    const bool goesOn = junk == Junk::kEcho || junk == Junk::kEarlierAnswer || junk == Junk::kWholeFrame;
    if (!reception.corrupted) return State::kWaitingForFirstByte;
    // The drive's answer, corrupted, on a line known not to echo: the request
    // it answered is settled, as a whole answer would settle it, or the next
    // request of the node, whose answer any earlier one's may be (a
    // service's), would be taken for an earlier request's and sent again.
    // Where the line echoes, an echo's copy may come late and the frame may
    // be one, garbled: nothing is settled. Nor by a frame that may be the
    // echo, garbled (come since the request went out, of its length: a copy
    // of it with a byte or two spoiled, or whole sooner than a drive could
    // answer), even where it may be an earlier request's answer as well:
    // settling the earliest request by the adapter's echo would let that
    // request's late answer be taken for a later one's.
    if (node == reception.request[0] && m_echo.Get() == CLineEcho::State::kNo && junk != Junk::kEcho &&
        junk != Junk::kWholeFrame && !reception.junkMayBeEcho)
        reception.outstanding.Corrupted(node, came);
    return goesOn ? State::kWaitingForFirstByte : State::kOver;
}

// On a wire known not to echo, bytes that began to come while the request was
// still going out are no answer to it: the drive had not heard it yet. An
// earlier request's answer, come late, ran into it: the drive is there,
// behind its requests, as a late frame shows (the line's health). Where no
// request sent before it is still waiting for its answer, they can be no
// earlier answer: the link carried the answer sooner than a wire would (a
// link without wire time whose quick answers nothing showed yet), and a
// drive that garbles every answer is no drive behind its requests.
bool CAnswerReader::RanIntoTheRequest(const Reception& reception, Clock::time_point came) const {
    return m_echo.Get() == CLineEcho::State::kNo && !m_echo.WithoutWireTime() && !reception.junkMayBeEcho &&
           reception.copies.heardBy != Clock::time_point{} && came >= reception.sent &&
           came < reception.copies.heardBy && reception.outstanding.HasOutstandingBefore(reception.attempt);
}

bool CAnswerReader::IsSpoiledCopy(const Frame& junk, const Frame& request) {
    constexpr std::size_t kMostSpoiled = 2;
    if (junk.size() != request.size()) return false;
    std::size_t differing = 0;
    for (std::size_t at = 0; at < junk.size(); ++at) differing += junk[at] != request[at] ? 1 : 0;
    return differing <= kMostSpoiled;
}

void CAnswerReader::NoteAfterQuiet(Reception& reception, const COutstandingRequests::Judgement* judgement, BYTE node) {
    reception.handled = true;
    const QuietRequest quiet = std::exchange(reception.quiet, {});
    if (!quiet.set || !judgement || node != quiet.node ||
        judgement->verdict == COutstandingRequests::Verdict::kNotOurs || judgement->answered != quiet.sent)
        return;
    const bool unknown = m_echo.Get() == CLineEcho::State::kUnknown;
    m_echo.AnsweredWithoutCopy();
    reception.learntNoEcho = unknown && m_echo.Get() == CLineEcho::State::kNo && reception.copiesSeen == 0;
}

CAnswerReader::Junk CAnswerReader::DropJunk(Reception& reception, std::size_t count) {
    NoteAfterQuiet(reception, nullptr, 0);
    const Clock::time_point came = m_held.FirstCame();
    const Clock::time_point whole = m_held.CameAt(std::min(count, m_held.Size()) - 1);
    const Frame junk = m_held.Take(count);
    // Where the line is known not to echo, only timing tells an echo, as it
    // does for a whole copy: a single write's answer is a copy of it, and
    // its garbled answer a spoiled copy.
    const bool mayEcho = m_echo.Get() != CLineEcho::State::kNo;
    reception.junkMayBeEcho = came >= reception.sent && junk.size() == reception.request.size() &&
                              ((mayEcho && IsSpoiledCopy(junk, reception.request)) || TooSoon(reception, came, whole));
    if (count < kMinFrame) {
        reception.noise = reception.noise || came >= reception.sent;
        Trace(Verdict::kNoise, came, junk);
        return Junk::kNoise;
    }
    reception.junkBefore = true;
    // An earlier request of the master, whole (the late echo of a read, whose
    // request reads as an answer that breaks off): neither this request's
    // echo spoiled nor a garbled answer, it settles nothing.
    if (reception.outstanding.IsRequestOfAnother(junk, reception.attempt)) {
        Trace(Verdict::kNotOurs, came, junk);
        return Junk::kWholeFrame;
    }
    // Bytes that may be an earlier request's answer, garbled, are not the
    // echo (the copy after them would be taken for the drive's answer), and
    // the request's own answer may still follow them. Bytes that began to
    // come before the request went out are no answer to it.
    const bool earlier = came < reception.sent ||
                         reception.outstanding.MayAnswerAnother(junk, came, reception.attempt) ||
                         reception.outstanding.MaySpoilAnother(junk, came, reception.attempt);
    // Bytes of the request's length, whole sooner than a drive could answer:
    // the echo, garbled, where the line is known to echo or they are the
    // request with a byte or two spoiled; but on a line known not to echo,
    // an earlier send's answer handed back late, garbled, as well. Bytes
    // unlike the request on a line not known to echo are an answer that lost
    // a byte, from a link whose speed nothing has shown yet.
    const bool tooSoon = junk.size() == reception.request.size() && TooSoon(reception, came, whole) &&
                         !EarlierSendMayAnswer(reception) &&
                         (m_echo.Get() == CLineEcho::State::kYes || IsSpoiledCopy(junk, reception.request));
    const bool echo = (m_echo.Get() == CLineEcho::State::kYes || tooSoon) && !reception.Copied() &&
                      !reception.spoiledEcho && came >= reception.sent && !earlier;
    // An earlier answer that ran into the request, and bytes that may be an
    // earlier request's answer, show the drive behind its requests as much as
    // garbling: for the line's health they are a late frame of it too (a
    // burst of late answers is no drive lost).
    if (!echo && (earlier || RanIntoTheRequest(reception, came)))
        m_late.push_back({reception.request[0], Clock::time_point::min(), came});
    if (echo) {
        reception.spoiledEcho = true;
        // It may have been the drive's answer where it came no sooner than
        // one could, or differs from the request in more than a byte or two
        // (the drive's answers run into the request, perhaps).
        reception.lateSpoiledEcho = !tooSoon || !IsSpoiledCopy(junk, reception.request);
        // Counted as a copy only where it is the request with a byte or two
        // spoiled: an earlier frame's late remains counted so would let the
        // next copy, perhaps an echo too, be taken for the drive's answer.
        if (reception.copies.answerAt != 0 && IsSpoiledCopy(junk, reception.request)) {
            ++reception.copiesSeen;
            if (tooSoon && m_echo.Get() == CLineEcho::State::kYes) ++reception.earlyCopies;
        }
    }
    reception.garbled = reception.garbled || !echo;
    Trace(Verdict::kGarbled, came, junk);
    if (echo) return Junk::kEcho;
    return earlier ? Junk::kEarlierAnswer : Junk::kGarbledAnswer;
}

// A whole frame with a good CRC, or a copy of the request: whose is it?
CAnswerReader::State CAnswerReader::JudgeWholeFrame(Reception& reception) {
    const Clock::time_point began = m_held.FirstCame();
    const Clock::time_point whole = m_held.CameAt(reception.frame.length - 1);
    const Frame frame = m_held.Take(reception.frame.length);
    if (frame == reception.request) NoteAfterQuiet(reception, nullptr, 0);
    if (frame == reception.request && began >= reception.copiesSince) {
        // On a line that echoes (or may), a copy that an earlier outstanding
        // write of the same frame may have been answered with is that one's
        // as much as this one's: counted among the request's copies it would
        // let the next send's echo be taken for the drive's answer once that
        // write is shown done. Where its timing does not make it the echo (or
        // an earlier send may be answered with it), it counts apart, as
        // something that may answer; for the line's health it is a late frame
        // of the drive where the copies before it leave it no echo to be
        // either (below).
        if (reception.copies.answerAt != 0 && m_echo.Get() != CLineEcho::State::kNo &&
            reception.outstanding.IsCopyOfAnother(frame, reception.attempt)) {
            ++reception.copiesOfAnother;
            const bool tooSoon = TooSoon(reception, began, whole);
            if (!tooSoon || EarlierSendMayAnswer(reception)) ++reception.mayAnswerOfAnother;
            if (!tooSoon && reception.copiesSeen + reception.copiesOfAnother >= reception.copies.answerAt)
                m_late.push_back({frame[0], Clock::time_point::min(), began});
            Trace(Verdict::kCopy, began, frame);
            return Onward();
        }
        ++reception.copiesSeen;
        // A copy noted as come at the send itself waited when the port took
        // the request (a late copy of the same frame's earlier send): it came
        // before the request was on the wire and shows nothing of the link.
        if (began > reception.sent && whole < reception.copies.soonestEcho) m_echo.AnsweredSoonerThanAWire();
        // On a line not known to echo, a copy as soon as an echo would come
        // to a request sent before (an earlier attempt's answer, handed back
        // late by an adapter's latency timer) may be the answer: neither
        // taken nor the echo, it is a copy that may be either.
        if (TooSoon(reception, began, whole) && EarlierSendMayAnswer(reception)) {
            reception.copySkipped = true;
            Trace(Verdict::kCopy, began, frame);
            return Onward();
        }
        if (TooSoon(reception, began, whole)) {
            // Sooner than a drive could answer over a wire: the line's echo,
            // which shows that it echoes. Where the line was not known to
            // echo, it may as well be the answer of a link without wire time
            // that nothing has shown yet: not surely the echo.
            if (m_echo.Get() == CLineEcho::State::kYes) ++reception.earlyCopies;
            m_echo.Copied();
            reception.copySkipped = true;
            Trace(Verdict::kEcho, began, frame);
            return Onward();
        }
        // Where the line was learnt not to echo before any copy came, the first is the answer.
        const int answerAt = reception.learntNoEcho && reception.copies.echoUnknown && reception.copies.answerAt > 0
                                 ? 1
                                 : reception.copies.answerAt;
        if (answerAt != 0 && reception.copiesSeen == answerAt && MayBeEchoBegun(reception, began, whole)) {
            // The adapter may have begun to echo (it hears itself once the
            // drive is unplugged) and handed the echo back as late as it
            // hands back answers: a copy that may be either. A second copy
            // is the drive's, behind the echo.
            reception.echoBegunCopy = true;
            reception.echoBegunLateness = whole - reception.copies.heardBy - reception.timing.character * frame.size();
            reception.copySkipped = true;
            Trace(Verdict::kCopy, began, frame);
            return Onward();
        }
        if (answerAt == 0 || reception.copiesSeen < answerAt) {
            // The line's echo where the answer differs; a copy that may be it where it does not.
            if (reception.copies.answerAt == 0) m_echo.Copied();
            reception.copySkipped = true;
            Trace(reception.copies.answerAt == 0 ? Verdict::kEcho : Verdict::kCopy, began, frame);
            return Onward();
        }
    }
    if (!m_watched.empty() && frame == m_watched && began >= reception.sent &&
        !reception.outstanding.IsCopyOfAnother(frame, {m_watchedRequest, {}, {}}))
        ++m_heard.watchedCopies;
    // On a line that echoes (or may), a copy of an earlier single write may be
    // its echo, come late, and so may a copy of an earlier service request on
    // any line (one taken not to echo may have begun to): the drive is not
    // shown past it, nor past anything.
    // For the line's health it is a frame of the drive all the same: an echo
    // comes as its request goes out, and that request's own wait for its
    // answer was over before this one went out, so a copy coming now is far
    // more likely the drive answering late than an echo that late.
    if (reception.outstanding.IsCopyOfAnother(frame, reception.attempt, m_echo.Get() != CLineEcho::State::kNo)) {
        NoteAfterQuiet(reception, nullptr, 0);
        m_late.push_back({frame[0], Clock::time_point::min(), began});
        Trace(Verdict::kCopy, began, frame);
        return Onward();
    }
    // A copy of the request taken on a line that echoes (or may) is taken
    // because more copies came since the first send than sends went: the
    // drive answered one of the sends, perhaps an earlier one's answer come
    // late among the echoes, not necessarily this one. It shows the drive
    // past the first send only (where that is still outstanding): a later
    // send's answer may still come, and must not be taken for another's.
    COutstandingRequests::Judgement judgement;
    if (frame == reception.request && began >= reception.copiesSince && reception.copies.answerAt != 0 &&
        m_echo.Get() != CLineEcho::State::kNo) {
        reception.outstanding.PastFirstSend(reception.attempt, reception.copiesSince);
        judgement.verdict = COutstandingRequests::Verdict::kOwn;
    } else {
        judgement = reception.outstanding.Judge(frame, began, reception.attempt);
    }
    NoteAfterQuiet(reception, &judgement, frame[0]);
    if (frame[0] != reception.request[0]) {
        // Another node's, answering an earlier request of its own, or none:
        // one that fits none may be the request's answer that noise made
        // another node's.
        const bool late = judgement.verdict == COutstandingRequests::Verdict::kEarlier;
        if (late) m_late.push_back({frame[0], judgement.answered, began});
        m_heard.fitsNone = m_heard.fitsNone || (!late && began >= reception.sent);
        Trace(late ? Verdict::kLate : Verdict::kNotOurs, began, frame);
        return Onward();
    }
    if (judgement.verdict == COutstandingRequests::Verdict::kOwn) {
        // A copy skipped before the answer was the line's echo; nothing at all
        // before it: the line does not echo. Only an answer to this send
        // shows that: an earlier send's, come just after it, may be ahead of
        // this send's echo, which an adapter hands back late, and what came
        // before it came in that send's reception.
        if (reception.copies.answerAt != 1 && began >= reception.sent) {
            if (reception.copySkipped) m_echo.Copied();
            else if (!reception.Copied() && !reception.junkBefore && judgement.answered >= reception.sent)
                m_echo.AnsweredWithoutCopy();
        }
        m_heard.alone = began >= reception.sent && !reception.copySkipped && !reception.Copied() &&
                        !reception.junkBefore && judgement.answered >= reception.sent;
        // A copy behind a copy that may have been an echo begun: the line echoes now.
        if (reception.echoBegunCopy) m_echo.Copied();
        if (judgement.answered >= reception.sent && reception.copies.heardBy != Clock::time_point{})
            m_echo.AnsweredLate(whole - reception.copies.heardBy - reception.timing.character * frame.size());
        reception.answer = frame;
        m_heard.answerBegan = began;
        m_heard.answerWhole = whole;
        Trace(Verdict::kTaken, began, frame);
        return State::kAnswered;
    }
    // An earlier request's answer: the drive works its requests in turn, so
    // this one's follows, within its answer time or later. No request goes out
    // while it may still come. One in the request's shape shows the drive past
    // one more earlier request.
    m_late.push_back({frame[0], judgement.answered, began});
    reception.notItsOwn = true;
    m_heard.earlierInItsShape = m_heard.earlierInItsShape || judgement.fitsAttempt;
    m_heard.fitsNone = m_heard.fitsNone || judgement.verdict == COutstandingRequests::Verdict::kNotOurs;
    Trace(judgement.verdict == COutstandingRequests::Verdict::kEarlier ? Verdict::kLate : Verdict::kNotOurs, began,
          frame);
    return Onward();
}
