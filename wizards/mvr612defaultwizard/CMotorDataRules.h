#pragma once
// The motor data page's rules on texts and numbers, apart from any window: what
// an edited value cell becomes, whether the motor's rating values are plausible,
// and the raw value a cell's text is written as.
#include <optional>

#include "CString.h"
#include "ValueText.h"
#include "WinTypes.h"

class CMotorDataRules {
public:
    // The rating values the power check uses, as the value cells show them.
    struct Ratings {
        double voltage = 0.0;        // V
        double current = 0.0;        // A
        double shaftPower = 0.0;     // kW
        double cosPhi = 0.0;
    };

    // The number a cell's text starts with ("," taken as "."), 0 when none.
    static double CellNumber(CString text);
    // The cell text an edit gives, "," taken as ".": a value-list parameter's text
    // as it stands; otherwise the number the whole text stands for, when the
    // object model's check of a typed value takes it within the range
    // (valuetext::CheckTyped), with at most two decimals. Nothing when the text
    // is no number or the number lies outside the range.
    static std::optional<CString> EditedCellText(CString text, bool valueList, const valuetext::TypedRange& range);
    // True when the shaft power lies below the electrical input power,
    // sqrt(3) x U x I x cos phi (watts, the shaft power in kilowatts); equal is not.
    static bool IsMotorPowerPlausible(const Ratings& ratings);
    // The raw 16-bit value a numeric cell's text is written as: its number times
    // the resolution, rounded to the nearest whole value as everywhere else in
    // the program (1.15 at resolution 100 is 115).
    static WORD RawValue(const CString& text, int resolution);
};
