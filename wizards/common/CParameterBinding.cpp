#include "CParameterBinding.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "CCommunicationFacade.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterWrite.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "IWizardPrompt.h"
#include "TypedValueCheck.h"
#include "ValueText.h"

namespace {
constexpr const wchar_t* kUnknownDataType = L"Unknown datatype!";
constexpr const wchar_t* kExcludedEntry = L"#excl#";
constexpr int kLimitDecimals = 2;
} // namespace

CParameterBinding::CParameterBinding(IWizardPrompt& prompt, const CWizardStringTable& texts, CString caption,
                                     Options options)
    : m_prompt(prompt), m_texts(texts), m_caption(std::move(caption)), m_options(options) {}

namespace {
// How grave a box's icon is: an error before a warning before the rest.
int Gravity(UINT icon) {
    switch (icon) {
    case pvn::MB_ICONERROR: return 3;
    case pvn::MB_ICONWARNING: return 2;
    case pvn::MB_ICONINFORMATION: return 1;
    default: return 0;
    }
}
constexpr UINT kBoxIconBits = 0xF0;
}   // namespace

void CParameterBinding::Show(const CString& text, UINT style) {
    if (m_reports == 0) {
        m_prompt.Show(text, m_caption, style, nullptr);
        return;
    }
    // One line for each thing told, its reason on the same line.
    CString line = text;
    line.Trim();
    while (line.Replace(L"\n\n", L"\n") > 0) {}
    line.Replace(L'\n', L' ');
    if (line.IsEmpty()) return;
    m_reportLines.push_back(line);
    if (Gravity(style & kBoxIconBits) > Gravity(m_reportIcon)) m_reportIcon = style & kBoxIconBits;
}

void CParameterBinding::EndReport() {
    if (--m_reports > 0 || m_reportLines.empty()) return;
    CString text;
    for (const CString& line : m_reportLines) text += (text.IsEmpty() ? CString() : CString(L"\n")) + line;
    const UINT icon = m_reportIcon;
    m_reportLines.clear();
    m_reportIcon = 0;
    m_prompt.Show(text, m_caption, pvn::MB_OK | icon, nullptr);
}

CParameter* CParameterBinding::FindParameter(CParameterGroup* group, const CString& number) {
    return CParameterGroup::FindParameterByRegister(group, number, CParameterGroup::Lookup::ParameterAlone);
}

CString CParameterBinding::MissingParameterLine(const CString& number) const {
    return L"- " + CWizardStringTable::Replace(m_texts.LoadString(kParameterNotFoundText), L"REPLACE", number) + L"\n";
}

void CParameterBinding::ShowMissingParameters(const CString& lines) {
    if (m_reports == 0) {
        Show(lines, pvn::MB_OK | pvn::MB_ICONWARNING);
        return;
    }
    // Each missing parameter is a line of the report.
    int start = 0;
    while (start < lines.GetLength()) {
        int end = lines.Find(L"\n- ", start);
        if (end < 0) end = lines.GetLength();
        Show(lines.Mid(start, end - start), pvn::MB_OK | pvn::MB_ICONWARNING);
        start = end + 1;
    }
}

// The parameter as the page's row names it: "9906 MOTOR NOM CURR".
CString CParameterBinding::ParameterTitle(CParameter& parameter) {
    return CString::FormatC(L"%u", static_cast<unsigned>(parameter.GetRegister())) + L" " + parameter.GetName();
}

// A list that shows no entry: the parameter named as the page's row names it.
void CParameterBinding::ShowInvalidValue(CParameter& parameter) {
    Show(CWizardStringTable::Replace(m_texts.LoadString(kInvalidValueText), L"REPLACE", ParameterTitle(parameter)),
         pvn::MB_OK | pvn::MB_ICONWARNING);
}

