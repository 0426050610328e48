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
    m_place.Restart();
    return CControlPanelSmall::SetLocalMode();
}

// The drive leaving the PC's control because the user gives it back is no loss.
bool CACControlPanel::SetRemoteMode() {
    m_place.Restart();
    return CControlPanelSmall::SetRemoteMode();
}

// Nothing is written as if the PC held the drive once it no longer does.
bool CACControlPanel::TimerExpired(CTimerEvent* event) {
    if (!m_localMode) return false;
    if (CControlPanelSmall::TimerExpired(event)) return true;
    m_place.Lost();
    return false;
}

void CACControlPanel::StatusWordRead(DWORD statusWord) {
    if (wIsRemoteMask == 0) return;
    if (m_place.StatusRead((statusWord & wIsRemoteMask) != 0, m_localMode)) StepControlLeft();
}

bool CACControlPanel::TakeLostControl() { return m_place.TakeLost(); }

bool CACControlPanel::LostControlSinceTake() { return !m_localMode && m_place.LostSinceTake(); }

std::optional<bool> CACControlPanel::StatusShowsPcControl() {
    if (wIsRemoteMask == 0 || !m_pDriveStatus) return std::nullopt;
    return (m_pDriveStatus->GetStatusWord() & wIsRemoteMask) != 0;
}

void CACControlPanel::SawControlPlace(bool pcControl) {
    if (pcControl || wIsRemoteMask == 0) return;
    m_place.SawOutOfControl();
    if (!m_localMode && !HasWatchdog()) return;
    StopWatchdog();
    m_localMode = false;
    StepControlLeft();
}
