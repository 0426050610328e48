/*
 * Moves parameter values between a page's controls, the drive's cache and the drive.
 * SetModeAndUpdate sets the mode word and calls the page's DoDataExchange, whose helpers consult
 * m_mode and work on the cache's edit values by reference. Saving takes two passes: the check pass
 * takes and validates the fields, and the store pass then writes what the check pass left in the
 * cache. m_shown keeps a snapshot of each filled value control, so that Cancel can tell whether
 * the user changed something. The drive and the controls have to be set before a pass runs.
 */
#include "CWizDlg.h"

#include <cassert>
#include <cmath>
#include <string>

#include "CDcDrive.h"
#include "CNumberText.h"
#include "CParCache.h"
#include "CWizardStringTable.h"
#include "IDialogControls.h"
#include "IWizardPrompt.h"

namespace pvn::kolmar {

namespace {
// An edit value as the whole number a radio group or list index stands for.
int Truncated(float value) {
    // 2147483520 is the largest float below 2^31; casting anything beyond the int range is
    // undefined. The -1 returned instead matches no radio button and no list entry, while 2.9
    // gives 2.
    if (!std::isfinite(value) || std::fabs(value) > 2147483520.0f) return -1;
    return static_cast<int>(std::trunc(value));
}

// Parameter 702 is split into 7 and 02, the group and the two-digit number within it.
CString ParameterText(int number, wchar_t decimalPoint) {
    return FormatMessage(L"%i.%02i", {number / 100, number % 100}, decimalPoint);
}
} // namespace

CWizDlg::CWizDlg(const CDialogTemplate& layout, const CPageServices& services)
    : m_template(layout), m_services(services) {}

CWizDlg::~CWizDlg() = default;

CString CWizDlg::Title() const { return m_services.texts.TemplateText(static_cast<UINT>(m_template.id), "title"); }

// The page keeps the pointer without owning it, and the cache is reached through it.
void CWizDlg::SetDrive(CDcDrive* drive) {
    assert(!m_drive && "a page gets its drive once");
    m_drive = drive;
}

CDcDrive* CWizDlg::GetDrive() const {
    assert(m_drive);
    return m_drive;
}

CParCache& CWizDlg::Cache() const { return GetDrive()->Cache(); }

BOOL CWizDlg::SetModeAndUpdate(int mode) {
    // Passes do not nest: a timer tick that arrives while a pass is running returns here and
    // leaves the mode of the running pass intact.
    if (m_mode != 0) return 0;
    const bool load = (mode & kLoadBits) != 0;
    const bool save = (mode & kSaveBits) != 0;
    assert(load != save && "a pass either loads or saves");
    // Repeats the assertion for builds without asserts. A mode with both directions, or with
    // neither, runs no pass.
    if (load == save) return 0;
    m_mode = mode;
    BOOL result = 1;
    CDataExchange dx(*this, save);
    try {
        DoDataExchange(dx);
    } catch (const CDataExchange::Failed&) {
        // The first failed check ends the pass, so the fields bound after it are not taken or
        // checked.
        result = 0;
    }
    m_mode = 0;
    return result;
}

// A filter bit drops parameters that carry neither the matching flag nor kBoth. The init pass sets
// no filter bit, so it skips nothing.
BOOL CWizDlg::IsSkipped(int index) const {
    const std::int32_t flags = CParInfo::GetFlags(index);
    if ((m_mode & kWritableOnly) && !(flags & (CParInfo::kWritable | CParInfo::kBoth))) return 1;
    if ((m_mode & kActualOnly) && !(flags & (CParInfo::kActual | CParInfo::kBoth))) return 1;
    return 0;
}

// --- exchange helpers ---

void CWizDlg::ExchangeFloat(CDataExchange& dx, int controlId, int index) {
    if (IsSkipped(index)) return;
    if (m_mode & kRead) Cache().LoadValue(index);
    if (m_mode & (kShow | kTake)) ExchangeText(dx, controlId, Cache().ValueRef(index));
    if (m_mode & kShow) NoteShown(PositionOf(controlId));
    if (m_mode & kValidate) Validate(dx, controlId, index, 1);
    if (m_mode & kWrite) StoreValue(index);
}

void CWizDlg::ExchangeShownFloat(CDataExchange& dx, int controlId, int index) {
    if (m_mode & kPrepare) SetColors(controlId, CCtlColor::kUnchanged, CCtlColor::kWindowBackground);
    ExchangeFloat(dx, controlId, index);
}

void CWizDlg::ExchangeText(CDataExchange&, int controlId, float& value) {
    const int position = PositionOf(controlId);
    if (position < 0 || !m_controls) return;
    // ValueRef hands in the cache's own edit value, so parsing the text changes the cache at once,
    // before any check.
    if (m_mode & kTake) value = ParseNumber(m_controls->GetText(position), m_services.decimalPoint);
    else m_controls->SetText(position, FormatG(value, 6, m_services.decimalPoint));
}

void CWizDlg::ExchangeCheck(CDataExchange& dx, int controlId, int& value) {
    const int position = PositionOf(controlId);
    if (position < 0 || !m_controls) return;
    // Only the direction counts here, not the mode bits, so the check pass and the store pass both
    // read the box.
    if (dx.IsSaving()) {
        value = m_controls->IsChecked(position) ? 1 : 0;
        return;
    }
    m_controls->SetChecked(position, value != 0);
    NoteShown(position);
}

// The buttons of a radio group: the first and the radio buttons after it up to
// the next control that starts a group.
void CWizDlg::RadioExchange(CDataExchange& dx, int position, int& value) {
    // The value is the button's offset from the first one: with the third button checked it
    // becomes 2, with none checked -1. The caller has to make sure that m_controls is set and the
    // position is valid.
    const auto& controls = m_template.controls;
    int chosen = -1;
    int button = 0;
    for (std::size_t p = static_cast<std::size_t>(position); p < controls.size(); ++p, ++button) {
        if (controls[p].kind != ControlKind::kRadioButton) break;
        if (p != static_cast<std::size_t>(position) && controls[p].groupStart) break;
        if (dx.IsSaving()) {
            if (m_controls->IsChecked(static_cast<int>(p))) chosen = button;
        } else {
            m_controls->SetChecked(static_cast<int>(p), button == value);
            NoteShown(static_cast<int>(p));
        }
    }
    if (dx.IsSaving()) value = chosen;
}

void CWizDlg::ExchangeRadio(CDataExchange& dx, int controlId, int index) {
    if (IsSkipped(index)) return;
    if (m_mode & kRead) Cache().LoadValue(index);
    const int position = PositionOf(controlId);
    if ((m_mode & (kShow | kTake)) && position >= 0 && m_controls) {
        int value = Truncated(Cache().ValueRef(index));
        RadioExchange(dx, position, value);
        // The whole number goes back into the cache on loading too, so an edit value of 2.7
        // selects the third button and becomes 2.
        Cache().ValueRef(index) = static_cast<float>(value);
    }
    if (m_mode & kValidate) Validate(dx, controlId, index, 1);
    if (m_mode & kWrite) StoreValue(index);
}

void CWizDlg::ExchangeComboIndex(CDataExchange& dx, int controlId, int index) {
    const int position = PositionOf(controlId);
    if ((m_mode & kPrepare) && position >= 0 && m_controls) {
        // Entries beyond the parameter's maximum are never offered.
        const int highest = Truncated(CParInfo::GetMax(index));
        // Entries go from the end, so the remaining indices keep their meaning. With a maximum of
        // 3 and six entries, entries 5 and 4 are removed and 0 to 3 stay.
        while (m_controls->GetCount(position) > 0 && m_controls->GetCount(position) - 1 > highest)
            m_controls->DeleteString(position, m_controls->GetCount(position) - 1);
    }
    if (IsSkipped(index)) return;
    if (m_mode & kRead) Cache().LoadValue(index);
    if ((m_mode & (kShow | kTake)) && position >= 0 && m_controls) {
        int value = Truncated(Cache().ValueRef(index));
        // A value the drive did not give is not shown as chosen: the list shows no
        // entry, which the check refuses until the user picks one.
        if (dx.IsSaving()) value = m_controls->GetCurSel(position);
        else {
            m_controls->SetCurSel(position, Cache().IsStale(index) ? -1 : value);
            NoteShown(position);
        }
        Cache().ValueRef(index) = static_cast<float>(value);
    }
    if (m_mode & kValidate) Validate(dx, controlId, index, 1);
    if (m_mode & kWrite) StoreValue(index);
}

void CWizDlg::Validate(CDataExchange& dx, int controlId, int index, BOOL show) {
    const float value = Cache().ValueRef(index);
    UINT message = 0;
    // The test for unreadable input comes before the limits, so that such a field gets its own
    // message rather than the one about limits.
    if (value == kNotANumber) message = kNotANumberText;
    else if (!Cache().IsInLimits(index)) message = kOutOfLimitsText;
    if (!message) return;
    if (show) {
        const int number = CParInfo::NumberOf(index);
        ShowError(FormatMessage(m_services.texts.LoadString(message),
                                {number / 100, number % 100, static_cast<double>(CParInfo::GetMin(index)),
                                 static_cast<double>(CParInfo::GetMax(index)), RowUnit(controlId)},
                                m_services.decimalPoint));
    }
    const int position = PositionOf(controlId);
    // The focus is set before Fail, which leaves the pass through the exception caught in
    // SetModeAndUpdate; nothing after it would run.
    if (position >= 0 && m_controls) m_controls->FocusAndSelect(position);
    dx.Fail();
}

CString CWizDlg::RowUnit(int controlId) const {
    // For control 1011 the label looked for is "unit1011". Controls may have no name, hence the
    // null test before the comparison.
    const std::string name = "unit" + std::to_string(controlId);
    const auto& controls = m_template.controls;
    for (std::size_t position = 0; position < controls.size(); ++position) {
        if (!controls[position].name || name != controls[position].name) continue;
        CString unit = m_controls ? m_controls->GetText(static_cast<int>(position))
                                  : m_services.texts.TemplateText(static_cast<UINT>(m_template.id), name);
        unit.Trim();
        return unit.IsEmpty() ? unit : CString(L" ") + unit;
    }
    return CString();
}

bool CWizDlg::StoreValue(int index) {
    if (Cache().StoreValue(index)) return true;
    // A refused write does not stop the pass: the parameters after it are still written, and
    // StoreCheckedValues reports all the failures together.
    m_writeFailures.push_back(CParInfo::NumberOf(index));
    return false;
}

// --- controls ---

void CWizDlg::EnableGroup(int controlId, bool enable, int count) {
    const int position = PositionOf(controlId);
    if (position < 0 || !m_controls) return;
    m_controls->SetEnabled(position, enable);
    const auto& controls = m_template.controls;
    for (std::size_t p = static_cast<std::size_t>(position) + 1; p < controls.size(); ++p) {
        // The count is a minimum that includes the first control. With 3, the two controls after
        // it are switched even if they start groups, and switching goes on until the next group
        // start. With 0 or 1 the first group start ends it.
        if (--count <= 0 && controls[p].groupStart) break;
        m_controls->SetEnabled(static_cast<int>(p), enable);
    }
}

void CWizDlg::SetBoldFont(int controlId) {
    if (!(m_mode & kPrepare)) return;
    const int position = PositionOf(controlId);
    if (position < 0 || !m_controls) return;
    m_controls->SetBoldFont(position, m_controls->ClientHeight(position));
}

void CWizDlg::SetColors(int controlId, long text, long background) {
    m_colors[controlId] = CCtlColor{text, background};
    const int position = PositionOf(controlId);
    if (position >= 0 && m_controls) m_controls->SetColors(position, text, background);
}

BOOL CWizDlg::StartTimer(int milliseconds) {
    // Remembers whether a timer was really made, as DestroyWindow kills it only then.
    m_timer = m_controls && m_controls->StartTimer(milliseconds);
    return m_timer ? 1 : 0;
}

BOOL CWizDlg::StartTimerOnPrepare(int milliseconds) {
    if (!(m_mode & kPrepare)) return 0;
    return StartTimer(milliseconds);
}

void CWizDlg::ExchangeInformationDisplay(CDataExchange& dx, int& commandRunning) {
    static constexpr int kCommand = CParInfo::IndexOf(702);
    static constexpr int kInformation = CParInfo::IndexOf(703);
    if (m_mode & kPrepare) {
        StartTimerOnPrepare(kRefreshMilliseconds);
        SetBoldFont(kInformationDisplayId);
        SetColors(kInformationDisplayId, CCtlColor::kUnchanged, CCtlColor::kWindowBackground);
    }
    // Save passes end here, so the display is never taken, checked or written.
    if (!(m_mode & (kActualOnly | kRead | kShow))) return;
    if (commandRunning) {
        // The command is writable and so cached; the drive resets it on its own.
        Cache().MarkStale(kCommand);
        // Once the drive has reset the command, the flag clears and this same pass goes on to show
        // 7.03.
        if (Cache().GetRaw(kCommand) == 0) commandRunning = 0;
    }
    if (!commandRunning) {
        ExchangeFloat(dx, kInformationDisplayId, kInformation);
        return;
    }
    // ExchangeFloat is bypassed because the refresh pass filters on kActualOnly and could skip a
    // writable parameter.
    Cache().LoadValue(kCommand);
    if (m_mode & kShow) ExchangeText(dx, kInformationDisplayId, Cache().ValueRef(kCommand));
}

void CWizDlg::StartCommand(int& commandRunning, int code) {
    static constexpr int kCommand = CParInfo::IndexOf(702);
    // The flag is set before the refresh at the end, so that the refresh shows the command instead
    // of the information code.
    commandRunning = 1;
    Cache().SetRaw(kCommand, code);
    GetDrive()->Start();
    SetModeAndUpdate(kRefreshPass);
}

void CWizDlg::ShowError(const CString& text) {
    m_services.prompt.Show(text, m_services.caption, pvn::MB_OK | pvn::MB_ICONERROR, nullptr);
}

// --- events ---

BOOL CWizDlg::OnInitDialog() {
    // Clears the mode first, since SetModeAndUpdate refuses to run while it is not 0.
    m_mode = 0;
    return SetModeAndUpdate(kInitPass);
}

bool CWizDlg::OnCommand(int id) {
    switch (id) {
    case kIdOk: OnOK(); return true;
    case kIdBack: OnBack(); return true;
    case kIdApply: OnApply(); return true;
    case kIdCancel: OnCancel(); return true;
    case kIdHelp:
        if (m_services.help) m_services.help();
        return true;
    default: return false;
    }
}

void CWizDlg::OnHScroll(int, int, int) {}

void CWizDlg::OnHelp() {
    m_services.prompt.Show(m_services.texts.LoadString(kNoHelpText), m_services.caption,
                           pvn::MB_OK | pvn::MB_ICONINFORMATION, nullptr);
}

// The refresh pass is limited to actual values, which leaves entries in purely writable fields
// alone.
void CWizDlg::OnTimer() { SetModeAndUpdate(kRefreshPass); }

// Nothing is written unless every field taking part has passed its check.
bool CWizDlg::SaveValues() { return SetModeAndUpdate(kCheckPass) && StoreCheckedValues(); }

bool CWizDlg::StoreCheckedValues() {
    m_writeFailures.clear();
    // The result of the pass is not needed, as refused writes are collected in m_writeFailures.
    SetModeAndUpdate(kStorePass);
    if (m_writeFailures.empty()) {
        // What the controls show is the drive's now.
        for (auto& [position, shown] : m_shown) shown = ShownIn(position);
        return true;
    }
    // The snapshots stay as they were, so the entries still count as unsaved and Cancel asks about
    // them.
    ReportWriteFailures();
    return false;
}

void CWizDlg::ReportWriteFailures() {
    CString numbers;
    for (const int number : m_writeFailures) {
        if (!numbers.IsEmpty()) numbers += L", ";
        numbers += ParameterText(number, m_services.decimalPoint);
    }
    m_writeFailures.clear();
    ShowError(FormatMessage(m_services.texts.LoadString(kWriteFailedText), {numbers}, m_services.decimalPoint));
}

void CWizDlg::OnOK() {
    if (SaveValues() && m_controls) m_controls->EndDialog(kIdOk);
}

void CWizDlg::OnBack() {
    if (SaveValues() && m_controls) m_controls->EndDialog(kIdBack);
}

void CWizDlg::OnApply() { SaveValues(); }

void CWizDlg::OnCancel() {
    if (HasUnsavedChanges()) {
        const CString question = m_services.texts.LoadString(kLeaveQuestionText);
        // Without a question text the page closes unasked. Any answer other than Yes keeps it
        // open.
        if (!question.IsEmpty() && m_services.prompt.Show(question, m_services.caption,
                                                          pvn::MB_YESNO | pvn::MB_ICONQUESTION, nullptr) != pvn::IDYES)
            return;
    }
    if (m_controls) m_controls->EndDialog(kIdCancel);
}

void CWizDlg::StartDrive() {
    if (!m_drive || m_drive->Start()) return;
    const UINT text = m_drive->StartSent() ? kStartNotConfirmedText : kStartNotSentText;
    m_services.prompt.Show(m_services.texts.LoadString(text), m_services.caption, pvn::MB_OK | pvn::MB_ICONWARNING,
                           nullptr);
}

void CWizDlg::StopDrive() {
    if (!m_drive || m_drive->Stop()) return;
    m_services.prompt.Show(m_services.texts.LoadString(kStopNotConfirmedText), m_services.caption,
                           pvn::MB_OK | pvn::MB_ICONWARNING, nullptr);
}

// Only the field that fits the control's kind is filled. Other kinds keep the defaults, so they
// compare equal at any time.
CWizDlg::Shown CWizDlg::ShownIn(int position) const {
    Shown shown;
    if (!m_controls) return shown;
    switch (m_template.controls[static_cast<std::size_t>(position)].kind) {
    case ControlKind::kEdit: shown.text = m_controls->GetText(position); break;
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton: shown.checked = m_controls->IsChecked(position); break;
    case ControlKind::kDropDownList: shown.selection = m_controls->GetCurSel(position); break;
    default: break;
    }
    return shown;
}

void CWizDlg::NoteShown(int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= m_template.controls.size() || !m_controls) return;
    m_shown[position] = ShownIn(position);
}

bool CWizDlg::HasUnsavedChanges() const {
    if (!m_controls) return false;
    for (const auto& [position, shown] : m_shown) {
        const Shown now = ShownIn(position);
        // Edits are compared as text, so typing 5.0 over 5 counts as a change.
        if (now.text != shown.text || now.checked != shown.checked || now.selection != shown.selection) return true;
    }
    return false;
}

BOOL CWizDlg::DestroyWindow() {
    // The timer goes first, so that no refresh tick arrives while the drive is being stopped or
    // its message is open.
    if (m_timer && m_controls) m_controls->KillTimer();
    m_timer = false;
    if (m_drive && m_drive->IsRunning()) StopDrive();
    m_colors.clear();
    m_shown.clear();
    return 1;
}

} // namespace pvn::kolmar
