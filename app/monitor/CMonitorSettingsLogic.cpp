/*
 * Edits a drive's monitor settings on working copies, with no widget in sight. m_selection holds
 * the chosen parameters, m_entries a working CDriveMonitor with its list text for a chosen signal,
 * and m_current the entry whose values the form shows. After SetTarget, OnInitDialog fills them
 * from the drive; changing the signal stores the shown values in the old copy before the new one
 * is shown. OnOK checks the form and then writes the copies to the drive and to the stored
 * records, while OnCancel drops them. Select, the coefficient choice and the y axis choice reach
 * the stored records or the view at once, before OK.
 */
#include "CMonitorSettingsLogic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <string>
#include <string_view>

#include "AppTexts.h"
#include "CAppSettings.h"
#include "CDriveMonitor.h"
#include "CMonitorBrowserServices.h"
#include "CMonitorSignal.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "IMonitorSettingsView.h"
#include "IMonitorSignalChooser.h"
#include "IUserPrompt.h"
#include "MonitorTexts.h"
#include "ValueText.h"

namespace {

CString Whole(long long value) { return CString::FormatC(L"%lld", value); }

// Tells whether the entry begins with the text, ignoring case: "101  Speed" begins with "101
// SPEED". The length test keeps e[i] within the entry, and an empty text matches any entry.
bool StartsWithNoCase(const CString& entry, const CString& text) {
    const std::wstring& e = entry.str();
    const std::wstring& t = text.str();
    if (t.size() > e.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (std::towlower(e[i]) != std::towlower(t[i])) return false;
    return true;
}

// Must be put together like EntryText, with the same two blanks. OnOK compares the two, and a
// monitor whose text matches no entry is removed from the drive.
CString MonitorEntryText(CDriveMonitor& monitor) { return monitor.GetMonitorIndex() + L"  " + monitor.GetMonitorName(); }

} // namespace

CMonitorSettingsLogic::CMonitorSettingsLogic(CAppSettings& settings, IUserPrompt& prompt)
    : m_settings(settings), m_prompt(prompt), m_initializer(CMonitorBrowserServices::EnsureGroupInitialized) {}

CMonitorSettingsLogic::~CMonitorSettingsLogic() = default;

// The root is cleared first, so that without a target no parameters of an earlier drive remain.
// The target has to stay alive as long as the dialog works on it.
void CMonitorSettingsLogic::SetTarget(CTarget* target) {
    m_target = target;
    m_root = nullptr;
    if (target) target->GetParameterSet(m_root);
}

// Replaces the default set in the constructor. An empty function is allowed: FindSignalParameter
// tests it before the call.
void CMonitorSettingsLogic::SetGroupInitializer(std::function<void(CParameterGroup*)> initializer) {
    m_initializer = std::move(initializer);
}

CDriveMonitor* CMonitorSettingsLogic::WorkingMonitor(int entry) const {
    if (entry < 0 || entry >= static_cast<int>(m_entries.size())) return nullptr;
    return m_entries[static_cast<std::size_t>(entry)].working.get();
}

// Plain rules

CMonitorSettingsLogic::TypedText CMonitorSettingsLogic::FilterTypedCharacter(const CString& text, int caret,
                                                                             wchar_t decimalSeparator, int decimals) {
    // Judges the one character before the caret, taken as the one just typed, and removes it if it
    // does not fit. The text as a whole is judged later by ReadNumber.
    const std::wstring& t = text.str();
    // With the caret at the start there is no character before it, for instance after deleting the
    // first one.
    if (caret <= 0 || caret > static_cast<int>(t.size())) return {text, caret};
    const wchar_t typed = t[static_cast<std::size_t>(caret - 1)];
    const bool digit = typed >= L'0' && typed <= L'9';
    bool refused = !(digit || typed == L'-' || typed == L'.' || typed == L',');
    // A minus sign fits only at the very start, where the caret stands at 1 after it was typed.
    if (typed == L'-' && caret != 1) refused = true;
    if (!refused && typed != L'-') {
        // Counts the characters behind the last separator. With ',' and two decimals, "1,234" has
        // 5 - 1 - 1 = 3 of them, so a 4 typed at the end is taken out and "1,23" stays with caret
        // 4. Text without the system's separator has no such limit.
        const std::size_t separator = t.rfind(decimalSeparator);
        if (separator != std::wstring::npos && t.size() - separator - 1 > static_cast<std::size_t>(decimals))
            refused = true;
    }
    if (!refused) return {text, caret};
    std::wstring kept = t;
    kept.erase(static_cast<std::size_t>(caret - 1), 1);
    return {CString(kept), caret - 1};
}

// Reads blanks, a sign and digits, and stops at the first other character: "12ab" gives 12, and an
// empty text gives 0. Callers that must tell such texts from numbers use ReadWhole.
int CMonitorSettingsLogic::ReadWholeNumber(const CString& text) {
    const std::wstring& t = text.str();
    std::size_t i = 0;
    while (i < t.size() && std::iswspace(t[i])) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) negative = t[i++] == L'-';
    long long value = 0;
    for (; i < t.size() && t[i] >= L'0' && t[i] <= L'9'; ++i) {
        value = value * 10 + (t[i] - L'0');
        // Held in every round, so a long row of digits cannot overflow the 64-bit value. The bound
        // is one above the largest int so that its negative is exactly the smallest:
        // "-99999999999" gives -2147483648, and without the sign the clamp below gives 2147483647.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

namespace {
// The text without the blanks around it.
std::string Trimmed(const CString& text) {
    std::string narrow = text.ToUtf8();
    const std::size_t first = narrow.find_first_not_of(" \t");
    // A text of blanks has no first character; substr would throw if it were given npos as its
    // start.
    if (first == std::string::npos) return {};
    return narrow.substr(first, narrow.find_last_not_of(" \t") - first + 1);
}
}   // namespace

// Takes a comma or a point as the decimal sign, whatever the system uses, because from_chars knows
// only the point. "1,5" gives 1.5, while "1.000,5" has two points after the replacement and is
// refused. The caller's value changes only on success.
bool CMonitorSettingsLogic::ReadNumber(const CString& text, double& value) {
    std::string narrow = Trimmed(text);
    std::replace(narrow.begin(), narrow.end(), ',', '.');
    const std::size_t sign = !narrow.empty() && (narrow[0] == '-' || narrow[0] == '+') ? 1 : 0;
    // Digits with at most one point after the sign: no exponent, no "inf" or
    // "nan", which the conversion would take.
    const std::string_view body = std::string_view(narrow).substr(sign);
    if (body.find_first_not_of("0123456789.") != std::string_view::npos ||
        body.find_first_of("0123456789") == std::string_view::npos || std::count(body.begin(), body.end(), '.') > 1)
        return false;
    // narrow[0] exists here: the test above has found at least one digit.
    const std::size_t from = narrow[0] == '+' ? 1 : 0;   // the conversion takes no "+"
    double read = 0.0;
    const auto [end, error] = std::from_chars(narrow.data() + from, narrow.data() + narrow.size(), read);
    // The number must reach the end of the text. One too large for a double comes back as an error
    // and is refused, not cut to a limit.
    if (error != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(read)) return false;
    value = read;
    return true;
}

// Checks that the text is an optional sign followed by digits alone, then lets ReadWholeNumber
// convert it. An empty text, a lone "-" and "1.5" are refused. A number beyond the int range
// passes and is held at its limit, which leaves the range to the caller.
bool CMonitorSettingsLogic::ReadWhole(const CString& text, int& value) {
    const std::string narrow = Trimmed(text);
    const std::size_t digits = narrow.empty() || (narrow[0] != '-' && narrow[0] != '+') ? 0 : 1;
    if (digits >= narrow.size() || narrow.find_first_not_of("0123456789", digits) != std::string::npos) return false;
    value = ReadWholeNumber(CString::FromUtf8(narrow));
    return true;
}

// Accepts whole numbers from 1 to kMaxXAxisLength. "1.5" is refused because the conversion stops
// at the point, before the end of the text, and a number too long for 64 bits because it reports
// an error. seconds is left alone on a refusal.
bool CMonitorSettingsLogic::ReadXAxisLength(const CString& text, int& seconds) {
    const std::string narrow = Trimmed(text);
    const std::size_t from = !narrow.empty() && narrow[0] == '+' ? 1 : 0;   // the conversion takes no "+"
    long long read = 0;
    const auto [end, error] = std::from_chars(narrow.data() + from, narrow.data() + narrow.size(), read);
    if (from == narrow.size() || error != std::errc() || end != narrow.data() + narrow.size()) return false;
    if (read < 1 || read > kMaxXAxisLength) return false;
    seconds = static_cast<int>(read);
    return true;
}

// Finds the factor that brings the signal's maximum up to the axis maximum, rounded down so that
// it does not pass it: to tenths below 1, else to a whole number. An axis of 1000 and a signal of
// 300 give 3.33 and so 3; 100 and 300 give 0.3.
double CMonitorSettingsLogic::AutoCoefficient(int axisMaximum, double signalMaximum) {
    if (signalMaximum == 0.0) return 1.0;
    double scale = axisMaximum / signalMaximum;
    scale = scale < 1.0 ? std::floor(10.0 * scale) / 10.0 : std::floor(scale);
    // Rounding down can end at 0, which would draw the signal flat. An axis of 100 and a signal of
    // 5000 give 0.02, cut to 0 and replaced by 0.1.
    return scale == 0.0 ? 0.1 : scale;
}

// Starts from fixed limits and widens them where a scaled signal reaches further: a maximum of 300
// with scale 2 asks for 600. Without signals the starting limits remain. The result is held within
// kMaxYLimit and kMinYLimit, the bounds OK applies to typed limits.
void CMonitorSettingsLogic::AutoYLimits(const std::vector<Range>& signalList, int& maximum, int& minimum) {
    maximum = kAutoMaximumStart;
    minimum = kAutoMinimumStart;
    for (const Range& signal : signalList) {
        const double top = signal.maximum * signal.scale;
        const double bottom = signal.minimum * signal.scale;
        // The value is held to the int range before the cast, since converting a larger double to
        // int is undefined.
        if (top > maximum) maximum = static_cast<int>(std::min(top, 2147483647.0));
        if (bottom < minimum) minimum = static_cast<int>(std::max(bottom, -2147483648.0));
    }
    maximum = std::min(maximum, kMaxYLimit);
    minimum = std::max(minimum, kMinYLimit);
}

void CMonitorSettingsLogic::RecordToMonitor(const CMonitorSignal& record, CDriveMonitor& monitor) {
    monitor.SetMonitorIndex(record.GetIndex());
    monitor.SetMonitorRegister(record.GetRegister());
    monitor.SetMonitorName(record.GetName());
    monitor.SetMonitorMaxValue(record.GetMaxY());
    monitor.SetMonitorMinValue(record.GetMinY());
    monitor.SetMonitorResolution(record.GetResolution());
    monitor.SetDataType(record.GetDataType());
    monitor.SetMonitorScale(record.GetScale());
    // A record holds signed numbers. Without the lower bound of 0, a stored -1 would become
    // 4294967295 as a DWORD; the same goes for the interval.
    monitor.SetSampleCount(static_cast<DWORD>(std::max(0, record.GetSampleAmount())));
    monitor.SetMonitorInterval(static_cast<DWORD>(std::max(0, record.GetInterval())));
    if (record.GetMVR936Series() != 0)
        monitor.SetLargeDriveParameter(static_cast<WORD>(record.GetRegister() >> 8),
                                       static_cast<WORD>(record.GetRegister() & 0xFF));
}

// Used in both directions: from the drive's monitor to the working copy in FillSignalList, and
// back in OnOK. A setting added to CDriveMonitor has to be copied here too, or the user's change
// to it is lost on the way.
void CMonitorSettingsLogic::CopyMonitorSettings(CDriveMonitor& source, CDriveMonitor& target) {
    target.SetMonitorName(source.GetMonitorName());
    target.SetMonitorIndex(source.GetMonitorIndex());
    target.SetMonitorRegister(source.GetMonitorRegister());
    if (source.IsLargeDrive()) {
        WORD group = 0;
        WORD index = 0;
        source.GetLargeDriveParameter(group, index);
        target.SetLargeDriveParameter(group, index);
    }
    target.SetMonitorMinValue(source.GetMonitorMinValue());
    target.SetMonitorMaxValue(source.GetMonitorMaxValue());
    target.SetMonitorResolution(source.GetMonitorResolution());
    target.SetDataType(source.GetDataType());
    target.SetMonitorInterval(source.GetMonitorInterval());
    target.SetSampleCount(static_cast<DWORD>(std::max(0L, source.GetSampleCount())));
    target.SetMonitorScale(source.GetMonitorScale());
    target.SetPausePosition(source.GetPausePosition());
    target.EnableStopConditions(source.AreStopConditionsEnabled());
    target.SetStopValue(source.GetStopValue());
    target.SetStopCondition(source.GetStopCondition());
    target.SetStopDuration(source.GetStopDuration());
}

// Opening

bool CMonitorSettingsLogic::OnInitDialog(MonitorSettingsForm& form) {
    // The order of the steps counts. BuildSelection finds the parameters FillSignalList needs, and
    // the y axis part must be complete before ApplyAutoCoefficients, which reads the mode and the
    // maximum from the form. Without a target the form stays untouched.
    if (!m_target) return false;
    // Only a count of -1 brings in the stored records. A count of 0 does not, so a drive whose
    // monitors were all removed keeps its empty list.
    if (m_target->GetDriveMonitorCount() == -1) {
        TurnRecordsIntoMonitors();
        if (m_view) m_view->SetSettingsChanged(true);
    }
    BuildSelection(form, true);
    FillSignalList(form);

    // The last monitor of the drive gives the interval and amount, else the defaults.
    DWORD interval = 0;
    long amount = 0;
    for (int slot = 0; slot < m_target->GetDriveMonitorCount(); ++slot)
        if (CDriveMonitor* monitor = m_target->GetDriveMonitor(slot)) {
            interval = monitor->GetMonitorInterval();
            amount = monitor->GetSampleCount();
        }
    // The two values are only tested for 0 here: the form already holds those of the first
    // monitor, set by BuildSelection. If either is 0, both defaults replace them.
    if (interval == 0 || amount == 0) SetDefaultIntervalAndAmount(form);

    int pointMarks = 0;
    int visibleMax = 0;
    int visibleMin = 0;
    int xAxisLength = kDefaultXAxisLength;
    CMonitorSignal first;
    // SaveSignals and OnOK write the same chart settings into every record, so record 0 is enough
    // to get them back. If it is not valid, the values set above stay.
    m_settings.ReadMonitorSignal(0, &first);
    if (first.IsValid()) {
        pointMarks = first.GetEnablePointMarks();
        visibleMax = first.GetVisibleMaxY();
        visibleMin = first.GetVisibleMinY();
        xAxisLength = first.GetXAxisLength();
    }
    form.autoYAxis = m_view && m_view->GetAutoYAxis();
    form.manualYAxis = m_view && !m_view->GetAutoYAxis();
    form.xAxisLength = Whole(xAxisLength);
    form.pointMarks = pointMarks != 0;
    if (form.manualYAxis) {
        // No chart settings stored yet (a new settings folder): the automatic
        // limits stand in for them, so that the dialog opens on limits OK takes,
        // not on 0 and 0, which it refuses.
        if (first.IsValid()) {
            form.maxY = Whole(visibleMax);
            form.minY = Whole(visibleMin);
        } else {
            FillYLimitsAutomatically(form);
        }
        form.yLimitsEnabled = true;
    } else {
        // The chart fits its axis to the values it draws: the edits show no
        // limits of their own. The stored ones come back with Manual Y-axis.
        form.yLimitsEnabled = false;
        // Kept for OnManualYAxis. Two empty texts tell it that there is nothing to bring back.
        m_manualMaxY = first.IsValid() ? Whole(visibleMax) : CString();
        m_manualMinY = first.IsValid() ? Whole(visibleMin) : CString();
        form.maxY.Empty();
        form.minY.Empty();
    }
    ApplyCoefficientRadios(form);
    ApplyAutoCoefficients(form);
    return true;
}

// A drive that never had monitors gets those of the stored records of its kind.
void CMonitorSettingsLogic::TurnRecordsIntoMonitors() {
    const bool large = m_target->IsLargeDrive();
    for (int n = 0; n < m_settings.GetMaxMonitoredItems(); ++n) {
        CMonitorSignal record;
        m_settings.ReadMonitorSignal(n, &record);
        // The stored records may come from either kind of drive. A record whose large-drive flag
        // is 1 is skipped on a drive that is not large, and the reverse.
        if (!record.IsValid() || (record.GetMVR936Series() != 0) != large) continue;
        CDriveMonitor* monitor = m_target->AddDriveMonitor();
        if (!monitor) return;
        RecordToMonitor(record, *monitor);
    }
}

void CMonitorSettingsLogic::SetDefaultIntervalAndAmount(MonitorSettingsForm& form) {
    form.interval = Whole(m_settings.GetDefaultSampleInterval());
    form.amount = Whole(m_settings.GetDefaultSampleAmount());
}

// Walks every slot up to the maximum, as there can be empty ones between monitors, and collects
// the parameter behind each monitor. Interval and amount are taken from the first monitor found,
// when the caller asks for them.
void CMonitorSettingsLogic::BuildSelection(MonitorSettingsForm& form, bool takeIntervalAndAmount) {
    m_selection.clear();
    bool first = true;
    for (int slot = 0; slot < m_target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = m_target->GetDriveMonitor(slot);
        if (!monitor) continue;
        CParameter* parameter = FindSignalParameter(monitor->GetMonitorRegister());
        if (!parameter) {
            // The signals found so far stay chosen; the slots after this one are not looked at.
            m_prompt.Tell(AppTexts::LoadReplaced(MonitorText::kParameterMissing, L"REPLACEPARAM",
                                                 monitor->GetMonitorName()),
                          pvn::MB_ICONWARNING);
            return;
        }
        // The list text uses the parameter's name. Giving the monitor the same name lets OnOK
        // recognise it by MonitorEntryText; under an older name it would count as no longer
        // chosen.
        monitor->SetMonitorName(parameter->GetName());
        m_selection.push_back(parameter);
        if (first && takeIntervalAndAmount) {
            form.interval = Whole(monitor->GetMonitorInterval());
            form.amount = Whole(monitor->GetSampleCount());
        }
        first = false;
    }
}

// Finds the parameter of a register. Most simply it is looked up from the root; on SAP and large
// drives the group is worked out from the register first and searched on its own. Null means no
// root or no such parameter.
CParameter* CMonitorSettingsLogic::FindSignalParameter(WORD reg) {
    auto* root = dynamic_cast<CParameterGroup*>(m_root);
    if (!root) return nullptr;
    const bool sap = m_target->IsSAPDrive();
    const bool large = m_target->IsLargeDrive();
    if (!sap && !large) return dynamic_cast<CParameter*>(root->FindChild(reg));
    // SAP registers carry the group in the hundreds, so 1207 is in group 12. Large drives carry it
    // in the high byte, so 0x0A03 is in group 10. It is made a text because GetIndex is compared
    // as one.
    const CString groupNumber = CString::FormatC(L"%d", sap ? reg / 100 : reg >> 8);
    for (const auto& child : root->Children()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (!group || group->GetIndex() != groupNumber) continue;
        // Runs before the search so that whatever it sets up in the group is there for FindChild.
        if (m_initializer) m_initializer(group);
        if (auto* found = dynamic_cast<CParameter*>(group->FindChild(reg))) return found;
    }
    return nullptr;
}

// On large and SAP drives the fully qualified index is used, as SetupFromParameter does for the
// monitor. The two must agree, because OnOK matches list texts against monitor index and name.
CString CMonitorSettingsLogic::EntryText(CParameter& parameter) {
    const bool qualified = m_target->IsLargeDrive() || m_target->IsSAPDrive();
    return (qualified ? parameter.GetFQParameterIndex() : parameter.GetIndex()) + L"  " + parameter.GetName();
}

bool CMonitorSettingsLogic::HasEntryFor(const CString& text) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&text](const Entry& entry) { return StartsWithNoCase(entry.text, text); });
}

