#pragma once
// "Triggering Conditions": the first logic block 84.06 to 84.10 (value, operator,
// value, operator, value), the analog input limits 84.11 to 84.14 and, only in the
// extended parameter layout, the second logic block 85.01 to 85.05 beside the
// first; in the basic layout the second block is hidden and neither looked up nor
// handed over.
#include "CSPCommonSettingsDlg.h"

class CSPTriggeringConditionsDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 193;
    explicit CSPTriggeringConditionsDlg(ISPPrompt& prompt);

};
