#include "CParameterBinding.h"

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterWrite.h"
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

void CParameterBinding::Show(const CString& text, UINT style) { m_prompt.Show(text, m_caption, style, nullptr); }

CParameter* CParameterBinding::FindParameter(CParameterGroup* group, const CString& number) {
    if (!group) return nullptr;
    return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(group, number));
}

CString CParameterBinding::MissingParameterLine(const CString& number) const {
    return L"- " + CWizardStringTable::Replace(m_texts.LoadString(kParameterNotFoundText), L"REPLACE", number) + L"\n";
}

void CParameterBinding::ShowMissingParameters(const CString& lines) { Show(lines, pvn::MB_OK | pvn::MB_ICONWARNING); }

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

CParameter* CParameterBinding::FindOrTellMissing(CParameterGroup* group, const CString& number) {
    CParameter* parameter = FindParameter(group, number);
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
BOOL CParameterBinding::SetAndDownload(CParameter& parameter, Setter set) {
    const DWORD old = parameter.GetDWValue();
    if (!set()) {
        ShowParameterError(&parameter);
        return FALSE;
    }
    const CParameterWrite write = CParameterWrite::Run(parameter, old);
    // A write whose answer was lost may still have changed the drive, so any
    // attempt of a structure-changing parameter has the structure read again.
    if (parameter.IsChangingAffectsToOtherParameters()) m_parameterStructureChanged = true;
    if (!write.IsWritten()) {
        if (!write.GetFailure().IsEmpty()) Show(write.GetFailure(), pvn::MB_OK | pvn::MB_ICONERROR);
        return FALSE;
    }
    m_previews.erase(parameter.GetRegister());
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
        return TRUE;
    }
    ShowParameterError(parameter);
    return FALSE;
}

void CParameterBinding::ReadAhead(CParameterGroup* root, const std::vector<CString>& numbers) {
    for (const CString& number : numbers) {
        CParameter* parameter = FindParameter(root, number);
        if (!parameter || m_readAhead.count(parameter)) continue;
        // In the order binding takes them: the list, the value, the limits.
        if (parameter->IsValueList()) parameter->GetValueList();
        m_readAhead[parameter] = parameter->DoUpload() != 0;
        parameter->GetStringValue();
        parameter->GetMinValue();
        parameter->GetMaxValue();
    }
}

void CParameterBinding::ShowParameterError(CParameter* parameter) {
    if (!parameter) return;
    const CString text = parameter->GetLastError(0);
    if (!text.IsEmpty()) Show(text, pvn::MB_OK | pvn::MB_ICONERROR);
}

namespace {
void ShowUnitAndLimits(CParameter& parameter, IWizardField* unit, IWizardField* minimum, IWizardField* maximum) {
    if (unit) unit->SetText(parameter.GetUnit());
    if (minimum) minimum->SetText(dtoa(parameter.GetMinValue(), kLimitDecimals));
    if (maximum) maximum->SetText(dtoa(parameter.GetMaxValue(), kLimitDecimals));
}
} // namespace

BOOL CParameterBinding::BindEditToParameter(CParameterGroup* group, CParameter*& parameter, const CString& number,
                                            IWizardField* label, IWizardField* edit, CString& note,
                                            IWizardField* unit, IWizardField* minimum, IWizardField* maximum) {
    BOOL result = TRUE;
    parameter = FindParameter(group, number);
    if (!parameter) {
        if (edit) edit->SetEnabled(false);
        note += MissingParameterLine(number);
        return result;
    }
    if (edit) edit->SetEnabled(true);
    if (label) label->SetText(number + L" " + parameter->GetName());
    if (!UploadParameter(parameter)) result = FALSE;
    if (edit) edit->SetText(parameter->GetStringValue());
    ShowUnitAndLimits(*parameter, unit, minimum, maximum);
    return result;
}

BOOL CParameterBinding::BindComboToParameter(CParameterGroup* group, CParameter*& parameter, const CString& number,
                                             IWizardField* label, IWizardChoice* list, CString& note,
                                             IWizardField* unit, IWizardField* minimum, IWizardField* maximum) {
    parameter = FindParameter(group, number);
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
    ShowUnitAndLimits(*parameter, unit, minimum, maximum);
    return TRUE;
}

BOOL CParameterBinding::WriteWordByRegister(CParameterGroup* group, const CString& number, WORD& value) {
    if (!group) return FALSE;
    CParameter* parameter = FindOrTellMissing(group, number);
    if (!parameter) return FALSE;
    return SetAndDownload(*parameter, [&] { return parameter->SetValue(value, true); });
}

BOOL CParameterBinding::WriteFixedValue(CParameter* parameter, WORD value) {
    if (!parameter) return FALSE;
    return SetAndDownload(*parameter, [&] { return parameter->SetValue(value, false); });
}

BOOL CParameterBinding::WriteStringByRegister(CParameterGroup* group, const CString& number, const CString& text) {
    if (!group) return FALSE;
    CParameter* parameter = FindOrTellMissing(group, number);
    if (!parameter) return FALSE;
    return SetAndDownload(*parameter, [&] { return parameter->SetStringValue(text); });
}

BOOL CParameterBinding::ReadWordByRegister(CParameterGroup* group, const CString& number, WORD& value) {
    if (!group) return FALSE;
    CParameter* parameter = FindOrTellMissing(group, number);
    if (!parameter) return FALSE;
    if (!UploadParameter(parameter)) return FALSE;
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
        drive->ReloadParameterStructureWhenUsed();
    }
    m_parameterStructureChanged = false;
}
