#pragma once
// One entry of a drive-held value list: the raw value and its text.
#include "CString.h"
#include "WinTypes.h"

struct CValueTextEntry {
    WORD value = 0;
    CString text;

    friend bool operator==(const CValueTextEntry&, const CValueTextEntry&) = default;
};
