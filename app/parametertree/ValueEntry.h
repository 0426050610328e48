#pragma once
// What a typed value stands for, the same wherever the program takes a number
// for a parameter (the browser's in-place editor, the download differences
// dialog): the whole text is read as the object model reads typed numbers
// (valuetext::ReadTypedNumber: "," is the decimal point too, blanks around it
// do not count, anything else refuses the text), the limits and the data type
// bound it, and the raw value is the nearest step of the parameter's
// resolution, as the object model converts text itself.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class CParameter;

namespace valueentry {

// Refusal texts.
constexpr UINT kInvalidValue = 157;
constexpr UINT kUnknownDataType = 215;
constexpr UINT kTooBigUnsigned8 = 216;
constexpr UINT kTooBigSigned16 = 217;
constexpr UINT kTooBigUnsigned16 = 218;

// The text with every "," made ".".
CString NormalisedText(CString text);
// The number the whole text stands for; none for a text that is no number.
std::optional<double> EnteredNumber(const CString& text);

// Why the typed text cannot be taken, as the message to show; none when it can.
// A text that is no number is refused with the message that names the
// parameter and the range a number must lie in (valuetext::NotANumberText),
// unless the parameter reads its text itself (TakesText: its own reading
// decides and tells); a number goes through RefusalOf.
std::optional<CString> TypedRefusal(CParameter& parameter, const CString& text);

// Why the number cannot be taken, as the message to show; none when it can.
// Outside the limits (unless both are 0, the data type is 120 or the type 6):
// text 157. With both limits 0 on a drive that is not large, the data type
// bounds it: 1 to 8 bits unsigned, 2 signed 16 bits, 8 unsigned 16 bits, 4
// anything; another data type cannot be set (215). REPLACE in 216 to 218 is the
// number's whole part. A number whose raw value does not fit the parameter's
// register (a register drive's 16 bits) is refused with text 157 too.
std::optional<CString> RefusalOf(CParameter& parameter, double number);

// The raw value of the number at the resolution: the nearest step (0.29 at
// resolution 100 is 29), its low 16 bits (a negative number in two's complement).
WORD RawValue(double number, int resolution);

// Whether the parameter takes its value from the text itself (large drives and
// the hexadecimal, time and time-signal types) instead of from a raw value.
bool TakesText(CParameter& parameter);

} // namespace valueentry