valuetext::RefusalWords CParameterBinding::RefusalWords() const {
    valuetext::RefusalWords words;
    words.notANumberInRange = m_texts.LoadString(kNotANumberInRangeText);
    words.notANumber = m_texts.LoadString(kNotANumberText);
    words.outOfRange = m_texts.LoadString(kOutOfRangeText);
    words.notSettable =
        m_options.unknownDataTypeText ? m_texts.LoadString(m_options.unknownDataTypeText) : CString(kUnknownDataType);
    words.decimalMark = valuetext::DecimalMarkOf(m_texts.LoadString(kDecimalMarkText));
    return words;
}

CParameter* CParameterBinding::FindBelowRoot(CParameterGroup* root, const CString& number) {
    CParameter* parameter = FindParameter(root, number);
    if (parameter || !m_groupListOwed || !root || GroupOfNumber(root, number)) return parameter;
    ReadOwedGroupList(root->GetTarget());
    return FindParameter(root, number);
}

CParameter* CParameterBinding::FindOrTellMissing(CParameterGroup* group, const CString& number) {
    CParameter* parameter = FindBelowRoot(group, number);
    if (!parameter)
        Show(CWizardStringTable::Replace(m_texts.LoadString(kParameterNotFoundText), L"REPLACE", number), pvn::MB_OK);
    return parameter;
}

BOOL CParameterBinding::ValidateParameterText(CParameter* parameter, CString& text) {
    if (!parameter) return FALSE;
    if (parameter->IsValueList()) return TRUE;
    // The object model's one check of a typed value: the whole text a number
    // within the parameter's range, never read as 0 nor fitted to a limit.
    const valuetext::TypedCheck check = valuetext::CheckTyped(*parameter, text);
    const bool refused = !check.IsTaken();
    if (refused)
        Show(
            valuetext::RefusalText(RefusalWords(), check, ParameterTitle(*parameter), text, parameter->GetTypedRange()),
            pvn::MB_OK | pvn::MB_ICONWARNING);
    const bool number =
        check.verdict != valuetext::TypedVerdict::NotANumber && check.verdict != valuetext::TypedVerdict::OwnReading;
    if (number) text.Replace(L',', L'.');
    return refused ? FALSE : TRUE;
}

BOOL CParameterBinding::CheckFieldText(CParameter* parameter, IWizardField* edit) {
    if (!parameter || !edit) return TRUE;
    CString text = edit->GetText();
    return ValidateParameterText(parameter, text);
}

template <class Setter>
BOOL CParameterBinding::SetAndDownload(CParameter& parameter, Setter set,
                                       const std::function<CString(const CParameterWrite&)>& ownFailure) {
    const DWORD old = parameter.GetDWValue();
    if (!set()) {
        ShowParameterError(&parameter);
        return FALSE;
    }
    const WORD reg = parameter.GetRegister();
    const auto held = m_held.find(reg);
    const bool heldAlready = held != m_held.end() && held->second == parameter.GetDWValue();
    const CParameterWrite write = CParameterWrite::Run(parameter, old);
    // A write whose answer was lost may still have changed the drive, so any
    // attempt of a structure-changing parameter has the structure read again,
    // unless the drive holds that value whatever came of it.
    if (parameter.IsChangingAffectsToOtherParameters() && !heldAlready) m_parameterStructureChanged = true;
    if (write.IsWritten() || write.GetOutcome() == CParameterWrite::Outcome::NotTaken)
        m_held[reg] = parameter.GetDWValue();
    else if (!heldAlready) m_held.erase(reg);
    if (!write.IsWritten()) {
        const CString own = ownFailure ? ownFailure(write) : CString();
        const CString& told = own.IsEmpty() ? write.GetFailure() : own;
        if (!told.IsEmpty()) Show(told, pvn::MB_OK | pvn::MB_ICONERROR);
        return FALSE;
    }
    m_previews.erase(reg);
    return TRUE;
}

