/*
 * Supplies the constant tables for one unframed block of six rows and leaves all behaviour to the
 * base class. The one Combo row is bound through SPBindCombo and the time rows through SPBindEdit,
 * so a row's kind decides how its value is loaded.
 */
#include "CSPAnalogOutputsDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
constexpr SPSettingsRow kAnalogOutputsRows[] = {
    {.number = L"1501", .kind = SPRowKind::Combo},
    {.number = L"1502", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1503", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1504", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1505", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1506", .kind = kEdit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
};
// The rows above name no block because there is only this one; a second block would need block
// numbers on them.
constexpr SPSettingsBlock kAnalogOutputsBlocks[] = {{.framed = false}};
constexpr SPIllustration kAnalogOutputsPictures[] = {{":/sptool/ao_scaling.svg"}, {":/sptool/filter_step.svg"}};
constexpr SPSettingsLayout kAnalogOutputsLayout{sptext::kAnalogOutputsCaption, kAnalogOutputsRows, kAnalogOutputsBlocks,
                                                kAnalogOutputsPictures};
} // namespace

CSPAnalogOutputsDlg::CSPAnalogOutputsDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kAnalogOutputsLayout, prompt) {}
