/*
 * Lists the rows of two boxes as constant data, from which the base class does the loading and
 * storing. No row sets a bindRank, so the stable sort in BindRows leaves them in table order:
 * 11.02 is looked up first and 40.10 last.
 */
#include "CSPCommandsReferencesDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kList;
constexpr int kCommands = 0;
constexpr int kReference = 1;
// gapBefore parts the first box into four runs: 11.02 to 10.02, then 10.03 alone, then 21.01 and
// 21.02, then 16.01. A row inserted at a gap has to keep the flag on the row that opens the run.
constexpr SPSettingsRow kCommandsReferencesRows[] = {
    {.number = L"1102", .kind = kList, .block = kCommands},
    {.number = L"1001", .kind = kList, .block = kCommands},
    {.number = L"1002", .kind = kList, .block = kCommands},
    {.number = L"1003", .kind = kList, .block = kCommands, .gapBefore = true},
    {.number = L"2101", .kind = kList, .block = kCommands, .gapBefore = true},
    {.number = L"2102", .kind = kList, .block = kCommands},
    {.number = L"1601", .kind = kList, .block = kCommands, .gapBefore = true},
    {.number = L"1201", .kind = kList, .block = kReference},
    {.number = L"1103", .kind = kList, .block = kReference},
    {.number = L"1106", .kind = kList, .block = kReference},
    {.number = L"4010", .kind = kList, .block = kReference},
};
constexpr SPSettingsBlock kCommandsReferencesBlocks[] = {
    {.title = sptext::kCommandsBox, .gridRow = 0},
    {.title = sptext::kReferenceBox, .gridRow = 1},
};
constexpr SPSettingsLayout kCommandsReferencesLayout{sptext::kCommandsCaption, kCommandsReferencesRows,
                                                     kCommandsReferencesBlocks};
} // namespace

CSPCommandsReferencesDlg::CSPCommandsReferencesDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kCommandsReferencesLayout, prompt) {}
