#include "CAnswerReader.h"

#include <algorithm>

#include "CModbusCrc.h"
#include "CommStatus.h"

using namespace pvn::comm;

namespace {
constexpr std::size_t kHeadBytes = 2;   // node, function
constexpr std::size_t kCrcBytes = 2;
constexpr std::size_t kFixedAnswerBytes = 8;   // node, function, two words, CRC
constexpr std::size_t kMaxFrame = 256;
constexpr std::size_t kMinFrame = 5;   // an exception answer
// Bytes held beyond this (a line that babbles between requests) are dropped, oldest first.
constexpr std::size_t kMaxHeld = 4 * kMaxFrame;
constexpr BYTE kExceptionFlag = 0x80;
constexpr BYTE kWriteSingleCoil = 5;
constexpr BYTE kWriteSingleRegister = 6;
constexpr BYTE kWriteMultipleCoils = 15;
constexpr BYTE kWriteMultipleRegisters = 16;

// Whether the bytes from `offset` on begin like the request.
bool StartsLike(const std::vector<BYTE>& held, std::size_t offset, const CAnswerReader::Frame& request) {
    const std::size_t compared = std::min(held.size() - offset, request.size());
    return std::equal(held.begin() + static_cast<std::ptrdiff_t>(offset),
                      held.begin() + static_cast<std::ptrdiff_t>(offset + compared), request.begin());
}
} // namespace

void CAnswerReader::Reset() {
    m_echo = Echo::kUnknown;
    m_echoLessAnswers = 0;
    m_watched.clear();
    m_heard = {};
    m_held.clear();
    m_at.clear();
}

std::size_t CAnswerReader::AnswerLength(const BYTE* frame, std::size_t available) {
    if (available < kHeadBytes) return 0;
    const BYTE function = frame[1];
    if (function & kExceptionFlag) return kHeadBytes + 1 + kCrcBytes;
    switch (function) {
    case kWriteSingleCoil:
    case kWriteSingleRegister:
    case kWriteMultipleCoils:
    case kWriteMultipleRegisters: return kFixedAnswerBytes;
    default: return available < kHeadBytes + 1 ? 0 : kHeadBytes + 1 + frame[kHeadBytes] + kCrcBytes;
    }
}

WORD CAnswerReader::StatusOfException(BYTE code) {
    switch (code) {
    case 1: return kIllegalFunction;
    case 2: return kIllegalAddress;
    case 3: return kIllegalValue;
    case 4:    // server failure
    case 7:    // negative acknowledge
    case 8: return kDeviceFailure;   // memory parity
    case 5:    // acknowledge: still working on it
    case 6: return kDriveBusy;
    case 10:   // gateway path
    case 11: return kNoAnswer;       // gateway target
    default: return kBadAnswer;
    }
}

WORD CAnswerReader::Check(const Frame& request, const Frame& answer) {
    if (request.size() < kHeadBytes || answer.size() < kHeadBytes + 1 || answer[0] != request[0]) return kBadAnswer;
    if (answer[1] == (request[1] | kExceptionFlag)) return StatusOfException(answer[kHeadBytes]);
    return answer[1] == request[1] ? kOk : kBadAnswer;
}

int CAnswerReader::ReadMore(ISerialInput& line, Clock::time_point until) {
    for (;;) {
        if (!line.WaitForInput(until)) return 0;
        BYTE chunk[kMaxFrame];
        const long got = line.Read(chunk, sizeof(chunk));
        if (got < 0) return -1;
        if (got > 0) {
            const Clock::time_point now = line.Now();
            m_held.insert(m_held.end(), chunk, chunk + got);
            m_at.insert(m_at.end(), static_cast<std::size_t>(got), now);
            if (m_held.size() > kMaxHeld) {
                m_skipped += m_held.size() - kMaxHeld;
                Drop(m_held.size() - kMaxHeld);
            }
            return 1;
        }
        if (line.Now() >= until) return 0;
    }
}

long CAnswerReader::TakePending(ISerialInput& line) {
    long taken = 0;
    for (;;) {
        const std::size_t before = m_held.size();
        const int got = ReadMore(line, line.Now());
        if (got < 0) return -1;
        if (got == 0) return taken;
        taken += static_cast<long>(m_held.size() >= before ? m_held.size() - before : 0);
    }
}

