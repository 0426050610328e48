/*
 * A constant table describes seven value lists, and the base class does the rest with it.
 */
#include "CSPGeneralSettingsDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kList;
// 84.01 alone at the top, then 84.02 to 84.04 and 84.05, 84.15, 84.16 as two blocks.
constexpr SPSettingsRow kGeneralRows[] = {
    {.number = L"8401", .kind = kList},
    {.number = L"8402", .kind = kList, .gapBefore = true},
    {.number = L"8403", .kind = kList},
    {.number = L"8404", .kind = kList},
    {.number = L"8405", .kind = kList, .gapBefore = true},
    {.number = L"8415", .kind = kList},
    {.number = L"8416", .kind = kList},
};
constexpr SPSettingsBlock kGeneralBlocks[] = {{.framed = false}};
// The base keeps a reference to this layout, not a copy, so it must outlive the dialog; at
// namespace scope it does.
constexpr SPSettingsLayout kGeneralLayout{sptext::kGeneralCaption, kGeneralRows, kGeneralBlocks};
} // namespace

CSPGeneralSettingsDlg::CSPGeneralSettingsDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kGeneralLayout, prompt) {}
