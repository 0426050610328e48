#pragma once
// How the second-generation pages read the texts of drive value lists. A page
// decides which of its controls are in use from the text of the entry chosen in
// a list, by case-sensitive substring search ("AI1", "EXT2", "1,2,3") unless a
// rule says otherwise; the texts are the drive's, in the drive's language.
//
// Most of the words searched for are the panel's short forms, which read the
// same in every language the drives speak. Three are words: "NOT SEL",
// "INTERNAL" and "CONST SP 7 ". A drive set to German shows them as
// "NICHT GEW", "INTERN" and "KONST DZ 7 ", so those rules also take the German
// word, and an English or German drive is read alike.
#include "CString.h"

namespace secondgen {

// Case-sensitive substring search.
bool Contains(const CString& text, const wchar_t* part);

// The entry that selects nothing: it contains "NOT SEL" (German "NICHT GEW").
bool NamesNothingSelected(const CString& text);
// The internal set point: the whole text is "INTERNAL" (German "INTERN"),
// letter case ignored.
bool IsInternalSetPoint(const CString& text);
// Constant speed 7 on a lost analog input: the whole text is "CONST SP 7 "
// with its trailing blank (German "KONST DZ 7 "), letter case ignored.
bool IsConstantSpeed7Supervision(const CString& text);

// Which analog inputs a page hands to the AI settings dialog.
enum AIMode : int { kAI1 = 1, kAI2 = 2, kAIBoth = 3, kAINone = 4 };
// A reference source: both "AI1" and "AI2" give both, "AI1" alone AI1, no
// "AI2" none, otherwise AI2.
int AIModeOfReference(const CString& text);
// An actual value's input: "AI1" first, then "AI2", otherwise none.
int AIModeOfActualInput(const CString& text);

// The constant-speed selection: how many digital inputs it uses and whether
// that reaches constant speed 7 (three inputs). Three-input patterns are
// searched first ("1,2,3", "3,4,5", "4,5,6"), then two-input ones ("1,2",
// "2,3", "3,4", "4,5", "5,6"), then the entry that selects nothing; anything
// else is one input when the selection parameter exists, none otherwise.
struct ConstantSpeedSelection {
    int inputs = 0;
    bool reachesSpeed7 = false;
};
ConstantSpeedSelection ClassifyConstantSpeedSelection(const CString& text, bool selectionFound);

// How the PID feedback is formed from the actual values.
enum FeedbackKind : int {
    kNoActualValue = 0,
    kActualValue1 = 1,
    kActualValue2 = 2,
    kBothActualValues = 3,
    kBothWithMultiplier = 4,
};
// Both: "ACT1" and "ACT2", or "A1" and "A2" (with "sqA1" the multiplier too);
// then "ACT1" or "A1" for actual value 1; no "ACT2" and no "A2" for none;
// otherwise actual value 2.
int FeedbackKindOf(const CString& text);

// Which external control places the start/stop selection uses, first match:
// "EXT2" place 2, "EXT1" place 1, any other text both, no text none.
enum ControlPlaces : int { kNoPlace = 0, kPlace1 = 1, kPlace2 = 2, kBothPlaces = 3 };
int ControlPlacesOf(const CString& text);

// Where the PID set point comes from.
enum class SetPointSource { Internal, AnalogInput, Other };
struct SetPointChoice {
    SetPointSource source = SetPointSource::Other;
    int aiMode = kAINone;   // AI1, AI2 or both for an analog input
};
SetPointChoice ClassifySetPoint(const CString& text);

// Whether a relay's delays are in use: not for the entry that selects
// nothing; for any other when the relay's parameter exists; otherwise as before.
bool RelayDelaysInUse(const CString& text, bool signalFound, bool before);

// The motor control mode an application macro runs in (parameter 99.04's
// values): 2 to 6 vector speed, 8 vector torque, every other value scalar.
enum ControlMode : int { kVectorSpeed = 1, kVectorTorque = 2, kScalar = 3 };
// The number of the parameter that holds the control mode.
inline constexpr const wchar_t* kControlModeNumber = L"9904";
int ControlModeOfMacro(int macro);

} // namespace secondgen
