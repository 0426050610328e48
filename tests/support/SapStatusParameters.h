#pragma once
// The status parameters the SAP drive's definition file names, put into a
// simulated SAP drive in the register view (group x 100 + index): the values
// the status reads ask for and the words they take the drive's state from.
#include "CSAPDriveModel.h"
#include "CSAPParameterStore.h"

namespace pvntest {

inline void AddSapStatusParameters(CSAPDriveModel& drive) {
    for (BYTE index : {2, 3, 4, 6}) {
        CSAPParameterStore::Parameter value;
        value.group = 1;
        value.index = index;
        value.maximum = 0xFFFF;
        value.value = static_cast<WORD>(100 + index);
        drive.Parameters().AddParameter(value);
    }
    for (BYTE index = 1; index <= 5; ++index) {
        CSAPParameterStore::Parameter word;
        word.group = 3;
        word.index = index;
        word.maximum = 0xFFFF;
        drive.Parameters().AddParameter(word);
    }
}

}   // namespace pvntest
