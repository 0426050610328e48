// How the pages read the drive's value-list texts, with every entry of the
// lists the MVR296 drive offers, in English and as a drive set to German shows
// them: the decision for each entry is the same in both languages.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CString.h"
#include "SecondGenerationTables.h"
#include "ValueTextRules.h"

using namespace secondgen;

namespace {
// The value texts of one list of the sample drive's text file, by value, in
// English and in German (an entry without a German text reads in English, as
// the drive shows it).
struct DriveList {
    std::map<int, CString> english;
    std::map<int, CString> german;
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    return fields;
}

// Windows-1252 text whose texts here are plain ASCII.
DriveList ReadList(int key) {
    DriveList list;
    std::ifstream in(std::string(PVN_DRIVES_DIR) + "/MVR296Texts.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() < 7 || fields[0] != "VAN" || std::stoi(fields[1]) != key) continue;
        const int value = std::stoi(fields[2]);
        list.english[value] = CString::FromUtf8(fields[6]);
        const std::string german = fields.size() > 8 && !fields[8].empty() ? fields[8] : fields[6];
        list.german[value] = CString::FromUtf8(german);
    }
    return list;
}

// Checks the decision for every entry in both languages against the expected one.
template <class Decide, class Expected>
void ExpectForEveryEntry(int key, Decide decide, Expected expected) {
    const DriveList list = ReadList(key);
    ASSERT_FALSE(list.english.empty()) << key;
    ASSERT_EQ(list.english.size(), list.german.size());
    for (const auto& [value, text] : list.english) {
        SCOPED_TRACE(std::to_string(key) + " value " + std::to_string(value) + " " + text.ToUtf8() + " / " +
                     list.german.at(value).ToUtf8());
        EXPECT_EQ(expected(value), decide(text));
        EXPECT_EQ(expected(value), decide(list.german.at(value)));
    }
}

// Whether the German list reads differently at all: else it would test nothing new.
bool HasGermanWords(int key) {
    const DriveList list = ReadList(key);
    for (const auto& [value, text] : list.english)
        if (text != list.german.at(value)) return true;
    return false;
}
} // namespace

TEST(ValueTextRules, TheSampleDriveCarriesGermanTextsForTheWordsTheRulesRead) {
    for (const int key : {1201, 1401, 3001, 4010}) EXPECT_TRUE(HasGermanWords(key)) << key;
}

// 12.01, values -14 to 19: inverted selections first, then the plain ones.
TEST(ValueTextRules, ConstantSpeedSelectionCountsTheInputsOfEveryEntry) {
    const auto inputs = [](int value) {
        if (value >= -14 && value <= -12) return 3;   // DI4,5,6 DI3,4,5 DI1,2,3 (INV)
        if (value >= -11 && value <= -7) return 2;    // two inputs (INV)
        if (value == 0) return 0;                     // NOT SEL
        if (value >= 7 && value <= 11) return 2;
        if (value >= 12 && value <= 14) return 3;
        return 1;                                     // one input, timed functions
    };
    ExpectForEveryEntry(1201, [](const CString& text) { return ClassifyConstantSpeedSelection(text, true).inputs; },
                        inputs);
    ExpectForEveryEntry(
        1201, [](const CString& text) { return ClassifyConstantSpeedSelection(text, true).reachesSpeed7; },
        [&](int value) { return inputs(value) == 3; });
}

TEST(ValueTextRules, FeedbackSelectionUsesTheActualValuesItNames) {
    const std::map<int, int> kinds = {
        {0, kNoActualValue},     {1, kActualValue1},      {2, kBothActualValues}, {3, kBothActualValues},
        {4, kBothActualValues},  {5, kBothActualValues},  {6, kBothActualValues}, {7, kBothActualValues},
        {8, kBothActualValues},  {9, kBothWithMultiplier}, {10, kActualValue1},   {11, kActualValue2},
    };
    ExpectForEveryEntry(4014, FeedbackKindOf, [&](int value) { return kinds.at(value); });
}

TEST(ValueTextRules, ReferenceSourcesHandTheirAnalogInputsToTheSettings) {
    // 11.03: keypad, AI1, AI2, AI1/JOYST, AI2/JOYST, DI.., DI.., DI.., COMM,
    // COMM+AI1, COMM*AI1, DI.. (three), AI1+AI2, AI1*AI2, AI1-AI2, AI1/AI2.
    const std::map<int, int> modes = {
        {0, kAINone}, {1, kAI1},     {2, kAI2},     {3, kAI1},     {4, kAI2},     {5, kAINone},
        {6, kAINone}, {7, kAINone},  {8, kAINone},  {9, kAI1},     {10, kAI1},    {11, kAINone},
        {12, kAINone}, {13, kAINone}, {14, kAIBoth}, {15, kAIBoth}, {16, kAIBoth}, {17, kAIBoth},
        {19, kAINone},   // 11.06 only: the PID output
    };
    for (const int key : {1103, 1106}) ExpectForEveryEntry(key, AIModeOfReference, [&](int v) { return modes.at(v); });
    ExpectForEveryEntry(4016, AIModeOfActualInput, [](int value) {
        return value == 1 ? kAI1 : value == 2 ? kAI2 : kAINone;
    });
}

