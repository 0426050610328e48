/*
 * Plays a drive that answers request frames and remembers what each register held over time.
 * CarryOut decodes a frame, which carries no checksum here, and passes writes to Write, which
 * appends to the register's history instead of overwriting a value. ValueAt and HeldWithin then
 * work out from that history what a read at one moment gives, or whether a value was held at some
 * time in a window. Successful writes are also counted under the caller's op, which Carried
 * reports.
 */
#include "CModelDrive.h"

#include <algorithm>

namespace {
constexpr BYTE kReadHolding = 3;
constexpr BYTE kReadInput = 4;
constexpr BYTE kWriteSingle = 6;
constexpr BYTE kWriteMultiple = 16;
constexpr BYTE kIllegalFunction = 1;
constexpr BYTE kIllegalAddress = 2;
constexpr BYTE kIllegalValue = 3;
constexpr BYTE kBusy = 6;

WORD WordAt(const CModelDrive::Frame& frame, std::size_t at) {
    return static_cast<WORD>(frame[at] << 8 | frame[at + 1]);
}

void PushWord(CModelDrive::Frame& frame, WORD word) {
    frame.push_back(static_cast<BYTE>(word >> 8));
    frame.push_back(static_cast<BYTE>(word & 0xFF));
}

long long Steps(CModelDrive::Clock::time_point at) { return at.time_since_epoch() / CModelDrive::kMoveStep; }
}   // namespace

// The high bit marks a refusal: function 6 comes back as 0x86, followed by the code.
CModelDrive::Frame CModelDrive::Refusal(BYTE function, BYTE code) const {
    return {m_node, static_cast<BYTE>(function | 0x80), code};
}

// Each known register starts with a zero at the clock's epoch, so reads before the first write
// find an entry.
CModelDrive::CModelDrive(Probes probes, BYTE node, WORD stride) : m_probes(probes), m_node(node), m_stride(stride) {
    const Clock::time_point start{};
    for (WORD reg = kFirstValue; reg < kFirstValue + 4; ++reg) m_history[reg] = {{start, 0}};
    for (const WORD reg : {kWriteOnly, kMoving, kSelfClearing, kToggling, kControl, kReadOnly})
        m_history[reg] = {{start, 0}};
}

std::optional<CModelDrive::Kind> CModelDrive::KindOf(WORD reg) {
    if (reg >= kFirstValue && reg < kFirstValue + 4) return Kind::kValue;
    switch (reg) {
    case kWriteOnly: return Kind::kWriteOnly;
    case kMoving: return Kind::kMoving;
    case kSelfClearing: return Kind::kSelfClearing;
    case kToggling: return Kind::kToggling;
    case kControl: return Kind::kControl;
    case kReadOnly: return Kind::kReadOnly;
    default: return std::nullopt;
    }
}

bool CModelDrive::IsCommand(WORD reg) {
    const std::optional<Kind> kind = KindOf(reg);
    return kind == Kind::kSelfClearing || kind == Kind::kToggling || kind == Kind::kControl;
}

// The cast wraps the sum to 16 bits, so the moving value runs past 65535 to 0 and on.
WORD CModelDrive::MovingValue(WORD offset, Clock::time_point at) const {
    return static_cast<WORD>(offset + m_stride * Steps(at));
}

WORD CModelDrive::ValueAt(WORD reg, Clock::time_point at) const {
    const auto found = m_history.find(reg);
    if (found == m_history.end()) return 0;
    const std::vector<Change>& changes = found->second;
    // Finds the first change after the moment, so the one before it is in force. A change exactly
    // at the moment already counts.
    auto last = std::upper_bound(changes.begin(), changes.end(), at,
                                 [](Clock::time_point moment, const Change& change) { return moment < change.at; });
    const WORD held = last == changes.begin() ? 0 : std::prev(last)->value;
    return KindOf(reg) == Kind::kMoving ? MovingValue(held, at) : held;
}

