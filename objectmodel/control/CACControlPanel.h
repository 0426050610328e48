#pragma once
// The control panel of an AC register drive (drive type 1): the register-drive
// panel, which has no contactor. Its local mode is a flag of its own: a look at
// the drive that shows it out of the PC's control (its own bus-control watchdog
// lapsed) ends the local mode and its watchdog, so that local control can be
// taken again.
#include "CControlPanelSmall.h"

class PVNBO32_API CACControlPanel final : public CControlPanelSmall {
public:
    CACControlPanel() = default;
    ~CACControlPanel() override;

    bool OpenContactor() override;
    bool CloseContactor() override;

protected:
    void SawControlPlace(bool pcControl) override;
};
