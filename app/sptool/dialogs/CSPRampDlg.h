#pragma once
// "Acceleration / Deceleration ramp settings": the ramp pair choice 22.01 and the
// two ramp pairs 22.02 to 22.07. The loads bind 22.04 and 22.07 after the four times;
// their unit, minimum and maximum columns keep fixed texts.
#include "CSPCommonSettingsDlg.h"

class CSPRampDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 189;
    explicit CSPRampDlg(ISPPrompt& prompt);
};
