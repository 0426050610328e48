#pragma once
// What a typed value stands for, the same wherever the program takes a number
// for a parameter (the browser's in-place editor, the download differences
// dialog): the whole text is read as the object model reads typed numbers
// (valuetext::ReadTypedNumber: "," is the decimal point too, blanks around it
// do not count, anything else refuses the text), the object model's check
// holds it against the parameter's range (valuetext::CheckTyped), and the raw
// value is the nearest step of the parameter's resolution, as the object model
// converts text itself.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class CParameter;

namespace valueentry {

// The text with every "," made ".".
CString NormalisedText(CString text);
// The number the whole text stands for; none for a text that is no number.
std::optional<double> EnteredNumber(const CString& text);

// Why the typed text cannot be taken, as the message to show; none when it can:
// the object model's one check of a typed value (valuetext::TypedRefusal), which
// names the parameter and refuses a text that is no number and a number outside
// the parameter's range with that range, unless the parameter reads its text
// itself (TakesText: its own reading decides and tells).
std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text);

// The raw value of the number at the resolution: the nearest step (0.29 at
// resolution 100 is 29), its low 16 bits (a negative number in two's complement).
WORD RawValue(double number, int resolution);

// Whether the parameter takes its value from the text itself (large drives and
// the hexadecimal, time and time-signal types) instead of from a raw value.
bool TakesText(CParameter& parameter);

} // namespace valueentry
