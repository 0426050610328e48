#include "ValueText.h"

#include "CLibraryFrame.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <string>
#include <string_view>

CString dtoa(double value, int decimals) {
    // std::to_chars writes the digits printf does in the C locale (both round
    // exactly) without the format machinery: lists of thousands of values make
    // one of these per value and two per limit.
    if (decimals >= 0 && decimals <= 60) {
        // The longest result fits: 309 digits before the point, a sign, the point and 60 decimals
        // make 371 characters.
        char buffer[400];
        const std::to_chars_result result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        if (result.ec == std::errc()) {
            std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
            // Zeros go only behind a point: 100 with 0 decimals stays "100", while "2.50" becomes
            // "2.5" and "3.00" becomes "3".
            if (digits.find('.') != std::string_view::npos) {
                while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
                while (!digits.empty() && digits.back() == '.') digits.remove_suffix(1);
            }
            return CString(std::wstring(digits.begin(), digits.end()));
        }
    }
    // Reached for a count of decimals outside 0 to 60. A negative one counts as none given, so
    // printf's default of six applies.
    CString text = CString::FormatC(L"%1.*f", decimals, value);
    if (text.Find(L'.') >= 0) {
        text.TrimRight(L"0");
        text.TrimRight(L".");
    }
    return text;
}

// Looks at the characters, not at their order: "-" and "1.2.3" pass here though ReadTypedNumber
// refuses them.
bool IsNumber(const CString& text) {
    if (text.IsEmpty()) return false;
    for (wchar_t ch : text.str()) {
        if (!(ch >= L'0' && ch <= L'9') && ch != L'-' && ch != L'+' && ch != L'.') return false;
    }
    return true;
}

namespace valuetext {
namespace {

// ASCII digits only, so the readers can narrow what passes to char without loss.
bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// Skips leading blanks; returns the position of the first other character.
std::size_t SkipBlanks(const std::wstring& text) {
    std::size_t pos = 0;
    while (pos < text.size() && std::iswspace(static_cast<wint_t>(text[pos]))) ++pos;
    return pos;
}

// Copies the leading number (sign, digits, point, exponent) into plain ASCII for
// std::from_chars; empty when the text does not start with a digit or a point
// followed by a digit.
std::string LeadingFloatText(const std::wstring& text) {
    std::size_t pos = SkipBlanks(text);
    std::string out;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        if (text[pos] == L'-') out += '-';
        ++pos;
    }
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) { out += static_cast<char>(text[pos++]); ++digits; }
    if (pos < text.size() && text[pos] == L'.') {
        out += '.';
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) { out += static_cast<char>(text[pos++]); ++digits; }
    }
    // Digits on both sides of the point count together: "5." and ".5" are numbers, "-" and "." are
    // not.
    if (digits == 0) return {};
    if (pos < text.size() && (text[pos] == L'e' || text[pos] == L'E')) {
        std::size_t exp = pos + 1;
        // The exponent is held aside until a digit proves it. "5e-3x" gives "5e-3", but "5em"
        // gives "5" because the "e" belongs to what follows the number.
        std::string expText = "e";
        if (exp < text.size() && (text[exp] == L'+' || text[exp] == L'-')) expText += static_cast<char>(text[exp++]);
        if (exp < text.size() && IsDigit(text[exp])) {
            while (exp < text.size() && IsDigit(text[exp])) expText += static_cast<char>(text[exp++]);
            out += expText;
        }
    }
    return out;
}

// The text without the blanks around it.
std::wstring_view Trimmed(const std::wstring& text) {
    // The view points into the caller's string, which must outlive it.
    std::wstring_view view(text);
    while (!view.empty() && std::iswspace(static_cast<wint_t>(view.front()))) view.remove_prefix(1);
    while (!view.empty() && std::iswspace(static_cast<wint_t>(view.back()))) view.remove_suffix(1);
    return view;
}

// Appends a run of digits to out; their count.
std::size_t CopyDigits(std::wstring_view text, std::size_t& pos, std::string& out) {
    // Stops at the first other character and leaves pos there. A count of 0 tells the caller that
    // a required number is absent.
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) out += static_cast<char>(text[pos++]);
    return pos - start;
}

// Appends a leading sign to out as "-" or nothing; moves pos past it.
void CopySign(std::wstring_view text, std::size_t& pos, std::string& out) {
    if (pos >= text.size() || (text[pos] != L'+' && text[pos] != L'-')) return;
    // A plus is dropped because std::from_chars accepts a leading minus but no leading plus.
    if (text[pos] == L'-') out += '-';
    ++pos;
}

} // namespace

