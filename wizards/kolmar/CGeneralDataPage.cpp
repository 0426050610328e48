/*
 * Moves the motor and converter settings between the page's controls and the parameter cache. One
 * DoDataExchange serves the different passes, and the mode bits decide which steps run. The field
 * weakening box and the speed measurement radios start a take pass when clicked, so that dependent
 * edits follow the choice at once. The box has no parameter of its own: m_withFieldWeakening holds
 * its state, derived from P105 and P106.
 */
#include "CGeneralDataPage.h"

#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
enum : int {
    kMotorArmatureCurrent = 1021,
    kMotorArmatureVoltage = 1022,
    kMotorFieldCurrent = 1023,
    kMotorFieldVoltage = 1024,
    kBaseSpeed = 1025,
    kFieldWeakeningBox = 1026,
    kMaxSpeed = 1027,
    kMacro = 1028,
    kStopMode = 1029,
    kEmergencyStopMode = 1030,
    kLanguage = 1031,
    kEmf = 1039,
    kTacho = 1040,
    kEncoder = 1041,
    kPulses = 1042,
    kAccelerationRamp = 1047,
    kDecelerationRamp = 1048,
    kEmergencyStopRamp = 1049,
};

// The radios count from 0 in template order: kEmf 0, kTacho 1, kEncoder 2.
constexpr int kEncoderFeedback = 2;

CDialogTemplate MakeGeneralDataLayout() {
    CTemplateBuilder t(CGeneralDataPage::kTemplateId, 362, 282);
    // Motor data, left.
    t.Frame("motorData", 7, 7, 158, 133).Group();
    t.ValueRows({14, 90, 106, 36, 16}, 20, 17,
                {{"label1022", kMotorArmatureVoltage, "unit1022"},
                 {"label1021", kMotorArmatureCurrent, "unit1021"},
                 {"label1024", kMotorFieldVoltage, "unit1024"},
                 {"label1023", kMotorFieldCurrent, "unit1023"},
                 {"label1027", kMaxSpeed, "unit1027"}});
    t.Check(kFieldWeakeningBox, 14, 107, 120);
    // The base speed edit starts the group the field weakening box enables.
    t.Edit(kBaseSpeed, 106, 122, 36).Group().Label("label1025", 14, 124, 90).Label("unit1025", 146, 124, 16);
    // Stop modes, right.
    t.Frame("frame1029", 171, 7, 90, 50).Group();
    // Group() on the first button opens the set and the next two join it; ExchangeRadio is later
    // given just that first id.
    t.Radio(kStopMode, 177, 19, 82).Group().Radio("c1029b", 177, 31, 82).Radio("c1029c", 177, 43, 82);
    t.Frame("frame1030", 265, 7, 90, 50).Group();
    t.Radio(kEmergencyStopMode, 271, 19, 82).Group().Radio("c1030b", 271, 31, 82).Radio("c1030c", 271, 43, 82);
    // Converter data.
    t.Frame("converterData", 171, 62, 184, 46).Group();
    t.Label("label1031", 177, 76, 86).List(kLanguage, 265, 74, 84);
    t.Label("label1028", 177, 92, 86).List(kMacro, 265, 90, 84);
    // Ramps.
    t.Frame("rampGenerator", 171, 113, 184, 63).Group();
    t.ValueRows({177, 90, 275, 40, 24}, 126, 16,
                {{"label1047", kAccelerationRamp, "unit1047"},
                 {"label1048", kDecelerationRamp, "unit1048"},
                 {"label1049", kEmergencyStopRamp, "unit1049"}});
    // Speed measurement.
    t.Frame("frame1039", 7, 146, 158, 60).Group();
    t.Radio(kEmf, 14, 160, 60).Group().Radio(kTacho, 14, 174, 60).Radio(kEncoder, 14, 188, 60);
    // The pulses edit opens a group of its own, so EnableGroup can switch it without touching the
    // radios before it.
    t.Edit(kPulses, 106, 186, 36).Group().Label("label1042", 80, 174, 82);
    t.PageButtons(false, true);
    return t.Build();
}
} // namespace

