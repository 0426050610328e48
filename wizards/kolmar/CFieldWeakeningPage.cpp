/*
 * Adds a determination command with its information display to the slider page. Commands and
 * exchanges it does not handle itself go through the base class, so slider and drive buttons keep
 * working, while m_commandRunning links StartCommand with the display and the button.
 */
#include "CFieldWeakeningPage.h"

#include "CDcDrive.h"
#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
enum : int { kDeterminationButton = 1006 };

CDialogTemplate MakeFieldWeakeningLayout() {
    CTemplateBuilder t(CFieldWeakeningPage::kTemplateId, 330, 300);
    t.Centred("determinationText", 14, 8, 302, 18);
    t.Frame("frame1011", 7, 30, 150, 50).Group();
    t.ReadOnly(CWizDlg::kInformationDisplayId, 27, 46, 110, 24);
    t.Button(kDeterminationButton, 168, 46, 150, 16);
    // Both blocks start at 86 and stand side by side; the drive buttons land at 86 + 76 = 162 and
    // end at 178, above the frame at 184.
    CFieldControlPage::AddActualValues(t, 86, true);
    CFieldControlPage::AddSpeedReference(t, 86);
    t.Frame("finetuning", 7, 184, 316, 86).Group();
    t.Label("switchText", 16, 198, 298, 34);
    t.Label("measureText", 16, 238, 298, 26);
    t.PageButtons(true, false);
    return t.Build();
}
} // namespace

const CDialogTemplate& CFieldWeakeningPage::Layout() {
    static const CDialogTemplate layout = MakeFieldWeakeningLayout();
    return layout;
}

CFieldWeakeningPage::CFieldWeakeningPage(const CPageServices& services) : CFieldControlPage(Layout(), services) {}

bool CFieldWeakeningPage::OnCommand(int id) {
    if (id == kDeterminationButton) {
        OnStartDetermination();
        return true;
    }
    return CFieldControlPage::OnCommand(id);
}

void CFieldWeakeningPage::DoDataExchange(CDataExchange& dx) {
    CFieldControlPage::DoDataExchange(dx);
    ExchangeShownFloat(dx, kFieldCurrentId, P402);
    ExchangeInformationDisplay(dx, m_commandRunning);
    EnableGroup(kDeterminationButton, !m_commandRunning);
}

void CFieldWeakeningPage::OnStartDetermination() {
    // Zero goes out first, so the command does not begin with the speed the slider last set.
    GetDrive()->SetReference(0.0f);
    StartCommand(m_commandRunning, kDeterminationCommand);
}

} // namespace pvn::kolmar
