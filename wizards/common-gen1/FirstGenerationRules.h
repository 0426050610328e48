#pragma once
// The rules of the first-generation pages that decide from a value or a list
// entry's text which controls are usable and what is written, as plain
// functions, so that they are tested as tables.
#include <optional>

#include "CString.h"

namespace firstgen {

// Which analog inputs a source entry names: "AI1" and "AI2" in its text, letter
// case counting.
enum AIMode : int { kAI1 = 1, kAI2 = 2, kBothAI = 3, kNoAI = 4 };
AIMode AIModeOf(const CString& entryText);

// The constant speeds in use: group 0 none, 1 speed 1, 2 speeds 1 to 3, 3 all
// seven (what is written), and how many edits from speed 1 on are usable.
struct SpeedGroup {
    int group;
    int enabledSpeeds;
    bool operator==(const SpeedGroup&) const = default;
};
// 12.01 from 15 on chooses by timed mode (12.09); below that its value alone
// decides, the sign not counting. Empty: the speeds stay as they are.
constexpr int kFirstTimedSelection = 15;
std::optional<SpeedGroup> SpeedsBySelection(int selection);
std::optional<SpeedGroup> SpeedsByTimedMode(int selection, int timedMode);

// The set point source: the internal set point (the entry "INTERNAL", any
// letter case), an analog input, or another source.
enum class SetPointSource { Internal, AnalogInput, Other };
SetPointSource SetPointSourceOf(const CString& entryText);

// The sleep function's edits for the sleep selection shown while the list is
// usable: the sleep level only for the internal sleep (7), the delays and the
// wake-up deviation always; 0 switches the sleep function off.
struct SleepEdits {
    bool level;
    bool others;
    bool switchOff;
    bool operator==(const SleepEdits&) const = default;
};
SleepEdits SleepEditsFor(int selection);

} // namespace firstgen