BOOL CParameterBinding::SaveEditToParameter(CParameter* parameter, IWizardField* edit) {
    if (!parameter || !edit) return FALSE;
    CString text = edit->GetText();
    if (!ValidateParameterText(parameter, text)) return FALSE;
    return SetAndDownload(*parameter, [&] { return parameter->SetStringValue(text); });
}

BOOL CParameterBinding::SaveComboToParameter(CParameter* parameter, IWizardField* list) {
    if (!parameter || !list) return FALSE;
    const CString text = list->GetText();
    // A list showing no entry (its read failed) holds nothing the user chose.
    if (text.IsEmpty()) {
        ShowInvalidValue(*parameter);
        return FALSE;
    }
    return SetAndDownload(*parameter, [&] { return parameter->SetValue(text); });
}

BOOL CParameterBinding::UploadParameter(CParameter* parameter) {
    if (!parameter) return FALSE;
    bool read = false;
    if (const auto ahead = m_readAhead.find(parameter); ahead != m_readAhead.end()) {
        read = ahead->second;
        m_readAhead.erase(ahead);
    } else {
        read = parameter->DoUpload() != 0;
    }
    if (read) {
        m_previews.erase(parameter->GetRegister());
        m_held[parameter->GetRegister()] = parameter->GetDWValue();
        return TRUE;
    }
    m_held.erase(parameter->GetRegister());
    ShowParameterError(parameter);
    return FALSE;
}

CParameterGroup* CParameterBinding::GroupOfNumber(CParameterGroup* root, const CString& number) {
    if (!root || number.GetLength() < 3) return nullptr;
    const CString group = CString::FormatC(L"%d", static_cast<int>(valuetext::ToInteger(number) / 100));
    for (const auto& child : root->Children())
        if (auto* candidate = dynamic_cast<CParameterGroup*>(child.get()); candidate && candidate->GetIndex() == group)
            return candidate;
    return nullptr;
}

namespace {
// Whether looking the parameter up reads it alone from the drive: its group is
// a SAP group not read whole that does not hold it (CParameterGroup::ReadChildAlone).
bool IsReadAloneWhenFound(CParameterGroup* group, WORD reg) {
    return group && group->IsSAPDrive() && !group->IsLargeDrive() && !group->IsChildrenInitialized() &&
           !group->HoldsChildReadAlone(reg);
}
}   // namespace

namespace {
WORD RegisterOf(const CString& number) { return static_cast<WORD>(valuetext::ToInteger(number)); }
}   // namespace

std::map<WORD, WORD> CParameterBinding::ValuesOfParametersToReadAlone(CParameterGroup* root,
                                                                      const std::vector<CString>& numbers,
                                                                      const std::vector<CString>& valuesOnly) {
    std::vector<WORD> registers;
    for (const auto* list : {&numbers, &valuesOnly})
        for (const CString& number : *list) {
            const WORD reg = RegisterOf(number);
            if (IsReadAloneWhenFound(GroupOfNumber(root, number), reg) &&
                std::find(registers.begin(), registers.end(), reg) == registers.end())
                registers.push_back(reg);
        }
    std::map<WORD, WORD> values;
    if (registers.empty()) return values;
    // In ascending order, so that neighbours share a frame whatever the page's order.
    std::sort(registers.begin(), registers.end());
    std::vector<WORD> read, statuses;
    CCommunicationFacade::ReadRegisters(registers, read, statuses, static_cast<int>(registers.size()));
    for (std::size_t i = 0; i < registers.size(); ++i)
        if (statuses[i] == 0) values[registers[i]] = read[i];
    return values;
}

void CParameterBinding::ReadAhead(CParameterGroup* root, const std::vector<CString>& numbers) {
    ReadAhead(root, PageReads{numbers, {}, {}});
}

