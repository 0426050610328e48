/*
 * Converts between numbers and the text of fields and messages. The functions keep no state: the
 * decimal separator is an argument, which UserDecimalPoint can supply. FormatMessage fills its %g
 * fields through FormatG, so numbers look the same in messages and in fields.
 */
#include "CNumberText.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QLocale>

#include "ValueText.h"

namespace pvn::kolmar {

CString FormatG(double value, int precision, wchar_t decimalPoint) {
    char buffer[64];
    // std::to_chars writes "." in any locale, so the separator is swapped in below: 0.5 with a
    // comma gives "0,5", and 1234567 at precision 6 gives "1,23457e+06". If the buffer were too
    // small, the result would be empty.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    std::wstring text;
    if (error == std::errc()) {
        for (const char* c = buffer; c != end; ++c) text += *c == '.' ? decimalPoint : static_cast<wchar_t>(*c);
    }
    return CString(text);
}

namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
} // namespace

float ParseNumber(const CString& text, wchar_t decimalPoint) {
    // Read as every typed value is (valuetext::ReadTypedNumber): the whole text,
    // "." and "," as decimal marks beside the user's own.
    CString typed = text;
    if (decimalPoint != L'.' && decimalPoint != L',') typed.Replace(decimalPoint, L'.');
    const std::optional<double> number = valuetext::ReadTypedNumber(typed);
    // The comparison is negated so that NaN, which compares false, is turned away along with
    // numbers too large for a float, such as 1e39.
    if (!number || !(std::fabs(*number) <= std::numeric_limits<float>::max())) return kNotANumber;
    return static_cast<float>(*number);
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
        // For an unknown field or one without an argument, only the "%" is copied here. The loop
        // then copies the rest as plain text, and no argument is used up.
        if ((kind != L'i' && kind != L'd' && kind != L'g' && kind != L's') || next >= values.size()) {
            result += text[at];
            continue;
        }
        const MessageArgument& value = values[next++];
        std::wstring field;
        if (kind == L'g') {
            // An argument of another type is converted where possible: an int serves %g, and a
            // double loses its fraction for %i. Text given for a number counts as 0, and a number
            // given for %s yields an empty field.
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
            // Zeros go between the sign and the digits: -42 in "%05i" is three characters long,
            // gets two zeros at position 1 and becomes "-0042". Spaces go in front.
            const std::size_t where = fill == L'0' && !field.empty() && field[0] == L'-' ? 1 : 0;
            field.insert(where, pad, fill);
        }
        result += field;
        // Stops on the kind letter; the loop's own increment steps past it.
        at = end;
    }
    return CString(result);
}

wchar_t UserDecimalPoint() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? L'.' : static_cast<wchar_t>(point.at(0).unicode());
}

} // namespace pvn::kolmar
