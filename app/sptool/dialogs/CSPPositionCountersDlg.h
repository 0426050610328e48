#pragma once
// "Counters for Position Control": the eighteen counter parameters 19.12 to 19.29,
// which only the extended parameter layout has. In any other layout the dialog
// looks nothing up, disables all its controls and hands no parameter over. After a
// successful load every control is enabled again, also that of a row the drive
// lacks (saving such a row does nothing).
#include "CSPCommonSettingsDlg.h"

class CSPPositionCountersDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 209;
    explicit CSPPositionCountersDlg(ISPPrompt& prompt);

    bool LoadParameters() override;
    bool CollectParameters(CSPParameterList& list) override;
    using CSPCommonSettingsDlg::EnableAllControls;
};
