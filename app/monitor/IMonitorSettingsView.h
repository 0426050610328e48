#pragma once
// What the Monitoring Settings dialog uses of the monitor view that opened it.
class IMonitorSettingsView {
public:
    virtual ~IMonitorSettingsView() = default;
    virtual bool IsMonitoring() const = 0;
    virtual void SetEnablePointMarks(bool enable) = 0;
    virtual bool GetEnablePointMarks() const = 0;
    // The next application of the settings takes the x-axis length first.
    virtual void SetSettingsChanged(bool changed) = 0;
    // The dialog's Manual/Auto Y-axis choice, kept by the view between openings.
    virtual void SetAutoYAxis(bool automatic) = 0;
    virtual bool GetAutoYAxis() const = 0;
};
