#include "CParameterBinding.h"

#include <cmath>
#include <limits>
#include <optional>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterWrite.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "IWizardPrompt.h"
#include "RegisterRange.h"
#include "ValueText.h"

namespace {
constexpr const wchar_t* kUnknownDataType = L"Unknown datatype!";
constexpr const wchar_t* kExcludedEntry = L"#excl#";
constexpr int kLimitDecimals = 2;

// The value as a whole number, fraction dropped towards zero; a value no int can
// hold reads as the smallest int, as the processor's conversion gives it.
int Truncated(double value) {
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

struct DataTypeRange {
    int dataType;
    double low;
    double high;
    UINT textId;
};
constexpr DataTypeRange kRanges[] = {
    {1, 0, 255, CParameterBinding::kInvalidUnsigned8Text},
    {2, -32768, 32767, CParameterBinding::kInvalidSigned16Text},
    {8, 0, 65535, CParameterBinding::kInvalidUnsigned16Text},
};
constexpr int kAnyValueDataType = 4;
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

void CParameterBinding::ShowRejection(UINT textId, CParameter& parameter, double value) {
    CString text = m_texts.LoadString(textId);
    text = CWizardStringTable::Replace(text, L"REPLACE_VALUE", CString::FormatC(L"%d", Truncated(value)));
    text = CWizardStringTable::Replace(text, L"REPLACE_PARAM", ParameterTitle(parameter));
    Show(text, pvn::MB_OK | pvn::MB_ICONWARNING);
}

// The parameter named with its limits, as the page shows them: "9906 MOTOR NOM
// CURR (0.20 ... 33.00 A)"; a value list, or a parameter without limits of its
// own, names none.
void CParameterBinding::ShowInvalidValue(CParameter& parameter) {
    CString named = ParameterTitle(parameter);
    if (!parameter.IsValueList() && (parameter.GetMinValue() != 0 || parameter.GetMaxValue() != 0)) {
        CString limits =
            dtoa(parameter.GetMinValue(), kLimitDecimals) + L" ... " + dtoa(parameter.GetMaxValue(), kLimitDecimals);
        if (const CString unit = parameter.GetUnit(); !unit.IsEmpty()) limits += L" " + unit;
        named += L" (" + limits + L")";
    }
    Show(CWizardStringTable::Replace(m_texts.LoadString(kInvalidValueText), L"REPLACE", named),
         pvn::MB_OK | pvn::MB_ICONWARNING);
}

void CParameterBinding::ShowNotANumber(CParameter& parameter, const CString& text) {
    const valuetext::TypedRange range = parameter.GetTypedRange();
    const UINT id = range.bounded ? kNotANumberInRangeText : kNotANumberText;
    Show(valuetext::FillNotANumber(m_texts.LoadString(id), parameter.GetShownName(), text, range),
         pvn::MB_OK | pvn::MB_ICONWARNING);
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
    const double minimum = parameter->GetMinValue();
    const double maximum = parameter->GetMaxValue();
    // The whole text must be a number: one that is none is refused, never read as 0.
    const std::optional<double> number = valuetext::ReadTypedNumber(text);
    if (!number) {
        ShowNotANumber(*parameter, text);
        return FALSE;
    }
    text.Replace(L',', L'.');
    const double value = *number;
    // A value within range may still not fit the register its raw value goes to.
    const auto fitsRegister = [&] {
        if (valuetext::FitsRegister(*parameter, value)) return TRUE;
        ShowInvalidValue(*parameter);
        return FALSE;
    };
    if (minimum <= value && value <= maximum) return fitsRegister();
    if (minimum != 0 || maximum != 0) {
        ShowInvalidValue(*parameter);
        return FALSE;
    }
    // No limits of its own: the data type's range holds.
    const int dataType = parameter->GetDataType();
    if (dataType == kAnyValueDataType) return fitsRegister();
    for (const DataTypeRange& range : kRanges) {
        if (range.dataType != dataType) continue;
        if (range.low <= value && value <= range.high) return fitsRegister();
        ShowRejection(range.textId, *parameter, value);
        return FALSE;
    }
    Show(m_options.unknownDataTypeText ? m_texts.LoadString(m_options.unknownDataTypeText) : CString(kUnknownDataType),
         pvn::MB_OK | pvn::MB_ICONWARNING);
    return FALSE;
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
