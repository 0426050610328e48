#pragma once
// How the Monitoring Settings dialog lets the user choose the monitored signals:
// the parameter subset dialog in monitor mode (made without a drive, at most
// DriveMonitoring/MaxMonitoredItems parameters, no subset file saved).
#include <vector>

class CParameter;
class CParameterSet;

class IMonitorSignalChooser {
public:
    virtual ~IMonitorSignalChooser() = default;
    // Offers the parameters of the tree below root. `chosen` holds the current
    // choice on entry and, after OK (true), the new one in the dialog's order; the
    // parameters stay the tree's. Anything but OK leaves `chosen` alone.
    virtual bool ChooseSignals(CParameterSet* root, std::vector<CParameter*>& chosen, int maxItems) = 0;
};
