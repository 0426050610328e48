// The first-generation pages' rules that decide from a value or an entry's text,
// and the AI settings dialog, without windows.
#include "WizardTestSupport.h"

#include <array>

#include "CDialogAISettings.h"
#include "CWizardSheet.h"
#include "FirstGenerationRules.h"

using namespace wizardtest;
using namespace firstgen;

TEST(FirstGenerationRules, AnEntryNamesTheAnalogInputsItUsesInCapitals) {
    // The input's name counts wherever it stands in the text: "COMM*AI1" gives kAI1, and two names
    // give kBothAI in either order. Lower-case "ai1" and an empty text give kNoAI.
    const std::pair<const wchar_t*, AIMode> cases[] = {
        {L"AI1", kAI1},        {L"COMM*AI1", kAI1},   {L"AI2/JOYST", kAI2}, {L"AI1+AI2", kBothAI},
        {L"AI2-AI1", kBothAI}, {L"KEYPAD", kNoAI},    {L"ai1", kNoAI},      {L"", kNoAI},
    };
    for (const auto& [text, mode] : cases) EXPECT_EQ(mode, AIModeOf(text)) << CString(text).ToUtf8();
}

TEST(FirstGenerationRules, TheSetPointSourceIsInternalInAnyCaseAndAnInputOnlyInCapitals) {
    // "INTERNAL 2" is Other, so the internal source must match as a whole text, while an analog
    // input is recognised inside a longer one such as "AI1/AI2".
    const std::pair<const wchar_t*, SetPointSource> cases[] = {
        {L"INTERNAL", SetPointSource::Internal},    {L"Internal", SetPointSource::Internal},
        {L"INTERNAL 2", SetPointSource::Other},     {L"AI2", SetPointSource::AnalogInput},
        {L"AI1/AI2", SetPointSource::AnalogInput},  {L"ai1", SetPointSource::Other},
        {L"KEYPAD", SetPointSource::Other},
    };
    for (const auto& [text, source] : cases) EXPECT_EQ(source, SetPointSourceOf(text)) << CString(text).ToUtf8();
}

// 12.01 alone up to 14 (sign not counting); from 15 on 12.09 decides; an
// empty result keeps what the page had.
TEST(FirstGenerationRules, TheConstantSpeedSelectionDecidesTheSpeedsInUse) {
    struct Case {
        int selection;
        std::optional<SpeedGroup> bySelection;
    };
    // The values sit on both sides of the steps: 6 and 7, 11 and 12, 14 and 15. A negative
    // selection gives what its positive twin gives, so -14 is {3, 7} and -15 is empty like 15.
    const Case bySelection[] = {
        {0, SpeedGroup{0, 0}},  {1, SpeedGroup{1, 1}},   {6, SpeedGroup{1, 1}},   {-6, SpeedGroup{1, 1}},
        {7, SpeedGroup{2, 3}},  {-9, SpeedGroup{2, 3}},  {11, SpeedGroup{2, 3}},  {12, SpeedGroup{3, 7}},
        {-14, SpeedGroup{3, 7}}, {14, SpeedGroup{3, 7}}, {-15, std::nullopt},    {15, std::nullopt},
    };
    for (const Case& c : bySelection) EXPECT_EQ(c.bySelection, SpeedsBySelection(c.selection)) << c.selection;

    struct TimedCase {
        int selection;
        int timedMode;
        std::optional<SpeedGroup> speeds;
    };
    // The same selection gives different speeds by mode: 19 gives {3, 3} in mode 1 and {3, 4} in
    // mode 2. Modes 0 and 3 give no result, and neither does selection 14, which the selection
    // decides without the mode.
    const TimedCase byTimedMode[] = {
        {19, 1, SpeedGroup{3, 3}}, {19, 2, SpeedGroup{3, 4}}, {15, 1, SpeedGroup{1, 1}}, {18, 2, SpeedGroup{2, 2}},
        {20, 2, SpeedGroup{2, 2}}, {16, 0, std::nullopt},     {16, 3, std::nullopt},     {14, 1, std::nullopt},
    };
    for (const TimedCase& c : byTimedMode)
        EXPECT_EQ(c.speeds, SpeedsByTimedMode(c.selection, c.timedMode)) << c.selection << "/" << c.timedMode;
}

TEST(FirstGenerationRules, TheSleepLevelIsOnlyForTheInternalSleepAndNoneSwitchesItOff) {
    // The first flag is set for 7 alone and the third for 0 alone; the second is set in all three
    // cases.
    EXPECT_EQ((SleepEdits{true, true, false}), SleepEditsFor(7));
    EXPECT_EQ((SleepEdits{false, true, false}), SleepEditsFor(3));
    EXPECT_EQ((SleepEdits{false, true, true}), SleepEditsFor(0));
}

namespace {
// The dialog's four rows as the template makes them: every control greyed.
struct AIRows {
    // Index 1 of a row is the edit field, the one the tests type into.
    std::array<std::array<FakeField, 5>, CDialogAISettings::kRowCount> fields;
    AIRows() {
        for (auto& row : fields)
            for (FakeField& field : row) field.SetEnabled(false);
    }
    // The views are pointers into this object's fields, so it has to stay alive and in place as
    // long as a dialog uses them.
    std::array<CDialogAISettings::RowFields, CDialogAISettings::kRowCount> Views() {
        std::array<CDialogAISettings::RowFields, CDialogAISettings::kRowCount> views{};
        for (std::size_t i = 0; i < views.size(); ++i)
            views[i] = {&fields[i][0], &fields[i][1], &fields[i][2], &fields[i][3], &fields[i][4]};
        return views;
    }
    // Whether each row's five controls are usable: "----" all greyed.
    std::string Usable() const {
        std::string usable;
        for (const auto& row : fields) {
            bool all = true, none = true;
            // The conditional picks which flag to clear: a usable field clears none, a greyed one
            // clears all. A row with both kinds ends with both flags false and shows as '?', so a
            // half-enabled row cannot pass for 'E' or '-'.
            for (const FakeField& field : row) (field.IsEnabled() ? none : all) = false;
            usable += all ? 'E' : none ? '-' : '?';
        }
        return usable;
    }
};
} // namespace

