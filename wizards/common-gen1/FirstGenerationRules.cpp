/*
 * Turns a selection number or a list entry's text into a small value that says which speeds,
 * inputs or edits apply. The functions keep no state and touch no control.
 */
#include "FirstGenerationRules.h"

#include <cstdlib>

namespace firstgen {

AIMode AIModeOf(const CString& entryText) {
    const bool first = entryText.Find(L"AI1") >= 0;
    const bool second = entryText.Find(L"AI2") >= 0;
    if (first && second) return kBothAI;
    if (first) return kAI1;
    if (second) return kAI2;
    return kNoAI;
}

// Selection -8 gives digital 8, so group 2 with three edits. Both -15 and 15 come back empty: the
// first is below the range, the second is left to SpeedsByTimedMode.
std::optional<SpeedGroup> SpeedsBySelection(int selection) {
    if (selection < -14 || selection >= kFirstTimedSelection) return std::nullopt;
    const int digital = std::abs(selection);
    if (digital == 0) return SpeedGroup{0, 0};
    if (digital <= 6) return SpeedGroup{1, 1};
    if (digital <= 11) return SpeedGroup{2, 3};
    return SpeedGroup{3, 7};
}

// Timed function 1 & 2 (19) adds to the chosen speeds the three or four the
// timers pick; the single timed functions use one or two.
std::optional<SpeedGroup> SpeedsByTimedMode(int selection, int timedMode) {
    if (selection < kFirstTimedSelection || (timedMode != 1 && timedMode != 2)) return std::nullopt;
    constexpr int kBothTimedFunctions = 19;
    if (selection == kBothTimedFunctions) return SpeedGroup{3, timedMode == 1 ? 3 : 4};
    return timedMode == 1 ? SpeedGroup{1, 1} : SpeedGroup{2, 2};
}

// INTERNAL must be the whole text, while an analog input is found anywhere in it.
SetPointSource SetPointSourceOf(const CString& entryText) {
    if (entryText.CompareNoCase(L"INTERNAL") == 0) return SetPointSource::Internal;
    if (AIModeOf(entryText) != kNoAI) return SetPointSource::AnalogInput;
    return SetPointSource::Other;
}

SleepEdits SleepEditsFor(int selection) {
    constexpr int kInternalSleep = 7;
    return {selection == kInternalSleep, true, selection == 0};
}

} // namespace firstgen
