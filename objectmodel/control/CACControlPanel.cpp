#include "CACControlPanel.h"

#include "CDriveStatus.h"

CACControlPanel::~CACControlPanel() { StopTimers(); }

bool CACControlPanel::OpenContactor() {
    ReportNotForThisDrive(L"CACControlPanel::OpenContactor() ");
    return false;
}

bool CACControlPanel::CloseContactor() {
    ReportNotForThisDrive(L"CACControlPanel::CloseContactor() ");
    return false;
}

// Only a status read after the take counts: one read before it, published
// late, shows the drive as it was.
bool CACControlPanel::SetLocalMode() {
    m_controlShown = false;
    return CControlPanelSmall::SetLocalMode();
}

// The drive leaving the PC's control because the user gives it back is no loss.
bool CACControlPanel::SetRemoteMode() {
    m_controlShown = false;
    return CControlPanelSmall::SetRemoteMode();
}

// Nothing is written as if the PC held the drive once it no longer does.
bool CACControlPanel::TimerExpired(CTimerEvent* event) {
    if (!m_localMode) return false;
    if (CControlPanelSmall::TimerExpired(event)) return true;
    m_lostControl = true;
    return false;
}

void CACControlPanel::StatusWordRead(DWORD statusWord) {
    if (wIsRemoteMask == 0 || !m_localMode) return;
    if ((statusWord & wIsRemoteMask) != 0) {
        m_controlShown = true;
        return;
    }
    // A take the drive never showed is judged by the command's own look.
    if (!m_controlShown.exchange(false)) return;
    if (!m_localMode.exchange(false)) return;
    m_lostControl = true;
    StepControlLeft();
}

bool CACControlPanel::TakeLostControl() { return m_lostControl.exchange(false); }

std::optional<bool> CACControlPanel::StatusShowsPcControl() {
    if (wIsRemoteMask == 0 || !m_pDriveStatus) return std::nullopt;
    return (m_pDriveStatus->GetStatusWord() & wIsRemoteMask) != 0;
}

void CACControlPanel::SawControlPlace(bool pcControl) {
    if (pcControl || wIsRemoteMask == 0) return;
    m_controlShown = false;
    if (!m_localMode && !HasWatchdog()) return;
    StopWatchdog();
    m_localMode = false;
    StepControlLeft();
}
