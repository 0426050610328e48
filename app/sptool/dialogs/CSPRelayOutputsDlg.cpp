/*
 * Describes the relay output and the digital output as two framed blocks, one under the other,
 * with a picture at their left. The base class and the window work from this table.
 */
#include "CSPRelayOutputsDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
using sprow::kList;
// Positions in kRelayOutputsBlocks, by which a row finds its block.
constexpr int kRelay = 0;
constexpr int kDigital = 1;
// clang-format off
constexpr SPSettingsRow kRelayOutputsRows[] = {
    {.number = L"1401", .kind = kList, .block = kRelay},
    {.number = L"1404", .kind = kEdit, .block = kRelay, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1405", .kind = kEdit, .block = kRelay, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1804", .kind = kList, .block = kDigital},
    {.number = L"1805", .kind = kList, .block = kDigital},
    {.number = L"1806", .kind = kEdit, .block = kDigital, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1807", .kind = kEdit, .block = kDigital, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
};
// clang-format on
constexpr SPSettingsBlock kRelayOutputsBlocks[] = {
    {.title = sptext::kRelayOutputBox, .gridRow = 0},
    {.title = sptext::kDigitalOutputBox, .gridRow = 1},
};
// A Qt resource path: the SVG has to be built into the program. If it cannot be loaded, the
// picture's place stays empty and the dialog works without it.
constexpr SPIllustration kRelayOutputsPictures[] = {{":/sptool/relay_delays.svg"}};
constexpr SPSettingsLayout kRelayOutputsLayout{sptext::kRelayCaption, kRelayOutputsRows, kRelayOutputsBlocks,
                                               kRelayOutputsPictures};
}   // namespace

CSPRelayOutputsDlg::CSPRelayOutputsDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kRelayOutputsLayout, prompt) {}
