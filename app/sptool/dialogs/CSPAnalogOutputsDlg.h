#pragma once
// "Analog Outputs": the content, scaling and filter of the analog output, 15.01
// to 15.06, beside pictures of the output's scaling and of the filter's step response.
#include "CSPCommonSettingsDlg.h"

class CSPAnalogOutputsDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 191;
    explicit CSPAnalogOutputsDlg(ISPPrompt& prompt);
};
