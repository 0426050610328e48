/*
 * Keeps a local copy of the drive's parameters, so that repeated reads need not go over the bus.
 * Each entry has a raw register value with a stale mark, and a separate edit value in display
 * units. LoadValue fills the edit value from the drive, ValueRef lets a page change it, and
 * StoreValue converts and writes it. The parameter number serves as the register address.
 */
#include "CParCache.h"

#include <cassert>
#include <cstdint>

#include "IRegisterAccess.h"
#include "ValueText.h"

CParCache::CParCache(IRegisterAccess& access) : m_access(access) {}

CParCache::Entry& CParCache::EntryAt(int index) {
    assert(index >= 0 && index < kCount);
    return m_entries[static_cast<std::size_t>(index)];
}

WORD CParCache::ReadRegister(WORD reg, int* out) {
    WORD value = 0;
    const WORD status = m_access.Read(reg, value);
    // Signed registers are sign-extended: 0xFFFF becomes -1, while an unsigned register gives
    // 65535.
    if (out) *out = IsSigned(reg) ? static_cast<int>(static_cast<std::int16_t>(value)) : static_cast<int>(value);
    return status;
}

WORD CParCache::WriteRegister(WORD reg, WORD value) { return m_access.Write(reg, value); }

int CParCache::GetRaw(int index) {
    Entry& entry = EntryAt(index);
    const bool actual = (GetFlags(index) & (kActual | kBoth)) != 0;
    // Actual values are read on every call, other parameters only while stale. A failed read
    // leaves the entry stale, so the next call tries again.
    if (actual || entry.stale) {
        const WORD status = ReadRegister(static_cast<WORD>(NumberOf(index)), &entry.raw);
        entry.stale = status != 0 ? 1 : 0;
    }
    return entry.raw;
}

float CParCache::GetValue(int index) {
    float value = static_cast<float>(GetRaw(index));
    RawToValue(index, value);
    return value;
}

bool CParCache::SetRaw(int index, int raw) {
    Entry& entry = EntryAt(index);
    if ((GetFlags(index) & (kWritable | kBoth)) == 0) return false;
    // The mask keeps the low 16 bits: -1 goes out as 0xFFFF, which a signed register reads back as
    // -1.
    const WORD status = WriteRegister(static_cast<WORD>(NumberOf(index)), static_cast<WORD>(raw & 0xFFFF));
    if (status != 0) {
        // After a failed write the drive's value is uncertain, so the next GetRaw asks the drive.
        entry.stale = 1;
        return false;
    }
    entry.raw = raw;
    entry.stale = 0;
    return true;
}

bool CParCache::SetValue(int index, float value) {
    // Converts value to raw units in place. If that fails, neither drive nor cache is touched.
    if (!ValueToRaw(index, value)) return false;
    return SetRaw(index, static_cast<int>(value));
}

// An unknown number gives 0, which the caller cannot tell from a parameter that is 0.
int CParCache::GetRawByNumber(int number) {
    const int index = IndexOf(number);
    return index < 0 ? 0 : GetRaw(index);
}

float CParCache::GetValueByNumber(int number) {
    const int index = IndexOf(number);
    return index < 0 ? 0.0f : GetValue(index);
}

bool CParCache::SetRawByNumber(int number, int raw) {
    const int index = IndexOf(number);
    return index >= 0 && SetRaw(index, raw);
}

bool CParCache::SetValueByNumber(int number, float value) {
    const int index = IndexOf(number);
    return index >= 0 && SetValue(index, value);
}

bool CParCache::LoadValue(int index) {
    EntryAt(index).edit = GetValue(index);
    return true;
}

bool CParCache::StoreValue(int index) { return SetValue(index, EntryAt(index).edit); }

float& CParCache::ValueRef(int index) { return EntryAt(index).edit; }

// The check every typed value goes through (valuetext::CheckNumber), against the table's limits.
bool CParCache::IsInLimits(int index) {
    // Judges the edit value, not the drive's. StoreValue does not call this check, so it is up to
    // the caller.
    const valuetext::TypedRange range{true, GetMin(index), GetMax(index), {}};
    return valuetext::CheckNumber(EntryAt(index).edit, range).IsTaken();
}

void CParCache::MarkStale(int index) { EntryAt(index).stale = 1; }

bool CParCache::IsStale(int index) const {
    assert(index >= 0 && index < kCount);
    return m_entries[static_cast<std::size_t>(index)].stale != 0;
}
