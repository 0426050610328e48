#pragma once
// The repeating timer that refreshes the monitor's chart; the view uses a
// QTimer, tests tick by hand.
class IMonitorRefreshTimer {
public:
    virtual ~IMonitorRefreshTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};
