#pragma once
// "Supervision Parameters": three supervisions of a selector and two limits each,
// 32.01 to 32.09, beside a picture of the two kinds of hysteresis.
#include "CSPCommonSettingsDlg.h"

class CSPSupervisionDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 195;
    explicit CSPSupervisionDlg(ISPPrompt& prompt);
};