// Brings m_entries in line with m_selection, then shows the first entry. Entries of signals that
// stay chosen are kept, not rebuilt, so changes not yet confirmed by OK survive another selection.
// New ones are added at the end, so the list need not follow the order of the selection.
void CMonitorSettingsLogic::FillSignalList(MonitorSettingsForm& form) {
    // Entries whose signal is no longer chosen go.
    std::erase_if(m_entries, [this](const Entry& entry) {
        const WORD reg = entry.working->GetMonitorRegister();
        return std::none_of(m_selection.begin(), m_selection.end(),
                            [reg](CParameter* parameter) { return parameter->GetRegister() == reg; });
    });
    for (CParameter* parameter : m_selection) {
        const CString text = EntryText(*parameter);
        if (HasEntryFor(text)) continue;
        auto working = std::make_unique<CDriveMonitor>();
        const WORD reg = parameter->GetRegister();
        // A signal the drive already monitors starts from its present settings, a new one from its
        // parameter.
        if (m_target->GetDriveMonitorIndex(reg) != -1) {
            CopyMonitorSettings(*m_target->GetDriveMonitorByRegister(reg), *working);
        } else {
            SetupFromParameter(*parameter, *working);
            // A new signal joins the others' time axis at the furthest pause position: with
            // monitors at 8 and 12.5 it starts from 12.5.
            double pause = 0.0;
            for (int slot = 0; slot < m_target->GetDriveMonitorCount(); ++slot)
                if (CDriveMonitor* monitor = m_target->GetDriveMonitor(slot))
                    pause = std::max(pause, monitor->GetPausePosition());
            working->SetPausePosition(pause);
        }
        m_entries.push_back({text, std::move(working)});
    }
    form.signalList.clear();
    for (const Entry& entry : m_entries) form.signalList.push_back(entry.text);
    if (m_entries.empty()) {
        form.signal = -1;
        // form.signal and m_current are set together; both are -1 when there is nothing to show.
        m_current = -1;
        form.signalListEnabled = false;
        form.signalControlsEnabled = false;
        return;
    }
    form.signal = 0;
    m_current = 0;
    form.signalListEnabled = true;
    form.signalControlsEnabled = true;
    ShowSettings(form, 0);
}

