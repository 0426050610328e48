#pragma once
// The main frame's drive control bar as a drive document and its views use it:
// the drive it commands and the reference it shows.
#include "CString.h"
#include "WinTypes.h"

class CTarget;

class IDriveControlBar {
public:
    virtual ~IDriveControlBar() = default;

    virtual void SetTarget(CTarget* target) = 0;
    // Takes the drive's limits and the drive, and shows its reference (read when online).
    virtual void ShowDrive(CTarget* target, bool online, bool holdsConnection) = 0;
    virtual void UpdateReferenceText(WORD raw) = 0;
    virtual WORD GetReferenceValue() = 0;
    virtual CString GetReferenceText() const = 0;
    // True when the typed reference is a number within the drive's limits;
    // otherwise the user is told why, with the limits, and nothing is to be sent.
    virtual bool CheckTypedReference() = 0;
    // A large drive's reference is entered as text.
    virtual bool IsLargeDrive() const = 0;
};
