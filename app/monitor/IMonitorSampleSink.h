#pragma once
// Where a sample receiver hands what it hears from its drive monitor: the monitor
// view's batch of new samples. Called on the monitors' sampling threads.
#include "CString.h"
#include "WinTypes.h"

class IMonitorSampleSink {
public:
    virtual ~IMonitorSampleSink() = default;
    // A new sample of the signal with that label arrived; its value is in the
    // monitor's sample store, from which the chart and the numeric list read and
    // scale it.
    virtual void AddSample(const CString& label, double time) = 0;
    // A monitor ended itself after its stop condition; must not wait.
    virtual void MonitorStopped() = 0;
    // The monitor of the signal with that label ended its run because the signal
    // could not be read (status of the communication library); must not wait.
    virtual void MonitorFailed(const CString& label, WORD status) = 0;
};
