/*
 * Keeps one serial port in step with the settings in use and answers questions about a node's
 * health on the clock of the current line. Apply, UseLine and Close change the port under m_port;
 * EnsureOpen expects that lock held and opens the port only when it is needed. The settings and
 * the trace have their own short lock, so they stay readable during a long transaction. Where both
 * locks are taken, m_port comes first.
 */
#include "CSerialBus.h"

#include <utility>

#include "CBusSettingsCheck.h"

using namespace pvn::comm;

// Node address, time-out and retries are left out: they may change without the port being closed.
bool CSerialBus::SameLine(const CBusSettings& a, const CBusSettings& b) {
    return a.GetCommPort() == b.GetCommPort() && a.GetBaudRate() == b.GetBaudRate() &&
           a.GetByteSize() == b.GetByteSize() && a.GetParity() == b.GetParity() &&
           a.GetStopBits() == b.GetStopBits() && a.GetFlowControl() == b.GetFlowControl();
}

namespace {
// How long CLineHealth::kLostAfterOperations unanswered operations take: each
// every attempt's time-out.
std::chrono::steady_clock::duration LostTime(const CBusSettings& settings) {
    // 0 retries count as one attempt. With 3 attempts of 500 ms each operation adds 1500 ms; the
    // 64-bit cast comes first so that the product is not formed in 32 bits.
    const unsigned attempts = settings.GetRetries() < 1 ? 1u : settings.GetRetries();
    return std::chrono::milliseconds(static_cast<std::int64_t>(CLineHealth::kLostAfterOperations) * attempts *
                                     settings.GetTimeOut());
}
}   // namespace

// The health gets a function rather than a node number, so a handler set for node 0 or 0xFFFF can
// follow the addressed node as it changes.
CSerialBus::CSerialBus() : m_health([this](WORD node) { return ResolveSlot(node); }) {
    m_health.SetLostTime(LostTime(m_settings));
}

WORD CSerialBus::Apply(const CBusSettings& settings) {
    // Cleared before waiting for the port, so an operation already queued passes its second check
    // in Run.
    ClearDriveLost();
    std::lock_guard lock(m_port);
    {
        std::lock_guard settingsLock(m_settingsLock);
        m_settings = settings;
        m_configured = true;
    }
    m_health.SetLostTime(LostTime(settings));
    // Compared with the format the port was opened with; once closed here, EnsureOpen opens it
    // anew.
    if (m_transport.IsOpen() && !SameLine(settings, m_openWith)) m_transport.Close();
    const WORD status = EnsureOpen();
    m_open = m_transport.IsOpen();
    return status;
}

std::unique_lock<std::mutex> CSerialBus::TakePort(bool stop) { return m_turns.Take(m_port, stop); }

WORD CSerialBus::EnsureOpen() {
    const CBusSettings settings = Settings();
    if (!m_configured) return kPortError;
    if (const WORD invalid = CBusSettingsCheck::Validate(settings); invalid != kOk) {
        // Refused settings also close the port, so nothing is sent in the earlier line format.
        m_transport.Close();
        return invalid;
    }
    if (!m_transport.IsOpen()) {
        if (const WORD status = m_transport.Open(CBusSettingsCheck::DevicePath(settings), settings); status != kOk)
            return status;
        // Noted only after a successful open, since SameLine relies on it describing the open
        // port.
        m_openWith = settings;
    }
    // Set on every call, because timing can change while the port stays open.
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

void CSerialBus::UseLine(ILinePort* line) {
    std::lock_guard lock(m_port);
    m_transport.UseLine(line);
    // Atomic, so LineNow needs no port lock and health queries do not wait for a transaction.
    m_line = line;
    m_open = false;
}

std::chrono::steady_clock::time_point CSerialBus::LineNow() const {
    const ILinePort* line = m_line.load();
    return line ? line->Now() : std::chrono::steady_clock::now();
}

void CSerialBus::Close() {
    ClearDriveLost();
    std::lock_guard lock(m_port);
    m_transport.Close();
    m_open = false;
}

// With node 5 addressed, 0 and 0xFFFF give slot 5, while 300 gives slot 0.
std::size_t CSerialBus::ResolveSlot(WORD node) const {
    return Slot(node == 0 || node == 0xFFFF ? CurrentNode() : node);
}

void CSerialBus::DeclareDriveLost(WORD node) { m_health.DeclareLost(ResolveSlot(node), LineNow()); }

pvn::comm::LineFault CSerialBus::DriveLostFault(WORD node) const {
    return m_health.Fault(ResolveSlot(node), LineNow());
}

void CSerialBus::SetLostHandler(const void* owner, WORD node, std::function<void()> handler) {
    m_health.SetLostHandler(owner, node, std::move(handler), LineNow());
}

CLineHealth::Silence CSerialBus::NodeSilence(WORD node) const {
    return m_health.NodeSilence(ResolveSlot(node), LineNow());
}

bool CSerialBus::HasLostTheDrive(WORD node, std::chrono::steady_clock::duration* length) const {
    return m_health.IsLost(ResolveSlot(node), LineNow(), length);
}

// Run holds its own reference, so a trace replaced during an operation lives until that operation
// ends.
void CSerialBus::SetFrameTrace(std::shared_ptr<IFrameTrace> trace) {
    std::lock_guard lock(m_settingsLock);
    m_trace = std::move(trace);
}

std::shared_ptr<IFrameTrace> CSerialBus::FrameTrace() const {
    std::lock_guard lock(m_settingsLock);
    return m_trace;
}
