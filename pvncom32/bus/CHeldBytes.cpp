/*
 * Collects bytes from the line and works out which frames they form. Reading appends to m_bytes
 * and m_at, which run in parallel: entry i of one belongs to entry i of the other, so each change
 * must touch both. The parsing methods only look and take nothing off; the caller removes a frame,
 * or bytes that formed none, with Take.
 */
#include "CHeldBytes.h"

#include <algorithm>

#include "CModbusCrc.h"
#include "CRtuFrames.h"

namespace {
// The broadcast address: no drive answers from it, so bytes that begin with it
// begin no answer (a garbled one may hold a CRC that happens to fit).
constexpr BYTE kBroadcast = 0;
}   // namespace

int CHeldBytes::ReadMore(ISerialInput& line, Clock::time_point until) {
    for (;;) {
        if (!line.WaitForInput(until)) return 0;
        BYTE chunk[kLongestFrame];
        const long got = line.Read(chunk, sizeof(chunk));
        if (got < 0) return -1;
        if (got > 0) {
            const Clock::time_point now = line.Now();
            m_lastArrival = now;
            m_bytes.insert(m_bytes.end(), chunk, chunk + got);
            m_at.insert(m_at.end(), static_cast<std::size_t>(got), now);
            // With 1000 bytes held and 100 read, the oldest 76 go and 1024 stay.
            if (m_bytes.size() > kMostHeld) Take(m_bytes.size() - kMostHeld);
            return 1;
        }
        // Input was announced but the read gave nothing: wait again until the deadline has passed.
        if (line.Now() >= until) return 0;
    }
}

long CHeldBytes::TakePending(ISerialInput& line) {
    long taken = 0;
    for (;;) {
        const std::size_t before = m_bytes.size();
        const int got = ReadMore(line, line.Now());
        if (got < 0) return -1;
        if (got == 0) return taken;
        taken += static_cast<long>(m_bytes.size() >= before ? m_bytes.size() - before : 0);
    }
}

long CHeldBytes::TakePendingAt(ISerialInput& line, Clock::time_point at) {
    const std::size_t before = m_at.size();
    const long taken = TakePending(line);
    if (taken <= 0) return taken;
    std::fill(m_at.begin() + static_cast<std::ptrdiff_t>(std::min(before, m_at.size())), m_at.end(), at);
    m_lastArrival = at;
    return taken;
}

CHeldBytes::Frame CHeldBytes::Take(std::size_t count) {
    // Asking for more than is held takes everything.
    count = std::min(count, m_bytes.size());
    Frame taken(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(count));
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(count));
    m_at.erase(m_at.begin(), m_at.begin() + static_cast<std::ptrdiff_t>(count));
    return taken;
}

void CHeldBytes::Clear() {
    m_bytes.clear();
    m_at.clear();
    m_lastArrival = {};
}

// Compares only as many bytes as both sides have, so a request that has come in part matches too,
// and so does an empty rest. The offset must not exceed the bytes held, or the subtraction wraps.
bool CHeldBytes::StartsLike(std::size_t offset, const Frame& request) const {
    const std::size_t compared = std::min(m_bytes.size() - offset, request.size());
    return std::equal(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + compared), request.begin());
}

CHeldBytes::Parse CHeldBytes::AtStart(const Frame& request) const {
    const std::size_t available = m_bytes.size();
    const BYTE* bytes = m_bytes.data();
    const std::size_t length = CRtuFrames::AnswerLength(bytes, available);
    if (StartsLike(0, request)) {
        // For a request of 8 bytes, 8 matching bytes are a copy of length 8. If only 5 have come
        // and they form a frame with a fitting CRC, the result is kWholeOrCopy with length 5;
        // otherwise more bytes are needed.
        if (available >= request.size()) return {Shape::kWhole, request.size()};
        if (length != 0 && length <= available && CModbusCrc::Check(bytes, length))
            return {Shape::kWholeOrCopy, length};
        return {Shape::kNeedMore, 0};
    }
    // Tested after the comparison with the request, so the echo of a request sent to the broadcast
    // address still counts as its copy.
    if (available >= 1 && bytes[0] == kBroadcast) return {Shape::kBad, 0};
    if (length == 0) return {Shape::kNeedMore, 0};
    if (length > kLongestFrame) return {Shape::kBad, 0};
    // The length is already known here and is handed on, unlike in the other kNeedMore results.
    if (available < length) return {Shape::kNeedMore, length};
    return {CModbusCrc::Check(bytes, length) ? Shape::kWhole : Shape::kBad, length};
}

std::size_t CHeldBytes::WholeAt(std::size_t offset, const Frame& request) const {
    const std::size_t available = m_bytes.size() - offset;
    // StartsLike accepts a mere beginning, so the full request length has to be there as well.
    if (available >= request.size() && StartsLike(offset, request)) return request.size();
    if (m_bytes[offset] == kBroadcast) return 0;
    const std::size_t length = CRtuFrames::AnswerLength(m_bytes.data() + offset, available);
    if (length == 0 || length > available) return 0;
    return CModbusCrc::Check(m_bytes.data() + offset, length) ? length : 0;
}

std::size_t CHeldBytes::WholeFurtherOn(const Frame& request, bool requestsNodeOnly) const {
    for (std::size_t offset = 1; offset < m_bytes.size(); ++offset)
        if ((!requestsNodeOnly || m_bytes[offset] == request[0]) && WholeAt(offset, request) != 0) return offset;
    return 0;
}

// The request's node and then its function (an exception's included), or the
// node as the last byte held: a byte of the node alone inside a garbled frame
// (a value, a CRC) begins nothing, and waiting the byte time-out behind it
// would make every garbled answer cost an answer time.
bool CHeldBytes::AnswerBeginsFurtherOn(const Frame& request) const {
    constexpr BYTE kExceptionFlag = 0x80;
    for (std::size_t offset = 1; offset < m_bytes.size(); ++offset) {
        if (m_bytes[offset] != request[0]) continue;
        const bool last = offset + 1 == m_bytes.size();
        // Masking the flag lets function 0x83 match a request's 0x03. A frame already whole at
        // this offset does not count, as nothing of it is outstanding.
        if ((last || (m_bytes[offset + 1] & ~kExceptionFlag) == request[1]) && WholeAt(offset, request) == 0)
            return true;
    }
    return false;
}
