#include "CNumberText.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <string>
#include <vector>

#include <QLocale>

namespace pvn::kolmar {

CString FormatG(double value, int precision, wchar_t decimalPoint) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    std::wstring text;
    if (error == std::errc()) {
        for (const char* c = buffer; c != end; ++c) text += *c == '.' ? decimalPoint : static_cast<wchar_t>(*c);
    }
    return CString(text);
}

namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The length of the number at the start of the text (0 when there is none) and
// its ASCII form with a point as decimal separator.
std::size_t ScanNumber(const std::wstring& text, std::size_t start, wchar_t decimalPoint, std::string& ascii) {
    std::size_t at = start;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        if (text[at] == L'-') ascii += '-';
        ++at;
    }
    std::size_t digits = 0;
    while (at < text.size() && IsDigit(text[at])) ascii += static_cast<char>(text[at++]), ++digits;
    if (at < text.size() && text[at] == decimalPoint) {
        std::size_t fraction = 0;
        std::string part = ".";
        std::size_t next = at + 1;
        while (next < text.size() && IsDigit(text[next])) part += static_cast<char>(text[next++]), ++fraction;
        if (digits + fraction > 0) {
            ascii += part;
            digits += fraction;
            at = next;
        }
    }
    if (digits == 0) return 0;
    if (at < text.size() && (text[at] == L'e' || text[at] == L'E')) {
        std::size_t next = at + 1;
        std::string exponent = "e";
        if (next < text.size() && (text[next] == L'+' || text[next] == L'-')) exponent += static_cast<char>(text[next++]);
        std::size_t exponentDigits = 0;
        while (next < text.size() && IsDigit(text[next])) exponent += static_cast<char>(text[next++]), ++exponentDigits;
        if (exponentDigits > 0) {
            ascii += exponent;
            at = next;
        }
    }
    return at - start;
}
} // namespace

float ParseNumber(const CString& text, wchar_t decimalPoint) {
    const std::wstring& chars = text.str();
    std::size_t start = 0;
    while (start < chars.size() && (chars[start] == L' ' || chars[start] == L'\t')) ++start;
    std::string ascii;
    if (ScanNumber(chars, start, decimalPoint, ascii) == 0) return kNotANumber;
    double value = 0.0;
    const char* first = ascii.c_str();
    const auto [end, error] = std::from_chars(first, first + ascii.size(), value);
    if (error != std::errc() || end == first) return kNotANumber;
    return static_cast<float>(value);
}

CString FormatMessage(const CString& pattern, std::initializer_list<MessageArgument> arguments, wchar_t decimalPoint) {
    const std::wstring& text = pattern.str();
    const std::vector<MessageArgument> values(arguments);
    std::size_t next = 0;
    std::wstring result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != L'%') {
            result += text[at];
            continue;
        }
        if (at + 1 < text.size() && text[at + 1] == L'%') {
            result += L'%';
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        const bool zeroPad = end < text.size() && text[end] == L'0';
        if (zeroPad) ++end;
        int width = 0;
        while (end < text.size() && IsDigit(text[end])) width = width * 10 + (text[end++] - L'0');
        const wchar_t kind = end < text.size() ? text[end] : L'\0';
        if ((kind != L'i' && kind != L'd' && kind != L'g' && kind != L's') || next >= values.size()) {
            result += text[at];
            continue;
        }
        const MessageArgument& value = values[next++];
        std::wstring field;
        if (kind == L'g') {
            const double number = std::holds_alternative<double>(value) ? std::get<double>(value)
                                  : std::holds_alternative<int>(value) ? std::get<int>(value) : 0.0;
            field = FormatG(number, 6, decimalPoint).str();
        } else if (kind == L's') {
            field = std::holds_alternative<CString>(value) ? std::get<CString>(value).str() : std::wstring();
        } else {
            const long number = std::holds_alternative<int>(value)      ? std::get<int>(value)
                                : std::holds_alternative<double>(value) ? static_cast<long>(std::get<double>(value))
                                                                        : 0;
            field = std::to_wstring(std::labs(number));
            if (number < 0) field.insert(0, 1, L'-');
        }
        const wchar_t fill = zeroPad && kind != L's' ? L'0' : L' ';
        if (static_cast<int>(field.size()) < width) {
            const std::size_t pad = static_cast<std::size_t>(width) - field.size();
            const std::size_t where = fill == L'0' && !field.empty() && field[0] == L'-' ? 1 : 0;
            field.insert(where, pad, fill);
        }
        result += field;
        at = end;
    }
    return CString(result);
}

wchar_t UserDecimalPoint() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? L'.' : static_cast<wchar_t>(point.at(0).unicode());
}

} // namespace pvn::kolmar
