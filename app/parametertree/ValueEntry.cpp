/*
 * Forwards typed text to the valuetext functions and turns an accepted number into the 16-bit raw
 * value.
 */
#include "ValueEntry.h"

#include "CParameter.h"
#include "TypedValueCheck.h"
#include "ValueText.h"

namespace valueentry {

CString NormalisedText(CString text) {
    text.Replace(L",", L".");
    return text;
}

std::optional<double> EnteredNumber(const CString& text) { return valuetext::ReadTypedNumber(text); }

std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text) {
    return valuetext::TypedRefusal(parameter, text);
}

WORD RawValue(double number, int resolution) {
    // Rounding comes before the mask, which keeps the low 16 bits: -1 at resolution 10 becomes -10
    // and so 0xFFF6.
    return static_cast<WORD>(valuetext::RoundToNearest(number * resolution) & 0xFFFF);
}

bool TakesText(CParameter& parameter) {
    const int type = parameter.GetType();
    return parameter.IsLargeDrive() || type == CParameter::kHexadecimalInput || type == CParameter::kTime ||
           type == CParameter::kTimeSignal;
}

} // namespace valueentry
