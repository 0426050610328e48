/*
 * Turns reference text into a number and checks numbers against a range, storing an error on
 * refusal.
 */
#include "ReferenceNumber.h"

#include <charconv>
#include <cmath>
#include <string>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"

namespace referencenumber {

bool Read(const CString& text, double& value) {
    CString trimmed = text;
    trimmed.Trim();
    std::string ascii;
    // A character outside ASCII becomes '?', which no number contains, so the text is refused.
    for (wchar_t ch : trimmed.str()) ascii += ch < 0x80 ? static_cast<char>(ch) : '?';
    const char* end = ascii.data() + ascii.size();
    // from_chars accepts no leading plus, so +5 is read from the 5.
    const char* begin = ascii.data() + (!ascii.empty() && ascii[0] == '+' ? 1 : 0);
    const auto [stop, failed] = std::from_chars(begin, end, value);
    // For 12abc the parse stops early: the answer is false, though value already holds 12.
    if (!ascii.empty() && failed == std::errc() && stop == end && std::isfinite(value)) return true;
    CErrorStorage::AddError(CLibraryFrame::LoadText(kNotANumber) + text);
    return false;
}

bool WithinLimits(double value, const valuetext::TypedRange& range, UINT textId) {
    if (valuetext::CheckNumber(value, range).IsTaken()) return true;
    // The same mark goes to the value's text and to the range's.
    const wchar_t mark = valuetext::DecimalMarkOf(CLibraryFrame::LoadText(valuetext::kDecimalMarkText));
    CErrorStorage::AddError(valuetext::FillRangeText(CLibraryFrame::LoadText(textId), CString(),
                                                     valuetext::RangeEndText(value, mark), range, mark));
    return false;
}

} // namespace referencenumber
