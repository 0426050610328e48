#pragma once
// Receives the samples of one drive monitor as they are taken, and the monitor's
// end when its stop duration has run out. The program's signal monitor implements
// it. Every call comes on one of the monitor's timer threads, never on the thread
// that started the monitor.
#include "WinTypes.h"

class IMonitorUpdateListener {
public:
    // A sample of a panel-link signal, decoded by its data type (not divided by
    // the resolution, not scaled). Time in seconds on the monitor's time axis.
    virtual void UpdateValue(double time, double value) = 0;
    // A sample of a register signal: the raw 16-bit register value.
    virtual void UpdateRawValue(double time, WORD value) = 0;
    // The stop duration has run out and the monitor has stopped itself.
    virtual void MonitorStopped() = 0;
    // The signal could not be read (status of the communication library) and the
    // monitor ended its run; StartMonitor begins a new one.
    virtual void MonitorFailed(WORD status) { (void)status; }

protected:
    // The monitor never deletes its listener; its owner does.
    ~IMonitorUpdateListener() = default;
};
