#pragma once
// "Commands and References": where the drive takes its commands (11.02, 10.01 to
// 10.03, 21.01, 21.02, 16.01) and its references (12.01, 11.03, 11.06, 40.10) from,
// each a value list.
#include "CSPCommonSettingsDlg.h"

class CSPCommandsReferencesDlg : public CSPCommonSettingsDlg {
public:
    static constexpr UINT kTemplateId = 188;
    explicit CSPCommandsReferencesDlg(ISPPrompt& prompt);
};
