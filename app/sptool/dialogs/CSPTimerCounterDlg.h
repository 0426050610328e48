#pragma once
// "Timer and Counter": the timer 19.01 to 19.03 and the counter 19.04 to 19.11.
// The loads bind the value lists before the edits; the parameters are handed over in
// ascending order.
#include "CSPCommonSettingsDlg.h"

class CSPTimerCounterDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 196;
    explicit CSPTimerCounterDlg(ISPPrompt& prompt);
};