void CAnswerReader::Drop(std::size_t count) {
    count = std::min(count, m_held.size());
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(count));
    m_at.erase(m_at.begin(), m_at.begin() + static_cast<std::ptrdiff_t>(count));
}

// The frame that begins at the offset, as far as the bytes held tell. While
// its bytes are those of the request it may be the line's echo, read to the
// request's length; where a whole answer is also the start of the request
// (rare: its CRC must fit), a byte that follows at once continues the echo,
// silence ends the answer.
CAnswerReader::Parse CAnswerReader::ParseAt(std::size_t offset, const Frame& request) const {
    const std::size_t available = m_held.size() - offset;
    const BYTE* bytes = m_held.data() + offset;
    const std::size_t length = AnswerLength(bytes, available);
    if (StartsLike(m_held, offset, request)) {
        if (available >= request.size()) return {Shape::kWhole, request.size()};
        if (length != 0 && length <= available && CModbusCrc::Check(bytes, length))
            return {Shape::kWholeOrCopy, length};
        return {Shape::kNeedMore, 0};
    }
    if (length == 0) return {Shape::kNeedMore, 0};
    if (length > kMaxFrame) return {Shape::kBad, 0};
    if (available < length) return {Shape::kNeedMore, length};
    return {CModbusCrc::Check(bytes, length) ? Shape::kWhole : Shape::kBad, length};
}

std::size_t CAnswerReader::WholeAt(std::size_t offset, const Frame& request) const {
    const std::size_t available = m_held.size() - offset;
    if (available >= request.size() && StartsLike(m_held, offset, request)) return request.size();
    const std::size_t length = AnswerLength(m_held.data() + offset, available);
    if (length == 0 || length > available) return 0;
    return CModbusCrc::Check(m_held.data() + offset, length) ? length : 0;
}

std::size_t CAnswerReader::FindWhole(std::size_t from, const Frame& request, bool requestsNodeOnly) const {
    for (std::size_t offset = from; offset < m_held.size(); ++offset)
        if ((!requestsNodeOnly || m_held[offset] == request[0]) && WholeAt(offset, request) != 0) return offset;
    return 0;
}

void CAnswerReader::NoteEchoLessAnswer() {
    if (m_echo == Echo::kUnknown) {
        m_echo = Echo::kNo;
    } else if (m_echo == Echo::kYes && ++m_echoLessAnswers >= kEchoLessAnswers) {
        m_echo = Echo::kNo;
        m_echoLessAnswers = 0;
    }
}

