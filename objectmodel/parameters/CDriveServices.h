#pragma once
// The services of other parts that the parameter model calls but this build does
// not offer yet: the panel-link and SAP calls of the communication library, the
// control panel's masks and the drive identification's answer on parameters that
// change others. Every drive call here answers kNotSupported, the others give the
// answer of a drive that lacks the part; the parameter model handles both like
// any failed call. When the library and the drive parts offer these operations,
// each body becomes the one call it stands for.
#include "CString.h"
#include "WinTypes.h"

class CTarget;

class CDriveServices {
public:
    // Status of a drive operation that this build cannot carry out.
    static constexpr WORD kNotSupported = 12;  // the communication library's "not supported"

    // Panel-link parameter access by group and index (32-bit raw values).
    static WORD PLReadParameterValue(WORD group, WORD index, DWORD& value);
    static WORD PLStoreParameterValue(WORD group, WORD index, DWORD value, DWORD& stored);
    static WORD PLWriteOperationalParameterValue(WORD group, WORD index, DWORD value);
    static WORD PLReadParameterInfo2(WORD group, WORD index, DWORD& minimum, DWORD& maximum, CString& unit);

    // The SAP drive object at node 0 and the library's parameter system command.
    static WORD SAPReadStatusWord(DWORD& statusWord);
    static WORD SAPWriteControlWord(DWORD controlWord);
    static WORD SAPWriteParameterSystemCommand(WORD command);
    static WORD SAPGetInternalParameterSystemCommand();

    // The nine masks and command values of the drive's control panel; false when
    // the drive has no control panel.
    static bool GetControlPanelMasks(CTarget* target, DWORD masks[9]);

    // The drive identification's answer whether writing the parameter with this
    // register text changes other parameters; 0 without drive information.
    static int IsChangingAffectsToOther(CTarget* target, const CString& registerText);
};
