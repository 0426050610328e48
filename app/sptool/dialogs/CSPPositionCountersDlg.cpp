/*
 * Describes eighteen counter rows as a constant table and narrows the base's loading and
 * collecting to the extended layout. The load has three outcomes: nothing touched without a
 * target, everything disabled without a root group or in another layout, and otherwise a binding
 * whose result decides whether the controls are usable. Collecting asks for the layout first, so
 * that the base does not start a load which could not succeed.
 */
#include "CSPPositionCountersDlg.h"

#include "SPParameterBinding.h"
#include "SPProgrammeShape.h"
#include "SPTextIds.h"

namespace {
using sprow::kEdit;
// The rows share these three starting texts. A row's label is offset by its parameter's distance
// from 19.12: 19.20 is eight further on and takes kFirstCounterLabel + 8, and the last, 19.29,
// takes + 17. A row put in between shifts the offsets of those after it.
constexpr SPText kUnit = sptext::kCounterUnit;
constexpr SPText kMin = sptext::kCounterMinimum;
constexpr SPText kMax = sptext::kCounterMaximum;
// clang-format off
constexpr SPSettingsRow kPositionCountersRows[] = {
    {.number = L"1912", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 0},
    {.number = L"1913", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 1},
    {.number = L"1914", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 2},
    {.number = L"1915", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 3},
    {.number = L"1916", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 4},
    {.number = L"1917", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 5},
    {.number = L"1918", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 6},
    {.number = L"1919", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 7},
    {.number = L"1920", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 8},
    {.number = L"1921", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 9},
    {.number = L"1922", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 10},
    {.number = L"1923", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 11},
    {.number = L"1924", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 12},
    {.number = L"1925", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 13},
    {.number = L"1926", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 14},
    {.number = L"1927", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 15},
    {.number = L"1928", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 16},
    {.number = L"1929", .kind = kEdit, .limits = true, .unit = kUnit, .minimum = kMin, .maximum = kMax,
     .label = sptext::kFirstCounterLabel + 17},
};
// clang-format on
constexpr SPSettingsBlock kPositionCountersBlocks[] = {{}};   // one box without a title around all rows
constexpr SPSettingsLayout kPositionCountersLayout{sptext::kPositionCountersCaption, kPositionCountersRows,
                                                   kPositionCountersBlocks};
} // namespace

CSPPositionCountersDlg::CSPPositionCountersDlg(ISPPrompt& prompt)
    : CSPCommonSettingsDlg(kTemplateId, kPositionCountersLayout, prompt) {}

bool CSPPositionCountersDlg::LoadParameters() {
    // Without a target the controls stay as they are; the next check, in contrast, greys them out.
    if (!GetTarget()) return false;
    CParameterGroup* root = SPGetRootGroup(GetTarget());
    if (!root || !IsExtendedLayout()) {
        EnableAllControls(false);
        return false;
    }
    CString errorText;
    const bool loaded = BindRows(root, errorText);
    // One failed binding disables the whole dialog, not just its row, because BindRows returns the
    // AND of them all. A later load that succeeds enables it again.
    EnableAllControls(loaded);
    ReportFailedLoad(loaded);
    return loaded;
}

bool CSPPositionCountersDlg::CollectParameters(CSPParameterList& list) {
    // Having nothing to hand over is no failure: the list stays as it came and the caller goes on
    // with the next dialog's parameters.
    if (!IsExtendedLayout()) return true;
    return CSPCommonSettingsDlg::CollectParameters(list);
}
