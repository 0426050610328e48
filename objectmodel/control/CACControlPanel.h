#pragma once
// The control panel of an AC register drive (drive type 1): the register-drive
// panel, which has no contactor.
#include "CControlPanelSmall.h"

class PVNBO32_API CACControlPanel final : public CControlPanelSmall {
public:
    CACControlPanel() = default;
    ~CACControlPanel() override;

    bool OpenContactor() override;
    bool CloseContactor() override;
};
