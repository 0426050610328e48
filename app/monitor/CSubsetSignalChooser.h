#pragma once
// The monitor's signal choice through the Parameter Subset Selection dialog in
// monitor mode: made without a drive, the chosen signals collected in a group of
// the drive's own parameters.
#include "IMonitorSignalChooser.h"

class CSubsetSignalChooser : public IMonitorSignalChooser {
public:
    bool ChooseSignals(CParameterSet* root, std::vector<CParameter*>& chosen, int maxItems) override;
};
