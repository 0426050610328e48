#include "CLineHealth.h"

#include <algorithm>

using pvn::comm::LineFault;

namespace {
bool Answered(WORD status) {
    using namespace pvn::comm;
    return status == kOk || IsDriveRefusal(status) || status == kBlockReadDone || status == kBlockWriteDone;
}

bool Failed(WORD status) {
    using namespace pvn::comm;
    return status == kNoAnswer || status == kPortError || status == kBadCrc || status == kBadAnswer ||
           status == kNotConfirmed;
}
}   // namespace

void CLineHealth::SetLostTime(Clock::duration lostTime) {
    std::lock_guard lock(m_lock);
    m_lostTime = lostTime;
    // New settings outside a scan (a connection's, the user's): what failed
    // with the ones before does not count against them. A scan's settings keep
    // it, for the node's next operation after the scan.
    if (m_scanning) return;
    for (Node& node : m_nodes) node.recent.clear();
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
        // Late frames of other nodes tell about them: the operation before, on
        // another node, may have had its answer come only now.
        for (const LateFrame& frame : late) {
            if (Slot(frame.node) == slot) continue;   // the node's own: below
            Node& other = m_nodes[Slot(frame.node)];
            if (other.run.failed == 0) continue;
            NoteLateFrame(other.run, frame);
            other.run.silentInARow = 0;
            // New settings may have dropped its failed operations since.
            if (other.recent.empty()) continue;
            other.recent.back().late = true;
            other.recent.back().lateAnswer = other.recent.back().lateAnswer || frame.sent != Clock::time_point::min();
        }
        Node& n = m_nodes[slot];
        if (Answered(status)) {
            m_declared[slot] = false;
            n.run = Run{};
            // The drive answers a scan, or again after it counted as lost:
            // it is back, and what failed before no longer counts.
            if (m_scanning || n.counted) {
                n.recent.clear();
                n.counted = n.lostTold = false;
                return;
            }
            Keep(n, {began, ended, false, true, false, false, false});
            return;
        }
        if (!Failed(status)) return;   // not the drive's doing: cancelled, bad arguments or settings
        // While a scan runs the operation does not count; what it met still
        // tells why a node that was failing fails.
        if (m_scanning && n.run.failed == 0) return;
        if (!m_scanning && n.run.failed++ == 0) n.run.since = began;
        // A command sent once that met nothing: one answer lost, perhaps, not
        // a drive that left every attempt unanswered.
        if (!m_scanning && status == pvn::comm::kNotConfirmed) ++n.run.sentOnce;
        // Every frame of the node shows it there, and a late frame, whatever
        // request it answers, that it answers late.
        Operation operation{began, ended, true, !m_scanning, false, false, false};
        bool met = false;
        for (const LateFrame& frame : late) {
            if (Slot(frame.node) != slot) continue;
            met = true;
            NoteLateFrame(n.run, frame);
            operation.late = true;
            operation.lateAnswer = operation.lateAnswer || frame.sent != Clock::time_point::min();
        }
        // A garbled answer, or a frame of the node that was not the answer
        // (14 says frames of it came): the drive was there.
        if (status == pvn::comm::kBadCrc || status == pvn::comm::kBadAnswer) {
            met = true;
            n.run.heard = true;
            n.run.lastHeard = std::max(n.run.lastHeard, ended);
            operation.garbled = status == pvn::comm::kBadCrc;
        }
        n.run.silentInARow = met ? 0 : n.run.silentInARow + 1;
        Keep(n, operation);
        if (m_scanning || !Lost(n, ended)) return;
        n.counted = true;
        n.lostWith = Reason(n, ended);
        if (m_handler && !n.lostTold && Slot(m_resolve(m_handlerNode)) == slot) {
            n.lostTold = true;
            tell = m_handler;
        }
    }
    if (tell) tell();
}

// Keeps what the rule looks at: the operations that ended within the last
// kKeptTimes times LostTime.
void CLineHealth::Keep(Node& node, const Operation& operation) const {
    std::deque<Operation>& recent = node.recent;
    const Clock::time_point kept = operation.ended - kKeptTimes * m_lostTime;
    while (!recent.empty() && (recent.front().ended < kept || recent.size() >= kKeptOperations)) recent.pop_front();
    recent.push_back(operation);
}

// A late frame came: the drive is there, behind its requests.
void CLineHealth::NoteLateFrame(Run& run, const LateFrame& frame) {
    run.heard = true;
    run.behind = true;
    run.lastHeard = std::max(run.lastHeard, frame.came);
}

bool CLineHealth::Quiet(const Run& run, Clock::time_point now) const {
    if (run.silentInARow < kQuietOperations) return false;
    return !run.behind || now - run.lastHeard >= m_lostTime;
}

