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

void CACControlPanel::SawControlPlace(bool pcControl) {
    if (pcControl || !m_localMode || wIsRemoteMask == 0) return;
    StopWatchdog();
    m_localMode = false;
}
