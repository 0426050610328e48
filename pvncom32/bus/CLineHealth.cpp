#include "CLineHealth.h"

#include <algorithm>

using pvn::comm::LineFault;

namespace {
// How much less late a late frame may come than the one before it and still
// show the drive no nearer: the jitter of the moments frames are seen.
constexpr auto kLatenessJitter = std::chrono::milliseconds(20);

bool Answered(WORD status) {
    using namespace pvn::comm;
    return status == kOk || IsDriveRefusal(status) || status == kBlockReadDone || status == kBlockWriteDone;
}

bool Failed(WORD status) {
    using namespace pvn::comm;
    return status == kNoAnswer || status == kPortError || status == kBadCrc || status == kBadAnswer;
}
}   // namespace

void CLineHealth::SetLostTime(Clock::duration lostTime) {
    std::lock_guard lock(m_lock);
    m_lostTime = lostTime;
}

CLineHealth::Clock::duration CLineHealth::LostTime() const {
    std::lock_guard lock(m_lock);
    return m_lostTime;
}

void CLineHealth::NoteOperation(std::size_t node, WORD status, Clock::time_point began, Clock::time_point ended,
                                const std::vector<LateFrame>& late) {
    std::lock_guard calls(m_handlerLock);
    std::function<void()> tell;
    {
        std::lock_guard lock(m_lock);
        const std::size_t slot = Slot(node);
        // Late frames of other nodes tell about their runs: the operation
        // before, on another node, may have had its answer come only now.
        for (const LateFrame& frame : late) {
            if (Slot(frame.node) == slot) continue;   // the node's own: below
            Run& other = m_runs[Slot(frame.node)];
            if (other.failed == 0) continue;
            NoteLateFrame(other, frame);
            other.silentInARow = 0;
            if (frame.sent >= other.since) NoteKind(other, LineFault::kLate);
        }
        Run& run = m_runs[slot];
        if (Answered(status)) {
            run = Run{};
            m_declared[slot] = false;
            return;
        }
        if (!Failed(status)) return;   // not the drive's doing: cancelled, bad arguments or settings
        // While a scan runs the operation does not count; what it met still
        // tells why a node that was failing fails.
        if (m_scanning && run.failed == 0) return;
        if (!m_scanning && run.failed++ == 0) run.since = began;
        // Every frame of the node shows it there; one that answers a request
        // from before the run says nothing about why the run fails.
        bool met = false, lateInRun = false;
        for (const LateFrame& frame : late) {
            if (Slot(frame.node) != slot) continue;
            met = true;
            NoteLateFrame(run, frame);
            lateInRun = lateInRun || frame.sent >= run.since;
        }
        const bool garbled = status == pvn::comm::kBadCrc;
        if (garbled) {
            met = true;
            run.heard = true;
            run.lastHeard = std::max(run.lastHeard, ended);
        }
        if (garbled || lateInRun) NoteKind(run, garbled ? LineFault::kGarbled : LineFault::kLate);
        run.silentInARow = met ? 0 : run.silentInARow + 1;
        if (m_handler && !run.lostTold && !m_scanning && Slot(m_resolve(m_handlerNode)) == slot && Lost(run, ended)) {
            run.lostTold = true;
            tell = m_handler;
        }
    }
    if (tell) tell();
}

// A late frame came: the drive is there, behind its requests. Its lateness
// counts for the trend only where it answers a request of the run.
void CLineHealth::NoteLateFrame(Run& run, const LateFrame& frame) {
    run.heard = true;
    run.behind = true;
    run.lastHeard = std::max(run.lastHeard, frame.came);
    if (frame.sent < run.since) return;
    std::rotate(run.recentLateness.begin(), run.recentLateness.begin() + 1, run.recentLateness.end());
    run.recentLateness.back() = frame.came - frame.sent;
    ++run.lateFrames;
}

void CLineHealth::NoteKind(Run& run, LineFault kind) {
    std::rotate(run.kinds.begin(), run.kinds.begin() + 1, run.kinds.end());
    run.kinds.back() = kind;
    ++run.kindsTold;
}