LineFault CLineHealth::KindOf(const Node& node, Clock::time_point now, Clock::duration time, Told told) {
    int garbled = 0, late = 0;
    LineFault latest = LineFault::kNone;
    // The latest first; the operations come in the order they ended.
    for (auto operation = node.recent.rbegin(); operation != node.recent.rend(); ++operation) {
        if (operation->ended <= now - time) break;
        if (!operation->failed) continue;
        const bool isGarbled = operation->garbled;
        const bool isLate = operation->late && (told == Told::kEither || !operation->garbled || operation->lateAnswer);
        garbled += isGarbled ? 1 : 0;
        late += isLate ? 1 : 0;
        if (latest == LineFault::kNone && isGarbled != isLate)
            latest = isGarbled ? LineFault::kGarbled : LineFault::kLate;
    }
    if (garbled == late) return latest;
    return garbled > late ? LineFault::kGarbled : LineFault::kLate;
}

// Back from the latest operation: since a failed one that began long enough
// ago, failures outnumber answers by kLostAfterOperations, the node asked all
// the while.
bool CLineHealth::Lost(const Node& node, Clock::time_point now) const {
    const Run& run = node.run;
    if (run.failed == 0) return false;
    if (run.failed - run.sentOnce >= kLostAfterOperations && (!run.heard || Quiet(run, now))) return true;
    const Clock::duration longest = kLateLostTimes * m_lostTime;
    const Clock::duration needed =
        KindOf(node, now, longest, Told::kEither) == LineFault::kGarbled ? m_lostTime : longest;
    // A node not asked for that long says nothing of now by what it did before.
    int lead = 0;
    Clock::time_point after = now;
    for (auto operation = node.recent.rbegin(); operation != node.recent.rend(); ++operation) {
        if (after - operation->ended > longest) break;
        after = operation->began;
        if (!operation->counts) continue;   // a scan's asked the node, and tells no more
        lead += operation->failed ? 1 : -1;
        if (operation->failed && lead >= static_cast<int>(kLostAfterOperations) && operation->began <= now - needed)
            return true;
    }
    return false;
}

LineFault CLineHealth::Reason(const Node& node, Clock::time_point now) const {
    if (Quiet(node.run, now)) return LineFault::kSilent;
    const Clock::duration time = kLateLostTimes * m_lostTime;
    const LineFault kind = KindOf(node, now, time, Told::kWhatCame);
    if (kind != LineFault::kNone) return kind;
    // Failures that each met a garbled answer and a late answer tell neither
    // more than the other; the drive was heard all the same, its answers garbled.
    const bool garbled = std::any_of(node.recent.begin(), node.recent.end(), [&](const Operation& operation) {
        return operation.ended > now - time && operation.failed && operation.garbled;
    });
    return garbled ? LineFault::kGarbled : LineFault::kSilent;
}

LineFault CLineHealth::FaultOf(const Node& node, Clock::time_point now) const {
    return node.run.failed == 0 ? LineFault::kNone : Reason(node, now);
}

CLineHealth::Silence CLineHealth::NodeSilence(std::size_t node, Clock::time_point now) const {
    std::lock_guard lock(m_lock);
    const Run& run = m_nodes[Slot(node)].run;
    Silence silence;
    silence.failedOperations = run.failed;
    if (run.failed > 0) silence.length = now - run.since;
    return silence;
}

bool CLineHealth::IsLost(std::size_t node, Clock::time_point now, Clock::duration* length) const {
    std::lock_guard lock(m_lock);
    const Node& n = m_nodes[Slot(node)];
    if (length) *length = n.run.failed > 0 ? now - n.run.since : Clock::duration{};
    return !m_scanning && Lost(n, now);
}

LineFault CLineHealth::Fault(std::size_t node, Clock::time_point now) const {
    const std::size_t slot = Slot(node);
    std::lock_guard lock(m_lock);
    return m_declared[slot] ? m_declaredFault[slot] : FaultOf(m_nodes[slot], now);
}

// What made the drive lost: why its operations fail, or, where it answered
// since it counted as lost (before it was declared so), what made it lost then.
void CLineHealth::DeclareLost(std::size_t node, Clock::time_point now) {
    const std::size_t slot = Slot(node);
    std::lock_guard lock(m_lock);
    const Node& n = m_nodes[slot];
    m_declaredFault[slot] = n.run.failed > 0 ? Reason(n, now) : n.lostWith;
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
    Node& n = m_nodes[Slot(m_resolve(node))];
    if (n.counted || Lost(n, now)) n.lostTold = true;
}

void CLineHealth::ClearLostHandler(const void* owner) {
    std::lock_guard calls(m_handlerLock);
    std::lock_guard lock(m_lock);
    if (m_handlerOwner != owner) return;
    m_handlerOwner = nullptr;
    m_handler = nullptr;
}
