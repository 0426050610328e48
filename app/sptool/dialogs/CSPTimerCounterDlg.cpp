/*
 * Supplies the constant tables of a two-box settings dialog to the common base, with the rows in
 * ascending parameter order and a separate rank for binding.
 */
#include "CSPTimerCounterDlg.h"

#include "SPTextIds.h"

namespace {
using sprow::kEdit;
using sprow::kList;
constexpr int kTimer = 0;
constexpr int kCounter = 1;
// The lists keep rank 0, so the binding order is 1902, 1903, 1904, 1906, 1907, 1910, 1911, then
// the edits 1901, 1905, 1908, 1909.
constexpr int kEditsLater = 1;
constexpr SPSettingsRow kTimerCounterRows[] = {
    {.number = L"1901", .kind = kEdit, .block = kTimer, .bindRank = kEditsLater},
    {.number = L"1902", .kind = kList, .block = kTimer},
    {.number = L"1903", .kind = kList, .block = kTimer},
    {.number = L"1904", .kind = kList, .block = kCounter},
    {.number = L"1905", .kind = kEdit, .block = kCounter, .bindRank = kEditsLater},
    {.number = L"1906", .kind = kList, .block = kCounter},
    {.number = L"1907", .kind = kList, .block = kCounter},
    {.number = L"1908", .kind = kEdit, .block = kCounter, .bindRank = kEditsLater},
    {.number = L"1909", .kind = kEdit, .block = kCounter, .bindRank = kEditsLater},
    {.number = L"1910", .kind = kList, .block = kCounter},
    {.number = L"1911", .kind = kList, .block = kCounter},
};
// Indexed by kTimer and kCounter, so the order of the two entries must match those constants.
constexpr SPSettingsBlock kTimerCounterBlocks[] = {
    {.title = sptext::kTimerBox, .gridRow = 0},
    {.title = sptext::kCounterBox, .gridRow = 1},
};
constexpr SPSettingsLayout kTimerCounterLayout{sptext::kTimerCounterCaption, kTimerCounterRows, kTimerCounterBlocks};
} // namespace

CSPTimerCounterDlg::CSPTimerCounterDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kTimerCounterLayout, prompt) {}