WORD CAnswerReader::Receive(ISerialInput& line, const Frame& request, const COutstandingRequests::Attempt& attempt,
                            Clock::time_point sent, const Timing& timing, Copies copies,
                            COutstandingRequests& outstanding, Frame& answer) {
    m_heard = {};
    Clock::time_point firstBy = sent + timing.answerTime;
    // A babbling line is left once no frame that began in time can still be
    // under way; a frame that keeps coming is read to its length.
    const Clock::time_point hardEnd = firstBy + timing.byteTimeOut + timing.longestFrame;
    const auto by = [hardEnd](Clock::time_point moment) { return std::min(moment, hardEnd); };
    int copiesSeen = 0;         // copies of the request, the garbled echo among them
    bool copySkipped = false;   // a whole copy was skipped as the line's echo
    bool junkBefore = false;    // bytes that formed no frame came before the answer
    bool spoiledEcho = false;
    bool garbled = false, notItsOwn = false;
    bool scanning = false;    // after a frame that failed: looking for one further on
    bool corrupted = false;   // and that frame was whole, with a bad CRC
    // Drops bytes that formed no frame. A few are noise on the line (a
    // transceiver switching); more are an answer that came garbled, or, before
    // any copy on a line known to echo, the echo garbled: where the answer is a
    // copy too, that counts as the first copy. True for the garbled echo.
    const auto dropJunk = [&](std::size_t count) {
        bool echo = false;
        if (count >= kMinFrame) {
            junkBefore = true;
            echo = m_echo == Echo::kYes && copiesSeen == 0 && !spoiledEcho && m_at.front() >= sent;
            if (echo) {
                spoiledEcho = true;
                if (copies.answerAt != 0) ++copiesSeen;
            }
            garbled = garbled || !echo;
        }
        m_skipped += count;
        Drop(count);
        return echo;
    };
    for (;;) {
        if (scanning) {
            if (const std::size_t found = FindWhole(1, request); found != 0) {
                dropJunk(found);
                scanning = false;
                continue;
            }
            const int got = ReadMore(line, by(LastByte() + timing.frameSilence));
            if (got < 0) return kPortError;
            if (got > 0) continue;
            // The burst ended without a frame in it: an answer that came
            // corrupted ends the reception; bytes that could be no frame are
            // dropped, and the answer may still come.
            const bool echo = dropJunk(m_held.size());
            scanning = false;
            if (corrupted && !echo) break;
            continue;
        }
        if (m_held.empty()) {
            const int got = ReadMore(line, by(firstBy));
            if (got < 0) return kPortError;
            if (got == 0) break;
            continue;
        }
        if (m_at.front() > firstBy) break;   // begun too late: left for the next request
        const Parse parse = ParseAt(0, request);
        if (parse.shape == Shape::kBad) {
            corrupted = parse.length != 0;
            scanning = true;
            continue;
        }
        if (parse.shape == Shape::kNeedMore || parse.shape == Shape::kWholeOrCopy) {
            // A frame whose bytes keep coming within the byte time-out is one
            // frame, however long it takes, bounded by its own length. Only a
            // whole frame of the request's node further on (stray bytes before
            // the answer) ends it after the frame silence.
            Clock::time_point until = LastByte() + timing.byteTimeOut;
            if (parse.shape == Shape::kWholeOrCopy || FindWhole(1, request, true) != 0)
                until = LastByte() + timing.frameSilence;
            const int got = ReadMore(line, until);
            if (got < 0) return kPortError;
            if (got > 0) continue;
            if (parse.shape == Shape::kNeedMore) {
                // Broken off: what lies before a whole frame further on, or all.
                const std::size_t found = FindWhole(1, request);
                dropJunk(found != 0 ? found : m_held.size());
                continue;
            }
        }
        // A whole frame with a good CRC, or a copy of the request.
        const Clock::time_point began = m_at.front();
        const Frame frame(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(parse.length));
        Drop(parse.length);
        if (frame == request && began >= sent) {
            ++copiesSeen;
            if (copies.answerAt == 0) {
                m_echo = Echo::kYes;
                m_echoLessAnswers = 0;
                copySkipped = true;
                m_skipped += frame.size();
                continue;
            }
            if (copiesSeen < copies.answerAt) {
                copySkipped = true;
                m_skipped += frame.size();
                continue;
            }
        }
        if (!m_watched.empty() && frame == m_watched && began >= sent) ++m_heard.watchedCopies;
        const COutstandingRequests::Judgement judgement = outstanding.Judge(frame, began, attempt);
        if (frame[0] != request[0]) {
            // Another node's, answering an earlier request of its own, or none.
            if (judgement.verdict == COutstandingRequests::Verdict::kEarlier)
                m_late.push_back({frame[0], judgement.answered, began});
            m_skipped += frame.size();
            continue;
        }
        if (judgement.verdict == COutstandingRequests::Verdict::kOwn) {
            // A copy skipped before the answer was the line's echo; nothing
            // at all before it: the line does not echo.
            if (copies.answerAt != 1 && began >= sent) {
                if (copySkipped) {
                    m_echo = Echo::kYes;
                    m_echoLessAnswers = 0;
                } else if (copiesSeen == 0 && !junkBefore) {
                    NoteEchoLessAnswer();
                }
            }
            m_heard.echoed = copiesSeen > 0 || spoiledEcho;
            m_heard.copies = copiesSeen;
            answer = frame;
            return kOk;
        }
        // An earlier request's answer: the drive works its requests in turn,
        // so this one's follows, within its answer time or later. No request
        // goes out while it may still come. One in the request's shape shows
        // the drive past one more earlier request.
        m_late.push_back({frame[0], judgement.answered, began});
        m_skipped += frame.size();
        notItsOwn = true;
        m_heard.earlierInItsShape = m_heard.earlierInItsShape || judgement.fitsAttempt;
    }
    m_heard.echoed = copiesSeen > 0 || spoiledEcho;
    m_heard.copies = copiesSeen;
    if (garbled) return kBadCrc;
    return notItsOwn ? kBadAnswer : kNoAnswer;
}
