#pragma once
// "Timed Functions": 36.01, four timers (36.02 to 36.17), the booster (36.22,
// 36.23) and the sources (36.26 to 36.29). The loads bind the value lists before the
// edits; the parameters are handed over in ascending order.
#include "CSPCommonSettingsDlg.h"

class CSPTimedFunctionsDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 194;
    explicit CSPTimedFunctionsDlg(ISPPrompt& prompt);
};
