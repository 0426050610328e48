#pragma once
// The main frame's drive status panel as a drive document uses it: the drive it
// watches, its updates and whether it takes input.
#include "WinTypes.h"

class CTarget;

class IDriveStatusPanel {
public:
    virtual ~IDriveStatusPanel() = default;

    // Watches the drive, reading its status every updateRateMs; false when it cannot.
    virtual bool AttachTarget(CTarget* drive, DWORD updateRateMs) = 0;
    virtual bool DetachTarget(CTarget* drive) = 0;
    // DetachTarget of the stored drive, which is then forgotten.
    virtual void Detach() = 0;
    virtual CTarget* GetTarget() const = 0;
    virtual void EnablePanel(bool enable) = 0;
    // Shows the drive's status, read from it first when asked to.
    virtual bool UpdateFromTarget(CTarget* drive, bool read) = 0;
    virtual void SetControlModeText(bool remote) = 0;
};