// The last late frames came each no less late than the one before: the drive
// stays as far behind, or falls further.
bool CLineHealth::FallsBehind(const Run& run) {
    if (run.lateFrames < kLateTrend) return false;
    for (std::size_t i = 1; i < run.recentLateness.size(); ++i)
        if (run.recentLateness[i] + kLatenessJitter < run.recentLateness[i - 1]) return false;
    return true;
}

bool CLineHealth::Quiet(const Run& run, Clock::time_point now) const {
    if (run.silentInARow < kQuietOperations) return false;
    return !run.behind || now - run.lastHeard >= m_lostTime;
}

// The latest operations that met the drive all met garbled answers.
bool CLineHealth::Garbles(const Run& run) {
    return run.kindsTold >= kKindWindow &&
           std::all_of(run.kinds.begin(), run.kinds.end(), [](LineFault kind) { return kind == LineFault::kGarbled; });
}

bool CLineHealth::Lost(const Run& run, Clock::time_point now) const {
    if (run.failed < kLostAfterOperations) return false;
    if (!run.heard || Quiet(run, now)) return true;
    const Clock::duration lasted = now - run.since;
    if (Garbles(run)) return lasted >= m_lostTime;
    // A garbled answer among late ones, or only answers to requests from
    // before the run: the drive is there, behind.
    return FaultOf(run, now) == LineFault::kLate && lasted >= kLateLostTimes * m_lostTime && FallsBehind(run);
}

LineFault CLineHealth::FaultOf(const Run& run, Clock::time_point now) const {
    if (run.failed == 0) return LineFault::kNone;
    if (run.kindsTold == 0 || Quiet(run, now)) return LineFault::kSilent;
    const std::size_t told = std::min<std::size_t>(run.kindsTold, kKindWindow);
    const auto garbled = std::count(run.kinds.end() - told, run.kinds.end(), LineFault::kGarbled);
    const auto late = static_cast<std::ptrdiff_t>(told) - garbled;
    if (garbled == late) return run.kinds.back();
    return garbled > late ? LineFault::kGarbled : LineFault::kLate;
}

CLineHealth::Silence CLineHealth::NodeSilence(std::size_t node, Clock::time_point now) const {
    std::lock_guard lock(m_lock);
    const Run& run = m_runs[Slot(node)];
    Silence silence;
    silence.failedOperations = run.failed;
    if (run.failed > 0) silence.length = now - run.since;
    return silence;
}

bool CLineHealth::IsLost(std::size_t node, Clock::time_point now, Clock::duration* length) const {
    std::lock_guard lock(m_lock);
    const Run& run = m_runs[Slot(node)];
    if (length) *length = run.failed > 0 ? now - run.since : Clock::duration{};
    return !m_scanning && Lost(run, now);
}

LineFault CLineHealth::Fault(std::size_t node, Clock::time_point now) const {
    const std::size_t slot = Slot(node);
    std::lock_guard lock(m_lock);
    return m_declared[slot] ? m_declaredFault[slot] : FaultOf(m_runs[slot], now);
}

void CLineHealth::DeclareLost(std::size_t node, Clock::time_point now) {
    const std::size_t slot = Slot(node);
    std::lock_guard lock(m_lock);
    const LineFault fault = FaultOf(m_runs[slot], now);
    m_declaredFault[slot] = fault == LineFault::kNone ? LineFault::kSilent : fault;
    m_declared[slot] = true;
}

void CLineHealth::ClearDeclared() {
    for (std::atomic<bool>& declared : m_declared) declared = false;
}

void CLineHealth::SetLostHandler(const void* owner, WORD node, std::function<void()> handler, Clock::time_point now) {
    std::lock_guard calls(m_handlerLock);
    std::lock_guard lock(m_lock);
    m_handlerOwner = owner;
    m_handlerNode = node;
    m_handler = std::move(handler);
    Run& run = m_runs[Slot(m_resolve(node))];
    if (Lost(run, now)) run.lostTold = true;
}

void CLineHealth::ClearLostHandler(const void* owner) {
    std::lock_guard calls(m_handlerLock);
    std::lock_guard lock(m_lock);
    if (m_handlerOwner != owner) return;
    m_handlerOwner = nullptr;
    m_handler = nullptr;
}
