#include "CLineHealth.h"

#include <algorithm>

using pvn::comm::LineFault;

namespace {
// The last operations that met nothing, after which what came before them no
// longer names the reason when it is longer ago than the drive was behind.
constexpr unsigned kSilentToTell = 2;
// A drive that answers late and does not catch up is lost once the run has
// lasted this many times LostTime.
constexpr int kLateLostTimes = 3;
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
        bool ownLate = false;
        for (const LateFrame& frame : late) {
            Run& run = m_runs[Slot(frame.node)];
            if (run.failed == 0 || frame.sent < run.since) continue;   // from before the run: tells nothing
            if (Slot(frame.node) == slot) {
                ownLate = true;
            } else {
                ++run.late;
                run.latest = LineFault::kLate;
                run.silentInARow = 0;
            }
            NoteLateFrame(run, frame);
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
        if (!m_scanning && run.failed++ == 0) {
            run.since = began;
            // Late frames that came in the run's first operation answer requests
            // from before it (their time is checked above only once the run is on).
            ownLate = false;
            for (const LateFrame& frame : late)
                if (Slot(frame.node) == slot && frame.sent >= began) {
                    ownLate = true;
                    NoteLateFrame(run, frame);
                }
        }
        const bool garbled = status == pvn::comm::kBadCrc;
        run.garbled += garbled ? 1 : 0;
        run.late += ownLate ? 1 : 0;
        if (garbled || ownLate) run.latest = garbled ? LineFault::kGarbled : LineFault::kLate;
        if (garbled) run.lastHeard = ended;
        run.silentInARow = garbled || ownLate ? 0 : run.silentInARow + 1;
        if (m_handler && !run.lostTold && Slot(m_resolve(m_handlerNode)) == slot && Lost(run, ended)) {
            run.lostTold = true;
            tell = m_handler;
        }
    }
    if (tell) tell();
}

void CLineHealth::NoteLateFrame(Run& run, const LateFrame& frame) {
    const Clock::duration lateness = frame.came - frame.sent;
    run.lastHeard = std::max(run.lastHeard, frame.came);
    run.lateness = std::max(run.lateness, lateness);
    std::rotate(run.recentLateness.begin(), run.recentLateness.begin() + 1, run.recentLateness.end());
    run.recentLateness.back() = lateness;
    ++run.lateFrames;
}

// The last late frames came each no less late than the one before: the drive
// stays as far behind, or falls further.
bool CLineHealth::FallsBehind(const Run& run) {
    if (run.lateFrames < kLateTrend) return false;
    for (std::size_t i = 1; i < run.recentLateness.size(); ++i)
        if (run.recentLateness[i] + kLatenessJitter < run.recentLateness[i - 1]) return false;
    return true;
}

bool CLineHealth::Lost(const Run& run, Clock::time_point now) const {
    if (run.failed < kLostAfterOperations) return false;
    if ((run.garbled == 0 && run.late == 0) || run.silentInARow >= kLostAfterOperations) return true;
    const Clock::duration lasted = now - run.since;
    if (FaultOf(run, now) != LineFault::kLate) return lasted >= m_lostTime;
    return lasted >= kLateLostTimes * m_lostTime && FallsBehind(run);
}

LineFault CLineHealth::FaultOf(const Run& run, Clock::time_point now) const {
    if (run.failed == 0) return LineFault::kNone;
    if (run.garbled == 0 && run.late == 0) return LineFault::kSilent;
    if (run.silentInARow >= kSilentToTell && now - run.lastHeard > run.lateness) return LineFault::kSilent;
    if (run.garbled == run.late) return run.latest;
    return run.garbled > run.late ? LineFault::kGarbled : LineFault::kLate;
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
    return Lost(run, now);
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
