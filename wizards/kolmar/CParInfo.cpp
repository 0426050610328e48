/*
 * Looks up scales, limits and flags of the drive parameters and converts between scaled values and
 * raw register values. Apart from NumberOf, access by index goes through At, which requires a
 * valid index; access by number searches with IndexOf first and answers an unknown number with a
 * default. The table is constant and built at compile time, so nothing here holds state and the
 * calls need no order. The checks at the top stop the build if the sorting that the binary search
 * depends on is broken.
 */
#include "CParInfo.h"

#include <cassert>
#include <cmath>

namespace {
using kolmar_table::kTable;

constexpr bool IsSortedWithoutDuplicates() {
    // A strict rise also catches too few rows: if they expanded to fewer than kCount records, the
    // zero-filled tail would put number 0 after a positive one.
    for (int i = 1; i < CParInfo::kCount; ++i)
        if (kTable[i - 1].number >= kTable[i].number) return false;
    return true;
}
static_assert(IsSortedWithoutDuplicates(), "the parameter table must be sorted by number");
static_assert(CParInfo::IndexOf(101) == 0 && CParInfo::IndexOf(920) == CParInfo::kCount - 1);
static_assert(CParInfo::IndexOf(535) == -1 && CParInfo::IndexOf(536) == -1);

constexpr int kRawMinimum = -32768;
constexpr int kSignedRawMaximum = 32767;
constexpr int kUnsignedRawMaximum = 65535;

const CParInfo::Record& At(int index) {
    assert(index >= 0 && index < CParInfo::kCount);
    return kTable[static_cast<std::size_t>(index)];
}
} // namespace

const std::array<CParInfo::Record, CParInfo::kCount>& CParInfo::Table() { return kTable; }

int CParInfo::NumberOf(int index) { return index >= 0 && index < kCount ? kTable[index].number : -1; }

std::int32_t CParInfo::GetFlags(int index) { return At(index).flags; }
float CParInfo::GetScale(int index) { return At(index).scale; }
float CParInfo::GetMin(int index) { return At(index).minimum; }
float CParInfo::GetMax(int index) { return At(index).maximum; }

bool CParInfo::RawToValue(int index, float& value) {
    value = value / At(index).scale;
    return true;
}

bool CParInfo::ValueToRaw(int index, float& value) {
    // The product stays in double precision, so 0.255 (held as 0.254999995)
    // times 100 gives 25.4999995 and rounds to 25, as the drive expects.
    const double product = static_cast<double>(value) * static_cast<double>(At(index).scale);
    // Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    const float raw = static_cast<float>(std::floor(product + 0.5));
    value = raw;
    return raw >= kRawMinimum && raw <= RawLimitOf(index);   // false for a NaN
}

int CParInfo::RawLimitOf(int index) {
    const Record& record = At(index);
    if (IsSignedNumber(record.number)) return kSignedRawMaximum;
    // For 108 the maximum 6553.5 times 10 gives 65535, above 32767, so the whole word is allowed;
    // for 601, 11 times 100 gives 1100 and the limit stays 32767.
    const double rawMaximum = std::floor(static_cast<double>(record.maximum) * record.scale + 0.5);
    return rawMaximum > kSignedRawMaximum ? kUnsignedRawMaximum : kSignedRawMaximum;
}

const CParInfo::Record* CParInfo::Find(int number) {
    const int index = IndexOf(number);
    return index < 0 ? nullptr : &kTable[index];
}

std::int32_t CParInfo::GetFlagsByNumber(int number) {
    const Record* record = Find(number);
    // -1 has every flag bit set, so a caller must compare with -1 before testing a single flag.
    return record ? record->flags : -1;
}

float CParInfo::GetScaleByNumber(int number) {
    const Record* record = Find(number);
    return record ? record->scale : 0.0f;
}

float CParInfo::GetMinByNumber(int number) {
    const Record* record = Find(number);
    return record ? record->minimum : 0.0f;
}

float CParInfo::GetMaxByNumber(int number) {
    const Record* record = Find(number);
    return record ? record->maximum : 0.0f;
}

bool CParInfo::RawToValueByNumber(int number, float& value) {
    const int index = IndexOf(number);
    return index >= 0 && RawToValue(index, value);
}

bool CParInfo::ValueToRawByNumber(int number, float& value) {
    const int index = IndexOf(number);
    return index >= 0 && ValueToRaw(index, value);
}

bool CParInfo::IsSignedNumber(int number) { return number >= 100 && GetMinByNumber(number) < 0.0f; }
