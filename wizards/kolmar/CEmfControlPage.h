#pragma once
// The speed measurement page when the speed comes from the armature voltage
// (EMF): the motor can be run at 10 % of maximum speed to see the direction of
// rotation.
#include "CSpeedAdjustPage.h"

namespace pvn::kolmar {

class CEmfControlPage : public CSpeedAdjustPage {
public:
    static constexpr int kTemplateId = 127;
    static const CDialogTemplate& Layout();

    explicit CEmfControlPage(const CPageServices& services);
};

} // namespace pvn::kolmar
