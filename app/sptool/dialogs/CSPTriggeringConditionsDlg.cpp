/*
 * Describes a settings dialog of two boxes as constant tables, which the constructor passes to the
 * common base. The first box holds two columns of value lists, the second one column of edits with
 * limits. The right-hand column of lists is marked for the extended layout only, so one table
 * serves both layouts.
 */
#include "CSPTriggeringConditionsDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
using sprow::kList;
// kLogic and kLimits index kTriggeringBlocks, so they must change together with its order.
constexpr int kLogic = 0;
constexpr int kLimits = 1;
// Goes into a row's side, not its block, although it equals kLimits: 8501 has block 0 and side 1,
// so it stands in the right column of the first box. The labels there count up from
// kFirstLogic2Label, 8505 using plus 4, so those five text ids must stay consecutive.
constexpr int kLogic2 = 1;   // the side of the second block
// Line n of the first block stands beside line n of the second, with a gap after
// lines 2 and 4. This dialog shows the unit after the limits.
// clang-format off
constexpr SPSettingsRow kTriggeringRows[] = {
    {.number = L"8406", .kind = kList, .block = kLogic},
    {.number = L"8407", .kind = kList, .block = kLogic},
    {.number = L"8408", .kind = kList, .block = kLogic, .gapBefore = true},
    {.number = L"8409", .kind = kList, .block = kLogic},
    {.number = L"8410", .kind = kList, .block = kLogic, .gapBefore = true},
    {.number = L"8411", .kind = kEdit, .block = kLimits, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"8412", .kind = kEdit, .block = kLimits, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"8413", .kind = kEdit, .block = kLimits, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"8414", .kind = kEdit, .block = kLimits, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"8501", .kind = kList, .block = kLogic, .side = kLogic2, .label = sptext::kFirstLogic2Label,
     .extendedOnly = true},
    {.number = L"8502", .kind = kList, .block = kLogic, .side = kLogic2, .label = sptext::kFirstLogic2Label + 1,
     .extendedOnly = true},
    {.number = L"8503", .kind = kList, .block = kLogic, .side = kLogic2, .gapBefore = true,
     .label = sptext::kFirstLogic2Label + 2, .extendedOnly = true},
    {.number = L"8504", .kind = kList, .block = kLogic, .side = kLogic2, .label = sptext::kFirstLogic2Label + 3,
     .extendedOnly = true},
    {.number = L"8505", .kind = kList, .block = kLogic, .side = kLogic2, .gapBefore = true,
     .label = sptext::kFirstLogic2Label + 4, .extendedOnly = true},
};
// clang-format on
constexpr SPSettingsBlock kTriggeringBlocks[] = {
    {.title = sptext::kLogicOperatorsBox, .gridRow = 0},
    {.title = sptext::kAILimitsBox, .gridRow = 1, .columns = SPColumns::MinMaxUnit},
};
constexpr SPSettingsLayout kTriggeringLayout{sptext::kTriggeringCaption, kTriggeringRows, kTriggeringBlocks};
}   // namespace

CSPTriggeringConditionsDlg::CSPTriggeringConditionsDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kTriggeringLayout, prompt) {}
