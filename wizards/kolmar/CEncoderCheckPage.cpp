/*
 * Extends the common speed measurement layout with a check text and the reference and actual value
 * fields, and fills those fields on each data exchange after the base class has done its part.
 */
#include "CEncoderCheckPage.h"

#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
CDialogTemplate MakeEncoderCheckLayout() {
    CTemplateBuilder t = CSpeedAdjustPage::CommonLayout(CEncoderCheckPage::kTemplateId, "frameEncoder");
    t.Centred("checkText", 14, 100, 292, 20);
    CSpeedAdjustPage::AddReferenceAndActual(t);
    t.PageButtons(true, false);
    return t.Build();
}
} // namespace

const CDialogTemplate& CEncoderCheckPage::Layout() {
    static const CDialogTemplate layout = MakeEncoderCheckLayout();
    return layout;
}

CEncoderCheckPage::CEncoderCheckPage(const CPageServices& services) : CSpeedAdjustPage(Layout(), services) {}

void CEncoderCheckPage::DoDataExchange(CDataExchange& dx) {
    CSpeedAdjustPage::DoDataExchange(dx);
    // The actual value shown beside the reference is the measured speed, P505.
    ExchangeReferenceAndActual(dx, P505);
}

} // namespace pvn::kolmar
