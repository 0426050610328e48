/*
 * Checks the functions that turn numbers into text and text back into numbers. Two kinds of reader
 * are compared: the lenient ones take the number at the front of a text and fall back to 0, while
 * the typed readers give an empty optional unless the whole text is a number. The writing side is
 * held against printf output with its trailing zeros removed. The tests share no state, and most
 * walk a table in which each row is a case of its own.
 */
#include "ValueText.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

TEST(ValueText, DtoaDropsTrailingZerosAndPoint) {
    struct Case {
        double value;
        int decimals;
        const wchar_t* text;
    } cases[] = {
        {2.5, 2, L"2.5"},   {3.0, 2, L"3"},        {100.0, 0, L"100"}, {-0.04, 1, L"-0"},
        {1.5, 1, L"1.5"},   {0.001, 3, L"0.001"},  {-12.25, 2, L"-12.25"}, {1234.5678, 2, L"1234.57"},
        {0.0, 3, L"0"},     {65535.0, 0, L"65535"},
    };
    // The value and the decimals go into the message because a failing row has no other label. In
    // the table -0.04 with one decimal prints as "-0.0" and is cut to "-0": the sign survives the
    // trimming.
    for (const Case& c : cases) EXPECT_EQ(dtoa(c.value, c.decimals), CString(c.text)) << c.value << " " << c.decimals;
}

// The digits are printf's in the C locale, ties and values beyond the
// double's precision included (the text once was made by printf).
TEST(ValueText, DtoaWritesPrintfDigits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.125 with two decimals is an exact tie, as the double holds it without error; 2.675 only
    // looks like one. At 60 decimals the digits go on far past the 17 that identify a double.
    for (double value : {0.0, -0.0, 0.125, 0.375, 2.5, 0.005, 0.015, 1.005, 2.675, -3.14159, 99.999, 1e-7, 1234567.891,
                         -32768.0, 0.29, 1e21, 1.7976931348623157e308, -4.9e-324, nan, -nan,
                         std::numeric_limits<double>::infinity()})
        for (int decimals : {0, 1, 2, 3, 6, 17, 60}) {
            CString printed = CString::FormatC(L"%1.*f", decimals, value);
            // Zeros may go only behind a decimal point. Without this check 100 printed with no
            // decimals would shrink to "1". Texts for infinity and nan have no point either and
            // stay as printed.
            if (printed.Find(L'.') >= 0) {
                printed.TrimRight(L"0");
                printed.TrimRight(L".");
            }
            EXPECT_EQ(printed, dtoa(value, decimals)) << value << " " << decimals;
        }
}

// This looks at the characters, not at the form, so "+-." and "1.2.3" pass although neither is a
// number. A true answer does not mean the text can be converted.
TEST(ValueText, IsNumberAcceptsOnlyDigitsSignsAndPoints) {
    EXPECT_FALSE(IsNumber(L""));
    EXPECT_TRUE(IsNumber(L"+-."));
    EXPECT_TRUE(IsNumber(L"-12.5"));
    EXPECT_TRUE(IsNumber(L"1.2.3"));
    EXPECT_FALSE(IsNumber(L"1e5"));
    EXPECT_FALSE(IsNumber(L"1,5"));
    EXPECT_FALSE(IsNumber(L" 1"));
}

