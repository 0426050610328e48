#include "CFieldWeakeningPage.h"

#include "CDcDrive.h"
#include "CParCache.h"
#include "CTemplateBuilder.h"

namespace pvn::kolmar {

namespace {
enum : int { kStartButton = 1006, kFieldCurrent = 1038 };
constexpr int P402 = CParInfo::IndexOf(402);

CDialogTemplate MakeLayout() {
    CTemplateBuilder t(CFieldWeakeningPage::kTemplateId, 330, 300);
    t.Centred("determinationText", 14, 8, 302, 18);
    t.Frame("frame1011", 7, 30, 150, 50).Group();
    t.ReadOnly(CWizDlg::kInformationDisplayId, 27, 46, 110, 24);
    t.Button(kStartButton, 168, 46, 150, 16);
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
    static const CDialogTemplate layout = MakeLayout();
    return layout;
}

CFieldWeakeningPage::CFieldWeakeningPage(const CPageServices& services) : CFieldControlPage(Layout(), services) {}

bool CFieldWeakeningPage::OnCommand(int id) {
    if (id == kStartButton) {
        OnStartDetermination();
        return true;
    }
    return CFieldControlPage::OnCommand(id);
}

void CFieldWeakeningPage::DoDataExchange(CDataExchange& dx) {
    CFieldControlPage::DoDataExchange(dx);
    ExchangeShownFloat(dx, kFieldCurrent, P402);
    ExchangeInformationDisplay(dx, m_commandRunning);
    EnableGroup(kStartButton, !m_commandRunning);
}

void CFieldWeakeningPage::OnStartDetermination() {
    GetDrive()->SetReference(0.0f);
    StartCommand(m_commandRunning, kDeterminationCommand);
}

} // namespace pvn::kolmar
