#pragma once
// The listener of one drive monitor: tells the monitor view's sink, under the
// signal's label, that a sample arrived and when the monitor ended itself. The
// value stays in the monitor's sample store; the chart and the numeric list
// scale it (sign, resolution and coefficient) as they read it. The receiver
// keeps the signal's scaling beside its label. The calls come on the monitor's
// sampling thread.
//
// The user-interface thread changes the receiver while the monitor may sample
// (the settings dialog's OK, a parameter's new scaling): each change swaps in a
// complete new set of values, so a sample uses either the old set or the new one,
// never a mix. Deleting a receiver is safe once its monitor let it go
// (CDriveMonitor::SetUpdateListener returns only when no call is in progress).
#include <memory>
#include <mutex>

#include "CString.h"
#include "IMonitorUpdateListener.h"

class IMonitorSampleSink;

class CMonitorUpdateReceiver : public IMonitorUpdateListener {
public:
    // A resolution below 1 is stored as 1. The sink is not owned; it may be null.
    CMonitorUpdateReceiver(IMonitorSampleSink* view, const CString& label, double scale, int resolution, int dataType);
    virtual ~CMonitorUpdateReceiver();
    CMonitorUpdateReceiver(const CMonitorUpdateReceiver&) = delete;
    CMonitorUpdateReceiver& operator=(const CMonitorUpdateReceiver&) = delete;

    void Configure(IMonitorSampleSink* view, const CString& label, double scale, int resolution, int dataType);
    void SetResolution(int resolution);
    void SetDataType(int dataType);

    double GetScale() const;
    int GetResolution() const;
    int GetDataType() const;

    void UpdateValue(double time, double value) override;
    void UpdateRawValue(double time, WORD value) override;
    void MonitorStopped() override;
    void MonitorFailed(WORD status) override;

private:
    struct Settings {
        int dataType;
        CString label;
        IMonitorSampleSink* view;
        double scale;
        int resolution;
    };
    std::shared_ptr<const Settings> Current() const;
    void Arrived(double time);
    void Replace(Settings settings);

    mutable std::mutex m_lock;   // guards the pointer only, never a call
    std::shared_ptr<const Settings> m_settings;
};