// Checks the form while copying the text into ascii, then converts the copy. " -1,50e+2 " becomes
// "-1.50e+2" and reads as -150.
std::optional<double> ReadTypedNumber(const CString& text) {
    const std::wstring_view typed = Trimmed(text.str());
    std::string ascii;
    std::size_t pos = 0;
    CopySign(typed, pos, ascii);
    std::size_t digits = CopyDigits(typed, pos, ascii);
    // One mark is taken at most. In "1.2.3" pos stops at the second point, and the check for the
    // end of the text refuses it.
    if (pos < typed.size() && (typed[pos] == L'.' || typed[pos] == L',')) {
        ascii += '.';
        ++pos;
        digits += CopyDigits(typed, pos, ascii);
    }
    if (digits == 0) return std::nullopt;
    if (pos < typed.size() && (typed[pos] == L'e' || typed[pos] == L'E')) {
        ascii += 'e';
        ++pos;
        if (pos < typed.size() && (typed[pos] == L'+' || typed[pos] == L'-')) ascii += static_cast<char>(typed[pos++]);
        // Stricter than LeadingFloatText: an "e" without digits makes the whole text no number.
        if (CopyDigits(typed, pos, ascii) == 0) return std::nullopt;
    }
    if (pos != typed.size()) return std::nullopt;
    double value = 0.0;
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value);
    // std::from_chars reports an error both for "1e999" and for "1e-999", so neither turns into
    // infinity or 0.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> ReadTypedInteger(const CString& text) {
    const std::wstring_view typed = Trimmed(text.str());
    std::string ascii;
    std::size_t pos = 0;
    CopySign(typed, pos, ascii);
    // The order matters: CopyDigits moves pos, and only then can pos be compared with the end.
    if (CopyDigits(typed, pos, ascii) == 0 || pos != typed.size()) return std::nullopt;
    long long value = 0;
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value);
    // 9223372036854775808 is one too large and gives nothing; the same digits with a minus still
    // fit.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

namespace {
// Enough decimals for any limit a drive gives; dtoa drops the trailing zeros.
constexpr int kRangeDecimals = 6;
}   // namespace

CString RangeEndText(double limit, wchar_t decimalMark) {
    CString text = dtoa(limit, kRangeDecimals);
    // A tiny negative limit such as -0.0000001 is rounded to "-0.000000" and trimmed to "-0", so
    // the sign is removed after dtoa.
    if (text == L"-0") text = L"0";
    if (decimalMark != L'.') text.Replace(L'.', decimalMark);
    return text;
}

// Does not look at range.bounded: for a range without limits the caller must pick a pattern
// without REPLACEMIN and REPLACEMAX, or they are filled with the stored numbers.
CString FillRangeText(CString pattern, const CString& name, const CString& typed, const TypedRange& range,
                      wchar_t decimalMark) {
    CString maximum = RangeEndText(range.maximum, decimalMark);
    CString unit = range.unit;
    unit.Trim();
    // The test follows the trimming, so a unit of blanks adds no space behind the number.
    if (!unit.IsEmpty()) maximum += L" " + unit;
    pattern = CLibraryFrame::ReplaceAll(pattern, L"REPLACEPARAM", name);
    pattern = CLibraryFrame::ReplaceAll(pattern, L"REPLACEMIN", RangeEndText(range.minimum, decimalMark));
    pattern = CLibraryFrame::ReplaceAll(pattern, L"REPLACEMAX", maximum);
    // Last: what the user typed may hold a placeholder's name.
    return CLibraryFrame::ReplaceAll(pattern, L"REPLACETEXT", typed);
}

CString NotANumberText(const CString& name, const CString& typed, const TypedRange& range) {
    const CString mark = CLibraryFrame::LoadText(kDecimalMarkText);
    return FillRangeText(CLibraryFrame::LoadText(range.bounded ? kNotANumberInRange : kNotANumber), name, typed, range,
                         mark.IsEmpty() ? L'.' : mark[0]);
}

TypedCheck CheckNumber(double number, const TypedRange& range) {
    // NaN fails both comparisons and is out of any bounded range, but an unbounded one takes it.
    // CheckTyped never passes NaN, since ReadTypedNumber gives finite numbers only.
    const bool within = !range.bounded || (range.minimum <= number && number <= range.maximum);
    return {within ? TypedVerdict::Taken : TypedVerdict::OutOfRange, number};
}

TypedCheck CheckTyped(const CString& text, const TypedRange& range) {
    const std::optional<double> number = ReadTypedNumber(text);
    if (!number) return {TypedVerdict::NotANumber, 0.0};
    return CheckNumber(*number, range);
}

