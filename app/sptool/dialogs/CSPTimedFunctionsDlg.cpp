/*
 * Lays out one settings dialog as constant tables and passes them to the common base; the
 * constructor adds nothing else. The rows stand in ascending parameter order, while their rank
 * gives a second order for binding. Block and side numbers tie the rows to the boxes declared
 * after them.
 */
#include "CSPTimedFunctionsDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
using sprow::kList;
// These four are indexes into kTimedFunctionsBlocks and must follow its order; moving a block
// there without changing them puts its rows in another box.
constexpr int kTop = 0;
constexpr int kTimers = 1;
constexpr int kBooster = 2;
constexpr int kSource = 3;
// Gaps are set at the same line of both sides (3606 and 3608 are each third on theirs), which
// keeps the pairs level.
constexpr int kLeft = 0;
constexpr int kRight = 1;
// Above the default rank 0, so 3601, 3604, 3605, 3608 and the other lists bind first, then 3602,
// 3603, 3606 and the other edits.
constexpr int kEditsLater = 1;
// Each timer is two lines of an edit on the left beside a value list on the right.
constexpr SPSettingsRow kTimedFunctionsRows[] = {
    {.number = L"3601", .kind = kList, .block = kTop},
    {.number = L"3602", .kind = kEdit, .block = kTimers, .side = kLeft, .bindRank = kEditsLater},
    {.number = L"3603", .kind = kEdit, .block = kTimers, .side = kLeft, .bindRank = kEditsLater},
    {.number = L"3604", .kind = kList, .block = kTimers, .side = kRight},
    {.number = L"3605", .kind = kList, .block = kTimers, .side = kRight},
    {.number = L"3606", .kind = kEdit, .block = kTimers, .side = kLeft, .gapBefore = true, .bindRank = kEditsLater},
    {.number = L"3607", .kind = kEdit, .block = kTimers, .side = kLeft, .bindRank = kEditsLater},
    {.number = L"3608", .kind = kList, .block = kTimers, .side = kRight, .gapBefore = true},
    {.number = L"3609", .kind = kList, .block = kTimers, .side = kRight},
    {.number = L"3610", .kind = kEdit, .block = kTimers, .side = kLeft, .gapBefore = true, .bindRank = kEditsLater},
    {.number = L"3611", .kind = kEdit, .block = kTimers, .side = kLeft, .bindRank = kEditsLater},
    {.number = L"3612", .kind = kList, .block = kTimers, .side = kRight, .gapBefore = true},
    {.number = L"3613", .kind = kList, .block = kTimers, .side = kRight},
    {.number = L"3614", .kind = kEdit, .block = kTimers, .side = kLeft, .gapBefore = true, .bindRank = kEditsLater},
    {.number = L"3615", .kind = kEdit, .block = kTimers, .side = kLeft, .bindRank = kEditsLater},
    {.number = L"3616", .kind = kList, .block = kTimers, .side = kRight, .gapBefore = true},
    {.number = L"3617", .kind = kList, .block = kTimers, .side = kRight},
    {.number = L"3622", .kind = kList, .block = kBooster},
    {.number = L"3623", .kind = kEdit, .block = kBooster, .bindRank = kEditsLater},
    {.number = L"3626", .kind = kList, .block = kSource},
    {.number = L"3627", .kind = kList, .block = kSource},
    {.number = L"3628", .kind = kList, .block = kSource},
    {.number = L"3629", .kind = kList, .block = kSource},
};
// The timers' box spans grid rows 1 to 3 of the left column, beside the booster in row 1 and the
// sources in row 2; the unframed first block crosses both columns above them.
constexpr SPSettingsBlock kTimedFunctionsBlocks[] = {
    {.framed = false, .gridRow = 0, .gridColumn = 0, .columnSpan = 2},
    {.title = sptext::kTimersBox, .gridRow = 1, .gridColumn = 0, .rowSpan = 3},
    {.title = sptext::kBoosterBox, .gridRow = 1, .gridColumn = 1},
    {.title = sptext::kSourceBox, .gridRow = 2, .gridColumn = 1},
};
constexpr SPSettingsLayout kTimedFunctionsLayout{sptext::kTimedFunctionsCaption, kTimedFunctionsRows,
                                                 kTimedFunctionsBlocks};
} // namespace

CSPTimedFunctionsDlg::CSPTimedFunctionsDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kTimedFunctionsLayout, prompt) {}
