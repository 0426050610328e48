#pragma once
// What the drive document asks of its monitor view: whether monitoring runs (the
// signal monitor's view implements it; any thread may ask).
class IMonitoringView {
public:
    virtual ~IMonitoringView() = default;
    virtual bool IsMonitoring() const = 0;
};
