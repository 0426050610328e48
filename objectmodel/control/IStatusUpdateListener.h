#pragma once
// Receives a drive's status whenever it changed. Called on the status thread;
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
};
