#include "CSerialBus.h"

#include <utility>

#include "CBusSettingsCheck.h"

using namespace pvn::comm;
using pvn::comm::LineFault;

bool CSerialBus::SameLine(const CBusSettings& a, const CBusSettings& b) {
    return a.GetCommPort() == b.GetCommPort() && a.GetBaudRate() == b.GetBaudRate() &&
           a.GetByteSize() == b.GetByteSize() && a.GetParity() == b.GetParity() &&
           a.GetStopBits() == b.GetStopBits() && a.GetFlowControl() == b.GetFlowControl();
}

WORD CSerialBus::Apply(const CBusSettings& settings) {
    ClearDriveLost();
    std::lock_guard lock(m_port);
    {
        std::lock_guard settingsLock(m_settingsLock);
        m_settings = settings;
        m_configured = true;
    }
    if (m_transport.IsOpen() && !SameLine(settings, m_openWith)) m_transport.Close();
    const WORD status = EnsureOpen();
    m_open = m_transport.IsOpen();
    return status;
}

std::unique_lock<std::mutex> CSerialBus::TakePort(bool stop) {
    if (stop) {
        {
            std::lock_guard gate(m_stopGateLock);
            ++m_stopsWaiting;
        }
        std::unique_lock port(m_port);
        {
            std::lock_guard gate(m_stopGateLock);
            --m_stopsWaiting;
        }
        m_stopGate.notify_all();
        return port;
    }
    for (;;) {
        {
            std::unique_lock gate(m_stopGateLock);
            m_stopGate.wait(gate, [this] { return m_stopsWaiting == 0; });
        }
        std::unique_lock port(m_port);
        std::lock_guard gate(m_stopGateLock);
        if (m_stopsWaiting == 0) return port;
        // A Stop came while this one waited for the port: it goes first.
    }
}

WORD CSerialBus::EnsureOpen() {
    const CBusSettings settings = Settings();
    if (!m_configured) return kPortError;
    if (const WORD invalid = CBusSettingsCheck::Validate(settings); invalid != kOk) {
        m_transport.Close();
        return invalid;
    }
    if (!m_transport.IsOpen()) {
        if (const WORD status = m_transport.Open(CBusSettingsCheck::DevicePath(settings), settings); status != kOk)
            return status;
        m_openWith = settings;
    }
    m_transport.SetTiming(settings.GetTimeOut(), settings.GetRetries());
    return kOk;
}

CBusSettings CSerialBus::Settings() const {
    std::lock_guard lock(m_settingsLock);
    return m_settings;
}

WORD CSerialBus::CurrentNode() const {
    std::lock_guard lock(m_settingsLock);
    return m_settings.GetSlaveAddress();
}

void CSerialBus::SetCurrentNode(WORD node) {
    std::lock_guard lock(m_settingsLock);
    m_settings.SetSlaveAddress(node);
}

void CSerialBus::Close() {
    ClearDriveLost();
    std::lock_guard lock(m_port);
    m_transport.Close();
    m_open = false;
}

std::size_t CSerialBus::ResolveSlot(WORD node) const {
    return Slot(node == 0 || node == 0xFFFF ? CurrentNode() : node);
}

void CSerialBus::DeclareDriveLost(WORD node) {
    const std::size_t slot = ResolveSlot(node);
    std::lock_guard lock(m_silenceLock);
    const LineFault fault = FaultOf(m_runs[slot]);
    m_declaredFault[slot] = fault == LineFault::kNone ? LineFault::kSilent : fault;
    m_declaredLost[slot] = true;
}

bool CSerialBus::IsDriveLostDeclared(WORD node) const { return m_declaredLost[ResolveSlot(node)]; }

void CSerialBus::ClearDriveLost() {
    for (std::atomic<bool>& declared : m_declaredLost) declared = false;
}

LineFault CSerialBus::DriveLostFault(WORD node) const {
    const std::size_t slot = ResolveSlot(node);
    std::lock_guard lock(m_silenceLock);
    return m_declaredLost[slot] ? m_declaredFault[slot] : FaultOf(m_runs[slot]);
}

void CSerialBus::SetLostHandler(const void* owner, WORD node, unsigned operations, std::function<void()> handler) {
    std::lock_guard calls(m_lostCallLock);
    std::lock_guard lock(m_silenceLock);
    m_lostOwner = owner;
    m_lostNode = node;
    m_lostAfter = operations;
    m_lostHandler = std::move(handler);
    NodeRun& run = m_runs[ResolveSlot(node)];
    if (RunLost(run, operations, std::chrono::steady_clock::now())) run.lostTold = true;
}

// Returns when no call of the handler runs: its owner may go then.
void CSerialBus::ClearLostHandler(const void* owner) {
    std::lock_guard calls(m_lostCallLock);
    std::lock_guard lock(m_silenceLock);
    if (m_lostOwner != owner) return;
    m_lostOwner = nullptr;
    m_lostHandler = nullptr;
}

