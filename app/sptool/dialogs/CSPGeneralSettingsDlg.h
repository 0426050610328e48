#pragma once
// "General Sequence Programming Tool Parameters": the programme's seven general
// settings in group 84 (84.01 to 84.05, 84.15, 84.16), each a value list.
#include "CSPCommonSettingsDlg.h"

class CSPGeneralSettingsDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 187;
    explicit CSPGeneralSettingsDlg(ISPPrompt& prompt);
};
