#include "CSPRelayOutputsDlg.h"

#include "SPTextIds.h"

namespace {
constexpr SPRowKind kList = SPRowKind::Combo;
constexpr SPRowKind kEdit = SPRowKind::Edit;
constexpr int kRelay = 0;
constexpr int kDigital = 1;
constexpr SPSettingsRow kRows[] = {
    {.number = L"1401", .kind = kList, .block = kRelay},
    {.number = L"1404", .kind = kEdit, .block = kRelay, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1405", .kind = kEdit, .block = kRelay, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1804", .kind = kList, .block = kDigital},
    {.number = L"1805", .kind = kList, .block = kDigital},
    {.number = L"1806", .kind = kEdit, .block = kDigital, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
    {.number = L"1807", .kind = kEdit, .block = kDigital, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"3600"},
};
constexpr SPSettingsBlock kBlocks[] = {
    {.title = sptext::kRelayOutputBox, .gridRow = 0},
    {.title = sptext::kDigitalOutputBox, .gridRow = 1},
};
constexpr SPIllustration kPictures[] = {{":/sptool/relay_delays.svg"}};
constexpr SPSettingsLayout kLayout{sptext::kRelayCaption, kRows, kBlocks, kPictures};
} // namespace

CSPRelayOutputsDlg::CSPRelayOutputsDlg(ISPPrompt& prompt) : CSPCommonSettingsDlg(kTemplateId, kLayout, prompt) {}
