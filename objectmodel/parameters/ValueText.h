#pragma once
// Numbers as text: the two exported helpers that wizards and the program use to
// show and check values, and the readers the parameter model parses user and file
// text with. Everything here works in the C locale whatever the process locale is.
#include <optional>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

// The value with the given number of decimals ("%1.<decimals>lf"); when the text
// holds a point, trailing zeros and then a trailing point are removed.
PVNBO32_API CString dtoa(double value, int decimals);
// True when the text is not empty and holds only digits, "-", "+" and ".".
PVNBO32_API bool IsNumber(const CString& text);

namespace valuetext {

// A reference to another parameter: not empty, first and last character "#".
PVNBO32_API bool IsParameterReference(const CString& text);

// The leading floating-point number of a text (leading blanks, sign, digits,
// point, exponent), 0 when the text does not start with one.
PVNBO32_API double ToDouble(const CString& text);
// The leading decimal integer with an optional sign, 0 when there is none;
// saturates instead of overflowing.
PVNBO32_API long long ToInteger(const CString& text);

// A number the user typed, read whole and strictly, the same in every place a
// value is typed: blanks around it do not count; what is left must be an
// optional sign, digits with at most one decimal mark ("." or ",", as the
// program has always taken both) and at least one digit, and an optional
// exponent ("e" or "E", an optional sign, digits). Nothing else may stand in
// the text. Nothing comes back for an empty text, for any other text ("abc",
// "x5", "5x", "-", "1.2.3", "1,5.0", "0x10", "inf") and for a number no double
// holds ("1e999", "1e-999"): such a text stands for no value, never for 0.
PVNBO32_API std::optional<double> ReadTypedNumber(const CString& text);
// The same for a whole number: blanks around it, an optional sign and digits,
// within the range of long long.
PVNBO32_API std::optional<long long> ReadTypedInteger(const CString& text);

// What the user is told of a typed text that is no number: the text, the
// parameter as the message names it, and the range a number must lie in.
// Texts of the library: with the range, and for data that takes any number.
inline constexpr UINT kNotANumberInRange = 926;
inline constexpr UINT kNotANumber = 927;
struct TypedRange {
    bool bounded = false;   // false: the data takes any number
    double minimum = 0.0;
    double maximum = 0.0;
};
// An end of the range as the message shows it: C locale, no trailing zeros.
PVNBO32_API CString RangeEndText(double limit);
// The pattern filled in: REPLACEPARAM the name, REPLACETEXT the typed text,
// REPLACEMIN and REPLACEMAX the ends of the range. The wizards fill their own
// texts with it.
PVNBO32_API CString FillNotANumber(CString pattern, const CString& name, const CString& typed, const TypedRange& range);
// The library's refusal: kNotANumberInRange, or kNotANumber without a range.
PVNBO32_API CString NotANumberText(const CString& name, const CString& typed, const TypedRange& range);

// Double to integer without undefined behaviour: NaN gives 0, values beyond the
// 64-bit range saturate.
PVNBO32_API long long Truncate(double value);
PVNBO32_API long long RoundToNearest(double value);

// Number of decimals that a resolution divisor shows: 0 for 1, 1 for 10, 2 for 100...
PVNBO32_API int DecimalsOf(int resolution);

} // namespace valuetext