// Fills in what the parameter knows: name, index, register, type, range and resolution. Scale and
// stop settings stay as a new CDriveMonitor has them, and OnOK supplies the interval and the
// sample count.
void CMonitorSettingsLogic::SetupFromParameter(CParameter& parameter, CDriveMonitor& monitor) {
    monitor.SetMonitorName(parameter.GetName());
    const bool qualified = m_target->IsLargeDrive() || m_target->IsSAPDrive();
    monitor.SetMonitorIndex(qualified ? parameter.GetFQParameterIndex() : parameter.GetIndex());
    monitor.SetMonitorRegister(parameter.GetRegister());
    if (m_target->IsLargeDrive()) {
        WORD group = 0;
        WORD index = 0;
        parameter.GetLargeDriveParameter(group, index);
        monitor.SetLargeDriveParameter(group, index);
    }
    monitor.SetDataType(parameter.GetDataType());
    monitor.SetMonitorMinValue(parameter.GetMinValue());
    monitor.SetMonitorMaxValue(parameter.GetMaxValue());
    monitor.SetMonitorResolution(parameter.GetResolution());
}

// A signal's own settings

void CMonitorSettingsLogic::ShowSettings(MonitorSettingsForm& form, int entry) {
    CDriveMonitor* monitor = WorkingMonitor(entry);
    if (!monitor) return;
    form.coefficient = dtoa(monitor->GetMonitorScale(), 2);
    const bool conditions = monitor->AreStopConditionsEnabled();
    form.afterConditions = conditions;
    form.stopManually = !conditions;
    form.stopControlsEnabled = conditions;
    const int condition = monitor->GetStopCondition();
    // Any other stored value shows no item in the box. StoreShownSettings turns that -1 into 0
    // when it writes the settings back.
    form.stopCondition = condition == 0 || condition == 1 ? condition : -1;
    form.stopValue = dtoa(monitor->GetStopValue(), 2);
    form.stopDuration = Whole(monitor->GetStopDuration());
}