void CParameterBinding::ReadAhead(CParameterGroup* root, const PageReads& reads) {
    std::vector<CString> numbers = reads.rows;
    numbers.insert(numbers.end(), reads.withoutLists.begin(), reads.withoutLists.end());
    const auto withoutList = [&](const CParameter& parameter) {
        return std::any_of(reads.withoutLists.begin(), reads.withoutLists.end(),
                           [&](const CString& number) { return RegisterOf(number) == parameter.GetRegister(); });
    };
    std::vector<CParameter*> found;
    std::vector<CParameter*> block;
    std::set<const CParameterSet*> readNow;   // groups read from the drive here, values and all
    // The values of the parameters read alone come first, a frame for each run
    // of neighbouring registers, so that each one's walk asks for its
    // description and status word only. A register the drive did not give is
    // left to its walk, which tells whether the drive has the parameter. The
    // values the page's rules take ride in the same frames.
    const std::map<WORD, WORD> values = ValuesOfParametersToReadAlone(root, numbers, reads.valuesOnly);
    for (const CString& number : reads.valuesOnly)
        if (const auto value = values.find(RegisterOf(number)); value != values.end())
            m_valuesAhead[value->first] = value->second;
    for (const CString& number : numbers) {
        CParameterGroup* group = GroupOfNumber(root, number);
        const bool groupToRead = group && group->ReadsChildrenWhenUsed();
        const WORD reg = RegisterOf(number);
        const bool heldAlone = group && group->HoldsChildReadAlone(reg);
        const auto value = values.find(reg);
        CParameter* parameter = value != values.end() && IsReadAloneWhenFound(group, reg)
                                    ? group->ReadChildAlone(reg, value->second)
                                    : FindBelowRoot(root, number);
        if (groupToRead && !group->ReadsChildrenWhenUsed()) readNow.insert(group);
        // Read alone just now: its value came with its description.
        const bool readAloneNow = groupToRead && !heldAlone && group->HoldsChildReadAlone(reg);
        if (!parameter || m_readAhead.count(parameter)) continue;
        const bool listShown = !withoutList(*parameter);
        if (listShown) found.push_back(parameter);
        // In the order binding takes them: the list, then the value.
        if (listShown && parameter->IsValueList()) parameter->GetValueList();
        if ((readAloneNow || readNow.count(parameter->GetParent())) && !parameter->IsDriveDependent()) {
            m_readAhead[parameter] = true;   // read with its group, or alone, just now
        } else if (auto* parent = dynamic_cast<CParameterGroup*>(parameter->GetParent());
                   parent && parent->IsSAPDrive()) {
            m_readAhead[parameter] = false;
            block.push_back(parameter);
        } else {
            m_readAhead[parameter] = parameter->DoUpload() != 0;
        }
    }
    std::vector<DWORD> before;
    for (CParameter* parameter : block) before.push_back(parameter->GetDWValue());
    std::vector<WORD> statuses;
    CParameterGroup::UploadValues(block, statuses);
    for (std::size_t i = 0; i < block.size(); ++i) {
        CParameter* parameter = block[i];
        // A failed value is read alone, for its own failure text; a list whose
        // value changed and whose entries were not read reads them with it
        // (one shown as a list).
        const bool listToRead = parameter->IsValueList() && !parameter->IsValueListInitialized() &&
                                parameter->GetDWValue() != before[i] && !withoutList(*parameter);
        m_readAhead[parameter] = statuses[i] == 0 && !listToRead ? true : parameter->DoUpload() != 0;
    }
    // Then the limits, as binding shows them.
    for (CParameter* parameter : found) {
        parameter->GetStringValue();
        parameter->GetMinValue();
        parameter->GetMaxValue();
    }
}

std::optional<WORD> CParameterBinding::ValueAlone(WORD reg) {
    if (const auto ahead = m_valuesAhead.find(reg); ahead != m_valuesAhead.end()) {
        const WORD value = ahead->second;
        m_valuesAhead.erase(ahead);
        return value;
    }
    std::vector<WORD> read, statuses;
    CCommunicationFacade::ReadRegisters({reg}, read, statuses, 1);
    if (statuses.empty() || statuses[0] != 0 || read.empty()) return std::nullopt;
    return read[0];
}

