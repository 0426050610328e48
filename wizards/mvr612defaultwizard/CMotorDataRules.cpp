/*
 * Turns cell texts into numbers, checked texts and raw values, and compares the motor's ratings,
 * without keeping any state.
 */
#include "CMotorDataRules.h"

#include <cmath>

#include "ValueText.h"

double CMotorDataRules::CellNumber(CString text) {
    text.Replace(L',', L'.');
    return valuetext::ToDouble(text);
}

std::optional<CString> CMotorDataRules::EditedCellText(CString text, bool valueList,
                                                       const valuetext::TypedRange& range) {
    text.Replace(L',', L'.');
    if (valueList) return text;
    const valuetext::TypedCheck check = valuetext::CheckTyped(text, range);
    if (check.verdict != valuetext::TypedVerdict::Taken) return std::nullopt;
    return dtoa(check.number, 2);
}

bool CMotorDataRules::IsMotorPowerPlausible(const Ratings& ratings) {
    // With 400 V, 10 A and cos phi 0.8 the input is about 5543 W: 5.5 kW passes, 5.6 kW fails. A
    // rating of 0 on the right side fails any shaft power from 0 up.
    return 1000.0 * ratings.shaftPower < std::sqrt(3.0) * ratings.voltage * ratings.current * ratings.cosPhi;
}

WORD CMotorDataRules::RawValue(const CString& text, int resolution) {
    return static_cast<WORD>(valuetext::RoundToNearest(CellNumber(text) * resolution));
}
