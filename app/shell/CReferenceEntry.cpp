/*
 * Converts between the drive's raw 16-bit reference and the text in the edit, and decides whether
 * a typed text may be sent. SetReferenceLimits supplies the state the conversions read; until it
 * is called the limits are 0 to 0 and the resolution is 1. Check, RefusalText and ReadReference
 * share one Range and one cleaned text, so a message cannot disagree with the verdict.
 */
#include "CReferenceEntry.h"

#include <algorithm>
#include <cstdint>

#include "AppTexts.h"
#include "ValueText.h"

namespace {

// The refusals of a typed reference: no number (with the limits, or without for
// a drive that gives none) and outside the limits.
constexpr UINT kNotANumberText = 14160;
constexpr UINT kOutOfLimitsText = 14161;
constexpr UINT kNotANumberWithoutLimitsText = 14162;
// Each time reached moves one entry on in kSpinSteps, which therefore needs one entry more than
// this table.
constexpr int kWholeSpinStepMs[] = {2000, 3000, 4000};
constexpr int kSpinSteps[] = {1, 8, 16, 32};

} // namespace

void CReferenceEntry::SetReferenceLimits(double minimum, double maximum, int resolution, bool largeDrive,
                                         const CString& unit, bool textReference) {
    m_minimum = minimum;
    m_maximum = maximum;
    m_resolution = resolution;
    m_largeDrive = largeDrive;
    m_unit = unit;
    // Either flag selects the text reference in Range, while IsLargeDrive still reports the first
    // alone.
    m_textReference = largeDrive || textReference;
}

CReferenceEntry::SpinRange CReferenceEntry::GetSpinRange() const {
    const auto to16 = [](double value) {
        return static_cast<int>(static_cast<std::int16_t>(valuetext::Truncate(value)));
    };
    return {to16(m_minimum), to16(m_maximum)};
}

CString CReferenceEntry::DisplayText(WORD raw) const {
    // A resolution of 0 counts as 1, which keeps the division defined.
    const double divisor = m_resolution == 0 ? 1.0 : static_cast<double>(m_resolution);
    // With a minimum below 0, raw 0xFF9C reads as -100, which is -10 at resolution 10; otherwise
    // it reads as 65436.
    const double value = m_minimum < 0.0 ? static_cast<double>(static_cast<std::int16_t>(raw)) : raw;
    return dtoa(value / divisor, 2);
}

valuetext::TypedRange CReferenceEntry::Range() const {
    return valuetext::ReferenceRange(m_minimum, m_maximum, m_resolution, m_unit, m_textReference);
}

valuetext::TypedCheck CReferenceEntry::Check(const CString& typed) const {
    return valuetext::CheckTyped(ReferenceText(typed), Range());
}

CString CReferenceEntry::RefusalText(const CString& typed) const {
    valuetext::RefusalWords words = valuetext::LibraryRefusalWords();
    words.notANumberInRange = AppTexts::Load(kNotANumberText);
    words.notANumber = AppTexts::Load(kNotANumberWithoutLimitsText);
    words.outOfRange = AppTexts::Load(kOutOfLimitsText);
    return valuetext::RefusalText(words, Check(typed), CString(), typed, Range());
}

// At resolution 10, "-12,5" within the limits becomes -125 and is returned as 0xFF83.
std::optional<WORD> CReferenceEntry::ReadReference(const CString& typed) const {
    const valuetext::TypedCheck check = Check(typed);
    if (check.verdict != valuetext::TypedVerdict::Taken) return std::nullopt;
    // Rounded as every value the program writes; the range keeps it within the
    // register, so its low 16 bits are the reference (two's complement below 0).
    return static_cast<WORD>(valuetext::RoundToNearest(m_resolution * check.number) & 0xFFFF);
}

CReferenceEntry::SpinStart CReferenceEntry::StartSpin(const CString& text) {
    SpinStart start;
    CString whole = text;
    // "12.7" gives the cut text "12" and position 12.
    if (const int point = text.Find(kDecimalSeparator); point >= 0) {
        whole = text.Left(point);
        start.cutText = whole;
    }
    const long long position = valuetext::ToInteger(whole);
    // Clamped before narrowing, because the number read may exceed an int.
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
