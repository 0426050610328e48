#pragma once
// Receives a drive's status whenever it changed, and that it is not known when
// the drive's status could not be read. Called on the status thread (the
// unknown status also on the thread whose operation found the drive gone);
// implementations hand the values on to their own thread and return at once.
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API IStatusUpdateListener {
public:
    virtual ~IStatusUpdateListener() = default;
    virtual void StatusUpdated(bool maintenanceRequest, bool running, bool forward, bool warning, bool fault,
                               CString faultText, WORD advancedStatus, WORD advancedStatus2, WORD advancedCommand,
                               WORD advancedCommand2, CString frequency, CString current, CString power,
                               CString speed) = 0;
    // The status could not be read (a failed read, reads the drive refuses, a
    // drive gone): what was told last is no longer the drive's. Told once; the
    // next StatusUpdated tells the whole status again, changed or not.
    virtual void StatusUnknown() {}
};
