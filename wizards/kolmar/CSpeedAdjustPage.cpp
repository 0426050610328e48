/*
 * Runs the motor at a tenth of maximum speed and starts the optimisation command, from buttons the
 * derived pages share. OnCommand sends each button to its handler; the on and off handlers then
 * request a refresh pass, and DoDataExchange enables the buttons according to the drive's running
 * state and m_commandRunning. A derived page starts its layout with CommonLayout and, if it shows
 * the two speed figures, calls ExchangeReferenceAndActual from its own DoDataExchange.
 */
#include "CSpeedAdjustPage.h"

#include "CDcDrive.h"
#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
enum : int {
    kOptimisationButton = 1002,
    kReference = 1012,
    kActual = 1013,
    kReferenceLabel = 1014,
    kActualLabel = 1015,
    kReferenceUnit = 1016,
    kActualUnit = 1017,
};
} // namespace

CTemplateBuilder CSpeedAdjustPage::CommonLayout(int templateId, const char* frameName) {
    CTemplateBuilder t(templateId, 320, 250);
    // Group marks the control just added, so each Group call must directly follow its control.
    t.Button(kDriveOnId, 14, 14, 80, 16).Group();
    t.Button(kDriveOffId, 14, 34, 80, 16).Group();
    t.Button(kOptimisationButton, 14, 58, 130, 16).Group();
    t.Frame("frame1011", 180, 7, 133, 67).Group();
    t.ReadOnly(kInformationDisplayId, 200, 25, 93, 24);
    t.Frame(frameName, 7, 82, 306, 136).Group();
    return t;
}

void CSpeedAdjustPage::AddReferenceAndActual(CTemplateBuilder& t) {
    t.Label(kReferenceLabel, 30, 146, 90, 14).ReadOnly(kReference, 30, 162, 90, 36).Label(kReferenceUnit, 124, 174, 30, 14);
    t.Label(kActualLabel, 178, 146, 90, 14).ReadOnly(kActual, 178, 162, 90, 36).Label(kActualUnit, 272, 174, 30, 14);
}

CSpeedAdjustPage::CSpeedAdjustPage(const CDialogTemplate& layout, const CPageServices& services)
    : CWizDlg(layout, services) {}

bool CSpeedAdjustPage::OnCommand(int id) {
    switch (id) {
    case kDriveOffId: OnDriveOff(); return true;
    case kDriveOnId: OnDriveOn(); return true;
    case kOptimisationButton: OnSpeedControllerOptimization(); return true;
    default: return CWizDlg::OnCommand(id);
    }
}

// With a scaled maximum speed of 1500 the result is 150.
float CSpeedAdjustPage::TenPercentOfMaximumSpeed() const { return Cache().GetValue(P106) / 10.0f; }

void CSpeedAdjustPage::DoDataExchange(CDataExchange& dx) {
    ExchangeInformationDisplay(dx, m_commandRunning);
    CDcDrive& drive = *GetDrive();
    // Optimisation needs a stopped drive and no command in progress; on and off follow the running
    // state alone.
    EnableGroup(kOptimisationButton, drive.IsRunning() == 0 && !m_commandRunning);
    EnableGroup(kDriveOnId, drive.IsRunning() == 0);
    EnableGroup(kDriveOffId, drive.IsRunning() != 0);
}

void CSpeedAdjustPage::ExchangeReferenceAndActual(CDataExchange& dx, int actualIndex) {
    // Fonts, colours and the reference are set in the prepare pass only, while the actual value
    // below is exchanged in every pass.
    if (GetMode() & kPrepare) {
        for (const int id : {kReferenceLabel, kReference, kReferenceUnit, kActualLabel, kActual, kActualUnit})
            SetBoldFont(id);
        SetColors(kReference, CCtlColor::kUnchanged, CCtlColor::kWindowBackground);
        SetColors(kActualLabel, CCtlColor::kDarkGreen, CCtlColor::kUnchanged);
        SetColors(kActual, CCtlColor::kDarkGreen, CCtlColor::kWindowBackground);
        SetColors(kActualUnit, CCtlColor::kDarkGreen, CCtlColor::kUnchanged);
        // The reference is shown, never written.
        m_reference = TenPercentOfMaximumSpeed();
        ExchangeText(dx, kReference, m_reference);
    }
    ExchangeFloat(dx, kActual, actualIndex);
}

void CSpeedAdjustPage::OnDriveOn() {
    CDcDrive& drive = *GetDrive();
    // The reference is set before the start, so that the motor does not start with an earlier one.
    // It is computed afresh because m_reference is filled only in the prepare pass of pages that
    // show it.
    drive.SetReference(TenPercentOfMaximumSpeed());
    StartDrive();
    SetModeAndUpdate(kRefreshPass);
}

void CSpeedAdjustPage::OnDriveOff() {
    StopDrive();
    SetModeAndUpdate(kRefreshPass);
}

void CSpeedAdjustPage::OnSpeedControllerOptimization() { StartCommand(m_commandRunning, kOptimisationCommand); }

} // namespace pvn::kolmar