void CParameterBinding::ShowParameterError(CParameter* parameter) {
    if (!parameter) return;
    const CString text = parameter->GetLastError(0);
    if (!text.IsEmpty()) Show(text, pvn::MB_OK | pvn::MB_ICONERROR);
}

namespace {
// The limits with the decimal mark of the plug-in's language, as its refusals
// write them ("0,2" beside a German box that says "0,2 bis 33 A").
CString LimitText(double limit, wchar_t decimalMark) {
    CString text = dtoa(limit, kLimitDecimals);
    if (decimalMark != L'.') text.Replace(L'.', decimalMark);
    return text;
}

// A number's value as its field shows it: with the decimal mark its limits and
// refusals use. A time, a hexadecimal value or a list entry is shown as the
// drive's text; the check of a typed value takes either mark.
CString ShownValue(CParameter& parameter, wchar_t decimalMark) {
    CString text = parameter.GetStringValue();
    if (decimalMark == L'.' || parameter.IsValueList()) return text;
    const valuetext::TypedVerdict verdict = valuetext::CheckTyped(parameter, text).verdict;
    if (verdict != valuetext::TypedVerdict::NotANumber && verdict != valuetext::TypedVerdict::OwnReading)
        text.Replace(L'.', decimalMark);
    return text;
}

void ShowUnitAndLimits(CParameter& parameter, wchar_t decimalMark, IWizardField* unit, IWizardField* minimum,
                       IWizardField* maximum) {
    if (unit) unit->SetText(parameter.GetUnit());
    if (minimum) minimum->SetText(LimitText(parameter.GetMinValue(), decimalMark));
    if (maximum) maximum->SetText(LimitText(parameter.GetMaxValue(), decimalMark));
}
} // namespace

BOOL CParameterBinding::BindEditToParameter(CParameterGroup* group, CParameter*& parameter, const CString& number,
                                            IWizardField* label, IWizardField* edit, CString& note,
                                            IWizardField* unit, IWizardField* minimum, IWizardField* maximum) {
    BOOL result = TRUE;
    parameter = FindBelowRoot(group, number);
    if (!parameter) {
        if (edit) edit->SetEnabled(false);
        note += MissingParameterLine(number);
        return result;
    }
    if (edit) edit->SetEnabled(true);
    if (label) label->SetText(number + L" " + parameter->GetName());
    if (!UploadParameter(parameter)) result = FALSE;
    const wchar_t decimalMark = RefusalWords().decimalMark;
    if (edit) edit->SetText(ShownValue(*parameter, decimalMark));
    ShowUnitAndLimits(*parameter, decimalMark, unit, minimum, maximum);
    return result;
}

BOOL CParameterBinding::BindComboToParameter(CParameterGroup* group, CParameter*& parameter, const CString& number,
                                             IWizardField* label, IWizardChoice* list, CString& note,
                                             IWizardField* unit, IWizardField* minimum, IWizardField* maximum) {
    parameter = FindBelowRoot(group, number);
    if (!parameter) {
        if (list) {
            list->ResetContent();
            list->SetEnabled(false);
        }
        note += MissingParameterLine(number);
        return TRUE;
    }
    if (list) {
        list->SetEnabled(true);
        list->ResetContent();
    }
    if (label) label->SetText(number + L" " + parameter->GetName());
    if (const std::unique_ptr<CStringArray> values = parameter->GetValueList(); values && list)
        for (const CString& entry : *values)
            if (entry != kExcludedEntry) list->AddString(entry);
    if (!UploadParameter(parameter)) {
        // Filling a list may have shown its first entry; nothing read, nothing shown.
        if (list) list->SelectNone();
        return FALSE;
    }
    if (list) list->SelectString(parameter->GetStringValue());
    ShowUnitAndLimits(*parameter, RefusalWords().decimalMark, unit, minimum, maximum);
    return TRUE;
}