// A coefficient or stop value that is no number (only where its edit is not in
// use: CheckShownSettings refuses it otherwise) leaves the monitor's own.
void CMonitorSettingsLogic::StoreShownSettings(MonitorSettingsForm& form, int next, int holder) {
    // Writes the form into the entry holder, then shows the entry next. If either does not exist,
    // nothing is stored. With both the same, the form is refilled from the monitor, so the edits
    // show the values as they were understood.
    CDriveMonitor* monitor = WorkingMonitor(holder);
    if (!WorkingMonitor(next) || !monitor) return;
    double value = 0.0;
    if (ReadNumber(form.coefficient, value)) monitor->SetMonitorScale(value);
    monitor->SetStopCondition(form.stopCondition >= 0 ? form.stopCondition : 0);
    if (ReadNumber(form.stopValue, value)) monitor->SetStopValue(value);
    monitor->SetStopDuration(static_cast<DWORD>(ReadWholeNumber(form.stopDuration)));
    monitor->EnableStopConditions(form.afterConditions);
    ShowSettings(form, next);
}

void CMonitorSettingsLogic::OnSignalChanged(MonitorSettingsForm& form, int picked) {
    if (picked < 0 || picked >= static_cast<int>(m_entries.size())) return;
    form.focus = MonitorSettingsForm::Field::None;
    // A value the shown signal cannot take keeps that signal shown.
    if (!CheckShownSettings(form, m_current)) {
        form.signal = m_current;
        return;
    }
    StoreShownSettings(form, picked, m_current);
    // The picked signal's own settings, also when no entry held the controls.
    ShowSettings(form, picked);
    form.signal = picked;
    // Moves on only after the old entry has its values; set earlier, the form of the old signal
    // would be stored in the new one.
    m_current = picked;
    CDriveMonitor* monitor = WorkingMonitor(picked);
    form.signalName = monitor->GetMonitorIndex() + L" " + monitor->GetMonitorName() + L":";
}

