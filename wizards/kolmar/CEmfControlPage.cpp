/*
 * Builds the armature voltage variant of the speed measurement page by adding two centred texts
 * and the page buttons to the base class's common layout; the behaviour is inherited unchanged.
 */
#include "CEmfControlPage.h"

#include "CTemplateBuilder.h"

namespace pvn::kolmar {

namespace {
CDialogTemplate MakeEmfControlLayout() {
    CTemplateBuilder t = CSpeedAdjustPage::CommonLayout(CEmfControlPage::kTemplateId, "frameEmf");
    t.Centred("emfText", 14, 110, 292, 14);
    t.Centred("directionText", 14, 140, 292, 24);
    t.PageButtons(true, false);
    return t.Build();
}
} // namespace

const CDialogTemplate& CEmfControlPage::Layout() {
    static const CDialogTemplate layout = MakeEmfControlLayout();
    return layout;
}

CEmfControlPage::CEmfControlPage(const CPageServices& services) : CSpeedAdjustPage(Layout(), services) {}

} // namespace pvn::kolmar
