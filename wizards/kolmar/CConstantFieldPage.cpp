/*
 * Gives the field control page a layout of its own, with two texts in the finetuning frame below
 * the shared actual values and speed reference; the constructor passes it to CFieldControlPage,
 * which supplies all the behaviour.
 */
#include "CConstantFieldPage.h"

#include "CTemplateBuilder.h"

namespace pvn::kolmar {

namespace {
CDialogTemplate MakeConstantFieldLayout() {
    CTemplateBuilder t(CConstantFieldPage::kTemplateId, 330, 250);
    CFieldControlPage::AddActualValues(t, 7, false);
    CFieldControlPage::AddSpeedReference(t, 7);
    t.Frame("finetuning", 7, 108, 316, 112).Group();
    t.Label("switchText", 16, 122, 298, 40);
    t.Label("measureText", 16, 170, 298, 30);
    t.PageButtons(true, false);
    return t.Build();
}
} // namespace

const CDialogTemplate& CConstantFieldPage::Layout() {
    static const CDialogTemplate layout = MakeConstantFieldLayout();
    return layout;
}

CConstantFieldPage::CConstantFieldPage(const CPageServices& services) : CFieldControlPage(Layout(), services) {}

} // namespace pvn::kolmar
