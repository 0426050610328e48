#pragma once
// A control panel whose local mode is a flag of its own, kept true by the
// drive's status word (AC register and panel-link drives): it follows the
// control place every status read shows (CControlPlaceWatch). A read that
// shows the drive out of the PC's control after one since the take showed it
// under it ends the local mode at once and keeps the loss for the program to
// tell; a look at the drive that shows it out of the PC's control ends the
// local mode too, so that control can be taken again. The kinds take and give
// back control, and keep it alive, in their own ways; each restarts the watch
// when it takes or gives back control.
#include "CControlPanelSmall.h"
#include "CControlPlaceWatch.h"

class PVNBO32_API CControlPlacePanel : public CControlPanelSmall {
public:
    void StatusWordRead(DWORD statusWord) override;
    bool TakeLostControl() override;
    std::optional<bool> StatusShowsPcControl() override;
    bool LostControlSinceTake() override;

protected:
    void SawControlPlace(bool pcControl) override;

    CControlPlaceWatch m_place;
};
