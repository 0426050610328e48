#pragma once
// Numbers as text: the two exported helpers that wizards and the program use to
// show and check values, and the readers the parameter model parses user and file
// text with. Everything here works in the C locale whatever the process locale is.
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

// Double to integer without undefined behaviour: NaN gives 0, values beyond the
// 64-bit range saturate.
PVNBO32_API long long Truncate(double value);
PVNBO32_API long long RoundToNearest(double value);

// Number of decimals that a resolution divisor shows: 0 for 1, 1 for 10, 2 for 100...
PVNBO32_API int DecimalsOf(int resolution);

} // namespace valuetext