// Changes the form alone, as does its counterpart below. The monitor learns of it when
// StoreShownSettings next runs.
void CMonitorSettingsLogic::OnStopManually(MonitorSettingsForm& form) {
    form.stopManually = true;
    form.afterConditions = false;
    form.stopControlsEnabled = false;
}

void CMonitorSettingsLogic::OnStopAfterConditions(MonitorSettingsForm& form) {
    form.stopManually = false;
    form.afterConditions = true;
    form.stopControlsEnabled = true;
}

// Choosing the signals

void CMonitorSettingsLogic::OnSelectSignals(MonitorSettingsForm& form) {
    if (m_view && m_view->IsMonitoring()) {
        m_prompt.Tell(AppTexts::Load(MonitorText::kStopBeforeSelection), pvn::MB_ICONWARNING);
        return;
    }
    form.focus = MonitorSettingsForm::Field::None;
    if (!CheckShownSettings(form, m_current)) return;
    // Noted before FillSignalList changes the entries. A list that was empty had no interval and
    // amount of its own, so the defaults are filled in further down.
    const bool wasEmpty = m_entries.empty();
    if (m_root) {
        StoreShownSettings(form, m_current, m_current);
        // No entry holds the controls while the chooser is at work. FillSignalList sets the
        // current entry again, or the branch below restores it.
        m_current = -1;
        // The chooser works on a copy, so a cancelled choice leaves m_selection as it was.
        std::vector<CParameter*> chosen = m_selection;
        if (m_chooser && m_chooser->ChooseSignals(m_root, chosen, m_settings.GetMaxMonitoredItems())) {
            m_selection = std::move(chosen);
            FillSignalList(form);
        } else {
            // The list stays as it was: so does the entry whose settings are shown.
            m_current = form.signal;
        }
    }
    if (wasEmpty) SetDefaultIntervalAndAmount(form);
    // Must precede ApplyCoefficientRadios, which reads the choice back from record 0. If no signal
    // is left there is no record, and the choice falls back to manual.
    SaveSignals(form);
    if (m_view) {
        form.yLimitsEnabled = !m_view->GetAutoYAxis();
        ApplyCoefficientRadios(form);
        ApplyAutoCoefficients(form);
    }
}

