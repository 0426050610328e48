#include "CACControlPanel.h"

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
