#pragma once
// "Analog Inputs": the scaling and filtering of the two analog inputs, 13.01 to
// 13.06, beside pictures of an input's scaling and of the filter's step response.
#include "CSPCommonSettingsDlg.h"

class CSPAnalogInputsDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 192;
    explicit CSPAnalogInputsDlg(ISPPrompt& prompt);
};
