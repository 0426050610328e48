/*
 * Tests status words against wIsRemoteMask, letting m_place end the local mode on a read, while a
 * look also stops the watchdog.
 */
#include "CControlPlacePanel.h"

#include "CDriveStatus.h"

void CControlPlacePanel::StatusWordRead(DWORD statusWord) {
    if (wIsRemoteMask == 0) return;
    if (m_place.StatusRead((statusWord & wIsRemoteMask) != 0, m_localMode)) StepControlLeft();
}

bool CControlPlacePanel::TakeLostControl() { return m_place.TakeLost(); }

bool CControlPlacePanel::LostControlSinceTake() { return !m_localMode && m_place.LostSinceTake(); }

std::optional<bool> CControlPlacePanel::StatusShowsPcControl() {
    if (wIsRemoteMask == 0 || !m_pDriveStatus) return std::nullopt;
    return (m_pDriveStatus->GetStatusWord() & wIsRemoteMask) != 0;
}

// Nothing more is kept alive for a drive the PC no longer holds.
void CControlPlacePanel::SawControlPlace(bool pcControl) {
    if (pcControl || wIsRemoteMask == 0) return;
    m_place.SawOutOfControl();
    // StatusWordRead clears the flag without stopping the watchdog itself, so either may remain
    // alone.
    if (!m_localMode && !HasWatchdog()) return;
    StopWatchdog();
    // If a status read cleared the flag first, exchange returns false and StepControlLeft isn't
    // repeated.
    if (m_localMode.exchange(false)) StepControlLeft();
}
