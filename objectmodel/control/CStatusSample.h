#pragma once
// What a drive status's reads gave: the status word and the values read beside
// it. A plain value: the drive status keeps the last one and its getters answer
// from a copy.
//
// Threads and locks: none of its own; the drive status guards its sample with
// its sample lock.
#include "CString.h"
#include "WinTypes.h"

struct CStatusSample {
    // What a status read gives besides the status word.
    struct Values {
        WORD advancedStatus = 0;
        WORD advancedStatus2 = 0;
        WORD advancedCommand = 0;
        WORD advancedCommand2 = 0;
        CString frequency, current, power, speed;
        bool operator==(const Values&) const = default;
    };

    DWORD statusWord = 0;   // the status-word value, or the SAP status word
    Values values;
    bool operator==(const CStatusSample&) const = default;
};