CMonitorSignal CMonitorSettingsLogic::RecordOf(CDriveMonitor& monitor, int visibleMaxY, int visibleMinY,
                                               int xAxisLength, bool pointMarks, bool autoCoefficient,
                                               bool largeDrive) const {
    // The signal's own values come from the monitor, the chart's from the arguments. MaxY and MinY
    // are the range of the signal, with any fraction cut off; the visible pair is the y axis of
    // the chart.
    CMonitorSignal record;
    record.SetIndex(monitor.GetMonitorIndex());
    record.SetName(monitor.GetMonitorName());
    record.SetRegister(monitor.GetMonitorRegister());
    record.SetInterval(static_cast<int>(monitor.GetMonitorInterval()));
    record.SetSampleAmount(static_cast<int>(monitor.GetSampleCount()));
    record.SetMaxY(static_cast<int>(monitor.GetMonitorMaxValue()));
    record.SetMinY(static_cast<int>(monitor.GetMonitorMinValue()));
    record.SetVisibleMaxY(visibleMaxY);
    record.SetVisibleMinY(visibleMinY);
    record.SetXAxisLength(xAxisLength);
    record.SetResolution(monitor.GetMonitorResolution());
    record.SetDataType(monitor.GetDataType());
    record.SetScale(monitor.GetMonitorScale());
    record.SetEnablePointMarks(pointMarks ? 1 : 0);
    record.SetIsAutoCoefficient(autoCoefficient ? 1 : 0);
    record.SetMVR936Series(largeDrive ? 1 : 0);
    return record;
}

// The chosen list is stored at once, whatever comes of the dialog.
void CMonitorSettingsLogic::SaveSignals(MonitorSettingsForm& form) {
    int maxY = 0;
    if (form.manualYAxis) ReadMaxY(form, maxY);   // its message, as on OK
    int minY = 0;
    int xAxisLength = 0;
    ChartSettingsToStore(form, maxY, minY, xAxisLength);
    // The old records go first: after a change from four signals to two, the last two would
    // otherwise remain behind the new ones.
    m_settings.DeleteMonitorSignals();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The records are written from the working copies. The drive's own monitors do not change
        // before OK.
        CDriveMonitor& monitor = *m_entries[i].working;
        m_settings.WriteMonitorSignal(static_cast<int>(i), RecordOf(monitor, maxY, minY, xAxisLength, form.pointMarks,
                                                                    form.autoCoefficient, monitor.IsLargeDrive()));
    }
}

// Coefficients and the y axis

bool CMonitorSettingsLogic::RecordZeroIsAuto() {
    // Record 0 speaks for all signals, since the flag is written alike to the records. Without a
    // valid record the coefficients count as manual.
    CMonitorSignal first;
    m_settings.ReadMonitorSignal(0, &first);
    return first.IsValid() && first.GetIsAutoCoefficient() != 0;
}

void CMonitorSettingsLogic::ApplyCoefficientRadios(MonitorSettingsForm& form) {
    const bool automatic = RecordZeroIsAuto();
    form.autoCoefficient = automatic;
    form.manualCoefficient = !automatic;
    form.coefficientEnabled = !automatic;
}

void CMonitorSettingsLogic::WriteAutoCoefficientFlag(bool automatic) {
    for (int n = 0; n < 4; ++n) {
        // Each record is read before it is written so that its other fields are kept. Invalid ones
        // are passed over, which avoids creating a record for a signal that does not exist.
        CMonitorSignal record;
        m_settings.ReadMonitorSignal(n, &record);
        if (!record.IsValid()) continue;
        record.SetIsAutoCoefficient(automatic ? 1 : 0);
        m_settings.WriteMonitorSignal(n, record);
    }
}

void CMonitorSettingsLogic::OnManualCoefficient(MonitorSettingsForm& form) { ChooseCoefficient(form, false); }

void CMonitorSettingsLogic::OnAutoCoefficient(MonitorSettingsForm& form) { ChooseCoefficient(form, true); }

// The flag is stored before the coefficients are worked out, because ApplyAutoCoefficients does
// nothing unless record 0 says automatic. A change to manual therefore keeps the last scales, and
// the edit shows them as a starting point.
void CMonitorSettingsLogic::ChooseCoefficient(MonitorSettingsForm& form, bool automatic) {
    form.manualCoefficient = !automatic;
    form.autoCoefficient = automatic;
    form.coefficientEnabled = !automatic;
    WriteAutoCoefficientFlag(automatic);
    ApplyAutoCoefficients(form);
    if (CDriveMonitor* monitor = WorkingMonitor(form.signal)) form.coefficient = dtoa(monitor->GetMonitorScale(), 2);
}

// Gives every entry the scale that fits its maximum to the one y axis. Under Auto Y-axis that axis
// itself depends on the present scales, so it is worked out once, before any of them changes. A
// typed maximum that cannot be used leaves the scales alone.
void CMonitorSettingsLogic::ApplyAutoCoefficients(MonitorSettingsForm& form) {
    if (!RecordZeroIsAuto()) return;
    int axisMaximum = 0;
    if (!form.manualYAxis) {
        int axisMinimum = 0;
        AutomaticYLimits(axisMaximum, axisMinimum);
    } else if (!ReadMaxY(form, axisMaximum)) {
        return;
    }
    for (const Entry& entry : m_entries)
        entry.working->SetMonitorScale(AutoCoefficient(axisMaximum, entry.working->GetMonitorMaxValue()));
}

void CMonitorSettingsLogic::AutomaticYLimits(int& maximum, int& minimum) const {
    std::vector<Range> ranges;
    for (const Entry& entry : m_entries)
        ranges.push_back({entry.working->GetMonitorMaxValue(), entry.working->GetMonitorMinValue(),
                          entry.working->GetMonitorScale()});
    AutoYLimits(ranges, maximum, minimum);
}

void CMonitorSettingsLogic::FillYLimitsAutomatically(MonitorSettingsForm& form) const {
    int maximum = 0;
    int minimum = 0;
    AutomaticYLimits(maximum, minimum);
    form.maxY = Whole(maximum);
    form.minY = Whole(minimum);
}

// Finds values fit for storing while the dialog is still open and the edits may hold anything. It
// shows no message. A maximum of 100 with a minimum of 200 is replaced as a pair, so a typed limit
// is not mixed with an automatic one.
void CMonitorSettingsLogic::ChartSettingsToStore(const MonitorSettingsForm& form, int& maxY, int& minY,
                                                 int& xAxisLength) const {
    // Auto Y-axis, or typed limits OK would refuse: the automatic ones.
    if (!form.manualYAxis || !ReadWhole(form.maxY, maxY) || !ReadWhole(form.minY, minY) || minY >= maxY)
        AutomaticYLimits(maxY, minY);
    if (ReadXAxisLength(form.xAxisLength, xAxisLength)) return;
    // A length OK would refuse: the one stored before, else the default.
    CMonitorSignal first;
    m_settings.ReadMonitorSignal(0, &first);
    xAxisLength = first.IsValid() && first.GetXAxisLength() >= 1 ? first.GetXAxisLength() : kDefaultXAxisLength;
}