void CSerialBus::NoteOutcome(std::size_t slot, WORD status, std::chrono::steady_clock::time_point began, Heard heard) {
    std::lock_guard calls(m_lostCallLock);
    std::function<void()> tell;
    {
        std::lock_guard lock(m_silenceLock);
        NoteOutcomeLocked(slot, status, began, heard);
        NodeRun& run = m_runs[slot];
        if (m_lostHandler && !run.lostTold && ResolveSlot(m_lostNode) == slot &&
            RunLost(run, m_lostAfter, std::chrono::steady_clock::now())) {
            run.lostTold = true;
            tell = m_lostHandler;
        }
    }
    if (tell) tell();
}

void CSerialBus::NoteOutcomeLocked(std::size_t slot, WORD status, std::chrono::steady_clock::time_point began,
                                   Heard heard) {
    // Bytes that came outside a transaction are most likely the late answer
    // of the operation before, whichever node it asked.
    const std::size_t previous = std::exchange(m_previousSlot, slot);
    if (heard.strayBytes && previous != slot && m_runs[previous].failedOperations > 0) {
        ++m_runs[previous].late;
        m_runs[previous].latest = LineFault::kLate;
    }
    NodeRun& run = m_runs[slot];
    const bool answered =
        status == kOk || IsDriveRefusal(status) || status == kBlockReadDone || status == kBlockWriteDone;
    if (answered) {
        run = NodeRun{};
        m_declaredLost[slot] = false;
        return;
    }
    const bool failed = status == kNoAnswer || status == kPortError || status == kBadCrc || status == kBadAnswer;
    if (!failed) return;   // not the drive's doing: cancelled, bad arguments or settings
    // While a scan runs the operation does not count; what it met still tells
    // why a node that was failing fails (the reconnection's probes of a lost drive).
    if (m_scanning && run.failedOperations == 0) return;
    const bool first = run.failedOperations == 0;
    if (!m_scanning && run.failedOperations++ == 0) run.since = began;
    const bool garbled = status == kBadCrc;
    // Frames of the node that answered earlier requests came, though the
    // operation ended with no answer of its own: the drive answers, if late.
    const bool answeredLate = status == kBadAnswer || heard.strayBytes || heard.lateFrames;
    // What comes late in the run's first operation answers a request from
    // before the run (one answered meanwhile, its retry's answer following):
    // it says nothing about the drive answering late now.
    const bool late = answeredLate && !first;
    run.garbled += garbled ? 1 : 0;
    run.late += late ? 1 : 0;
    if (garbled || late) run.latest = garbled ? LineFault::kGarbled : LineFault::kLate;
    if (garbled || answeredLate) run.unansweredOnly = false;
    run.silentInARow = garbled || answeredLate ? 0 : run.silentInARow + 1;
}

std::chrono::steady_clock::duration CSerialBus::LostDriveTime(unsigned operations) const {
    const CBusSettings settings = Settings();
    const unsigned attempts = settings.GetRetries() < 1 ? 1u : settings.GetRetries();
    return std::chrono::milliseconds(static_cast<std::int64_t>(operations) * attempts * settings.GetTimeOut());
}

bool CSerialBus::RunLost(const NodeRun& run, unsigned operations, std::chrono::steady_clock::time_point now) const {
    if (run.failedOperations == 0 || run.failedOperations < operations) return false;
    return run.unansweredOnly || now - run.since >= LostDriveTime(operations);
}

// Nothing at all when neither garbled nor late answers came, or when the last
// two operations met nothing (a drive gone right after a garbled answer, or
// after an answer that fitted an earlier request too); otherwise garbled or
// late answers, whichever came more often (the later kind when as often). A
// drive that answers late for good is heard in one of any two operations in a
// row while its answers come less than two operations late.
LineFault CSerialBus::FaultOf(const NodeRun& run) {
    constexpr unsigned kSilentToTell = 2;
    if (run.failedOperations == 0) return LineFault::kNone;
    if ((run.garbled == 0 && run.late == 0) || run.silentInARow >= kSilentToTell) return LineFault::kSilent;
    if (run.garbled == run.late) return run.latest;
    return run.garbled > run.late ? LineFault::kGarbled : LineFault::kLate;
}

CSerialBus::Silence CSerialBus::NodeSilence(WORD node) const {
    const std::size_t slot = ResolveSlot(node);
    std::lock_guard lock(m_silenceLock);
    const NodeRun& run = m_runs[slot];
    Silence silence;
    silence.failedOperations = run.failedOperations;
    if (run.failedOperations > 0) silence.length = std::chrono::steady_clock::now() - run.since;
    return silence;
}

bool CSerialBus::HasLostTheDrive(WORD node, unsigned operations, std::chrono::steady_clock::duration* length) const {
    const std::size_t slot = ResolveSlot(node);
    std::lock_guard lock(m_silenceLock);
    const NodeRun& run = m_runs[slot];
    const auto now = std::chrono::steady_clock::now();
    if (length) *length = run.failedOperations > 0 ? now - run.since : std::chrono::steady_clock::duration{};
    return RunLost(run, operations, now);
}
