#pragma once
// The values of the parameter table as the pages see them: one entry per table
// record with the last raw register value, whether it must be read again, and
// the scaled value a page is editing. A writable parameter is read from the
// drive at its first use and after a failed access; an actual value at every
// use. Writes check the 16-bit range first and go to the drive one register at
// a time.
#include <array>

#include "CParInfo.h"
#include "WinTypes.h"

class IRegisterAccess;

class CParCache : public CParInfo {
public:
    explicit CParCache(IRegisterAccess& access);

    // One register, sign-extended for signed parameters (IsSigned), else
    // zero-extended. out takes what the read left also when it failed.
    WORD ReadRegister(WORD reg, int* out);
    WORD WriteRegister(WORD reg, WORD value);
    static bool IsSigned(int number) { return IsSignedNumber(number); }

    int GetRaw(int index);
    float GetValue(int index);
    bool SetRaw(int index, int raw);
    bool SetValue(int index, float value);

    int GetRawByNumber(int number);       // 0 for a number not in the table
    float GetValueByNumber(int number);   // 0.0 for a number not in the table
    bool SetRawByNumber(int number, int raw);
    bool SetValueByNumber(int number, float value);

    // The edit value: loaded from GetValue, written with SetValue.
    bool LoadValue(int index);
    bool StoreValue(int index);
    float& ValueRef(int index);
    bool IsInLimits(int index);

    // The next GetRaw of the index reads the drive again (a value the drive
    // changes on its own, such as a command that returns to 0 when it is done).
    void MarkStale(int index);
    bool IsStale(int index) const;

private:
    struct Entry {
        int stale = 1;
        int raw = 0;
        float edit = 0.0f;
    };

    Entry& EntryAt(int index);

    IRegisterAccess& m_access;
    std::array<Entry, kCount> m_entries{};
};
