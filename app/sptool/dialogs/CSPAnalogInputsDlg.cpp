/*
 * Describes the dialog entirely through constant tables and passes them to the base class, whose
 * code loads, binds and stores the values. The tables have static storage, so they outlast every
 * dialog built from them. A row's position here is also its index in the base class's row records.
 */
#include "CSPAnalogInputsDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
// These equal the positions of the two boxes in kAnalogInputsBlocks, so a change in the order
// there needs the same change here.
constexpr int kAI1 = 0;
constexpr int kAI2 = 1;
constexpr SPSettingsRow kAnalogInputsRows[] = {
    {.number = L"1301", .kind = kEdit, .block = kAI1, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1302", .kind = kEdit, .block = kAI1, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1303", .kind = kEdit, .block = kAI1, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"10"},
    {.number = L"1304", .kind = kEdit, .block = kAI2, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1305", .kind = kEdit, .block = kAI2, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1306", .kind = kEdit, .block = kAI2, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"10"},
};
constexpr SPSettingsBlock kAnalogInputsBlocks[] = {
    {.title = sptext::kAI1Box, .gridRow = 0},
    {.title = sptext::kAI2Box, .gridRow = 1},
};
constexpr SPIllustration kAnalogInputsPictures[] = {{":/sptool/ai_scaling.svg"}, {":/sptool/filter_step.svg"}};
constexpr SPSettingsLayout kAnalogInputsLayout{sptext::kAnalogInputsCaption, kAnalogInputsRows, kAnalogInputsBlocks,
                                               kAnalogInputsPictures};
} // namespace

CSPAnalogInputsDlg::CSPAnalogInputsDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kAnalogInputsLayout, prompt) {}
