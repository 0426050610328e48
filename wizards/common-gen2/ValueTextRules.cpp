/*
 * Sorts the texts a drive shows, and its macro numbers, into the codes the pages act on, without
 * keeping any state. Substring tests are case-sensitive and run in a fixed order where the first
 * hit decides, so reordering them can change a result. Whole texts are compared through Equals,
 * which ignores case and accepts the English or the German form.
 */
#include "ValueTextRules.h"

#include <initializer_list>

namespace secondgen {

namespace {
// A drive word in English and as a German drive shows it.
struct DriveWord {
    const wchar_t* english;
    const wchar_t* german;
};
constexpr DriveWord kNothingSelected{L"NOT SEL", L"NICHT GEW"};
constexpr DriveWord kInternal{L"INTERNAL", L"INTERN"};
// The trailing space counts, because Equals compares the whole text.
constexpr DriveWord kConstantSpeed7{L"CONST SP 7 ", L"KONST DZ 7 "};

bool Equals(const CString& text, const DriveWord& word) {
    return text.CompareNoCase(word.english) == 0 || text.CompareNoCase(word.german) == 0;
}

bool ContainsAny(const CString& text, std::initializer_list<const wchar_t*> parts) {
    for (const wchar_t* part : parts)
        if (Contains(text, part)) return true;
    return false;
}
} // namespace

bool Contains(const CString& text, const wchar_t* part) { return text.Find(part) != -1; }

bool NamesNothingSelected(const CString& text) {
    return Contains(text, kNothingSelected.english) || Contains(text, kNothingSelected.german);
}

bool IsInternalSetPoint(const CString& text) { return Equals(text, kInternal); }

bool IsConstantSpeed7Supervision(const CString& text) { return Equals(text, kConstantSpeed7); }

int AIModeOfReference(const CString& text) {
    const bool ai1 = Contains(text, L"AI1");
    const bool ai2 = Contains(text, L"AI2");
    if (ai1 && ai2) return kAIBoth;
    if (ai1) return kAI1;
    if (!ai2) return kAINone;
    return kAI2;
}

int AIModeOfActualInput(const CString& text) {
    if (Contains(text, L"AI1")) return kAI1;
    if (Contains(text, L"AI2")) return kAI2;
    return kAINone;
}

ConstantSpeedSelection ClassifyConstantSpeedSelection(const CString& text, bool selectionFound) {
    // The longer lists are tested first: "1,2,3" also contains "1,2" and would otherwise give 2
    // instead of 3.
    if (ContainsAny(text, {L"1,2,3", L"3,4,5", L"4,5,6"})) return {3, true};
    if (ContainsAny(text, {L"1,2", L"2,3", L"3,4", L"4,5", L"5,6"})) return {2, false};
    if (NamesNothingSelected(text)) return {0, false};
    // A text that matches nothing above counts as 1 if the selection was found, otherwise as 0.
    return {selectionFound ? 1 : 0, false};
}

int FeedbackKindOf(const CString& text) {
    const bool both = (Contains(text, L"ACT1") && Contains(text, L"ACT2")) ||
                      (Contains(text, L"A1") && Contains(text, L"A2"));
    // "sqA1" contains "A1", so it gets here only together with "A2"; alone it ends as
    // kActualValue1.
    if (both) return Contains(text, L"sqA1") ? kBothWithMultiplier : kBothActualValues;
    if (ContainsAny(text, {L"ACT1", L"A1"})) return kActualValue1;
    if (!ContainsAny(text, {L"ACT2", L"A2"})) return kNoActualValue;
    return kActualValue2;
}

int ControlPlacesOf(const CString& text) {
    // A text naming both EXT1 and EXT2 gives kPlace2; a non-empty text naming neither gives
    // kBothPlaces.
    if (Contains(text, L"EXT2")) return kPlace2;
    if (Contains(text, L"EXT1")) return kPlace1;
    return text.IsEmpty() ? kNoPlace : kBothPlaces;
}

SetPointChoice ClassifySetPoint(const CString& text) {
    if (IsInternalSetPoint(text)) return {SetPointSource::Internal, kAINone};
    const bool ai1 = Contains(text, L"AI1");
    const bool ai2 = Contains(text, L"AI2");
    if (!ai1 && !ai2) return {SetPointSource::Other, kAINone};
    return {SetPointSource::AnalogInput, ai1 && ai2 ? kAIBoth : ai1 ? kAI1 : kAI2};
}

bool RelayDelaysInUse(const CString& text, bool signalFound, bool before) {
    if (NamesNothingSelected(text)) return false;
    // When the signal was not found, the earlier answer stays in force.
    return signalFound ? true : before;
}

int ControlModeOfMacro(int macro) {
    // Macro 6 is still in this range although it has a route of its own; 7 falls between the cases
    // and gives kScalar.
    if (macro >= 2 && macro <= 6) return kVectorSpeed;
    if (macro == 8) return kVectorTorque;
    return kScalar;
}

} // namespace secondgen
