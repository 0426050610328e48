#pragma once
// The speed measurement page for a pulse encoder: the motor runs at 10 % of
// maximum speed while the engineer checks the measured speed (5.05).
#include "CSpeedAdjustPage.h"

namespace pvn::kolmar {

class CEncoderCheckPage : public CSpeedAdjustPage {
public:
    static constexpr int kTemplateId = 126;
    static const CDialogTemplate& Layout();

    explicit CEncoderCheckPage(const CPageServices& services);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace pvn::kolmar
