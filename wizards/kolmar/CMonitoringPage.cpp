#include "CMonitoringPage.h"

#include <tuple>

#include "CParCache.h"
#include "CTemplateBuilder.h"

namespace pvn::kolmar {

namespace {
enum : int {
    kStallBox = 1034, kStallTorque = 1035, kStallTime = 1036, kZeroSpeed = 1044, kSpeedLevel1 = 1045,
    kSpeedLevel2 = 1046,
};
constexpr int P317 = CParInfo::IndexOf(317), P318 = CParInfo::IndexOf(318), P515 = CParInfo::IndexOf(515),
              P516 = CParInfo::IndexOf(516), P517 = CParInfo::IndexOf(517);

CDialogTemplate MakeLayout() {
    CTemplateBuilder t(CMonitoringPage::kTemplateId, 300, 200);
    t.Frame("speedMonitoring", 7, 7, 286, 66).Group();
    int y = 20;
    for (const auto& [label, id, unit] : {std::tuple{"label1044", int{kZeroSpeed}, "unit1044"},
                                          std::tuple{"label1045", int{kSpeedLevel1}, "unit1045"},
                                          std::tuple{"label1046", int{kSpeedLevel2}, "unit1046"}}) {
        t.Label(label, 16, y + 2, 110).Edit(id, 130, y, 44).Label(unit, 178, y + 2, 20);
        y += 17;
    }
    t.Frame("stallProtection", 7, 79, 286, 80).Group();
    t.Check(kStallBox, 16, 93, 140);
    t.Edit(kStallTorque, 130, 111, 44).Group();
    t.Label("label1035", 16, 113, 110).Label("unit1035", 178, 113, 20);
    t.Label("label1036", 16, 133, 110).Edit(kStallTime, 130, 131, 44).Label("unit1036", 178, 133, 20);
    t.PageButtons(true, true);
    return t.Build();
}
} // namespace

const CDialogTemplate& CMonitoringPage::Layout() {
    static const CDialogTemplate layout = MakeLayout();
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
    if (mode & kPrepare) m_stallProtection = Cache().GetValue(P318) != 0.0f ? 1 : 0;
    ExchangeCheck(dx, kStallBox, m_stallProtection);
    ExchangeFloat(dx, kZeroSpeed, P515);
    ExchangeFloat(dx, kSpeedLevel1, P516);
    ExchangeFloat(dx, kSpeedLevel2, P517);
    EnableGroup(kStallTorque, m_stallProtection != 0);
    ExchangeFloat(dx, kStallTorque, P317);
    if (m_stallProtection || IsLoadPass()) ExchangeFloat(dx, kStallTime, P318);
    // A stall time of 0 switches the protection off.
    if (!m_stallProtection && (mode & kWrite)) {
        Cache().ValueRef(P318) = 0.0f;
        StoreValue(P318);
    }
}

void CMonitoringPage::OnStallProtection() { SetModeAndUpdate(kTakePass); }

} // namespace pvn::kolmar