class AISettingsDialog : public RunFixture {
protected:
    AISettingsDialog() { sheet.SetTarget(&drive); }
    // The limits 0 and 100 given here are the ones the refusal message quotes.
    void AddInputs(std::initializer_list<WORD> numbers) {
        for (const WORD number : numbers) drive.Add(number, {0, 100, 10, 8});
    }
    CWizardSheet sheet{app, L"[TestWizard] Reference 1"};
    AIRows rows;
};

TEST_F(AISettingsDialog, OnlyTheRowsOfTheModeAreUsableAndWritten) {
    AddInputs({1301, 1302, 1304, 1305});
    struct Case {
        int mode;
        const char* usable;
        std::vector<WORD> written;
    };
    // Mode 1 takes the first two rows, mode 2 the last two and mode 3 all four. Mode 4 takes none,
    // and OnOK must still succeed there with nothing to write.
    const Case cases[] = {
        {1, "EE--", {1301, 1302}},
        {2, "--EE", {1304, 1305}},
        {3, "EEEE", {1301, 1302, 1304, 1305}},
        {4, "----", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // New rows for each mode, so that a row enabled for the mode before does not count for
        // this one.
        AIRows fresh;
        CDialogAISettings dialog(sheet, c.mode, drive.Root());
        dialog.AttachControls(fresh.Views());
        EXPECT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(c.usable, fresh.Usable());
        // The greyed rows get a text too; otherwise a dialog that wrote them by mistake could go
        // unnoticed.
        for (auto& row : fresh.fields) row[1].SetText(L"12.5");
        // Cleared after the dialog has opened, so what is found below was written by OnOK and not
        // by an earlier case.
        for (const WORD number : {1301, 1302, 1304, 1305}) drive.Find(number)->written.clear();
        EXPECT_TRUE(dialog.OnOK());
        std::vector<WORD> written;
        for (const WORD number : {1301, 1302, 1304, 1305})
            if (!drive.Find(number)->written.empty()) written.push_back(number);
        EXPECT_EQ(c.written, written);
    }
    EXPECT_TRUE(Shown().empty());
}

// Every row of the mode is checked before any is written: a value past its
// limits keeps the dialog, is named with them and nothing is written.
TEST_F(AISettingsDialog, ARefusedRowKeepsTheDialogAndWritesNoRow) {
    AddInputs({1301, 1302, 1304, 1305});
    CDialogAISettings dialog(sheet, 3, drive.Root());
    dialog.AttachControls(rows.Views());
    EXPECT_TRUE(dialog.OnInitDialog());
    for (auto& row : rows.fields) row[1].SetText(L"12.5");
    // The bad value is in the last row, just over the limit of 100, with three valid rows before
    // it. A dialog that checked and wrote row by row would have written 1301, 1302 and 1304 by the
    // time it got here.
    rows.fields[3][1].SetText(L"100.1");
    for (const WORD number : {1301, 1302, 1304, 1305}) drive.Find(number)->written.clear();
    EXPECT_FALSE(dialog.OnOK());
    for (const WORD number : {1301, 1302, 1304, 1305}) EXPECT_TRUE(drive.Find(number)->written.empty()) << number;
    ASSERT_EQ(1u, Shown().size());
    EXPECT_GE(Shown()[0].Find(L"100.1 is outside its limits. Please enter a number from 0 to 100 V."), 0)
        << Shown()[0].ToUtf8();
}

// A missing row of the mode is named when the dialog opens; the dialog then
// cannot be left with "Apply and Close".
TEST_F(AISettingsDialog, AMissingParameterIsNamedAndKeepsTheDialogOpen) {
    // 1302 is left out, the second of the two rows mode 1 uses.
    AddInputs({1301, 1304, 1305});
    CDialogAISettings dialog(sheet, 1, drive.Root());
    dialog.AttachControls(rows.Views());
    dialog.OnInitDialog();
    ASSERT_EQ(1u, prompt.Records().size());
    // Find gives -1 when the text is not there; the box has to name the missing number.
    EXPECT_NE(-1, prompt.Records()[0].text.Find(L"1302"));
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONINFORMATION), prompt.Records()[0].style);
    EXPECT_TRUE(rows.fields[0][1].IsEnabled());    // found: usable as binding left it
    EXPECT_FALSE(rows.fields[1][1].IsEnabled());
    EXPECT_FALSE(dialog.OnOK());
}

// Without a parameter set the box says why instead of showing nothing.
TEST_F(AISettingsDialog, WithoutAParameterSetTheBoxSaysWhy) {
    // Mode 2 would normally make the last two rows usable; with a null set they all stay greyed
    // and OnOK refuses.
    CDialogAISettings dialog(sheet, 2, nullptr);
    dialog.AttachControls(rows.Views());
    dialog.OnInitDialog();
    ASSERT_EQ(1u, prompt.Records().size());
    EXPECT_EQ(Text(CDialogAISettings::kNoParameterSetText), prompt.Records()[0].text);
    // Guards the comparison above, which an empty constant and an empty box would also satisfy.
    EXPECT_FALSE(Text(CDialogAISettings::kNoParameterSetText).IsEmpty());
    EXPECT_EQ("----", rows.Usable());
    EXPECT_FALSE(dialog.OnOK());
}
