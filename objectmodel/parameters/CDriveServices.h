#pragma once
// What the parameter model needs of the drive's other parts before those parts
// exist: the control panel's masks. Each gives the answer of a drive that lacks
// the part; the parameter model handles that like any failed call.
#include "CString.h"
#include "WinTypes.h"

class CTarget;

class CDriveServices {
public:
    // The nine masks and command values of the drive's control panel; false when
    // the drive has no control panel.
    static bool GetControlPanelMasks(CTarget* target, DWORD masks[9]);
};
