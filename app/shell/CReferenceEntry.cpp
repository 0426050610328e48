#include "CReferenceEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "AppTexts.h"
#include "ValueText.h"

namespace {

constexpr UINT kNotANumberText = 14160;
constexpr int kWholeSpinStepMs[] = {2000, 3000, 4000};
constexpr int kSpinSteps[] = {1, 8, 16, 32};

bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// The integer part of a logarithm of the resolution; 0 for a resolution that has none.
int IntegerLog(int resolution, double (*log)(double)) {
    if (resolution <= 1) return 0;
    return static_cast<int>(log(static_cast<double>(resolution)));
}

CString Fixed(double value, int decimals) { return CString::FormatC(L"%.*f", decimals, value); }

} // namespace

void CReferenceEntry::SetReferenceLimits(double minimum, double maximum, int resolution, bool largeDrive) {
    m_minimum = minimum;
    m_maximum = maximum;
    m_resolution = resolution;
    m_largeDrive = largeDrive;
}

CReferenceEntry::SpinRange CReferenceEntry::GetSpinRange() const {
    const auto to16 = [](double value) {
        return static_cast<int>(static_cast<std::int16_t>(valuetext::Truncate(value)));
    };
    return {to16(m_minimum), to16(m_maximum)};
}

int CReferenceEntry::Decimals() const { return IntegerLog(m_resolution, [](double v) { return std::log10(v); }); }

int CReferenceEntry::TextLimit() const {
    const int decimals = IntegerLog(m_resolution, [](double v) { return std::log(v); });
    const int longest = std::max(dtoa(m_minimum, decimals).GetLength(), dtoa(m_maximum, decimals).GetLength());
    return longest + CString::FormatC(L"%d", m_resolution).GetLength() + 1;
}

CString CReferenceEntry::DisplayText(WORD raw) const {
    const double divisor = m_resolution == 0 ? 1.0 : static_cast<double>(m_resolution);
    const double value = m_minimum < 0.0 ? static_cast<double>(static_cast<std::int16_t>(raw)) : raw;
    return dtoa(value / divisor, 2);
}

bool CReferenceEntry::IsNumber(const CString& typed) {
    return valuetext::ReadTypedNumber(ReferenceText(typed)).has_value();
}

CString CReferenceEntry::NotANumberText(const CString& typed) const {
    CString text = AppTexts::LoadReplaced(kNotANumberText, L"REPLACEMIN", Fixed(m_minimum, Decimals()));
    text.Replace(L"REPLACEMAX", Fixed(m_maximum, Decimals()));
    // Last: what the user typed may hold a placeholder's name.
    text.Replace(L"REPLACETEXT", typed);
    return text;
}

std::optional<CReferenceEntry::Reading> CReferenceEntry::ReadReference(const CString& typed) const {
    const std::optional<double> number = valuetext::ReadTypedNumber(ReferenceText(typed));
    if (!number) return std::nullopt;
    Reading reading;
    double value = *number;
    if (value > m_maximum) {
        value = m_maximum;
        reading.shownText = Fixed(m_maximum, Decimals());
    } else if (value < m_minimum) {
        value = m_minimum;
        reading.shownText = Fixed(m_minimum, Decimals());
    }
    // Rounded as every value the program writes, and kept inside the register's
    // range before it is narrowed, so that no reference wraps to a far-off one.
    const long long scaled = valuetext::RoundToNearest(m_resolution * value);
    const long long low = m_minimum < 0.0 ? INT16_MIN : 0;
    const long long high = m_minimum < 0.0 ? INT16_MAX : UINT16_MAX;
    reading.raw = static_cast<WORD>(std::clamp(scaled, low, high));
    return reading;
}

CReferenceEntry::Edit CReferenceEntry::FilterInput(const CString& text, int caret) const {
    Edit edit{text, caret, false};
    if (caret <= 0 || caret > text.GetLength()) return edit;
    const wchar_t typed = text[caret - 1];
    bool keep = false;
    if (typed == L'-') {
        keep = caret == 1;
    } else if (IsDigit(typed) || typed == L',' || typed == kDecimalSeparator) {
        const int separator = text.ReverseFind(kDecimalSeparator);
        const CString fraction = separator < 0 ? text : text.Mid(separator + 1);
        keep = separator < 0 || fraction.GetLength() <= Decimals();
    }
    if (keep) return edit;
    edit.text.Delete(caret - 1);
    edit.caret = caret - 1;
    edit.removed = true;
    return edit;
}

CReferenceEntry::SpinStart CReferenceEntry::StartSpin(const CString& text) {
    SpinStart start;
    CString whole = text;
    if (const int point = text.Find(kDecimalSeparator); point >= 0) {
        whole = text.Left(point);
        start.cutText = whole;
    }
    const long long position = valuetext::ToInteger(whole);
    start.position = static_cast<int>(std::clamp<long long>(position, INT32_MIN, INT32_MAX));
    return start;
}

int CReferenceEntry::SpinStep(int heldMs) {
    int step = 0;
    while (step < 3 && heldMs >= kWholeSpinStepMs[step]) ++step;
    return kSpinSteps[step];
}

CString CReferenceEntry::ReferenceText(const CString& typed) {
    CString text = typed;
    text.Remove(L' ');
    text.Replace(L',', kDecimalSeparator);
    return text;
}
