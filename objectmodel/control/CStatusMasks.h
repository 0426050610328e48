#pragma once
// The masks that read a drive's status word: what it says of running,
// direction, warning, fault and maintenance. A panel-link drive runs only when
// every running bit is set, and while stopped tells the direction requested. A
// plain value.
//
// Threads and locks: none of its own; the drive status keeps it beside its
// sample, under its sample lock.
#include "WinTypes.h"

class CStatusMasks {
public:
    DWORD running = 0;
    DWORD fault = 0;
    DWORD warning = 0;
    DWORD control = 0;
    DWORD reverse = 0;
    DWORD maintenance = 0;
    bool panelLink = false;

    bool IsRunning(DWORD word) const;
    bool IsStopped(DWORD word) const { return (word & running) == 0; }
    bool IsForward(DWORD word) const;
    // The status word tells the direction, a panel-link drive's also while it stands.
    bool ShowsDirection() const { return panelLink || reverse != 0; }
    bool IsWarning(DWORD word) const { return (word & warning) != 0; }
    bool IsFault(DWORD word) const { return (word & fault) != 0; }
    bool IsMaintenanceRequested(DWORD word) const { return (word & maintenance) != 0; }
};
