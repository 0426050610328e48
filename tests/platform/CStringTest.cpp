/*
 * Checks the string class in three areas: conversion between wide text and the encodings CP1252,
 * UTF-16LE and UTF-8, formatting that must not follow the process locale, and the substring,
 * search and case functions at their limits. Conversions are tested as round trips and with broken
 * input, which must yield replacement characters. The locale test changes state of the whole
 * process and puts it back before it asserts.
 */
#include "CString.h"

#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>

TEST(CStringEncoding, Cp1252HighBytesRoundTrip) {
    std::string all;
    // Starting at 1 leaves out the zero byte, so byte b ends up at index b - 1, which is why the
    // lookups below subtract one.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const CString text = CString::FromCp1252(all);
    EXPECT_EQ(text.ToCp1252(), all);
    EXPECT_EQ(text.GetAt(0x80 - 1), L'\u20AC');  // euro sign
    EXPECT_EQ(text.GetAt(0x9F - 1), L'\u0178');  // Y with diaeresis
    EXPECT_EQ(text.GetAt(0x81 - 1), L'\u0081');  // undefined byte keeps its number
    EXPECT_EQ(text.GetAt(0xE4 - 1), L'\u00E4');  // a umlaut
}

TEST(CStringEncoding, Cp1252UnmappableBecomesReplacement) {
    EXPECT_EQ(CString(L"a\u4E2Db").ToCp1252(), "a?b");
}

TEST(CStringEncoding, Utf16SurrogatePairsRoundTrip) {
    const CString text(L"A\u00E4\u20AC\U0001F600z");
    const std::string bytes = text.ToUtf16LE();
    ASSERT_EQ(bytes.size(), 12u);  // the emoji takes two units
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits are 0x3D, giving the high surrogate
    // 0xD83D. Three units of two bytes come before it, so it starts at byte 6, low byte first.
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0x3D);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0xD8);
    EXPECT_EQ(CString::FromUtf16LE(bytes), text);
}

TEST(CStringEncoding, Utf16LoneSurrogateAndOddByte) {
    // The length is given because the bytes contain zeros. The literal is split so that the A is
    // not read as another hex digit of \xD8. The unpaired 0xD800 becomes U+FFFD, A survives, and
    // the single last byte is dropped.
    const std::string lone("\x00\xD8" "A\x00" "B", 5);
    EXPECT_EQ(CString::FromUtf16LE(lone), CString(L"\uFFFDA"));
}

TEST(CStringEncoding, Utf8RoundTripAndInvalidBytes) {
    const CString text(L"Gr\u00FC\u00DFe \u20AC \U0001F600");
    EXPECT_EQ(CString::FromUtf8(text.ToUtf8()), text);
    EXPECT_EQ(CString::FromUtf8("a\xC3"), CString(L"a\uFFFD"));       // cut short
    EXPECT_EQ(CString::FromUtf8("\xFF" "b"), CString(L"\uFFFDb"));     // never a lead byte
    // 0xE2 announces two more bytes, but 0x28 is not a continuation byte. It is kept as "(", and
    // the stray 0xA1 gets a replacement of its own.
    EXPECT_EQ(CString::FromUtf8("\xE2\x28\xA1"), CString(L"\uFFFD(\uFFFD"));
}

TEST(CStringFormat, NumbersUseTheCLocaleWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A copy is needed, since a later setlocale call may overwrite the text the pointer refers to.
    const std::string saved = previous ? previous : "C";
    // A comma-decimal locale; scripts/setup generates it.
    const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    char plain[16] = {};
    std::snprintf(plain, sizeof plain, "%.2f", 1.5);
    const CString formatted = CString::FormatC(L"%.2f|%d|%ls", 1.5, 42, L"x");
    // Restored before the assertions, because a failing ASSERT leaves the function at once and
    // later tests would run under the German locale.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(switched) << "the locale de_DE.UTF-8 is missing: install the Debian package locales and generate it "
                             "(scripts/setup does both)";
    ASSERT_STREQ(plain, "1,50") << "the process locale did not switch the decimal mark";
    EXPECT_EQ(formatted, CString(L"1.50|42|x"));
}

TEST(CStringFormat, LongOutputGrowsTheBuffer) {
    const std::wstring longText(5000, L'x');
    EXPECT_EQ(CString::FormatC(L"<%ls>", longText.c_str()).GetLength(), 5002);
}

TEST(CStringOps, SubstringsClampLikeTheClassLibrary) {
    const CString s(L"abcdef");
    EXPECT_EQ(s.Left(-1), CString());
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Right(2), CString(L"ef"));
    EXPECT_EQ(s.Mid(4), CString(L"ef"));
    EXPECT_EQ(s.Mid(10), CString());
    EXPECT_EQ(s.Mid(2, 100), CString(L"cdef"));
    // A negative start counts as 0 and the length stays 2, so the result is "ab" and not empty.
    EXPECT_EQ(s.Mid(-3, 2), CString(L"ab"));
    // The index equal to the length is allowed and gives the terminating zero.
    EXPECT_EQ(s.GetAt(6), L'\0');
}

TEST(CStringOps, SearchReplaceTrimCase) {
    CString s(L"  REPLACE and REPLACE1  ");
    EXPECT_EQ(s.Find(L"REPLACE"), 2);
    // The search starts at index 3, inside the first match at 2, so the next hit is the one at 14.
    EXPECT_EQ(s.Find(L"REPLACE", 3), 14);
    EXPECT_EQ(s.Find(L'x'), -1);
    EXPECT_EQ(s.Find(L'E', 999), -1);
    s.Trim();
    EXPECT_EQ(s.Replace(L"REPLACE", L"R"), 2);
    EXPECT_EQ(s, CString(L"R and R1"));
    EXPECT_EQ(CString(L"aaa").Replace(L"a", L"aa"), 3);  // replacement text is not searched again
    EXPECT_EQ(CString(L"\u00C4bc").CompareNoCase(L"\u00E4BC"), 0);
    EXPECT_LT(CString(L"ab").CompareNoCase(L"ABC"), 0);
    EXPECT_EQ(CString(L"x\u00E4").MakeUpper(), CString(L"X\u00C4"));
}
