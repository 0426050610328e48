/*
 * Shows the current limits for confirmation and starts the drive's autotuning from the same page.
 * Two flags hold the state: OnConfirmation sets m_confirmed, and OnStartAutotuning hands
 * m_commandRunning to StartCommand. Neither enables the start button itself; DoDataExchange
 * derives that from both flags on every pass.
 */
#include "CArmatureCurrentPage.h"

#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
enum : int {
    kStartButton = 1002,
    kConfirmButton = 1003,
    kMaxCurrent = 1033,
    kNegativeLimit = 1037,
    kPositiveLimit = 1065,
};

CDialogTemplate MakeArmatureCurrentLayout() {
    CTemplateBuilder t(CArmatureCurrentPage::kTemplateId, 300, 230);
    t.Frame("overload", 7, 7, 286, 84).Group();
    t.ValueRows({16, 100, 122, 40, 16}, 21, 18,
                {{"label1065", kPositiveLimit, "unit1065"},
                 {"label1037", kNegativeLimit, "unit1037"},
                 {"label1033", kMaxCurrent, "unit1033"}});
    t.Button(kConfirmButton, 205, 39, 70, 16).Group();
    t.Frame("armatureAutotuning", 7, 97, 286, 98).Group();
    t.Frame("frame1011", 14, 109, 128, 40).Group();
    t.ReadOnly(CWizDlg::kInformationDisplayId, 34, 121, 88, 20);
    t.Centred("startText", 157, 113, 122, 24);
    t.Button(kStartButton, 175, 150, 86, 16).Group();
    t.PageButtons(true, true);
    return t.Build();
}
} // namespace

const CDialogTemplate& CArmatureCurrentPage::Layout() {
    static const CDialogTemplate layout = MakeArmatureCurrentLayout();
    return layout;
}

CArmatureCurrentPage::CArmatureCurrentPage(const CPageServices& services) : CWizDlg(Layout(), services) {}

bool CArmatureCurrentPage::OnCommand(int id) {
    switch (id) {
    case kConfirmButton: OnConfirmation(); return true;
    case kStartButton: OnStartAutotuning(); return true;
    default: return CWizDlg::OnCommand(id);
    }
}

void CArmatureCurrentPage::DoDataExchange(CDataExchange& dx) {
    ExchangeInformationDisplay(dx, m_commandRunning);
    // Confirmed 1 with running 0 enables the group; running 1 greys it again, so the command is
    // not started twice.
    EnableGroup(kStartButton, m_confirmed && !m_commandRunning);
    ExchangeFloat(dx, kMaxCurrent, P304);
    ExchangeFloat(dx, kPositiveLimit, P307);
    ExchangeFloat(dx, kNegativeLimit, P308);
}

void CArmatureCurrentPage::OnConfirmation() {
    if (!SetModeAndUpdate(kCheckPass)) return;
    // Set ahead of the store, because DoDataExchange reads the flag during that pass.
    m_confirmed = 1;
    // The write pass enables the start button; a limit the drive refused takes
    // the confirmation back.
    if (StoreCheckedValues()) return;
    m_confirmed = 0;
    // The pass may have enabled the button before the store failed, so clearing the flag alone
    // could leave it usable until the next exchange.
    EnableGroup(kStartButton, false);
}

void CArmatureCurrentPage::OnStartAutotuning() { StartCommand(m_commandRunning, kAutotuningCommand); }

} // namespace pvn::kolmar
