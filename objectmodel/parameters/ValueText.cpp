#include "ValueText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <cmath>
#include <cwctype>
#include <limits>
#include <string>
#include <string_view>

CString dtoa(double value, int decimals) {
    // std::to_chars writes the digits printf does in the C locale (both round
    // exactly) without the format machinery: lists of thousands of values make
    // one of these per value and two per limit.
    if (decimals >= 0 && decimals <= 60) {
        char buffer[400];
        const std::to_chars_result result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        if (result.ec == std::errc()) {
            std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
            if (digits.find('.') != std::string_view::npos) {
                while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
                while (!digits.empty() && digits.back() == '.') digits.remove_suffix(1);
            }
            return CString(std::wstring(digits.begin(), digits.end()));
        }
    }
    CString text = CString::FormatC(L"%1.*f", decimals, value);
    if (text.Find(L'.') >= 0) {
        text.TrimRight(L"0");
        text.TrimRight(L".");
    }
    return text;
}

bool IsNumber(const CString& text) {
    if (text.IsEmpty()) return false;
    for (wchar_t ch : text.str()) {
        if (!(ch >= L'0' && ch <= L'9') && ch != L'-' && ch != L'+' && ch != L'.') return false;
    }
    return true;
}

namespace valuetext {
namespace {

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
    if (digits == 0) return {};
    if (pos < text.size() && (text[pos] == L'e' || text[pos] == L'E')) {
        std::size_t exp = pos + 1;
        std::string expText = "e";
        if (exp < text.size() && (text[exp] == L'+' || text[exp] == L'-')) expText += static_cast<char>(text[exp++]);
        if (exp < text.size() && IsDigit(text[exp])) {
            while (exp < text.size() && IsDigit(text[exp])) expText += static_cast<char>(text[exp++]);
            out += expText;
        }
    }
    return out;
}

} // namespace

bool IsParameterReference(const CString& text) {
    return !text.IsEmpty() && text.GetAt(0) == L'#' && text.GetAt(text.GetLength() - 1) == L'#';
}

double ToDouble(const CString& text) {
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
        if (value > (limit - digit) / 10) return negative ? std::numeric_limits<long long>::min() : limit;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

long long Truncate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double top = 9.2e18;
    if (value >= top) return static_cast<long long>(top);
    if (value <= -top) return -static_cast<long long>(top);
    return static_cast<long long>(value);
}

long long RoundToNearest(double value) { return Truncate(std::round(value)); }

int DecimalsOf(int resolution) {
    int decimals = 0;
    for (long long r = resolution; r >= 10; r /= 10) ++decimals;
    return decimals;
}

} // namespace valuetext