void CMonitorSettingsLogic::OnManualYAxis(MonitorSettingsForm& form) {
    form.manualYAxis = true;
    form.autoYAxis = false;
    form.yLimitsEnabled = true;
    if (m_view) m_view->SetAutoYAxis(false);
    // The limits typed before Auto Y-axis, else the automatic ones to start from.
    if (!form.maxY.IsEmpty() || !form.minY.IsEmpty()) return;
    if (m_manualMaxY.IsEmpty() && m_manualMinY.IsEmpty()) {
        FillYLimitsAutomatically(form);
        return;
    }
    form.maxY = m_manualMaxY;
    form.minY = m_manualMinY;
}

void CMonitorSettingsLogic::OnAutoYAxis(MonitorSettingsForm& form) {
    // Only a change from manual remembers the limits. On a second click on Auto the edits are
    // already empty, and storing them would erase the remembered pair.
    if (form.manualYAxis) {
        m_manualMaxY = form.maxY;
        m_manualMinY = form.minY;
    }
    form.manualYAxis = false;
    form.autoYAxis = true;
    if (m_view) m_view->SetAutoYAxis(true);
    form.maxY.Empty();
    form.minY.Empty();
    form.yLimitsEnabled = false;
}

// Value checks

// The first field refused gets the focus.
void CMonitorSettingsLogic::FocusFirst(MonitorSettingsForm& form, MonitorSettingsForm::Field field) {
    // OnOK, OnSignalChanged and OnSelectSignals reset the focus to None before their checks;
    // otherwise the field of an earlier refusal would win here.
    if (form.focus == MonitorSettingsForm::Field::None) form.focus = field;
}

// Fails in two ways: silently when the text is no whole number, and with a message and the focus
// when the number is negative. A maximum of 0 is accepted.
bool CMonitorSettingsLogic::ReadMaxY(MonitorSettingsForm& form, int& maximum) {
    if (!ReadWhole(form.maxY, maximum)) return false;   // OK says so, with the minimum
    if (maximum >= 0) return true;
    m_prompt.Tell(AppTexts::Load(MonitorText::kNegativeMaximum), pvn::MB_ICONWARNING);
    FocusFirst(form, MonitorSettingsForm::Field::MaxY);
    return false;
}

bool CMonitorSettingsLogic::ReadInRange(MonitorSettingsForm& form, const CString& text, int minimum, int maximum,
                                        UINT name, MonitorSettingsForm::Field field, int& value) {
    // Both bounds belong to the range. An empty text reads as 0 and is left to the range check:
    // with bounds of 10 and 500 it is refused with the message naming them.
    value = ReadWholeNumber(text);
    if (value >= minimum && value <= maximum) return true;
    CString message = AppTexts::LoadReplaced(MonitorText::kOutOfRange, L"REPLACENAME", AppTexts::Load(name));
    message.Replace(L"REPLACEMIN", Whole(minimum));
    message.Replace(L"REPLACEMAX", Whole(maximum));
    m_prompt.Tell(message, pvn::MB_ICONWARNING);
    FocusFirst(form, field);
    return false;
}

bool CMonitorSettingsLogic::CheckShownSettings(MonitorSettingsForm& form, int holder) {
    CDriveMonitor* monitor = WorkingMonitor(holder);
    // No entry is shown, so there is nothing to refuse.
    if (!monitor) return true;
    // A coefficient of 0 draws every value of the signal as 0.
    double value = 0.0;
    UINT refusal = 0;
    MonitorSettingsForm::Field field = MonitorSettingsForm::Field::None;
    // Only values in use are checked: the coefficient when it is manual, the stop value when
    // conditions are on. "0,00" reads as 0 and is refused. One message at most is shown, with the
    // coefficient going first.
    if (!form.autoCoefficient && (!ReadNumber(form.coefficient, value) || value == 0.0)) {
        refusal = MonitorText::kCoefficientRefused;
        field = MonitorSettingsForm::Field::Coefficient;
    } else if (form.afterConditions && !ReadNumber(form.stopValue, value)) {
        refusal = MonitorText::kStopValueRefused;
        field = MonitorSettingsForm::Field::StopValue;
    } else {
        return true;
    }
    const CString signal = monitor->GetMonitorIndex() + L" " + monitor->GetMonitorName();
    m_prompt.Tell(AppTexts::LoadReplaced(refusal, L"REPLACENAME", signal), pvn::MB_ICONWARNING);
    FocusFirst(form, field);
    return false;
}

// Typed limits only: Auto Y-axis takes the automatic ones, which need no check.
bool CMonitorSettingsLogic::ReadYLimitsForOK(MonitorSettingsForm& form, int& maximum, int& minimum) {
    if (!form.manualYAxis) {
        AutomaticYLimits(maximum, minimum);
        return true;
    }
    // Both are read before either is judged, so that the focus can go to the right edit. "abc" and
    // 0 point to the maximum; 50 and 50 are both readable, and the minimum gets the focus.
    const bool maxRead = ReadWhole(form.maxY, maximum);
    const bool minRead = ReadWhole(form.minY, minimum);
    // No number, or a minimum at or above the maximum: no trace could be drawn.
    if (!maxRead || !minRead || minimum >= maximum) {
        m_prompt.Tell(AppTexts::Load(MonitorText::kInvalidYLimits), pvn::MB_ICONWARNING);
        FocusFirst(form, maxRead ? MonitorSettingsForm::Field::MinY : MonitorSettingsForm::Field::MaxY);
        return false;
    }
    if (maximum > kMaxYLimit) {
        m_prompt.Tell(AppTexts::Load(MonitorText::kMaximumTooLarge), pvn::MB_ICONWARNING);
        FocusFirst(form, MonitorSettingsForm::Field::MaxY);
        return false;
    }
    if (minimum < kMinYLimit) {
        m_prompt.Tell(AppTexts::Load(MonitorText::kMinimumTooSmall), pvn::MB_ICONWARNING);
        FocusFirst(form, MonitorSettingsForm::Field::MinY);
        return false;
    }
    return true;
}

