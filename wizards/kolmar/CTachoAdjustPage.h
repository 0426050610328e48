#pragma once
// The speed measurement page for an analogue tacho: the motor runs at 10 % of
// maximum speed while the engineer adjusts the tacho until the tacho speed
// (5.06) equals the reference. The page sequence holds the speed measurement at
// EMF while this page is shown.
#include "CSpeedAdjustPage.h"

namespace pvn::kolmar {

class CTachoAdjustPage : public CSpeedAdjustPage {
public:
    static constexpr int kTemplateId = 125;
    static const CDialogTemplate& Layout();

    explicit CTachoAdjustPage(const CPageServices& services);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace pvn::kolmar
