// The Monitoring Settings dialog's rules: automatic coefficients and y limits,
// the typed-character filter, the checks on OK, and how stored signal records,
// the dialog's list and the drive's monitors turn into one another.
#include "CMonitorSettingsLogic.h"
#include "CMonitorSignal.h"
#include "CMonitorUpdateReceiver.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {

TEST(MonitorSettingsRules, AutomaticCoefficientsBringEachMaximumToTheAxis) {
    struct Case {
        double signalMaximum;
        double scale;
    } cases[] = {{0.0, 1.0}, {3000.0, 0.6}, {30000.0, 0.1}, {50000.0, 0.1}, {150.0, 13.0}, {2000.0, 1.0}, {1999.0, 1.0}};
    // EXPECT_DOUBLE_EQ allows a few units in the last place, since tenths such as 0.6 have no
    // exact binary form. The streamed maximum tells which case failed.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(CMonitorSettingsLogic::AutoCoefficient(2000, c.signalMaximum), c.scale) << c.signalMaximum;
}

// The limits start at 2000 and 1 and only move outwards: a product above 2000 raises the maximum,
// one below 1 lowers the minimum, and both stop at 200000 either side of 0. In the last case 900 *
// 3 = 2700 loses to 3000.7 * 1, which is cut to 3000, while -10 * 3 = -30 sets the minimum.
TEST(MonitorSettingsRules, AutomaticYLimitsHoldEverySignal) {
    using Range = CMonitorSettingsLogic::Range;
    struct Case {
        const char* name;
        // A Range reads maximum, minimum, coefficient. {10, -50, 2} gives 20 and -100: 20 leaves
        // the starting 2000 alone, -100 replaces the starting 1.
        std::vector<Range> signalList;
        int maximum;
        int minimum;
    } cases[] = {
        {"none", {}, 2000, 1},
        {"maximum 500 at scale 10", {{500, 0, 10}}, 5000, 0},
        {"maximum 100 at scale 1 stays at 2000", {{100, 5, 1}}, 2000, 1},
        {"minimum -50 at scale 2", {{10, -50, 2}}, 2000, -100},
        {"limited both ways", {{150000, -150000, 2}}, 200000, -200000},
        {"the largest of several", {{900, -10, 3}, {3000.7, 2, 1}}, 3000, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int maximum = 0, minimum = 0;
        CMonitorSettingsLogic::AutoYLimits(c.signalList, maximum, minimum);
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_EQ(minimum, c.minimum);
    }
}

// The edit already holds the new character when the filter runs, so the filter judges the one just
// before the caret, and on a refusal removes it and moves the caret back by one. In 1a5 with the
// caret at 2 the a goes, which leaves 15 and caret 1. With the caret at 0 there is no character to
// judge, and even an x stays.
TEST(MonitorSettingsRules, TypedCharactersOutsideTheNumberAreTakenBack) {
    struct Case {
        const char* name;
        const wchar_t* text;
        int caret;
        // The user's decimal separator. A comma is kept even when this is a point, which fits
        // ReadNumber: it reads 1,5 as 1.5.
        wchar_t separator;
        // The number of digits allowed after the separator. With 4, the fifth decimal of 0,12345
        // is taken back; a text that just reaches the limit, such as 1.23 with 2, is kept whole.
        int decimals;
        const wchar_t* kept;
        int keptCaret;
    } cases[] = {
        {"a third decimal", L"1.234", 5, L'.', 2, L"1.23", 4},
        {"two decimals", L"1.23", 4, L'.', 2, L"1.23", 4},
        {"minus after a digit", L"1-", 2, L'.', 2, L"1", 1},
        {"minus first", L"-1", 1, L'.', 2, L"-1", 1},
        {"a letter", L"1a5", 2, L'.', 2, L"15", 1},
        {"the caret at the start", L"x", 0, L'.', 2, L"x", 0},
        {"comma as the user's separator", L"0,12345", 7, L',', 4, L"0,1234", 6},
        {"a comma while the separator is a point", L"1,5", 2, L'.', 2, L"1,5", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto kept = CMonitorSettingsLogic::FilterTypedCharacter(c.text, c.caret, c.separator, c.decimals);
        EXPECT_EQ(kept.text, CString(c.kept));
        EXPECT_EQ(kept.caret, c.keptCaret);
    }
}

// Two ways of reading stand side by side. ReadWholeNumber takes the digits at the start and has no
// way to refuse: -12ab is -12 and an empty text is 0. ReadNumber and ReadWhole return false unless
// the whole text is a number, so a caller can tell an emptied edit from a typed 0.
TEST(MonitorSettingsRules, NumbersAreReadAsTheDialogReadsItsEdits) {
    EXPECT_EQ(CMonitorSettingsLogic::ReadWholeNumber(L"500"), 500);
    EXPECT_EQ(CMonitorSettingsLogic::ReadWholeNumber(L"-12ab"), -12);
    EXPECT_EQ(CMonitorSettingsLogic::ReadWholeNumber(L""), 0);
    EXPECT_EQ(CMonitorSettingsLogic::ReadWholeNumber(L"99999999999"), 2147483647);
    // A number is the whole text: what is no number is not read as 0.
    struct Case {
        const wchar_t* text;
        bool number;
        double value;
        // What ReadWhole should return. It is listed apart from number because a text can be a
        // number without being whole: 1,5 passes ReadNumber and fails ReadWhole.
        bool whole;
    } cases[] = {
        {L"1,5", true, 1.5, false},  {L" 2.25 ", true, 2.25, false}, {L"-0.5", true, -0.5, false},
        {L"+3", true, 3.0, true},    {L".5", true, 0.5, false},      {L"7", true, 7.0, true},
        {L"-12", true, -12.0, true}, {L"", false, 0, false},         {L"-", false, 0, false},
        {L".", false, 0, false},     {L"2.25x", false, 0, false},    {L"1.2.3", false, 0, false},
        {L"1e3", false, 0, false},   {L"inf", false, 0, false},      {L"abc", false, 0, false},
        {L"1-", false, 0, false},
    };
    for (const Case& c : cases) {
        // The trace is narrow text, so the wide case text is turned into UTF-8 first.
        SCOPED_TRACE(CString(c.text).ToUtf8());
        // No case has the value -99, so a reader that writes to its output before refusing the
        // text is noticed.
        double value = -99.0;
        EXPECT_EQ(CMonitorSettingsLogic::ReadNumber(c.text, value), c.number);
        EXPECT_DOUBLE_EQ(value, c.number ? c.value : -99.0) << "a refused text leaves the value";
        int whole = -99;
        EXPECT_EQ(CMonitorSettingsLogic::ReadWhole(c.text, whole), c.whole);
        if (c.whole) EXPECT_EQ(whole, static_cast<int>(c.value));
    }
    int whole = 0;
    // Digits beyond the range of int are not refused but held at 2147483647. A caller that needs a
    // smaller number has to check the range itself, as the X-axis length does with its limit of
    // 86400.
    ASSERT_TRUE(CMonitorSettingsLogic::ReadWhole(L"99999999999", whole));
    EXPECT_EQ(whole, 2147483647);
}

// A drive with four parameters to choose from, the dialog's rules over it, and
// the stored records.
class MonitorSettingsLogicTest : public MonitorFixture {
protected:
    // The base class goes first, because the folder and the settings used below come from it, and
    // the logic is built on those settings. The prompt is cleared last, so a test counts only the
    // messages it causes itself.
    void SetUp() override {
        MonitorFixture::SetUp();
        drive = std::make_unique<TreeDrive>(m_folder.PathC());
        // The arguments after the name are minimum, maximum, resolution and data type. Register
        // 103 shows the order: its saved record later holds 0 and 500, resolution 10 and data type
        // 8.
        drive->Add(101, L"1.01", L"SPEED & DIR", -30000, 30000, 1, 2);
        drive->Add(102, L"1.02", L"SPEED", 0, 30000, 1, 8);
        drive->Add(103, L"1.03", L"OUTPUT FREQ", 0, 500, 10, 8);
        drive->Add(104, L"1.04", L"CURRENT", 0, 200, 10, 8);
        logic = std::make_unique<CMonitorSettingsLogic>(*settings, prompt);
        logic->SetTarget(drive.get());
        logic->SetMonitorView(&view);
        logic->SetSignalChooser(&chooser);
        prompt.Clear();
    }
    // Opens the dialog, chooses the registers and sets the shared edits.
    void OpenAndChoose(std::vector<WORD> registers) {
        ASSERT_TRUE(logic->OnInitDialog(form));
        chooser.registers = std::move(registers);
        logic->OnSelectSignals(form);
        form.interval = L"20";
        form.amount = L"5000";
        form.maxY = L"3000";
        form.minY = L"-100";
    }
    // Reads record n back from the settings. A number with nothing stored under it yields a record
    // whose IsValid is false, which is how a test finds the end of the stored list.
    CMonitorSignal Record(int n) {
        CMonitorSignal record;
        settings->ReadMonitorSignal(n, &record);
        return record;
    }
    // The values differ on purpose from those the drive has for the same register: 103 gets a
    // range of -300 to 300 and data type 2 here, against 0 to 500 and data type 8 in SetUp. A test
    // can so tell whether a monitor was made from the record or from the drive's parameter. A
    // large of 1 marks a record for large drives.
    static CMonitorSignal StoredRecord(WORD reg, const wchar_t* index, const wchar_t* name, int large) {
        CMonitorSignal record;
        record.SetIndex(index);
        record.SetName(name);
        record.SetRegister(reg);
        record.SetInterval(50);
        // MaxY and MinY are the signal's own range, the VisibleMaxY and VisibleMinY below are the
        // chart's limits. They differ, 300 against 400, so that mixing them up shows.
        record.SetMaxY(300);
        record.SetMinY(-300);
        record.SetXAxisLength(30);
        record.SetVisibleMaxY(400);
        record.SetVisibleMinY(-400);
        record.SetResolution(10);
        record.SetDataType(2);
        record.SetScale(2.5);
        record.SetSampleAmount(2000);
        record.SetEnablePointMarks(1);
        record.SetIsAutoCoefficient(0);
        record.SetMVR936Series(large);
        return record;
    }

    // Declared before the logic that points to it: members are destroyed in reverse order, so the
    // drive outlives the logic.
    std::unique_ptr<TreeDrive> drive;
    std::unique_ptr<CMonitorSettingsLogic> logic;
    FakeSettingsView view;
    ScriptedChooser chooser;
    // Stands in for the dialog's controls: the handlers read the edits from it and write texts,
    // enabled states and the focus back. It keeps its contents between calls, so a test that wants
    // a newly opened dialog assigns a fresh form first.
    MonitorSettingsForm form;
};

// The accepted ranges are 1000 to 1000000 samples, an interval of 20 to 10000, a maximum of 0 to
// 200000 and a minimum down to -200000. Each refused case breaks one rule and keeps the other
// edits valid, so the message can only belong to that rule. The last case puts all four edits on
// their outermost values, which shows that these still count as inside.
TEST_F(MonitorSettingsLogicTest, AValueOutOfItsLimitsKeepsTheDialogOpenWithItsMessage) {
    struct Case {
        const char* name;
        const wchar_t* amount;
        const wchar_t* interval;
        const wchar_t* maxY;
        const wchar_t* minY;
        const wchar_t* message;   // null: accepted
        // Compared only for refused cases; the accepted one does not look at the focus.
        MonitorSettingsForm::Field focus;
    } cases[] = {
        {"amount below its minimum", L"500", L"20", L"100", L"0",
         L"The Amount of Samples must be between 1000 and 1000000", MonitorSettingsForm::Field::Amount},
        {"interval above its maximum", L"1000", L"20000", L"100", L"0",
         L"The Sample Interval must be between 20 and 10000", MonitorSettingsForm::Field::Interval},
        {"negative maximum", L"1000", L"20", L"-5", L"-10", L"Min X-axis value must =>0",
         MonitorSettingsForm::Field::MaxY},
        {"both limits 0", L"1000", L"20", L"0", L"0", L"Invalid Y-axis limits. Check Min/Max Y-axis values.",
         MonitorSettingsForm::Field::MinY},
        {"maximum too large", L"1000", L"20", L"200001", L"0", L"Max y-axis value is 200000.",
         MonitorSettingsForm::Field::MaxY},
        {"minimum too small", L"1000", L"20", L"10", L"-200001", L"Min y-axis value is -200000.",
         MonitorSettingsForm::Field::MinY},
        {"all within their limits", L"1000000", L"10000", L"200000", L"-200000", nullptr,
         MonitorSettingsForm::Field::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        OpenAndChoose({102});
        // These four replace the values OpenAndChoose has just typed, so they have to follow it.
        form.amount = c.amount;
        form.interval = c.interval;
        form.maxY = c.maxY;
        form.minY = c.minY;
        // Read just before OK and compared afterwards instead of expecting 0, because a drive that
        // was never given monitors reports -1.
        const int monitors = drive->GetDriveMonitorCount();
        EXPECT_EQ(logic->OnOK(form), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(prompt.Messages().size(), 1u);
            EXPECT_EQ(prompt.Messages()[0], CString(c.message));
            EXPECT_EQ(form.focus, c.focus);
            EXPECT_EQ(drive->GetDriveMonitorCount(), monitors) << "nothing reaches the drive";
        } else {
            EXPECT_TRUE(prompt.Messages().empty());
            ASSERT_NE(drive->GetDriveMonitor(0), nullptr);
            EXPECT_EQ(drive->GetDriveMonitor(0)->GetSampleCount(), 1000000);
        }
    }
}

// A field the user emptied or left at a sign is no value: OK names the field
// (and the signal whose value it is), the dialog stays open with its focus
// there, and nothing reaches the drive. So is a coefficient of 0 (every value
// drawn as 0) or one not written in digits (the message says which form is
// taken), an X-axis length under one second or longer than the chart shows, and
// a Y minimum that is not below the maximum.
TEST_F(MonitorSettingsLogicTest, AFieldThatHoldsNoUsableValueIsRefusedByName) {
    using Field = MonitorSettingsForm::Field;
    const CString invalidLimits = L"Invalid Y-axis limits. Check Min/Max Y-axis values.";
    // The message names the signal by index and name, so this text and the next belong to register
    // 102, the one the loop below chooses.
    const CString coefficient =
        L"The coefficient of 1.02 SPEED must be a number other than 0, written in digits with "
        L"at most one decimal point (such as 2 or 0.25).";
    const CString stopValue =
        L"The stop value of 1.02 SPEED must be a number written in digits with at most one "
        L"decimal point (such as 150 or -2.5).";
    const CString xAxis = L"The X-axis length must be a whole number of seconds from 1 to 86400.";
    struct Case {
        const char* name;
        // A pointer to a member names the edit under test, so one loop can put the text of any
        // case into any edit of the form.
        CString MonitorSettingsForm::*field;
        const wchar_t* text;
        // The refusal expected, which also decides the outcome: OK must succeed exactly when this
        // is empty.
        CString message;   // empty: accepted
        Field focus;
    } cases[] = {
        {"empty coefficient", &MonitorSettingsForm::coefficient, L"", coefficient, Field::Coefficient},
        {"a coefficient of a sign alone", &MonitorSettingsForm::coefficient, L"-", coefficient, Field::Coefficient},
        {"a coefficient of 0", &MonitorSettingsForm::coefficient, L"0,00", coefficient, Field::Coefficient},
        {"a negative coefficient", &MonitorSettingsForm::coefficient, L"-0,5", L"", Field::None},
        {"a coefficient with an exponent", &MonitorSettingsForm::coefficient, L"1e3", coefficient, Field::Coefficient},
        {"a coefficient of nan", &MonitorSettingsForm::coefficient, L"nan", coefficient, Field::Coefficient},
        {"a stop value with an exponent", &MonitorSettingsForm::stopValue, L"1e3", stopValue, Field::StopValue},
        {"empty stop value", &MonitorSettingsForm::stopValue, L"", stopValue, Field::StopValue},
        {"a stop value of a sign alone", &MonitorSettingsForm::stopValue, L"-", stopValue, Field::StopValue},
        {"a stop value of 0", &MonitorSettingsForm::stopValue, L"0", L"", Field::None},
        {"empty X-axis length", &MonitorSettingsForm::xAxisLength, L"", xAxis, Field::XAxisLength},
        {"an X-axis length of 0", &MonitorSettingsForm::xAxisLength, L"0", xAxis, Field::XAxisLength},
        {"an X-axis length of 1", &MonitorSettingsForm::xAxisLength, L"1", L"", Field::None},
        {"a fraction of a second", &MonitorSettingsForm::xAxisLength, L"1.5", xAxis, Field::XAxisLength},
        {"a day, the longest the chart shows", &MonitorSettingsForm::xAxisLength, L"86400", L"", Field::None},
        {"a second longer", &MonitorSettingsForm::xAxisLength, L"86401", xAxis, Field::XAxisLength},
        {"the longest length the record holds", &MonitorSettingsForm::xAxisLength, L"2147483647", xAxis,
         Field::XAxisLength},
        {"a length past the record's range", &MonitorSettingsForm::xAxisLength, L"2147483648", xAxis,
         Field::XAxisLength},
        {"a minimum above the maximum", &MonitorSettingsForm::minY, L"3500", invalidLimits, Field::MinY},
        {"a minimum at the maximum", &MonitorSettingsForm::minY, L"3000", invalidLimits, Field::MinY},
        {"empty minimum", &MonitorSettingsForm::minY, L"", invalidLimits, Field::MinY},
        {"a minimum of a sign alone", &MonitorSettingsForm::minY, L"-", invalidLimits, Field::MinY},
        {"empty maximum", &MonitorSettingsForm::maxY, L"", invalidLimits, Field::MaxY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form drops the texts and the focus that the case before left behind.
        form = MonitorSettingsForm{};
        OpenAndChoose({102});
        // The stop value is checked only while stopping after conditions is in use; without these
        // two settings its cases would be accepted.
        form.afterConditions = true;   // the stop value is in use
        form.stopManually = false;
        form.coefficient = L"2";
        form.stopValue = L"150";
        form.xAxisLength = L"15";
        // Overwrites one edit after all of them hold usable values, so a refusal can only come
        // from this one.
        form.*c.field = c.text;
        prompt.Clear();
        // Counted anew in each pass, because an accepted case leaves its monitor in the drive for
        // the next one.
        const int monitors = drive->GetDriveMonitorCount();
        const bool taken = logic->OnOK(form);
        EXPECT_EQ(taken, c.message.IsEmpty());
        EXPECT_EQ(form.focus, c.focus);
        if (taken) {
            EXPECT_TRUE(prompt.Messages().empty());
            continue;
        }
        EXPECT_EQ(prompt.Messages(), std::vector<CString>{c.message});
        EXPECT_EQ(drive->GetDriveMonitorCount(), monitors) << "nothing reaches the drive";
        // The user puts it right and OK takes it.
        form.*c.field = CString(c.field == &MonitorSettingsForm::minY ? L"-100" : L"3");
        ASSERT_TRUE(logic->OnOK(form));
        ASSERT_NE(drive->GetDriveMonitor(0), nullptr);
        // The monitor has the mended 3 if the coefficient was the edit under test, and otherwise
        // the 2 typed before, so the refused OK has not disturbed the other values.
        EXPECT_EQ(drive->GetDriveMonitor(0)->GetMonitorScale(),
                  c.field == &MonitorSettingsForm::coefficient ? 3.0 : 2.0);
        // Empties the slot again, so that the monitor found there in a later case is one which
        // that case's own OK has put in.
        drive->RemoveDriveMonitor(0);
    }
}

// A value the shown signal cannot take keeps that signal shown: neither another
// signal's settings nor the subset dialog take the place of the edit to mend.
TEST_F(MonitorSettingsLogicTest, AnUnusableValueKeepsItsSignalShown) {
    OpenAndChoose({102, 103});
    form.coefficient = L"-";
    // Leaving a signal first stores its edits in its working monitor. That fails here, so the
    // change is undone: the form goes back to signal 0 and the working monitor keeps its
    // coefficient of 1.
    logic->OnSignalChanged(form, 1);
    EXPECT_EQ(form.signal, 0);
    EXPECT_EQ(form.focus, MonitorSettingsForm::Field::Coefficient);
    EXPECT_EQ(form.coefficient, CString(L"-")) << "the text stays to be mended";
    EXPECT_EQ(logic->WorkingMonitor(0)->GetMonitorScale(), 1.0);
    EXPECT_EQ(prompt.Messages(), std::vector<CString>{L"The coefficient of 1.02 SPEED must be a number other than 0, "
                                                      L"written in digits with at most one decimal point (such as 2 "
                                                      L"or 0.25)."});

    form.coefficient = L"4";
    form.afterConditions = true;
    form.stopValue = L"";
    // OpenAndChoose has already opened the chooser once; from 0, any further call shows.
    chooser.calls = 0;
    logic->OnSelectSignals(form);
    EXPECT_EQ(chooser.calls, 0);
    EXPECT_EQ(form.focus, MonitorSettingsForm::Field::StopValue);

    // With a usable stop value the same change goes through and stores both edits, the coefficient
    // of 4 and 12,5 read as 12.5.
    form.stopValue = L"12,5";
    logic->OnSignalChanged(form, 1);
    EXPECT_EQ(form.signal, 1);
    EXPECT_EQ(logic->WorkingMonitor(0)->GetMonitorScale(), 4.0);
    EXPECT_EQ(logic->WorkingMonitor(0)->GetStopValue(), 12.5);
    // An edit not in use (stop by hand, automatic coefficient) refuses nothing
    // and keeps the signal's own value.
    form.stopManually = true;
    form.afterConditions = false;
    form.stopValue = L"-";
    logic->OnSignalChanged(form, 0);
    EXPECT_EQ(form.signal, 0);
    EXPECT_EQ(logic->WorkingMonitor(1)->GetStopValue(), 0.0);
}

// With Auto Y-axis the chart fits its axis to the values it draws: the dialog
// shows no limits of its own, and Manual Y-axis brings back those typed before.
TEST_F(MonitorSettingsLogicTest, AutoYAxisShowsNoLimitsAndManualBringsBackTheTypedOnes) {
    // The record brings limits of 400 and -400, which must not appear while the axis is automatic
    // but must be there once it is manual.
    settings->WriteMonitorSignal(0, StoredRecord(103, L"1.03", L"OUTPUT FREQ", 0));
    view.autoYAxis = true;
    ASSERT_TRUE(logic->OnInitDialog(form));
    EXPECT_FALSE(form.yLimitsEnabled);
    EXPECT_EQ(form.maxY, CString());
    EXPECT_EQ(form.minY, CString());
    logic->OnManualYAxis(form);
    EXPECT_EQ(form.maxY, CString(L"400")) << "the limits stored";
    EXPECT_EQ(form.minY, CString(L"-400"));
    // Typed over the stored 400, so that the next return to Manual Y-axis tells the two apart: 900
    // has to come back, not 400.
    form.maxY = L"900";
    form.manualYAxis = true;
    logic->OnAutoYAxis(form);
    EXPECT_EQ(form.maxY, CString());
    form.manualYAxis = true;
    logic->OnManualYAxis(form);
    EXPECT_EQ(form.maxY, CString(L"900")) << "those typed in this dialog";

    // OK under Auto Y-axis takes no typed limits; the records hold the
    // automatic ones, from which the chart starts.
    form.manualYAxis = false;
    logic->OnAutoYAxis(form);
    form.interval = L"20";
    form.amount = L"5000";
    ASSERT_TRUE(logic->OnOK(form));
    EXPECT_TRUE(view.autoYAxis);
    // The record's range of -300 to 300 at coefficient 2.5 gives -750 and 750. 750 does not reach
    // the starting maximum of 2000, so 2000 stays, while -750 replaces the starting minimum of 1.
    EXPECT_EQ(Record(0).GetVisibleMaxY(), 2000);
    EXPECT_EQ(Record(0).GetVisibleMinY(), -750) << "-300 at the stored coefficient 2.5";
}

// A new settings folder holds no chart settings: the dialog opens on the
// automatic limits, which OK takes, not on 0 and 0, which it refuses.
TEST_F(MonitorSettingsLogicTest, ANewSettingsFolderOpensOnLimitsOkTakes) {
    ASSERT_TRUE(logic->OnInitDialog(form));
    EXPECT_TRUE(form.manualYAxis);
    EXPECT_TRUE(form.yLimitsEnabled);
    // 2000 and 1 are what AutoYLimits gives for an empty list.
    EXPECT_EQ(form.maxY, CString(L"2000"));
    EXPECT_EQ(form.minY, CString(L"1"));
    chooser.registers = {103};
    logic->OnSelectSignals(form);
    // No interval or amount is typed here: the 1000 that Select puts into both lies within their
    // limits, so OK has nothing to refuse.
    EXPECT_TRUE(logic->OnOK(form));
    EXPECT_TRUE(prompt.Messages().empty());
    // The limits shown at the opening are stored unchanged. Under Manual Y-axis choosing a signal
    // does not compute them again, or the minimum would be 0, the lowest value of register 103.
    EXPECT_EQ(Record(0).GetVisibleMaxY(), 2000);
    EXPECT_EQ(Record(0).GetVisibleMinY(), 1);
}

// Opening for a drive that never had monitors makes monitors of the stored
// records of its own kind.
TEST_F(MonitorSettingsLogicTest, StoredRecordsOfTheDrivesKindBecomeItsMonitors) {
    settings->WriteMonitorSignal(0, StoredRecord(103, L"1.03", L"OUTPUT FREQ", 0));
    settings->WriteMonitorSignal(1, StoredRecord(0x1A05, L"26.05", L"MOTOR SPEED", 1));
    settings->WriteMonitorSignal(2, StoredRecord(101, L"1.01", L"SPEED & DIR", 0));
    settings->WriteMonitorSignal(3, StoredRecord(104, L"1.04", L"CURRENT", 0));
    // The file has to hold the records before the text below can be cut out of it.
    settings->Save();
    // Record 2 loses its scale: it is incomplete.
    std::string file = m_folder.Read("cpvn2.ini");
    // The search for the scale starts at the section of record 2, since the other records have a
    // scale of their own. The erased length runs through the line's end, so no empty line remains.
    const std::size_t section = file.find("[MonitorSignal2]");
    const std::size_t scale = file.find("Scale=", section);
    file.erase(scale, file.find('\n', scale) + 1 - scale);
    LoadSettings(file.c_str());
    // The logic was built on the settings as they were before the reload, so a new one is made and
    // given its target and view again. It gets no chooser, as this test does not select signals.
    logic = std::make_unique<CMonitorSettingsLogic>(*settings, prompt);
    logic->SetTarget(drive.get());
    logic->SetMonitorView(&view);

    ASSERT_TRUE(logic->OnInitDialog(form));
    EXPECT_TRUE(view.settingsChanged);
    // Of the four records, 1 is for a large drive and 2 is incomplete. Records 0 and 3 fill slots
    // 0 and 1 without a gap, so a slot number need not match the record number.
    ASSERT_EQ(drive->GetDriveMonitorCount(), 2);
    CDriveMonitor* frequency = drive->GetDriveMonitor(0);
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->GetMonitorRegister(), 103);
    EXPECT_EQ(frequency->GetMonitorIndex(), CString(L"1.03"));
    EXPECT_EQ(frequency->GetMonitorName(), CString(L"OUTPUT FREQ"));
    // The range, resolution and data type come from the record, not from the drive's parameter
    // 103, which has 0 to 500 and data type 8.
    EXPECT_EQ(frequency->GetMonitorMaxValue(), 300.0);
    EXPECT_EQ(frequency->GetMonitorMinValue(), -300.0);
    EXPECT_EQ(frequency->GetMonitorResolution(), 10);
    EXPECT_EQ(frequency->GetDataType(), 2);
    EXPECT_EQ(frequency->GetMonitorScale(), 2.5);
    EXPECT_EQ(frequency->GetSampleCount(), 2000);
    EXPECT_EQ(frequency->GetMonitorInterval(), 50u);
    EXPECT_FALSE(frequency->IsLargeDrive());
    EXPECT_EQ(drive->GetDriveMonitor(1)->GetMonitorRegister(), 104) << "the incomplete record makes no monitor";
    EXPECT_EQ(drive->GetDriveMonitor(2), nullptr);
    // The list shows the chosen parameters; the shared edits come from the monitors.
    EXPECT_EQ(form.signalList, (std::vector<CString>{L"1.03  OUTPUT FREQ", L"1.04  CURRENT"}));
    EXPECT_EQ(form.interval, CString(L"50"));
    EXPECT_EQ(form.amount, CString(L"2000"));
    EXPECT_EQ(form.xAxisLength, CString(L"30"));
    EXPECT_TRUE(form.pointMarks);
    EXPECT_EQ(form.coefficient, CString(L"2.5"));
}

// A large drive's register holds the group in its high byte and the index in its low byte: 0x1A05
// is group 0x1A = 26 and index 5, shown as 26.05. Record 0 is for the other kind and is passed
// over, so record 1 lands in slot 0. The monitor is made even though the drive lacks the
// parameter; only the dialog's list leaves it out.
TEST_F(MonitorSettingsLogicTest, ALargeDriveTakesOnlyLargeDriveRecordsByGroupAndIndex) {
    TreeDrive large(m_folder.PathC(), true);
    settings->WriteMonitorSignal(0, StoredRecord(103, L"1.03", L"OUTPUT FREQ", 0));
    settings->WriteMonitorSignal(1, StoredRecord(0x1A05, L"26.05", L"MOTOR SPEED", 1));
    logic->SetTarget(&large);
    logic->OnInitDialog(form);
    ASSERT_EQ(large.GetDriveMonitorCount(), 1);
    CDriveMonitor* monitor = large.GetDriveMonitor(0);
    ASSERT_TRUE(monitor->IsLargeDrive());
    WORD group = 0, index = 0;
    monitor->GetLargeDriveParameter(group, index);
    EXPECT_EQ(group, 26);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(monitor->GetMonitorRegister(), 0x1A05);
    // The drive has no such parameter: the user is told and the list stays empty.
    EXPECT_EQ(prompt.Messages(),
              std::vector<CString>{L"This drive doesn't have the MOTOR SPEED\n parameter.Select new signal to monitor."});
    EXPECT_FALSE(form.signalControlsEnabled);
    EXPECT_FALSE(form.signalListEnabled);
}

// OK: the list becomes the stored records and the drive's monitors; a monitor no
// longer chosen is stopped and removed, its receiver let go; a kept one keeps
// its slot and the time it reached.
TEST_F(MonitorSettingsLogicTest, OkTurnsTheListIntoRecordsAndMonitors) {
    OpenAndChoose({102, 103});
    // The coefficient and the stop settings typed from here on belong to signal 1 alone, while
    // interval and amount are shared and reach both monitors.
    logic->OnSignalChanged(form, 1);
    EXPECT_EQ(form.signalName, CString(L"1.03 OUTPUT FREQ:"));
    form.coefficient = L"1,5";
    form.afterConditions = true;
    form.stopManually = false;
    form.stopCondition = 1;
    form.stopValue = L"42,5";
    form.stopDuration = L"250";
    form.pointMarks = true;
    form.xAxisLength = L"15";
    ASSERT_TRUE(logic->OnOK(form));

    ASSERT_EQ(drive->GetDriveMonitorCount(), 2);
    CDriveMonitor* speed = drive->GetDriveMonitor(0);
    CDriveMonitor* frequency = drive->GetDriveMonitor(1);
    EXPECT_EQ(speed->GetMonitorRegister(), 102);
    EXPECT_EQ(frequency->GetMonitorRegister(), 103);
    EXPECT_EQ(frequency->GetMonitorScale(), 1.5);
    EXPECT_TRUE(frequency->AreStopConditionsEnabled());
    EXPECT_EQ(frequency->GetStopCondition(), 1);
    EXPECT_EQ(frequency->GetStopValue(), 42.5);
    EXPECT_EQ(frequency->GetStopDuration(), 250u);
    for (CDriveMonitor* monitor : {speed, frequency}) {
        EXPECT_EQ(monitor->GetMonitorInterval(), 20u);
        EXPECT_EQ(monitor->GetSampleCount(), 5000);
    }
    EXPECT_TRUE(view.pointMarks);
    const CMonitorSignal stored = Record(1);
    ASSERT_TRUE(stored.IsValid());
    EXPECT_EQ(stored.GetIndex(), CString(L"1.03"));
    EXPECT_EQ(stored.GetName(), CString(L"OUTPUT FREQ"));
    EXPECT_EQ(stored.GetRegister(), 103);
    EXPECT_EQ(stored.GetInterval(), 20);
    EXPECT_EQ(stored.GetSampleAmount(), 5000);
    // The parameter's own range, whereas the visible limits below come from the dialog's edits.
    EXPECT_EQ(stored.GetMaxY(), 500);
    EXPECT_EQ(stored.GetMinY(), 0);
    EXPECT_EQ(stored.GetVisibleMaxY(), 3000);
    EXPECT_EQ(stored.GetVisibleMinY(), -100);
    EXPECT_EQ(stored.GetXAxisLength(), 15);
    EXPECT_EQ(stored.GetResolution(), 10);
    EXPECT_EQ(stored.GetDataType(), 8);
    EXPECT_EQ(stored.GetScale(), 1.5);
    EXPECT_EQ(stored.GetEnablePointMarks(), 1);
    EXPECT_EQ(stored.GetMVR936Series(), 0);
    // Two signals were chosen, so the stored list ends after record 1.
    EXPECT_FALSE(Record(2).IsValid());

    // Again: SPEED is dropped, CURRENT added; the frequency monitor had reached 7 s.
    RecordingSink sink;
    CMonitorUpdateReceiver receiver(&sink, L"label", 1.0, 1, 8);
    // Gives the monitor about to be dropped a listener, so that its removal also has one to let
    // go.
    speed->SetUpdateListener(&receiver);
    frequency->SetPausePosition(7.0);
    // Reset so that the check after the second OK cannot be met by the first one.
    view.settingsChanged = false;
    form = MonitorSettingsForm{};
    OpenAndChoose({103, 104});
    // Set after the dialog has opened, so OK must leave the time in the drive's monitor alone;
    // writing back what was known at the opening would return it to 7.
    frequency->SetPausePosition(9.0);   // it went on sampling while the dialog was open
    // SPEED's monitor is removed in here, so the speed pointer must not be used after this call.
    ASSERT_TRUE(logic->OnOK(form));
    EXPECT_EQ(drive->GetDriveMonitorIndex(102), -1) << "SPEED's monitor is gone";
    EXPECT_EQ(drive->GetDriveMonitor(1), frequency);
    EXPECT_EQ(frequency->GetPausePosition(), 9.0);
    ASSERT_NE(drive->GetDriveMonitor(0), nullptr) << "CURRENT takes the first free slot";
    EXPECT_EQ(drive->GetDriveMonitor(0)->GetMonitorRegister(), 104);
    EXPECT_EQ(drive->GetDriveMonitorCount(), 2);
    EXPECT_TRUE(view.settingsChanged);
    // Records follow the order of the list, 103 then 104, while the monitors sit the other way
    // round: 103 kept slot 1 and 104 took the slot 0 that SPEED left.
    EXPECT_EQ(Record(0).GetRegister(), 103);
    EXPECT_EQ(Record(1).GetRegister(), 104);
}

// After an OK that was refused the dialog stays as it was: picking another signal
// keeps what the controls showed with the signal they showed it for, and shows
// the picked signal's own settings.
TEST_F(MonitorSettingsLogicTest, APickAfterARefusedOkShowsAndKeepsEachSignalsOwnSettings) {
    OpenAndChoose({102, 103});
    logic->OnSignalChanged(form, 0);
    form.coefficient = L"2,5";
    form.afterConditions = true;
    form.stopManually = false;
    form.stopValue = L"17";
    form.stopDuration = L"300";
    // The amount is shared by all signals and is checked only on OK. It refuses the OK below but
    // does not hold up the change of signal after it.
    form.amount = L"5";   // refused
    EXPECT_FALSE(logic->OnOK(form));

    logic->OnSignalChanged(form, 1);
    EXPECT_EQ(form.coefficient, CString(L"1")) << "the picked signal's own coefficient";
    EXPECT_FALSE(form.afterConditions);
    EXPECT_EQ(logic->WorkingMonitor(0)->GetMonitorScale(), 2.5);
    EXPECT_EQ(logic->WorkingMonitor(0)->GetStopDuration(), 300u);
    EXPECT_EQ(logic->WorkingMonitor(1)->GetMonitorScale(), 1.0);
    EXPECT_FALSE(logic->WorkingMonitor(1)->AreStopConditionsEnabled());

    logic->OnSignalChanged(form, 0);
    // Typed as 2,5 and shown again as 2.5: the text is made anew from the stored number.
    EXPECT_EQ(form.coefficient, CString(L"2.5"));
    EXPECT_TRUE(form.afterConditions);
    EXPECT_EQ(form.stopDuration, CString(L"300"));
    form.amount = L"5000";
    ASSERT_TRUE(logic->OnOK(form));
    EXPECT_EQ(drive->GetDriveMonitor(0)->GetMonitorScale(), 2.5);
    EXPECT_EQ(drive->GetDriveMonitor(1)->GetMonitorScale(), 1.0);
    EXPECT_FALSE(drive->GetDriveMonitor(1)->AreStopConditionsEnabled());
}

// Select writes the records itself, before any OK and in the order chosen, and the dialog's Cancel
// does not take them back. Only OK gives monitors to the drive.
TEST_F(MonitorSettingsLogicTest, SelectStoresTheListAtOnceAndIsRefusedWhileMonitoring) {
    ASSERT_TRUE(logic->OnInitDialog(form));
    EXPECT_FALSE(form.signalControlsEnabled) << "no signal chosen: only Select, OK and Cancel";
    chooser.registers = {104, 101};
    logic->OnSelectSignals(form);
    EXPECT_EQ(chooser.maxItems, 4);
    EXPECT_TRUE(form.signalControlsEnabled);
    EXPECT_EQ(form.interval, CString(L"1000")) << "the defaults for a list that was empty";
    EXPECT_EQ(form.amount, CString(L"1000"));
    EXPECT_EQ(Record(0).GetRegister(), 104);
    EXPECT_EQ(Record(1).GetRegister(), 101);

    // Cancelling the subset dialog still stores the list, and the dialog's Cancel
    // keeps what was stored.
    chooser.confirm = false;
    // With the records deleted, the one read back below can only have been stored by the Select
    // that follows.
    settings->DeleteMonitorSignals();
    logic->OnSelectSignals(form);
    EXPECT_EQ(Record(0).GetRegister(), 104);
    logic->OnCancel();
    // The drive still reports -1, the count of one never given monitors, so neither Select nor
    // Cancel has reached it.
    EXPECT_EQ(drive->GetDriveMonitorCount(), -1);
    EXPECT_TRUE(Record(1).IsValid());

    view.monitoring = true;
    chooser.calls = 0;
    logic->OnSelectSignals(form);
    EXPECT_EQ(chooser.calls, 0);
    // Only the last message is compared, as the prompt is not cleared within this test.
    EXPECT_EQ(prompt.Messages().back(), CString(L"Please stop monitoring before signal selection."));
}

// The coefficient radios rewrite every valid record at once, also when the dialog
// is cancelled; automatic coefficients follow the y-axis maximum.
TEST_F(MonitorSettingsLogicTest, AutoCoefficientIsStoredAtOnceAndComputedFromTheAxisMaximum) {
    OpenAndChoose({102, 103});
    // Replaces the 3000 from OpenAndChoose before the coefficients are computed from it. Register
    // 103 shows the difference: 2000 / 500 = 4, where 3000 would give 6.
    form.maxY = L"2000";
    logic->OnAutoCoefficient(form);
    EXPECT_FALSE(form.coefficientEnabled);
    EXPECT_EQ(Record(0).GetIsAutoCoefficient(), 1);
    EXPECT_EQ(Record(1).GetIsAutoCoefficient(), 1);
    // 2000 / 30000 is about 0.07, which is raised to the smallest coefficient of 0.1.
    EXPECT_EQ(logic->WorkingMonitor(0)->GetMonitorScale(), 0.1);   // 2000 / 30000
    EXPECT_EQ(logic->WorkingMonitor(1)->GetMonitorScale(), 4.0);   // 2000 / 500
    EXPECT_EQ(form.coefficient, CString(L"0.1"));
    logic->OnCancel();
    EXPECT_EQ(Record(1).GetIsAutoCoefficient(), 1);

    // Auto Y-axis: the limits hold every signal times its coefficient.
    form = MonitorSettingsForm{};
    ASSERT_TRUE(logic->OnInitDialog(form));
    // The view takes the choice of axis at once, in the handler, without waiting for OK.
    logic->OnAutoYAxis(form);
    EXPECT_TRUE(view.autoYAxis);
    EXPECT_FALSE(form.yLimitsEnabled);
    logic->OnManualYAxis(form);
    EXPECT_FALSE(view.autoYAxis);
    EXPECT_TRUE(form.yLimitsEnabled);
}

} // namespace
