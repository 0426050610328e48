#include "CSPAnalogOutputsDlg.h"

#include "SPTextIds.h"

namespace {
constexpr SPRowKind kEdit = SPRowKind::Edit;
constexpr SPSettingsRow kRows[] = {
    {.number = L"1501", .kind = SPRowKind::Combo},
    {.number = L"1502", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1503", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1504", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1505", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1506", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
};
constexpr SPSettingsBlock kBlocks[] = {{.framed = false}};
constexpr SPIllustration kPictures[] = {{":/sptool/ao_scaling.svg"}, {":/sptool/filter_step.svg"}};
constexpr SPSettingsLayout kLayout{sptext::kAnalogOutputsCaption, kRows, kBlocks, kPictures};
} // namespace

CSPAnalogOutputsDlg::CSPAnalogOutputsDlg(ISPPrompt& prompt) : CSPCommonSettingsDlg(kTemplateId, kLayout, prompt) {}
