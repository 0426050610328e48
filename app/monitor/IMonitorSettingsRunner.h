#pragma once
// Runs the Monitoring Settings dialog modally for a drive and the view that
// opened it; true after OK. The view uses the real dialog, tests a script.
class CTarget;
class IMonitorSettingsView;

class IMonitorSettingsRunner {
public:
    virtual ~IMonitorSettingsRunner() = default;
    virtual bool RunSettings(CTarget* target, IMonitorSettingsView* view) = 0;
};