BOOL CParameterBinding::WriteWordByRegister(CParameterGroup* group, const CString& number, WORD& value) {
    if (!group) return FALSE;
    CParameter* parameter = FindOrTellMissing(group, number);
    if (!parameter) return FALSE;
    return WriteOwnValue(*parameter, value, true);
}

BOOL CParameterBinding::WriteFixedValue(CParameter* parameter, WORD value) {
    if (!parameter) return FALSE;
    return WriteOwnValue(*parameter, value, false);
}

namespace {
// The entry a list shows for the raw value the parameter now holds. A list
// whose permitted values are still to be read takes it from the drive's texts,
// as its entries come: a value the page sets itself reads no list from the drive.
CString EntryOfValue(CParameter& parameter) {
    if (!parameter.ArePermittedValuesPending()) return parameter.GetStringValue();
    CTarget* target = parameter.GetTarget();
    CSAPDriveTexts* texts = target ? target->GetDriveTexts() : nullptr;
    if (!texts) return {};
    const WORD reg = parameter.GetRegister();
    const int format = parameter.GetSAPDisplayFormat() & 0x7F;
    const bool isSigned = format <= 9 && format % 2 == 1;
    const WORD raw = parameter.GetValue();
    const int value = isSigned ? static_cast<std::int16_t>(raw) : raw;
    CString text;
    return texts->GetTextForParameterValueListIndex(static_cast<BYTE>(reg / 100), static_cast<BYTE>(reg % 100), value,
                                                    text)
               ? text
               : CString();
}
}   // namespace

BOOL CParameterBinding::WriteOwnValue(CParameter& parameter, WORD value, bool checked) {
    CString shown;
    const auto set = [&] {
        if (!parameter.SetValue(value, checked)) return false;
        shown = CString::FormatC(L"%u", static_cast<unsigned>(value));
        // A list's value with its entry: "19 (PID1OUT)".
        if (parameter.IsValueList()) {
            const CString entry = EntryOfValue(parameter);
            if (!entry.IsEmpty() && entry != shown) shown += L" (" + entry + L")";
        }
        return true;
    };
    return SetAndDownload(parameter, set,
                          [&](const CParameterWrite& write) { return OwnValueFailure(parameter, shown, write); });
}

// The parameter named by group and index with its name ("11.06 REF2 SELECT"):
// the page shows no row of it.
CString CParameterBinding::OwnValueFailure(CParameter& parameter, const CString& shownValue,
                                           const CParameterWrite& write) const {
    const bool refused = write.GetOutcome() == CParameterWrite::Outcome::NotTaken;
    const CString form = m_texts.LoadString(refused ? kOwnValueNotTakenText : kOwnValueNotWrittenText);
    if (form.IsEmpty()) return {};
    const unsigned reg = parameter.GetRegister();
    const CString name = CString::FormatC(L"%u.%02u ", reg / 100, reg % 100) + parameter.GetName();
    const CString own = CWizardStringTable::Replace(CWizardStringTable::Replace(form, L"REPLACEPARAM", name),
                                                    L"REPLACEVALUE", shownValue);
    // The drive's reason follows on the same line, as the program gives it.
    CString reason = write.GetFailure();
    reason.Trim();
    reason.Replace(L'\n', L' ');
    return reason.IsEmpty() ? own : own + L" " + reason;
}

BOOL CParameterBinding::WriteStringByRegister(CParameterGroup* group, const CString& number, const CString& text) {
    if (!group) return FALSE;
    CParameter* parameter = FindOrTellMissing(group, number);
    if (!parameter) return FALSE;
    return SetAndDownload(*parameter, [&] { return parameter->SetStringValue(text); });
}

BOOL CParameterBinding::ReadWordByRegister(CParameterGroup* group, const CString& number, WORD& value) {
    if (!group) return FALSE;
    const WORD reg = RegisterOf(number);
    // The value alone: the parameter's description is read when something
    // shows or writes it.
    if (IsReadAloneWhenFound(GroupOfNumber(group, number), reg))
        if (const std::optional<WORD> read = ValueAlone(reg)) {
            value = *read;
            m_held[reg] = value;
            return TRUE;
        }
    return ReadWordToWrite(group, number, value);
}

