/*
 * Runs the motor at a reference taken from a slider and shows armature voltage and speed. Drive
 * buttons and slider moves end in a data exchange pass, which rewrites the texts and enables
 * controls by the drive's running state. Slider position and m_speedReference are separate state,
 * so each handler has to set both. Derived pages place the layout blocks in their own templates
 * and extend the exchange.
 */
#include "CFieldControlPage.h"

#include <algorithm>

#include "CDcDrive.h"
#include "CParCache.h"
#include "CTemplateBuilder.h"
#include "IDialogControls.h"
#include "ParIndices.h"

namespace pvn::kolmar {

namespace {
enum : int {
    kSliderReference = 1008,
    kArmatureVoltage = 1032,
    kSpeed = 1043,
};
constexpr int kSliderMaximum = 100;
// Position 10 of 100 belongs to the MaximumSpeed() / 10 set beside it in the handlers; change one
// alone and slider and reference disagree.
constexpr int kStartPosition = 10;
constexpr int kPageStep = 10;
} // namespace

// The fixed rows stand at y + 14 and y + 32, so the optional third at y + 50 keeps the 18 unit
// step, and the frame grows by the same 18, from 52 to 70.
void CFieldControlPage::AddActualValues(CTemplateBuilder& t, int y, bool withFieldCurrent) {
    const CTemplateBuilder::Columns columns{14, 72, 88, 40, 20, true};
    t.Frame("actual", 7, y, 150, withFieldCurrent ? 70 : 52).Group();
    t.ValueRows(columns, y + 14, 18, {{"label1032", kArmatureVoltage, "unit1032"}, {"label1043", kSpeed, "unit1043"}});
    if (withFieldCurrent) t.ValueRow(columns, y + 50, {"label1038", kFieldCurrentId, "unit1038"});
}

void CFieldControlPage::AddSpeedReference(CTemplateBuilder& t, int y) {
    t.ReadOnly(kSliderReference, 172, y + 14, 50);
    t.Frame("frame1008", 164, y, 159, 52);
    t.Label("unit1008", 226, y + 16, 20);
    t.ScrollBar(kSliderId, 172, y + 34, 144, 10);
    t.Button(kDriveOnId, 14, y + 76, 80, 16).Group();
    t.Button(kDriveOffId, 100, y + 76, 80, 16).Group();
}

CFieldControlPage::CFieldControlPage(const CDialogTemplate& layout, const CPageServices& services)
    : CWizDlg(layout, services) {}

float CFieldControlPage::MaximumSpeed() const { return Cache().GetValue(P106); }

void CFieldControlPage::SetSliderPosition(int position) {
    const int slider = PositionOf(kSliderId);
    if (slider >= 0 && Controls()) Controls()->SetScrollPos(slider, position);
}

bool CFieldControlPage::OnCommand(int id) {
    switch (id) {
    case kDriveOnId: OnDriveOn(); return true;
    case kDriveOffId: OnDriveOff(); return true;
    default: return CWizDlg::OnCommand(id);
    }
}

void CFieldControlPage::DoDataExchange(CDataExchange& dx) {
    ExchangeText(dx, kSliderReference, m_speedReference);
    StartTimerOnPrepare(kRefreshMilliseconds);
    ExchangeShownFloat(dx, kArmatureVoltage, P303);
    ExchangeShownFloat(dx, kSpeed, P505);
    // The slider moves only while the drive runs.
    const bool running = GetDrive()->IsRunning() != 0;
    // The drive's own state decides, not the last button pressed, so a drive that stopped by
    // itself also switches the controls at the next pass.
    EnableGroup(kSliderReference, running);
    EnableGroup(kDriveOnId, !running);
    EnableGroup(kDriveOffId, running);
}

BOOL CFieldControlPage::OnInitDialog() {
    CWizDlg::OnInitDialog();
    m_speedReference = MaximumSpeed() / 10.0f;
    const int slider = PositionOf(kSliderId);
    if (slider >= 0 && Controls()) Controls()->SetScrollRange(slider, 0, kSliderMaximum);
    SetSliderPosition(kStartPosition);
    SetModeAndUpdate(kRefreshPass);
    return 1;
}

void CFieldControlPage::OnDriveOn() {
    // The reference reaches the drive before the start, so the motor does not begin at the value
    // left from an earlier run. A maximum of 1500 gives 150.
    m_speedReference = MaximumSpeed() / 10.0f;
    GetDrive()->SetReference(m_speedReference);
    StartDrive();
    SetSliderPosition(kStartPosition);
    SetModeAndUpdate(kRefreshPass);
}

void CFieldControlPage::OnDriveOff() {
    StopDrive();
    m_speedReference = MaximumSpeed() / 10.0f;
    SetSliderPosition(kStartPosition);
    SetModeAndUpdate(kRefreshPass);
}

void CFieldControlPage::OnHScroll(int code, int position, int) {
    const int slider = PositionOf(kSliderId);
    if (slider < 0 || !Controls()) return;
    const int current = Controls()->GetScrollPos(slider);
    int next = current;
    switch (code) {
    case kLineLeft: next = current - 1; break;
    case kLineRight: next = current + 1; break;
    case kPageLeft: next = current - kPageStep; break;
    case kPageRight: next = current + kPageStep; break;
    case kThumbPosition:
    case kThumbTrack: next = position; break;
    case kLeft: next = 0; break;
    case kRight: next = kSliderMaximum; break;
    default: break;
    }
    // Steps past an end are held there: a page right from 95 gives 105, cut to 100.
    next = std::clamp(next, 0, kSliderMaximum);
    // An unchanged position, which is also the result of an unknown code, sends nothing to the
    // drive.
    if (next == current) return;
    Controls()->SetScrollPos(slider, next);
    // Dividing as float matters: in integers each position below 100 would give 0. Position 35 at
    // a maximum of 2000 gives 700.
    m_speedReference = MaximumSpeed() * (static_cast<float>(next) / 100.0f);
    GetDrive()->SetReference(m_speedReference);
    SetModeAndUpdate(kRefreshPass);
}

} // namespace pvn::kolmar
