/*
 * Builds the tacho page on the shared speed adjustment layout and adds a red hint and the figures
 * for the reference and P506 to what the base class exchanges.
 */
#include "CTachoAdjustPage.h"

#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
constexpr int kHint = 1018;

CDialogTemplate MakeTachoAdjustLayout() {
    CTemplateBuilder t = CSpeedAdjustPage::CommonLayout(CTachoAdjustPage::kTemplateId, "frameTacho");
    t.Centred(kHint, 14, 94, 292, 18);
    t.Centred("adjustText", 14, 116, 292, 20);
    CSpeedAdjustPage::AddReferenceAndActual(t);
    t.PageButtons(true, false);
    return t.Build();
}
} // namespace

const CDialogTemplate& CTachoAdjustPage::Layout() {
    // Built at the first call and kept until the program ends, so the reference handed to the base
    // class stays valid.
    static const CDialogTemplate layout = MakeTachoAdjustLayout();
    return layout;
}

CTachoAdjustPage::CTachoAdjustPage(const CPageServices& services) : CSpeedAdjustPage(Layout(), services) {}

void CTachoAdjustPage::DoDataExchange(CDataExchange& dx) {
    CSpeedAdjustPage::DoDataExchange(dx);
    if (GetMode() & kPrepare) SetColors(kHint, CCtlColor::kRed, CCtlColor::kUnchanged);
    ExchangeReferenceAndActual(dx, P506);
}

} // namespace pvn::kolmar
