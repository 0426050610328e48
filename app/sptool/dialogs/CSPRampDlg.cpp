/*
 * Describes the ramp settings as one list above two framed blocks of the same build: two times and
 * a shape list each. The base class and the window do the work from this table.
 */
#include "CSPRampDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
using sprow::kList;
// These are positions in kRampBlocks, since the window compares a row's block with the index of
// the block it is building; reordering the blocks means changing them too.
constexpr int kTop = 0;
constexpr int kPair1 = 1;
constexpr int kPair2 = 2;
// The edits' statics start as "s", "0" and "1800" and the load fills them; those of
// the two shape lists keep "s", "0" and "100".
// clang-format off
constexpr SPSettingsRow kRampRows[] = {
    {.number = L"2201", .kind = kList, .block = kTop},
    {.number = L"2202", .kind = kEdit, .block = kPair1, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"1800"},
    {.number = L"2203", .kind = kEdit, .block = kPair1, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"1800"},
    {.number = L"2204", .kind = kList, .block = kPair1, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"100",
     .bindRank = 1},
    {.number = L"2205", .kind = kEdit, .block = kPair2, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"1800"},
    {.number = L"2206", .kind = kEdit, .block = kPair2, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"1800"},
    {.number = L"2207", .kind = kList, .block = kPair2, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"100",
     .bindRank = 1},
};
// clang-format on
constexpr SPSettingsBlock kRampBlocks[] = {
    {.framed = false, .gridRow = 0},
    {.title = sptext::kRampPair1Box, .gridRow = 1},
    {.title = sptext::kRampPair2Box, .gridRow = 2},
};
// bindRank changes just the order of binding: on the screen 22.04 still stands under 22.03, as the
// window builds its rows in table order.
constexpr SPSettingsLayout kRampLayout{sptext::kRampCaption, kRampRows, kRampBlocks};
}   // namespace

CSPRampDlg::CSPRampDlg(ISPPrompt& prompt) : CSPCommonSettingsDlg(kTemplateId, kRampLayout, prompt) {}
