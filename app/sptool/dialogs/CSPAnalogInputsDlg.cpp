#include "CSPAnalogInputsDlg.h"

#include "SPTextIds.h"

namespace {
constexpr SPRowKind kEdit = SPRowKind::Edit;
constexpr int kAI1 = 0;
constexpr int kAI2 = 1;
constexpr SPSettingsRow kRows[] = {
    {.number = L"1301", .kind = kEdit, .block = kAI1, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1302", .kind = kEdit, .block = kAI1, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1303", .kind = kEdit, .block = kAI1, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"10"},
    {.number = L"1304", .kind = kEdit, .block = kAI2, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1305", .kind = kEdit, .block = kAI2, .limits = true, .unit = L"%", .minimum = L"0", .maximum = L"100"},
    {.number = L"1306", .kind = kEdit, .block = kAI2, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"10"},
};
constexpr SPSettingsBlock kBlocks[] = {
    {.title = sptext::kAI1Box, .gridRow = 0},
    {.title = sptext::kAI2Box, .gridRow = 1},
};
constexpr SPIllustration kPictures[] = {{":/sptool/ai_scaling.svg"}, {":/sptool/filter_step.svg"}};
constexpr SPSettingsLayout kLayout{sptext::kAnalogInputsCaption, kRows, kBlocks, kPictures};
} // namespace

CSPAnalogInputsDlg::CSPAnalogInputsDlg(ISPPrompt& prompt) : CSPCommonSettingsDlg(kTemplateId, kLayout, prompt) {}