// OK and Cancel

bool CMonitorSettingsLogic::OnOK(MonitorSettingsForm& form) {
    // Works in two halves. The first checks the form and may show several messages; the second,
    // reached only when everything passed, changes the view, the drive and the stored records. The
    // working copy of the shown signal is updated already in the first half.
    if (!m_target) return false;
    form.focus = MonitorSettingsForm::Field::None;
    // A refused OK keeps the dialog as it is: the shown entry stays the current one.
    if (form.signal >= 0) {
        if (!CheckShownSettings(form, form.signal)) return false;
        StoreShownSettings(form, form.signal, form.signal);
    }

    int amount = 0;
    int interval = 0;
    // The result is kept instead of returning at once, so that one press of OK reports the other
    // refused fields too.
    const bool amountOk = ReadInRange(form, form.amount, m_settings.GetSampleAmountMin(), m_settings.GetSampleAmountMax(),
                                      MonitorText::kSampleAmountName, MonitorSettingsForm::Field::Amount, amount);
    const bool intervalOk =
        ReadInRange(form, form.interval, m_settings.GetSampleIntervalMin(), m_settings.GetSampleIntervalMax(),
                    MonitorText::kSampleIntervalName, MonitorSettingsForm::Field::Interval, interval);
    // A negative maximum has a message of its own; the limits' other faults follow.
    int typedMax = 0;
    // ReadMaxY is asked only about a readable number. A maximum of -5 with a minimum of -10 gets
    // the message about negative values alone, since the pair is in order; an unreadable text is
    // left to ReadYLimitsForOK.
    const bool maxOk = !form.manualYAxis || !ReadWhole(form.maxY, typedMax) || ReadMaxY(form, typedMax);
    int xAxisLength = 0;
    const bool xAxisOk = ReadXAxisLength(form.xAxisLength, xAxisLength);
    if (!xAxisOk) {
        m_prompt.Tell(AppTexts::LoadReplaced(MonitorText::kXAxisLengthRefused, L"REPLACEMAX",
                                             CString::FormatC(L"%d", kMaxXAxisLength)),
                      pvn::MB_ICONWARNING);
        FocusFirst(form, MonitorSettingsForm::Field::XAxisLength);
    }
    int maxY = 0;
    int minY = 0;
    if (!ReadYLimitsForOK(form, maxY, minY)) return false;
    if (!amountOk || !intervalOk || !maxOk || !xAxisOk) return false;
    const bool pointMarks = form.pointMarks;

    if (m_view) {
        m_view->SetEnablePointMarks(pointMarks);
        m_view->SetAutoYAxis(!form.manualYAxis);
    }
    // StoreShownSettings has put the text of the coefficient edit into the shown entry, so the
    // automatic scales are worked out afresh. This must happen before the records are deleted
    // below, because the flag is read from record 0.
    if (form.autoCoefficient) ApplyAutoCoefficients(form);

    // Monitors no longer chosen go; each is stopped first and its receiver let go.
    for (int slot = 0; slot < m_target->GetMaxMonitorCount(); ++slot) {
        CDriveMonitor* monitor = m_target->GetDriveMonitor(slot);
        if (!monitor || HasEntryFor(MonitorEntryText(*monitor))) continue;
        m_target->StopMonitor(slot);
        monitor->SetUpdateListener(nullptr);
        m_target->RemoveDriveMonitor(slot);
        if (m_view) m_view->SetSettingsChanged(true);
    }

    m_settings.DeleteMonitorSignals();
    const bool large = m_target->IsLargeDrive();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        CDriveMonitor& working = *m_entries[i].working;
        const WORD reg = working.GetMonitorRegister();
        // Looked up after the removal above, so dropped monitors no longer take up places in the
        // drive when a new one is added.
        const int slot = m_target->GetDriveMonitorIndex(reg);
        CDriveMonitor* monitor = slot >= 0 ? m_target->GetDriveMonitor(slot) : m_target->AddDriveMonitor();
        // Interval and amount are common to all signals. They go into the working copy first, from
        // where both the record and the drive's monitor take them.
        working.SetMonitorInterval(static_cast<DWORD>(interval));
        working.SetSampleCount(static_cast<DWORD>(amount));
        m_settings.WriteMonitorSignal(static_cast<int>(i),
                                      RecordOf(working, maxY, minY, xAxisLength, pointMarks, form.autoCoefficient, large));
        // AddDriveMonitor gave nothing: the record of this signal is stored, but the drive has no
        // monitor to copy the settings to.
        if (!monitor) continue;
        if (slot >= 0) {
            // A running monitor is stopped before it changes; its time axis goes
            // on from where it stopped, not from where the dialog found it.
            m_target->StopMonitor(slot);
            // Read after the stop, when the monitor has its final position. If the dialog copied
            // 10 and the monitor ran on to 14.5, 14.5 is kept; copying 10 back would set its time
            // axis back.
            working.SetPausePosition(std::max(working.GetPausePosition(), monitor->GetPausePosition()));
        }
        CopyMonitorSettings(working, *monitor);
    }
    m_current = -1;
    m_entries.clear();
    return true;
}

// Drops the working copies, so edits not yet confirmed never reach the drive's monitors. What took
// effect at once is not undone: the records saved by Select, the coefficient flag and the view's y
// axis mode.
void CMonitorSettingsLogic::OnCancel() {
    m_entries.clear();
    m_current = -1;
}
