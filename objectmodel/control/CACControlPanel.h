#pragma once
// The control panel of an AC register drive (drive type 1): the register-drive
// panel, which has no contactor. Its local mode is a flag of its own, which
// the drive's status word keeps true: a status read that shows the drive out
// of the PC's control after it had shown it under the PC's since local
// control was taken (the control place switched at the drive, another master
// wrote the drive's release, the drive's own bus watchdog lapsed) ends the
// local mode at once. The watchdog then writes nothing more and ends at its
// next tick, and the loss is kept for the program to tell (TakeLostControl),
// as is a watchdog write that failed: the PC no longer keeps the control
// alive. A look at the drive that shows it out of the PC's control ends the
// local mode too, so that local control can be taken again.
//
// Threads: the status word is seen on the thread that read it (the status
// thread, under its bus lock), the watchdog ticks on a thread of its own, the
// commands come from the caller's; the flags are atomic (CControlPlaceWatch,
// followed as CControlPlacePanel says).
#include "CControlPlacePanel.h"

class PVNBO32_API CACControlPanel final : public CControlPlacePanel {
public:
    CACControlPanel() = default;
    ~CACControlPanel() override;

    bool OpenContactor() override;
    bool CloseContactor() override;
    bool SetLocalMode() override;
    bool SetRemoteMode() override;
    bool TimerExpired(CTimerEvent* event) override;
};
