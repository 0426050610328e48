// The motor data page's rules on texts and numbers: what an edited cell becomes,
// the plausibility of the motor's power, and the raw value a cell is written as.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "CMotorDataRules.h"

namespace {
struct EditCase {
    const wchar_t* typed;
    bool valueList;
    double minimum;
    double maximum;
    const wchar_t* cell;   // null: refused
};

const EditCase kEditCases[] = {
    {L"380", false, 115, 760, L"380"},
    {L"115", false, 115, 760, L"115"},   // the limits themselves are taken
    {L"760", false, 115, 760, L"760"},
    {L"114.99", false, 115, 760, nullptr},
    {L"761", false, 115, 760, nullptr},
    {L"-5", false, 0.2, 33, nullptr},
    {L"33.01", false, 0.2, 33, nullptr},   // just past the maximum: refused, never fitted to it
    {L"1,5", false, 0.2, 33, L"1.5"},      // a comma is a decimal point
    {L"7.256", false, 0.2, 33, L"7.26"},   // two decimals at most
    // A text that is no number stands for none: never 0, also where 0 is within the limits.
    {L"12abc", false, 0.2, 33, nullptr},
    {L"abc", false, 0.2, 33, nullptr},
    {L"abc", false, 0, 100, nullptr},
    {L"-", false, 0, 100, nullptr},
    {L"", false, 0, 0, nullptr},
    {L"1e999", false, 0, 0, nullptr},
    {L" 7 ", false, 0, 100, L"7"},
    {L"99999", false, 0, 0, L"99999"},   // no limits: any number
    {L"-3,25", false, 0, 0, L"-3.25"},
    {L"PID CONTROL", true, 1, 10, L"PID CONTROL"},   // a list entry as it stands
    {L"A,B", true, 1, 10, L"A.B"},
};
} // namespace

TEST(MotorDataRules, AnEditedCellTakesNumbersWithinTheLimitsAndListTextsAsTheyStand) {
    for (const EditCase& c : kEditCases) {
        const valuetext::TypedRange range{c.minimum != 0 || c.maximum != 0, c.minimum, c.maximum, {}};
        const std::optional<CString> cell = CMotorDataRules::EditedCellText(c.typed, c.valueList, range);
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        if (!c.cell) {
            EXPECT_FALSE(cell.has_value()) << cell->ToUtf8();
            continue;
        }
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(CString(c.cell), *cell);
    }
}

TEST(MotorDataRules, TheShaftPowerMustLieBelowTheElectricalInputPower) {
    const double input = std::sqrt(3.0) * 400 * 7.2 * 0.83 / 1000;   // about 4.14 kW
    const struct {
        CMotorDataRules::Ratings ratings;
        bool plausible;
    } cases[] = {
        {{400, 7.2, 3.0, 0.83}, true},
        {{400, 7.2, input - 0.01, 0.83}, true},
        {{400, 7.2, input + 0.01, 0.83}, false},
        {{400, 7.2, 22.0, 0.83}, false},
        {{400, 7.2, 0.0, 0.0}, false},   // equal is not below
        {{0, 7.2, 0.2, 0.83}, false},    // a rating missing from the list counts 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.plausible, CMotorDataRules::IsMotorPowerPlausible(c.ratings))
            << c.ratings.voltage << " V " << c.ratings.current << " A " << c.ratings.shaftPower << " kW cos "
            << c.ratings.cosPhi;
    }
}

TEST(MotorDataRules, ACellIsWrittenAsItsNumberTimesTheResolutionRoundedToNearest) {
    const struct {
        const wchar_t* cell;
        int resolution;
        WORD raw;
    } cases[] = {
        {L"1.15", 100, 115},   // 1.15 x 100 is a little below 115 in floating point
        {L"0.57", 100, 57},    // likewise 56.99999...
        {L"0,83", 100, 83},
        {L"7.2", 10, 72},
        {L"400", 1, 400},
        {L"1440", 1, 1440},
        {L"-1", 10, 0xFFF6},   // the low 16 bits of a negative value
        {L"", 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.raw, CMotorDataRules::RawValue(c.cell, c.resolution)) << CString(c.cell).ToUtf8();
}