bool CModelDrive::Write(WORD reg, WORD value, Clock::time_point at) {
    const std::optional<Kind> kind = KindOf(reg);
    if (!kind || *kind == Kind::kReadOnly) return false;
    std::vector<Change>& changes = m_history[reg];
    switch (*kind) {
    // Stores an offset, so that a read at the same moment gives the value written. With a stride
    // of 3 at step 10, writing 100 stores 70, and step 12 reads 70 + 36 = 106.
    case Kind::kMoving: changes.push_back({at, static_cast<WORD>(value - m_stride * Steps(at))}); break;
    // Flips the bits written, so the same write carried out twice undoes itself: writing 1 twice
    // goes from 0 to 1 and back to 0.
    case Kind::kToggling: changes.push_back({at, static_cast<WORD>(ValueAt(reg, at) ^ value)}); break;
    case Kind::kSelfClearing:
        changes.push_back({at, value});
        // The clearing is entered ahead of its time; reads before it still see the value.
        changes.push_back({at + kClearAfter, 0});
        break;
    default: changes.push_back({at, value}); break;
    }
    return true;
}

std::optional<CModelDrive::Frame> CModelDrive::CarryOut(const Frame& request, Clock::time_point at, int op, bool busy) {
    const BYTE function = request.size() > 1 ? request[1] : 0;
    const bool write = function == kWriteSingle || function == kWriteMultiple;
    // Refused before anything is written or counted, so a busy drive leaves a command register as
    // it was. Reads and writes to other registers go on.
    if (busy && write && request.size() >= 4 && IsCommand(WordAt(request, 2))) return Refusal(function, kBusy);
    if (function == kReadInput) {
        // No frame at all, which the caller must tell apart from a refusal.
        if (m_probes == Probes::kIgnores) return std::nullopt;
        if (m_probes == Probes::kRefuses) return Refusal(function, kIllegalFunction);
        return Frame{m_node, kReadInput, 2, 0, 0};
    }
    if (function == kReadHolding && request.size() == 6) {
        const WORD start = WordAt(request, 2), count = WordAt(request, 4);
        Frame answer{m_node, kReadHolding, static_cast<BYTE>(2 * count)};
        for (WORD reg = start; reg < start + count; ++reg) {
            const std::optional<Kind> kind = KindOf(reg);
            if (!kind || *kind == Kind::kWriteOnly) return Refusal(function, kIllegalAddress);
            PushWord(answer, ValueAt(reg, at));
        }
        return answer;
    }
    if (function == kWriteSingle && request.size() == 6) {
        if (!Write(WordAt(request, 2), WordAt(request, 4), at)) return Refusal(function, kIllegalValue);
        ++m_carried[op];
        // A single write is answered with its own request as it came.
        return request;
    }
    if (function == kWriteMultiple && request.size() >= 7) {
        const WORD start = WordAt(request, 2), count = WordAt(request, 4);
        // Seven bytes come before the data, so two registers need a frame of 11 bytes.
        if (request.size() != 7u + 2u * count) return Refusal(function, kIllegalValue);
        // The whole range is checked before the first write, so a refused request changes no
        // register.
        for (WORD reg = start; reg < start + count; ++reg) {
            const std::optional<Kind> kind = KindOf(reg);
            if (!kind || *kind == Kind::kReadOnly) return Refusal(function, kIllegalAddress);
        }
        for (WORD i = 0; i < count; ++i) Write(static_cast<WORD>(start + i), WordAt(request, 7 + 2 * i), at);
        // Counts once for the request, however many registers it wrote.
        ++m_carried[op];
        return Frame(request.begin(), request.begin() + 6);
    }
    return Refusal(function, kIllegalFunction);
}

bool CModelDrive::HeldWithin(WORD reg, WORD value, Clock::time_point from, Clock::time_point to) const {
    const auto found = m_history.find(reg);
    if (found == m_history.end()) return false;
    const std::vector<Change>& changes = found->second;
    const bool moving = KindOf(reg) == Kind::kMoving;
    // Each stretch [change, next change) that overlaps the window.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const bool last = i + 1 == changes.size();
        // A stretch that ended at or before the window's start cannot match.
        if (!last && changes[i + 1].at <= from) continue;
        if (changes[i].at > to) break;
        if (!moving) {
            if (changes[i].value == value) return true;
            continue;
        }
        const Clock::time_point lo = std::max(from, changes[i].at);
        const Clock::time_point hi = last ? to : std::min(to, changes[i + 1].at);
        // Tries each step, as a moving value changes without an entry in the history. With offset
        // 70 and stride 3, steps 10 to 12 give 100, 103 and 106; comparing only the ends would
        // miss 103.
        for (long long step = Steps(lo); step <= Steps(hi); ++step)
            if (static_cast<WORD>(changes[i].value + m_stride * step) == value) return true;
    }
    return false;
}

int CModelDrive::Carried(int op) const {
    const auto found = m_carried.find(op);
    return found == m_carried.end() ? 0 : found->second;
}
