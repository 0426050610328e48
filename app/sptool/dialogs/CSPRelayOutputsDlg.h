#pragma once
// "Relay and Digital Outputs": relay output 14.01 with its on and off delays
// 14.04 and 14.05, and the digital output 18.04 to 18.07, beside a picture of the
// relay's delays.
#include "CSPCommonSettingsDlg.h"

class CSPRelayOutputsDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 190;
    explicit CSPRelayOutputsDlg(ISPPrompt& prompt);
};
