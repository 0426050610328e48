#pragma once
// Numbers as text: the two exported helpers that wizards and the program use to
// show and check values, the readers the parameter model parses user and file
// text with, and the one check of a typed value against its range with the
// words of its refusal. Everything here works in the C locale whatever the
// process locale is.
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
// The decimal mark of numbers in the library's messages: "." in English, "," in German.
inline constexpr UINT kDecimalMarkText = 929;
// What a typed number must lie in (both ends belong to it), in the units the
// field shows, and that unit.
struct TypedRange {
    bool bounded = false;   // false: the data takes any number
    double minimum = 0.0;
    double maximum = 0.0;
    CString unit;   // empty: none
};
// An end of the range as the message shows it: no trailing zeros, the decimal
// mark given ("0.2", in German "0,2").
PVNBO32_API CString RangeEndText(double limit, wchar_t decimalMark = L'.');
// The pattern filled in: REPLACEPARAM the name, REPLACETEXT the typed text,
// REPLACEMIN the lower end of the range and REPLACEMAX the upper one with the
// range's unit ("33 A"), both with the decimal mark given.
PVNBO32_API CString FillRangeText(CString pattern, const CString& name, const CString& typed, const TypedRange& range,
                                  wchar_t decimalMark);
// The library's refusal of a text that is no number: kNotANumberInRange, or
// kNotANumber without a range, in the library's language (see TypedValueCheck.h).
PVNBO32_API CString NotANumberText(const CString& name, const CString& typed, const TypedRange& range);

// The one check of a typed value against its limits, the same wherever a value
// is typed (a parameter's range: TypedValueCheck.h): the whole text read as
// ReadTypedNumber reads it, the number held against the range; a number
// outside it is refused, never fitted to the nearer end. A refusal gives what
// was typed and the range with its unit.

// Library texts of the refusals beside kNotANumberInRange and kNotANumber.
inline constexpr UINT kOutOfRangeText = 928;
inline constexpr UINT kNotSettableText = 917;

// What a typed text came to.
enum class TypedVerdict {
    Taken,         // a number within the range
    OwnReading,    // no number, for a parameter that reads such a text itself (a time, a hexadecimal value)
    NotANumber,    // not a number as ReadTypedNumber reads it ("abc", "x5", "-", "1e999")
    OutOfRange,    // a number outside the range
    NotSettable,   // a number for a parameter of a data type nobody can set
};

struct TypedCheck {
    TypedVerdict verdict = TypedVerdict::NotANumber;
    double number = 0.0;   // what the text stands for (Taken, OutOfRange, NotSettable)
    bool IsTaken() const { return verdict == TypedVerdict::Taken || verdict == TypedVerdict::OwnReading; }
};

// The text read whole and held against the range; an unbounded range takes any number.
PVNBO32_API TypedCheck CheckTyped(const CString& text, const TypedRange& range);
// A number the program made of what the user gave (a stepped reference), held against the range.
PVNBO32_API TypedCheck CheckNumber(double number, const TypedRange& range);

// The drive's reference in the units the control bar shows: its limits and unit;
// a register drive's raw reference also bounds it (16 bits, signed when the
// minimum is below 0, at the resolution). Limits of 0 and 0 (none known) bound
// nothing but the register.
PVNBO32_API TypedRange ReferenceRange(double minimum, double maximum, int resolution, const CString& unit,
                                      bool referenceAsText);

// The words of the refusals in the language of whoever shows them. The
// placeholders: REPLACEPARAM the field's name, REPLACETEXT what was typed,
// REPLACEMIN and REPLACEMAX the ends of the range, the upper one with the unit.
struct RefusalWords {
    CString notANumberInRange;
    CString notANumber;   // for a field that takes any number
    CString outOfRange;
    CString notSettable;
    wchar_t decimalMark = L'.';
};
// The language library's words: 926, 927, 928, 917 and the decimal mark 929.
PVNBO32_API RefusalWords LibraryRefusalWords();
// The decimal mark the text gives (its first character), "." for an empty one.
PVNBO32_API wchar_t DecimalMarkOf(const CString& text);

// The refusal of a check that did not take the text; empty for one that did.
PVNBO32_API CString RefusalText(const RefusalWords& words, const TypedCheck& check, const CString& name,
                                const CString& typed, const TypedRange& range);

// Double to integer without undefined behaviour: NaN gives 0, values beyond the
// 64-bit range saturate.
PVNBO32_API long long Truncate(double value);
PVNBO32_API long long RoundToNearest(double value);

// Number of decimals that a resolution divisor shows: 0 for 1, 1 for 10, 2 for 100...
PVNBO32_API int DecimalsOf(int resolution);

} // namespace valuetext