TEST(ValueText, LeadingNumbersAsTheCLibraryReadsThem) {
    EXPECT_DOUBLE_EQ(valuetext::ToDouble(L"  -1.25xyz"), -1.25);
    EXPECT_DOUBLE_EQ(valuetext::ToDouble(L"+.5"), 0.5);
    EXPECT_DOUBLE_EQ(valuetext::ToDouble(L"2e3"), 2000.0);
    EXPECT_DOUBLE_EQ(valuetext::ToDouble(L"2e"), 2.0);
    EXPECT_DOUBLE_EQ(valuetext::ToDouble(L"abc"), 0.0);
    // Unlike strtod, which reads this word as a NaN, the function gives 0, while an overflowing
    // number still becomes infinity.
    EXPECT_DOUBLE_EQ(valuetext::ToDouble(L"nan"), 0.0);
    EXPECT_TRUE(std::isinf(valuetext::ToDouble(L"1e999")));
    EXPECT_EQ(valuetext::ToInteger(L" -42abc"), -42);
    EXPECT_EQ(valuetext::ToInteger(L"x1"), 0);
    // A number too large for 64 bits stops at the largest value and does not wrap around.
    EXPECT_EQ(valuetext::ToInteger(L"99999999999999999999999"), INT64_MAX);
    // Converting a NaN to an integer is undefined in C++, so the function has to catch it before
    // the cast.
    EXPECT_EQ(valuetext::Truncate(std::nan("")), 0);
    // Cutting off the fraction would give 114 here; the negative twin shows that rounding works
    // the same way on both sides of zero.
    EXPECT_EQ(valuetext::RoundToNearest(114.99999999999999), 115);
    EXPECT_EQ(valuetext::RoundToNearest(-114.99999999999999), -115);
}

// A typed number is read whole: what is no number stands for none, never for 0.
TEST(ValueText, TypedNumbersAreReadWholeOrNotAtAll) {
    struct Case {
        const wchar_t* text;
        std::optional<double> number;
    } cases[] = {
        {L"abc", std::nullopt},
        {L"x5", std::nullopt},
        {L"-", std::nullopt},
        {L"", std::nullopt},
        {L"   ", std::nullopt},
        {L"1e999", std::nullopt},
        {L"-1e999", std::nullopt},
        {L"1e-999", std::nullopt},
        {L"5x", std::nullopt},
        {L"1.2.3", std::nullopt},
        {L"1,5.0", std::nullopt},
        {L"0x10", std::nullopt},
        {L"inf", std::nullopt},
        {L"nan", std::nullopt},
        {L"2e", std::nullopt},
        {L".", std::nullopt},
        {L"+-1", std::nullopt},
        {L"1 2", std::nullopt},
        {L"\u0661", std::nullopt},   // an Arabic-Indic one
        {L"12,5", 12.5},
        {L" 7 ", 7.0},
        {L"\t-3.25\t", -3.25},
        {L"+.5", 0.5},
        {L"5.", 5.0},
        {L"2E3", 2000.0},
        {L"-1.5e-2", -0.015},
        {L"007", 7.0},
        {L"1e308", 1e308},
    };
    // The optionals are compared exactly, so -1.5e-2 must give the same double as the literal
    // -0.015. A comma may stand for the point, as in "12,5", but not beside one, as in "1,5.0".
    for (const Case& c : cases) EXPECT_EQ(valuetext::ReadTypedNumber(c.text), c.number) << CString(c.text).ToUtf8();

    struct WholeCase {
        const wchar_t* text;
        std::optional<long long> number;
    } whole[] = {
        {L" 42 ", 42},
        {L"-7", -7},
        {L"+3", 3},
        {L"9223372036854775807", INT64_MAX},
        {L"9223372036854775808", std::nullopt},
        {L"4.0", std::nullopt},
        {L"", std::nullopt},
        {L"-", std::nullopt},
        {L"12abc", std::nullopt},
    };
    // Whole numbers are refused when out of range, not clamped: 9223372036854775807 is read, one
    // more gives none. "4.0" is refused too, although its value is whole.
    for (const WholeCase& c : whole)
        EXPECT_EQ(valuetext::ReadTypedInteger(c.text), c.number) << CString(c.text).ToUtf8();
}

TEST(ValueText, ParameterReferencesBeginAndEndWithHash) {
    EXPECT_TRUE(valuetext::IsParameterReference(L"#p101#"));
    // A single hash is both the first and the last character, so it counts as a reference with
    // nothing in between.
    EXPECT_TRUE(valuetext::IsParameterReference(L"#"));
    EXPECT_FALSE(valuetext::IsParameterReference(L"#p101"));
    EXPECT_FALSE(valuetext::IsParameterReference(L""));
}
