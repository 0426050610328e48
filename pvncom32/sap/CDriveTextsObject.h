#pragma once
// Fault and alarm texts held by the drive.
#include "CSAPBase.h"
#include "CString.h"

class PVNCOM32_API CDriveTextsObject : public CSAPBase {
public:
    // Response word 0x1E: the drive has no text for the code.
    WORD ReadFaultText(WORD node, WORD code, CString& text, WORD& response);
    WORD ReadAlarmText(WORD node, WORD code, CString& text, WORD& response);
};
