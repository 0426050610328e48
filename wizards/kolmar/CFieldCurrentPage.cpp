/*
 * Starts the autotuning command and follows it through m_commandRunning: the button handler hands
 * that member to StartCommand, and each exchange uses it for the information display and the
 * button. The field current is shown on each pass, the field voltage on load passes alone.
 */
#include "CFieldCurrentPage.h"

#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
enum : int { kAutotuningButton = 1002, kFieldVoltage = 1024, kFieldCurrent = 1038 };

CDialogTemplate MakeFieldCurrentLayout() {
    CTemplateBuilder t(CFieldCurrentPage::kTemplateId, 300, 210);
    t.Frame("fieldAutotuning", 7, 7, 286, 104).Group();
    t.Frame("frame1011", 14, 19, 128, 40).Group();
    t.ReadOnly(CWizDlg::kInformationDisplayId, 34, 31, 88, 20);
    t.Frame("autotuning", 150, 19, 136, 84).Group();
    t.Centred("startText", 157, 33, 122, 24);
    t.Button(kAutotuningButton, 175, 70, 86, 16).Group();
    t.Frame("actualValues", 7, 117, 286, 58).Group();
    t.ValueRows({16, 90, 112, 44, 20, true}, 131, 18,
                {{"label1024", kFieldVoltage, "unit1024"}, {"label1038", kFieldCurrent, "unit1038"}});
    t.PageButtons(true, false);
    return t.Build();
}
} // namespace

const CDialogTemplate& CFieldCurrentPage::Layout() {
    // Built at the first call and kept until the program ends, so the reference handed to the base
    // class stays valid for each page object.
    static const CDialogTemplate layout = MakeFieldCurrentLayout();
    return layout;
}

CFieldCurrentPage::CFieldCurrentPage(const CPageServices& services) : CWizDlg(Layout(), services) {}

bool CFieldCurrentPage::OnCommand(int id) {
    if (id == kAutotuningButton) {
        OnStartAutotuning();
        return true;
    }
    return CWizDlg::OnCommand(id);
}

void CFieldCurrentPage::DoDataExchange(CDataExchange& dx) {
    ExchangeInformationDisplay(dx, m_commandRunning);
    // The button is disabled while the member is non-zero, so a second press cannot start the
    // command again.
    EnableGroup(kAutotuningButton, !m_commandRunning);
    ExchangeShownFloat(dx, kFieldCurrent, P402);
    // The field voltage is only shown here: it is set on the general data page,
    // and this page never writes it back.
    if (IsLoadPass()) ExchangeShownFloat(dx, kFieldVoltage, P104);
}

void CFieldCurrentPage::OnStartAutotuning() { StartCommand(m_commandRunning, kAutotuningCommand); }

} // namespace pvn::kolmar