TEST(ValueTextRules, SetPointSourcesChooseTheInternalTheAnalogOrTheDirectPath) {
    const auto source = [](int value) {
        if (value == 19) return SetPointSource::Internal;
        if (value == 1 || value == 2 || value == 4 || value == 5 || (value >= 9 && value <= 12))
            return SetPointSource::AnalogInput;
        return SetPointSource::Other;
    };
    ExpectForEveryEntry(4010, [](const CString& text) { return ClassifySetPoint(text).source; }, source);
    ExpectForEveryEntry(
        4010, [](const CString& text) { return ClassifySetPoint(text).aiMode; },
        [](int value) {
            if (value == 2) return kAI2;
            if (value >= 9 && value <= 12) return kAIBoth;
            return value == 1 || value == 4 || value == 5 ? kAI1 : kAINone;
        });
}

TEST(ValueTextRules, ControlPlacesFollowTheSelectionOfEveryEntry) {
    ExpectForEveryEntry(1102, ControlPlacesOf, [](int value) {
        return value == 0 ? kPlace1 : value == 7 ? kPlace2 : kBothPlaces;
    });
}

TEST(ValueTextRules, RelayDelaysAreInUseForEverySignalButNone) {
    ExpectForEveryEntry(1401, [](const CString& text) { return RelayDelaysInUse(text, true, false); },
                        [](int value) { return value != 0; });
}

TEST(ValueTextRules, OnlyConstantSpeed7OfTheSupervisionListUsesSpeed7) {
    ExpectForEveryEntry(3001, IsConstantSpeed7Supervision, [](int value) { return value == 2; });
}

// The cases at the edges of the rules, with texts no list of the sample holds.
TEST(ValueTextRules, EdgeCasesOfTheTextRules) {
    // Inputs 2, 3 and 4 match no three-input pattern but contain "2,3".
    EXPECT_EQ(2, ClassifyConstantSpeedSelection(L"DI2,3,4", true).inputs);
    // Without the selection parameter an entry that is no pattern reaches nothing.
    EXPECT_EQ(0, ClassifyConstantSpeedSelection(L"", false).inputs);
    EXPECT_EQ(1, ClassifyConstantSpeedSelection(L"", true).inputs);

    // Constant speed 7 needs the whole text with its blank; letter case is free.
    EXPECT_FALSE(IsConstantSpeed7Supervision(L"CONST SP 7"));
    EXPECT_TRUE(IsConstantSpeed7Supervision(L"const sp 7 "));

    // "INTERNAL" is compared without case, the analog inputs with it.
    EXPECT_EQ(SetPointSource::Internal, ClassifySetPoint(L"internal").source);
    EXPECT_EQ(SetPointSource::Other, ClassifySetPoint(L"ai1").source);
    EXPECT_EQ(SetPointSource::Other, ClassifySetPoint(L"INTERNAL 2").source);

    // "A1" and "A2" without "ACT" use both; "sqA1" without a second value does not multiply.
    EXPECT_EQ(kBothActualValues, FeedbackKindOf(L"MIN(A1,A2)"));
    EXPECT_EQ(kActualValue1, FeedbackKindOf(L"sqA1"));
    EXPECT_EQ(kNoActualValue, FeedbackKindOf(L"act1"));   // letter case counts
}

TEST(ValueTextRules, ControlPlacesTestEXT2FirstAndNoTextUsesNone) {
    EXPECT_EQ(kPlace2, ControlPlacesOf(L"EXT1/EXT2"));
    EXPECT_EQ(kNoPlace, ControlPlacesOf(L""));
    EXPECT_FALSE(RelayDelaysInUse(L"NOT SEL", false, true));
    // A relay the drive lacks keeps what it had.
    EXPECT_TRUE(RelayDelaysInUse(L"", false, true));
    EXPECT_FALSE(RelayDelaysInUse(L"", false, false));
}

TEST(ValueTextRules, MacrosChooseTheirControlModeAndRoute) {
    struct Case {
        int macro;
        int mode;
        int branch;
    };
    const Case cases[] = {
        {1, kScalar, kBranchOther},      {2, kVectorSpeed, kBranchOther}, {5, kVectorSpeed, kBranchOther},
        {6, kVectorSpeed, kBranchPID},   {7, kScalar, kBranchOther},      {8, kVectorTorque, kBranchTorque},
        {9, kScalar, kBranchOther},      {65535, kScalar, kBranchOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mode, ControlModeOfMacro(c.macro)) << c.macro;
        EXPECT_EQ(c.branch, BranchKindOfMacro(c.macro)) << c.macro;
    }
}
