/*
 * Describes one settings dialog purely as constant tables and hands them to the common base, whose
 * constructor receives the template id, the layout and the prompt; no behaviour is added here.
 */
#include "CSPSupervisionDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
using sprow::kList;
// Each supervision: its selector, then its two limits under the column headings.
constexpr SPSettingsRow kSupervisionRows[] = {
    {.number = L"3201", .kind = kList, .block = 0},
    {.number = L"3202", .kind = kEdit, .block = 0, .limits = true, .unit = L"0", .minimum = L"0", .maximum = L"0"},
    {.number = L"3203", .kind = kEdit, .block = 0, .limits = true, .unit = L"0", .minimum = L"0", .maximum = L"0"},
    {.number = L"3204", .kind = kList, .block = 1},
    {.number = L"3205", .kind = kEdit, .block = 1, .limits = true, .unit = L"0", .minimum = L"0", .maximum = L"0"},
    {.number = L"3206", .kind = kEdit, .block = 1, .limits = true, .unit = L"0", .minimum = L"0", .maximum = L"0"},
    {.number = L"3207", .kind = kList, .block = 2},
    {.number = L"3208", .kind = kEdit, .block = 2, .limits = true, .unit = L"0", .minimum = L"0", .maximum = L"0"},
    {.number = L"3209", .kind = kEdit, .block = 2, .limits = true, .unit = L"0", .minimum = L"0", .maximum = L"0"},
};
// A row's block number is an index into this array, so the order here decides the box: 3205 has
// block 1 and lands in the second box, at grid row 1.
constexpr SPSettingsBlock kSupervisionBlocks[] = {
    {.title = sptext::kSupervision1Box, .gridRow = 0},
    {.title = sptext::kSupervision2Box, .gridRow = 1},
    {.title = sptext::kSupervision3Box, .gridRow = 2},
};
constexpr SPIllustration kSupervisionPictures[] = {
    {":/sptool/supervision.svg", sptext::kSupervisionCaseA, sptext::kSupervisionCaseB}};
// The layout holds spans over the three arrays, not copies, so the arrays must outlive the dialogs
// laid out from them.
constexpr SPSettingsLayout kSupervisionLayout{sptext::kSupervisionCaption, kSupervisionRows, kSupervisionBlocks,
                                              kSupervisionPictures};
} // namespace

CSPSupervisionDlg::CSPSupervisionDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kSupervisionLayout, prompt) {}