BOOL CParameterBinding::ReadWordToWrite(CParameterGroup* group, const CString& number, WORD& value) {
    if (!group) return FALSE;
    const WORD reg = RegisterOf(number);
    CParameterGroup* own = GroupOfNumber(group, number);
    const bool readAloneNow = IsReadAloneWhenFound(own, reg);
    CParameter* parameter = FindOrTellMissing(group, number);
    if (!parameter) return FALSE;
    // Read alone just now, its value with it: that read stands for this one.
    if (readAloneNow && own->HoldsChildReadAlone(reg) && !parameter->IsDriveDependent())
        m_readAhead.try_emplace(parameter, true);
    if (!UploadParameter(parameter)) return FALSE;
    value = parameter->GetValue();
    return TRUE;
}

BOOL CParameterBinding::FindValueByRegister(CParameterGroup* root, const CString& number, WORD& value) {
    if (!root) return FALSE;
    const WORD reg = RegisterOf(number);
    if (IsReadAloneWhenFound(GroupOfNumber(root, number), reg))
        if (const std::optional<WORD> read = ValueAlone(reg)) {
            value = *read;
            m_held[reg] = value;
            return TRUE;
        }
    // Held by the tree, or no value for the register: the lookup tells whether the drive has it.
    const CParameter* parameter = FindBelowRoot(root, number);
    if (!parameter) return FALSE;
    value = parameter->GetValue();
    return TRUE;
}

BOOL CParameterBinding::ApplyComboToParameter(IWizardField* list, CParameter* parameter, int& value) {
    const CString text = list ? list->GetText() : CString();
    if (!parameter) return FALSE;
    const DWORD before = parameter->GetDWValue();
    if (!parameter->SetValue(text)) return FALSE;
    m_previews.try_emplace(parameter->GetRegister(), before);
    const WORD raw = parameter->GetValue();
    value = parameter->GetMinValue() < 0 ? static_cast<int>(static_cast<std::int16_t>(raw)) : static_cast<int>(raw);
    return TRUE;
}

void CParameterBinding::PutBackPreviews(CParameterGroup* root) {
    for (const auto& [reg, value] : m_previews)
        if (CParameter* parameter = FindParameter(root, CString::FormatC(L"%d", reg))) parameter->SetDWValue(value, false);
    m_previews.clear();
}

void CParameterBinding::RefreshIfStructureChanged(CTarget* drive) {
    if (!drive) return;
    // Groups are read again when a page next uses them: a step reads what its page shows.
    if (m_parameterStructureChanged) {
        CWaitCursor wait;
        if (!MarkReadAloneStale(drive)) {
            m_groupListOwed = false;
            drive->ReloadParameterStructureWhenUsed();
        }
    }
    m_parameterStructureChanged = false;
}

bool CParameterBinding::MarkReadAloneStale(CTarget* drive) {
    if (!drive->IsSAPDrive() || drive->IsLargeDrive()) return false;
    CParameterSet* set = nullptr;
    auto* root = drive->GetParameterSet(set) ? dynamic_cast<CParameterGroup*>(set) : nullptr;
    if (!root || !root->IsSAPDrive()) return false;
    std::vector<CParameterGroup*> groups;
    for (const auto& child : root->Children()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (!group) continue;
        if (group->IsChildrenInitialized()) return false;
        groups.push_back(group);
    }
    for (CParameterGroup* group : groups) group->MarkChildrenStale();
    m_groupListOwed = true;
    return true;
}

void CParameterBinding::ReadOwedGroupList(CTarget* drive) {
    if (!drive || !std::exchange(m_groupListOwed, false)) return;
    CWaitCursor wait;
    drive->ReloadParameterStructureWhenUsed();
}
