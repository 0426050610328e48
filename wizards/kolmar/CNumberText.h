#pragma once
// Numbers in the pages' fields and messages, written and read with the user's
// decimal separator but without touching the process locale: a value is shown
// as printf's "%.6g" would show it, and a typed text is read whole.
#include <initializer_list>
#include <variant>

#include "CString.h"

namespace pvn::kolmar {

// What a field holds when its text is no number: the largest float.
inline constexpr float kNotANumber = 3.4028235e38f;

// printf "%.<precision>g" with the decimal separator given.
CString FormatG(double value, int precision, wchar_t decimalPoint);
// The number the whole text stands for, read as every typed value is
// (valuetext::ReadTypedNumber: blanks around it aside, "." and "," as decimal
// marks beside the user's own); kNotANumber for a text that is no number
// ("x5", "5x", "-") or a number no float holds.
float ParseNumber(const CString& text, wchar_t decimalPoint);

// A message of the plug-in's table with its printf fields (%i, %d with flags and
// width such as %02i, %g, %s) filled from the arguments in order; %g with the
// decimal separator given. A field without an argument stays as written.
using MessageArgument = std::variant<int, double, CString>;
CString FormatMessage(const CString& pattern, std::initializer_list<MessageArgument> arguments, wchar_t decimalPoint);

// The user's decimal separator (from the system locale).
wchar_t UserDecimalPoint();

} // namespace pvn::kolmar
