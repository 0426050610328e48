#include "CMotorDataRules.h"

#include <cmath>

#include "ValueText.h"

double CMotorDataRules::CellNumber(CString text) {
    text.Replace(L',', L'.');
    return valuetext::ToDouble(text);
}

std::optional<CString> CMotorDataRules::EditedCellText(CString text, bool valueList, double minimum, double maximum) {
    text.Replace(L',', L'.');
    if (valueList) return text;
    const std::optional<double> number = valuetext::ReadTypedNumber(text);
    if (!number) return std::nullopt;
    const bool unlimited = minimum == 0.0 && maximum == 0.0;
    if (!unlimited && !(minimum <= *number && *number <= maximum)) return std::nullopt;
    return dtoa(*number, 2);
}

bool CMotorDataRules::IsMotorPowerPlausible(const Ratings& ratings) {
    return 1000.0 * ratings.shaftPower < std::sqrt(3.0) * ratings.voltage * ratings.current * ratings.cosPhi;
}

WORD CMotorDataRules::RawValue(const CString& text, int resolution) {
    return static_cast<WORD>(valuetext::RoundToNearest(CellNumber(text) * resolution));
}