const CDialogTemplate& CGeneralDataPage::Layout() {
    static const CDialogTemplate layout = MakeGeneralDataLayout();
    return layout;
}

CGeneralDataPage::CGeneralDataPage(const CPageServices& services) : CWizDlg(Layout(), services) {}

bool CGeneralDataPage::OnCommand(int id) {
    switch (id) {
    case kFieldWeakeningBox: OnFieldWeakening(); return true;
    case kEmf:
    case kTacho:
    case kEncoder: OnSpeedMeasurement(); return true;
    default: return CWizDlg::OnCommand(id);
    }
}

void CGeneralDataPage::DoDataExchange(CDataExchange& dx) {
    const int mode = GetMode();
    // The box is derived in passes with the prepare bit alone; in others this would overwrite the
    // user's click. Speeds of 1000 and 1500 give 1, equal speeds give 0.
    if (mode & kPrepare) m_withFieldWeakening = Cache().GetValue(P105) != Cache().GetValue(P106) ? 1 : 0;
    ExchangeFloat(dx, kMotorArmatureCurrent, P101);
    ExchangeFloat(dx, kMotorArmatureVoltage, P102);
    ExchangeFloat(dx, kMotorFieldCurrent, P103);
    ExchangeFloat(dx, kMotorFieldVoltage, P104);
    // The box is exchanged before the lines that test the member, so a fresh click already counts
    // in this pass.
    ExchangeCheck(dx, kFieldWeakeningBox, m_withFieldWeakening);
    EnableGroup(kBaseSpeed, m_withFieldWeakening != 0);
    ExchangeFloat(dx, kMaxSpeed, P106);
    // With the box clear, the base speed edit is filled on load but not read back, so its old text
    // cannot compete with the maximum speed copied below.
    if (m_withFieldWeakening || IsLoadPass()) ExchangeFloat(dx, kBaseSpeed, P105);
    // Without field weakening base speed follows maximum speed: it is written
    // with the page's values, and as soon as the box is cleared when maximum
    // speed lies within its limits; never while the page's values are checked,
    // so that a refused value leaves every value of the page unwritten.
    if (!m_withFieldWeakening && (mode & (kWritableOnly | kWrite))) {
        // P106 has to be exchanged before this copy, or base speed would take the maximum speed of
        // an earlier pass.
        Cache().ValueRef(P105) = Cache().ValueRef(P106);
        const bool checking = (mode & kValidate) != 0;
        // Without kWrite the branch was entered through kWritableOnly alone, and the store then
        // depends on the limit test.
        const bool boxCleared = (mode & kWrite) == 0;
        if (!checking && (!boxCleared || Cache().IsInLimits(P106))) StoreValue(P105);
    }
    ExchangeFloat(dx, kAccelerationRamp, P509);
    ExchangeFloat(dx, kDecelerationRamp, P510);
    ExchangeFloat(dx, kEmergencyStopRamp, P511);
    ExchangeFloat(dx, kPulses, P503);
    ExchangeRadio(dx, kStopMode, P203);
    ExchangeRadio(dx, kEmergencyStopMode, P204);
    ExchangeRadio(dx, kEmf, P502);
    // This follows the exchange of P502, so that choosing the encoder enables the pulses edit in
    // the same pass.
    EnableGroup(kPulses, Cache().ValueRef(P502) == kEncoderFeedback);
    ExchangeComboIndex(dx, kLanguage, P701);
    ExchangeComboIndex(dx, kMacro, P201);
}

void CGeneralDataPage::OnFieldWeakening() { SetModeAndUpdate(kTakePass); }

void CGeneralDataPage::OnSpeedMeasurement() { SetModeAndUpdate(kTakePass); }

} // namespace pvn::kolmar
