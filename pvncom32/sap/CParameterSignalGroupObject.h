#pragma once
// The drive's parameter groups as a ring: each answer names the two groups before
// and the two after the one asked for, and whether that one is present.
#include "CSAPBase.h"
#include "CString.h"

class PVNCOM32_API CParameterSignalGroupObject : public CSAPBase {
public:
    // flag 0: the group is present. 0x9206, 0x9207: the drive is busy with its group list.
    WORD ReadNextAndPreviousGroup(WORD node, BYTE group, WORD& flag, BYTE& previous1, BYTE& previous2,
                                  BYTE& next1, BYTE& next2);
    // Response word 0x221: the drive has no name for the group.
    WORD ReadNameOfTheGroup(WORD node, BYTE group, CString& text, WORD& response);
};
