#include "CSerialBus.h"

#include "CBusSettingsCheck.h"

using namespace pvn::comm;

bool CSerialBus::SameLine(const CBusSettings& a, const CBusSettings& b) {
    return a.GetCommPort() == b.GetCommPort() && a.GetBaudRate() == b.GetBaudRate() &&
           a.GetByteSize() == b.GetByteSize() && a.GetParity() == b.GetParity() &&
           a.GetStopBits() == b.GetStopBits() && a.GetFlowControl() == b.GetFlowControl();
}

WORD CSerialBus::Apply(const CBusSettings& settings) {
    m_driveLost = false;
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
    m_driveLost = false;
    std::lock_guard lock(m_port);
    m_transport.Close();
    m_open = false;
}

void CSerialBus::SetLostHandler(const void* owner, unsigned operations, std::function<void()> handler) {
    std::lock_guard calls(m_lostCallLock);
    std::lock_guard lock(m_silenceLock);
    m_lostOwner = owner;
    m_lostAfter = operations;
    m_lostHandler = std::move(handler);
}

// Returns when no call of the handler runs: its owner may go then.
void CSerialBus::ClearLostHandler(const void* owner) {
    std::lock_guard calls(m_lostCallLock);
    std::lock_guard lock(m_silenceLock);
    if (m_lostOwner != owner) return;
    m_lostOwner = nullptr;
    m_lostHandler = nullptr;
}

void CSerialBus::NoteOutcome(WORD status, std::chrono::steady_clock::time_point began, bool heardStrayBytes) {
    std::lock_guard calls(m_lostCallLock);
    std::function<void()> tell;
    {
        std::lock_guard lock(m_silenceLock);
        NoteOutcomeLocked(status, began, heardStrayBytes);
        if (m_lostHandler && m_silence.failedOperations == m_lostAfter && (status == kNoAnswer || status == kPortError))
            tell = m_lostHandler;
    }
    if (tell) tell();
}

void CSerialBus::NoteOutcomeLocked(WORD status, std::chrono::steady_clock::time_point began, bool heardStrayBytes) {
    const bool answered = status == kOk || IsDriveRefusal(status) || status == kBadAnswer || status == kBadCrc ||
                          status == kBlockReadDone || status == kBlockWriteDone;
    if (answered || heardStrayBytes) {
        // The drive sent something, if only late or garbled: the line is alive.
        m_silence.failedOperations = 0;
        m_driveLost = false;
    } else if (status == kNoAnswer || status == kPortError) {
        if (m_silence.failedOperations++ == 0) m_silentSince = began;
    }
}

CSerialBus::Silence CSerialBus::LineSilence() const {
    std::lock_guard lock(m_silenceLock);
    Silence silence = m_silence;
    if (silence.failedOperations > 0) silence.length = std::chrono::steady_clock::now() - m_silentSince;
    return silence;
}
