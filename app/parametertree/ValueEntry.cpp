#include "ValueEntry.h"

#include "AppTexts.h"
#include "CParameter.h"
#include "RegisterRange.h"
#include "ValueText.h"

namespace valueentry {

CString NormalisedText(CString text) {
    text.Replace(L",", L".");
    return text;
}

std::optional<double> EnteredNumber(const CString& text) { return valuetext::ReadTypedNumber(text); }

namespace {
std::optional<CString> TooBig(UINT id, double number) {
    return AppTexts::LoadReplaced(id, L"REPLACE", CString::FormatC(L"%d", static_cast<int>(valuetext::Truncate(number))));
}

std::optional<CString> LimitRefusal(CParameter& parameter, double number) {
    const double minimum = parameter.GetMinValue();
    const double maximum = parameter.GetMaxValue();
    const bool noLimits = minimum == 0.0 && maximum == 0.0;
    const int dataType = parameter.GetDataType();
    if (dataType != CParameter::kPointer && parameter.GetType() != CParameter::kHexadecimalInput && !noLimits &&
        (number < minimum || number > maximum))
        return AppTexts::Load(kInvalidValue);
    if (!noLimits || parameter.IsLargeDrive()) return std::nullopt;
    switch (dataType) {
    case 1:
        if (number < 0 || number > 255) return TooBig(kTooBigUnsigned8, number);
        return std::nullopt;
    case CParameter::kSigned16:
        if (number < -32768 || number > 32767) return TooBig(kTooBigSigned16, number);
        return std::nullopt;
    case CParameter::kVString: return std::nullopt;
    case CParameter::kUnsigned16:
        if (number < 0 || number > 65535) return TooBig(kTooBigUnsigned16, number);
        return std::nullopt;
    default: return AppTexts::Load(kUnknownDataType);
    }
}
} // namespace

std::optional<CString> RefusalOf(CParameter& parameter, double number) {
    if (std::optional<CString> refusal = LimitRefusal(parameter, number)) return refusal;
    if (!valuetext::FitsRegister(parameter, number)) return AppTexts::Load(kInvalidValue);
    return std::nullopt;
}

std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text) {
    const std::optional<double> number = EnteredNumber(text);
    if (number) return RefusalOf(parameter, *number);
    if (TakesText(parameter)) return std::nullopt;
    return valuetext::NotANumberText(parameter.GetShownName(), text, parameter.GetTypedRange());
}

WORD RawValue(double number, int resolution) {
    return static_cast<WORD>(valuetext::RoundToNearest(number * resolution) & 0xFFFF);
}

bool TakesText(CParameter& parameter) {
    const int type = parameter.GetType();
    return parameter.IsLargeDrive() || type == CParameter::kHexadecimalInput || type == CParameter::kTime ||
           type == CParameter::kTimeSignal;
}

} // namespace valueentry
