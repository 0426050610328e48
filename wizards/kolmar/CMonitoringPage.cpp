/*
 * Lays out the monitoring page and ties its fields to the drive parameters. DoDataExchange serves
 * all passes, with the mode bits choosing what happens in each. The state of the stall box is not
 * a parameter of its own: it is derived from the stall time and turned back into a time of 0 on
 * writing. A click on the box starts a take pass.
 */
#include "CMonitoringPage.h"

#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
enum : int {
    kStallBox = 1034,
    kStallTorque = 1035,
    kStallTime = 1036,
    kZeroSpeed = 1044,
    kSpeedLevel1 = 1045,
    kSpeedLevel2 = 1046,
};

CDialogTemplate MakeMonitoringLayout() {
    CTemplateBuilder t(CMonitoringPage::kTemplateId, 300, 200);
    const CTemplateBuilder::Columns columns{16, 110, 130, 44, 20};
    t.Frame("speedMonitoring", 7, 7, 286, 66).Group();
    t.ValueRows(columns, 20, 17,
                {{"label1044", kZeroSpeed, "unit1044"},
                 {"label1045", kSpeedLevel1, "unit1045"},
                 {"label1046", kSpeedLevel2, "unit1046"}});
    t.Frame("stallProtection", 7, 79, 286, 80).Group();
    t.Check(kStallBox, 16, 93, 140);
    // The stall torque edit starts the group the stall protection box enables.
    t.Edit(kStallTorque, 130, 111, 44).Group();
    t.Label("label1035", 16, 113, 110).Label("unit1035", 178, 113, 20);
    t.ValueRow(columns, 131, {"label1036", kStallTime, "unit1036"});
    t.PageButtons(true, true);
    return t.Build();
}
} // namespace

const CDialogTemplate& CMonitoringPage::Layout() {
    static const CDialogTemplate layout = MakeMonitoringLayout();
    return layout;
}

CMonitoringPage::CMonitoringPage(const CPageServices& services) : CWizDlg(Layout(), services) {}

bool CMonitoringPage::OnCommand(int id) {
    if (id == kStallBox) {
        OnStallProtection();
        return true;
    }
    return CWizDlg::OnCommand(id);
}

void CMonitoringPage::DoDataExchange(CDataExchange& dx) {
    const int mode = GetMode();
    // Only the prepare pass derives the box from the drive: a stall time of 0 clears it, any other
    // value sets it. Later passes keep what the user chose.
    if (mode & kPrepare) m_stallProtection = Cache().GetValue(P318) != 0.0f ? 1 : 0;
    ExchangeCheck(dx, kStallBox, m_stallProtection);
    ExchangeFloat(dx, kZeroSpeed, P515);
    ExchangeFloat(dx, kSpeedLevel1, P516);
    ExchangeFloat(dx, kSpeedLevel2, P517);
    // Comes after ExchangeCheck, so that the group follows the box state just exchanged.
    EnableGroup(kStallTorque, m_stallProtection != 0);
    ExchangeFloat(dx, kStallTorque, P317);
    // With the box clear, the time field takes part in the load pass only, so its text cannot
    // replace the 0 written below.
    if (m_stallProtection || IsLoadPass()) ExchangeFloat(dx, kStallTime, P318);
    // A stall time of 0 switches the protection off.
    if (!m_stallProtection && (mode & kWrite)) {
        // The edit value has to be 0 before StoreValue is called for the same parameter.
        Cache().ValueRef(P318) = 0.0f;
        StoreValue(P318);
    }
}

void CMonitoringPage::OnStallProtection() { SetModeAndUpdate(kTakePass); }

} // namespace pvn::kolmar