TypedRange ReferenceRange(double minimum, double maximum, int resolution, const CString& unit, bool referenceAsText) {
    TypedRange range;
    range.unit = unit;
    range.unit.Trim();
    const bool limits = minimum != 0.0 || maximum != 0.0;
    if (limits) {
        range.bounded = true;
        range.minimum = minimum;
        range.maximum = maximum;
    }
    // Without a positive resolution there is no register scale to divide by, so only the given
    // limits count.
    if (referenceAsText || resolution <= 0) return range;
    // The raw reference is one register of 16 bits: signed when the reference
    // goes below 0, as the control bar shows it.
    const bool isSigned = limits && minimum < 0.0;
    const double lowest = (isSigned ? -32768.0 : 0.0) / resolution;
    const double highest = (isSigned ? 32767.0 : 65535.0) / resolution;
    // The narrower end wins. Limits of -50 and 50 at resolution 1000 meet a register span of
    // -32.768 to 32.767 and shrink to it; at resolution 100 the span is wider and they stay.
    range.minimum = range.bounded ? std::max(range.minimum, lowest) : lowest;
    range.maximum = range.bounded ? std::min(range.maximum, highest) : highest;
    // Set last, because the two lines before read it to learn whether limits were given.
    range.bounded = true;
    return range;
}

wchar_t DecimalMarkOf(const CString& text) { return text.IsEmpty() ? L'.' : text[0]; }

// Loads all the words at once, so that RefusalText needs no library access and also works with
// words from another source.
RefusalWords LibraryRefusalWords() {
    RefusalWords words;
    words.notANumberInRange = CLibraryFrame::LoadText(kNotANumberInRange);
    words.notANumber = CLibraryFrame::LoadText(kNotANumber);
    words.outOfRange = CLibraryFrame::LoadText(kOutOfRangeText);
    words.notSettable = CLibraryFrame::LoadText(kNotSettableText);
    words.decimalMark = DecimalMarkOf(CLibraryFrame::LoadText(kDecimalMarkText));
    return words;
}

CString RefusalText(const RefusalWords& words, const TypedCheck& check, const CString& name, const CString& typed,
                    const TypedRange& range) {
    CString pattern;
    switch (check.verdict) {
    case TypedVerdict::Taken:
    // Both verdicts count as taken in IsTaken, so there is nothing to refuse.
    case TypedVerdict::OwnReading: return CString();
    case TypedVerdict::NotANumber: pattern = range.bounded ? words.notANumberInRange : words.notANumber; break;
    case TypedVerdict::OutOfRange: pattern = words.outOfRange; break;
    case TypedVerdict::NotSettable: pattern = words.notSettable; break;
    }
    return FillRangeText(pattern, name, typed, range, words.decimalMark);
}

bool IsParameterReference(const CString& text) {
    // A lone "#" passes too, being its own first and last character.
    return !text.IsEmpty() && text.GetAt(0) == L'#' && text.GetAt(text.GetLength() - 1) == L'#';
}

double ToDouble(const CString& text) {
    // Hexadecimal and "inf" never reach strtod_l, which would read them: "0x10" arrives as "0" and
    // "inf" as an empty text.
    const std::string number = LeadingFloatText(text.str());
    if (number.empty()) return 0.0;
    // The C library's reader in the C locale: overflow gives infinity, underflow zero.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(number.c_str(), nullptr, cLocale);
}

long long ToInteger(const CString& text) {
    const std::wstring& s = text.str();
    std::size_t pos = SkipBlanks(s);
    bool negative = false;
    if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-')) negative = s[pos++] == L'-';
    constexpr long long limit = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
        const int digit = s[pos] - L'0';
        // Tests before multiplying, so value never overflows. After 922337203685477580 a digit 7
        // still fits and gives the maximum; a digit 8 saturates, which with a minus is exactly the
        // minimum.
        if (value > (limit - digit) / 10) return negative ? std::numeric_limits<long long>::min() : limit;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

long long Truncate(double value) {
    // NaN would pass both comparisons below, and casting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    // Lies a little inside the 64-bit limit of about 9.223e18, so results stay within plus and
    // minus 9.2e18.
    constexpr double top = 9.2e18;
    if (value >= top) return static_cast<long long>(top);
    if (value <= -top) return -static_cast<long long>(top);
    return static_cast<long long>(value);
}

// std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
long long RoundToNearest(double value) { return Truncate(std::round(value)); }

int DecimalsOf(int resolution) {
    int decimals = 0;
    // Counts the digits after the first: 1000 gives 3, 50 gives 1, and 0 or a negative resolution
    // gives 0.
    for (long long r = resolution; r >= 10; r /= 10) ++decimals;
    return decimals;
}

} // namespace valuetext
