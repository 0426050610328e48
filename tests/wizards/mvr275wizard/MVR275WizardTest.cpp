// MVR275Wizard as the program runs it, on the simulated MVR275 through the test
// host: the guided run's writes, the reference pages' limits by the motor
// control mode, the three relays, the rows this model lacks left alone on a
// drive that has them, its texts and tag, and pictures of this model's pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QDir>

#include "CWizardHost.h"
#include "DoubleInput.h"
#include "FirstGenerationPluginTest.h"
#include "GreyedRows.h"
#include "ValueText.h"
#include "WizardTestSupport.h"

using namespace firstgentest;

namespace {
// The lists of the guided run's pages on the sample drive (PID controller question answered Yes).
const failedreads::PageLists kGuidedRunLists = {
    {1, {9901}}, {2, {}}, {3, {9902}}, {5, {1103}}, {7, {1001, 2101, 2102}}, {8, {1201}}, {9, {4006}}, {10, {4010}},
    {11, {}}, {12, {1601, 1608, 1609, 2109, 3001, 3003, 3004, 3104, 3105, 3106, 3107, 3108}}, {13, {2606, 2501}},
    {14, {3601}}, {15, {1401, 1402, 1403}}, {16, {1501, 1507}},
    {17, {3401, 3404, 3405, 3408, 3411, 3412, 3415, 3418, 3419}},
};

constexpr WORD kNode = 8;          // MVR275
constexpr WORD kFullModel = 4;     // MVK876, which has every row of the first generation
constexpr char kPlugin[] = "MVR275Wizard.so";

QString Caption(const char* title) { return QString("MVR 275 Wizard - ") + title; }
} // namespace

using MVR275Wizard = OnSimulatedDrive<kNode, kPlugin>;
// This plug-in run on a drive that has every row of the first generation.
using MVR275WizardOnAFullerDrive = OnSimulatedDrive<kFullModel, kPlugin>;

TEST_F(MVR275Wizard, TheGuidedRunWithDefaultAnswersWritesTheExpectedParametersInOrder) {
    const GuidedRun run = RunGuidedWithDefaultAnswers(host(), drive());
    EXPECT_EQ(CString(), run.outcome.loadError);
    EXPECT_FALSE(run.outcome.leftOpen);
    EXPECT_EQ(0, run.outcome.result);
    EXPECT_EQ(Caption("Language"), run.firstPageCaption);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), run.pages);
    EXPECT_EQ("Finish", run.lastNextCaption);
    EXPECT_EQ("Do you wish to use MVR275 PID controller?", run.question);
    EXPECT_EQ(ReadExpectedWrites(std::string(PVN_TEST_DATA_DIR) + "/guided-run-default-answers.txt"), Taken());
    EXPECT_TRUE(host().Prompt().Records().empty());
    EXPECT_TRUE(host().LibraryMessages().empty());
}

// The reference pages have no speed limits; the frequency limits are usable and
// written in scalar control only, on either page.
TEST_F(MVR275Wizard, TheReferencePagesWriteTheFrequencyLimitsOnlyInScalarControl) {
    struct Case {
        const char* section;
        WORD mode;
        const char* limitsUsable;   // 2007, 2008
        std::vector<WORD> written;
    };
    const Case cases[] = {
        {"sectionReference1", 1, "--", {1103, 1104, 1105}},
        {"sectionReference1", 2, "--", {1103, 1104, 1105}},
        {"sectionReference1", 3, "EE", {1103, 1104, 1105, 2007, 2008}},
        {"sectionReference2", 1, "--", {1106, 1107, 1108}},
        {"sectionReference2", 2, "--", {1106, 1107, 1108}},
        {"sectionReference2", 3, "EE", {1106, 1107, 1108, 2007, 2008}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " in mode " + std::to_string(c.mode));
        SetOnDrive(L"9904", c.mode);
        std::string usable;
        bool speedRows = true;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {c.section});
            speedRows = sheet.Exists("value2001") || sheet.Exists("value2002") || sheet.Exists("label2001");
            for (const char* edit : {"value2007", "value2008"}) usable += sheet.IsEnabled(edit) ? 'E' : '-';
            ASSERT_TRUE(sheet.Press("nextButton"));   // "Finish"
            EXPECT_FALSE(sheet.IsOpen());
        });
        EXPECT_FALSE(speedRows);
        EXPECT_EQ(c.limitsUsable, usable);
        EXPECT_EQ(c.written, TakenParameters());
        EXPECT_TRUE(host().Prompt().Records().empty());
        host().ClearWrites();
    }
    SetOnDrive(L"9904", 1);
}

// A drive without 99.04: the reference pages say the mode is unknown and name
// the only limits they have; the limits are greyed and, before the mode was
// ever known, not written.
TEST_F(MVR275Wizard, AnUnknownMotorControlModeIsNamedWithTheFrequencyLimitsOnly) {
    struct Case {
        const char* section;
        const char* title;
        std::vector<WORD> rows;   // the source, its scaling, the frequency limits
    };
    const Case cases[] = {
        {"sectionReference1", "Reference 1", {1103, 1104, 1105, 2007, 2008}},
        {"sectionReference2", "Reference 2", {1106, 1107, 1108, 2007, 2008}},
    };
    const CString expectedNote =
        L"\nParameter 9904 was not found in the drive's parameters.\n\nUnable to use the specified parameter. "
        L"Therefore motor "
        L"control mode is unknown and parameters\n2007 and 2008 are unavailable.";
    const CStringArray sources{L"KEYPAD", L"AI1", L"AI2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        wizardtest::FakeDrive noMode;
        for (const WORD number : c.rows) noMode.Add(number, {0, 500, 1, 8}, number == c.rows[0] ? &sources : nullptr);
        host().Prompt().Clear();
        std::string usable;
        const CWizardHost::Outcome outcome = host().CallRunWizard(kPlugin, &noMode, [&](CSheetDriver& sheet) {
            Sections(sheet, {c.section});
            for (const char* edit : {"value2007", "value2008"}) usable += sheet.IsEnabled(edit) ? 'E' : '-';
            ASSERT_TRUE(sheet.Press("nextButton"));   // "Finish"
        });
        EXPECT_FALSE(outcome.leftOpen);
        EXPECT_EQ("--", usable);
        ASSERT_EQ(1u, host().Prompt().Records().size());
        EXPECT_EQ(expectedNote, host().Prompt().Records()[0].text);
        EXPECT_EQ(CString(L"MVR 275 Wizard - ") + CString::FromUtf8(c.title), host().Prompt().Records()[0].caption);
        for (const WORD number : c.rows) {
            const bool limit = number == 2007 || number == 2008;
            EXPECT_EQ(limit ? 0 : 1, noMode.Find(number)->downloads) << number;
        }
    }
}

// REF1 MAX, which holds 50 Hz: a text that is no number is never written as 0
// (within its limits): Finish is refused with a box that names the parameter
// and its limits, the page stays, and nothing reaches 11.05. Numbers as users
// type them are written.
TEST_F(MVR275Wizard, ATextThatIsNoNumberIsRefusedAndNothingIsWritten) {
    SetOnDrive(L"1105", 500);
    CParameter* maximum = Find(L"1105");
    ASSERT_NE(nullptr, maximum);
    const CString range = valuetext::RangeEndText(maximum->GetMinValue()) + L" to " +
                          valuetext::RangeEndText(maximum->GetMaxValue()) + L" " + maximum->GetUnit();
    struct Case {
        const char* typed;
        int written;   // raw; -1: refused
    } cases[] = {{"abc", -1}, {"x5", -1}, {"-", -1}, {"", -1}, {"1e999", -1}, {"12,5", 125}, {" 7 ", 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host().Prompt().Clear();
        host().ClearWrites();
        int pageAfterwards = -1;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionReference1"});
            ASSERT_TRUE(sheet.Type("value1105", c.typed));
            ASSERT_TRUE(sheet.Press("nextButton"));   // "Finish"
            pageAfterwards = sheet.IsOpen() ? sheet.ActivePage() : -1;
            if (sheet.IsOpen()) sheet.Press("cancelButton");
        });
        const std::vector<WORD> taken = TakenParameters();
        const bool wrote1105 = std::find(taken.begin(), taken.end(), 1105) != taken.end();
        if (c.written < 0) {
            EXPECT_EQ(kReference1, pageAfterwards) << "the page stays";
            EXPECT_FALSE(wrote1105);
            EXPECT_EQ(500, OnDrive(L"1105"));
            ASSERT_FALSE(host().Prompt().Records().empty());
            EXPECT_EQ(L"For parameter 1105 REF1 MAX, \"" + CString::FromUtf8(c.typed) +
                          L"\" is not a valid number. Please enter a number from " + range + L".",
                      host().Prompt().Records()[0].text);
        } else {
            EXPECT_EQ(-1, pageAfterwards) << "Finish closed the wizard";
            EXPECT_TRUE(wrote1105);
            EXPECT_EQ(c.written, OnDrive(L"1105"));
            EXPECT_TRUE(host().Prompt().Records().empty());
        }
    }
    SetOnDrive(L"1105", 500);
}

// One group of three relays with one "Use delays" box; without delays the page
// writes 0 into the six delays of relays 1 to 3, whatever their edits show.
TEST_F(MVR275Wizard, TheRelayPageHandlesThreeRelays) {
    struct Case {
        const char* name;
        std::function<void(CSheetDriver&)> act;
        bool shownInUse;
        Writes written;
    };
    const Writes lists{{1401, 1}, {1402, 2}, {1403, 3}};
    auto join = [](std::initializer_list<Writes> parts) {
        Writes all;
        for (const Writes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Writes loadedDelays{{1404, 0}, {1405, 15}, {1406, 0}, {1407, 0}, {1408, 0}, {1409, 0}};
    const Writes zeros{{1404, 0}, {1405, 0}, {1406, 0}, {1407, 0}, {1408, 0}, {1409, 0}};
    const Writes typed{{1404, 0}, {1405, 0}, {1406, 0}, {1407, 0}, {1408, 0}, {1409, 25}};
    const Case cases[] = {
        {"as the drive holds them", [](CSheetDriver&) {}, true, join({lists, loadedDelays})},
        {"no delays",
         [](CSheetDriver& sheet) {
             ASSERT_TRUE(sheet.Type("value1406", "9"));
             ASSERT_TRUE(sheet.SetChecked("useDelays1", false));
             EXPECT_FALSE(sheet.IsEnabled("value1409"));
             EXPECT_FALSE(sheet.IsEnabled("label1409"));
             EXPECT_TRUE(sheet.IsEnabled("value1403"));
         },
         true,
         join({lists, zeros})},
        {"delays again",
         [](CSheetDriver& sheet) {
             ASSERT_TRUE(sheet.SetChecked("useDelays1"));
             EXPECT_TRUE(sheet.IsEnabled("value1409"));
             ASSERT_TRUE(sheet.Type("value1409", "2.5"));
         },
         false,
         join({lists, typed})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        bool otherRelays = true;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionOutputSignals"});
            ASSERT_EQ(kRelayOutputs, sheet.ActivePage());
            EXPECT_EQ(Caption("Output Signals 1/2 : Relay Outputs "), sheet.Caption());
            otherRelays = sheet.Exists("useDelays2") || sheet.Exists("value1410") || sheet.Exists("value1413");
            shown = sheet.IsChecked("useDelays1");
            EXPECT_EQ(shown, sheet.IsEnabled("value1404"));
            c.act(sheet);
            ASSERT_TRUE(sheet.Press("nextButton"));
            EXPECT_EQ(kAnalogOutputs, sheet.ActivePage());
            sheet.Press("cancelButton");
        });
        EXPECT_FALSE(otherRelays);
        EXPECT_EQ(c.shownInUse, shown);
        EXPECT_EQ(c.written, Taken());
        host().ClearWrites();
    }
    SetOnDrive(L"1405", 15);
    SetOnDrive(L"1409", 0);
}

// On a drive that has every first-generation row (MVK876), this model's pages
// neither show nor write the speed limits, the maximum torque, flux
// optimisation or relays 4 to 6, whatever values the drive holds.
TEST_F(MVR275WizardOnAFullerDrive, ThePagesLeaveTheRowsThisModelLacksAlone) {
    SetOnDrive(L"2601", 1);
    SetOnDrive(L"1413", 20);
    const std::vector<WORD> lacking{2001, 2002, 2014, 2601, 1410, 1411, 1412, 1413, 1414, 1415, 1416, 1417, 1418};
    std::vector<int> pages;
    std::vector<std::string> shown;
    const CWizardHost::Outcome outcome = host().CallRunWizard(kPlugin, &drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionReference1", "sectionReference2", "sectionProtections", "sectionLowNoise",
                         "sectionOutputSignals"});
        while (sheet.IsOpen() && pages.size() < 10) {
            pages.push_back(sheet.ActivePage());
            for (const WORD number : lacking) {
                const std::string value = "value" + std::to_string(number);
                if (sheet.Exists(value.c_str())) shown.push_back(value);
            }
            if (sheet.Exists("useDelays2")) shown.push_back("useDelays2");
            if (!sheet.Press("nextButton")) break;
        }
    });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ((std::vector<int>{kReference1, kReference2, kProtections, kLowNoise, kRelayOutputs, kAnalogOutputs}),
              pages);
    EXPECT_EQ(std::vector<std::string>{}, shown);
    const std::vector<WORD> written = TakenParameters();
    EXPECT_FALSE(written.empty());
    for (const WORD number : lacking)
        EXPECT_EQ(written.end(), std::find(written.begin(), written.end(), number)) << number;
    SetOnDrive(L"2601", 0);
    SetOnDrive(L"1413", 0);
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of this model's own pages.
TEST_F(MVR275Wizard, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    host().RunWizard(drive(), [folder](CSheetDriver& sheet) {
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/mvr275-start.png"));
        Sections(sheet, {"sectionReference1", "sectionReference2", "sectionProtections", "sectionLowNoise",
                         "sectionOutputSignals"});
        for (int step = 0; step < 10 && sheet.IsOpen(); ++step) {
            const int page = sheet.ActivePage();
            EXPECT_TRUE(sheet.Grab(QString("%1/mvr275-page%2.png").arg(folder).arg(page, 2, 10, QChar('0'))));
            if (page == kRelayOutputs) break;
            sheet.Press("nextButton");
        }
        sheet.Press("cancelButton");
    });
}

// Each list of the guided run in turn fails to read while its page is on show:
// the list shows no entry, and Next, Back and Apply write nothing the user did
// not choose. In shares, each a test of its own (failedreads::Share).
constexpr std::size_t kListShares = 8;
class MVR275WizardLists : public MVR275Wizard, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MVR275WizardLists, AListWhoseReadFailedWritesNothingTheUserDidNotChoose) {
    EXPECT_EQ(std::vector<std::string>{}, TryEveryListOfTheGuidedRun(kGuidedRunLists, {GetParam(), kListShares}));
}
INSTANTIATE_TEST_SUITE_P(Share, MVR275WizardLists, ::testing::Range<std::size_t>(0, kListShares));

namespace {
// The run through every section, whose turns the double presses try.
doubleinput::RunPlan EverySection() {
    return {{"sectionMotorSetup", "sectionReference1", "sectionReference2", "sectionStartStop", "sectionConstantSpeeds",
             "sectionPIDControl", "sectionProtections", "sectionLowNoise", "sectionTimedFunctions",
             "sectionOutputSignals", "sectionPanelDisplay"},
            {kMotor, kReference1, kReference2, kStartStop, kConstantSpeeds, kPIDControl, kPIDSetPoint, kPIDFeedback,
             kProtections, kLowNoise, kTimedFunctions, kRelayOutputs, kAnalogOutputs, kPanelDisplay}};
}
}   // namespace

// A double-click on a page button, or Return pressed twice, turns one page: the
// second press, 120 ms after the first, comes on the page that came, which the
// user has not seen yet, also when that page was read before and comes live at
// once; nothing of it is written.
// Each way a test of its own: a whole run pressed twice, twice over, takes minutes
// on a busy machine.
class MVR275WizardDoublePress : public MVR275Wizard, public ::testing::WithParamInterface<doubleinput::Way> {};

TEST_P(MVR275WizardDoublePress, ADoubleClickOrADoubleReturnTurnsOnePageAndWritesNothingAfter) {
    EXPECT_EQ(std::vector<std::string>{}, doubleinput::TryEveryTurn(host(), drive(), EverySection(), {GetParam()}));
}
INSTANTIATE_TEST_SUITE_P(Ways, MVR275WizardDoublePress, ::testing::ValuesIn(doubleinput::kClickAndReturn),
                         doubleinput::WayName);

// The second Return reaches the window itself, or comes made during the turn
// and handled late, by a busy user-interface thread, once the page has been live
// for the double-click time: it acts on nothing either.
class MVR275WizardSecondReturn : public MVR275Wizard, public ::testing::WithParamInterface<doubleinput::Way> {};

TEST_P(MVR275WizardSecondReturn, ASecondReturnToTheWindowOrHandledLateTurnsNoPage) {
    EXPECT_EQ(std::vector<std::string>{}, doubleinput::TryEveryTurn(host(), drive(), EverySection(), {GetParam()}));
}
INSTANTIATE_TEST_SUITE_P(Ways, MVR275WizardSecondReturn, ::testing::ValuesIn(doubleinput::kToTheWindowAndLate),
                         doubleinput::WayName);

// A row a choice greys holds nothing on this model's pages either: its one
// group of three relays, its low-noise page without 26.01, and the constant
// speeds and set point pages it shares.
TEST_F(MVR275Wizard, AGreyedRowsTextNeverHoldsThePageAndThePageWritesWhatItsChoicesUse) {
    using namespace greyedrows;
    const std::vector<Case> cases = {
        Greyed("relay delays not used", {"sectionOutputSignals"}, kRelayOutputs, {"useDelays1", "on"},
               {"useDelays1", "off"}, "1407", Any({1401, 1402, 1403}) + Zeros({1404, 1405, 1406, 1407, 1408, 1409})),
        Greyed("no critical speeds", {"sectionLowNoise"}, kLowNoise, {"value2501", "ON"}, {"value2501", "OFF"}, "2504",
               Any({2606, 2501})),
        Greyed("no constant speeds", {"sectionConstantSpeeds"}, kConstantSpeeds, {"value1201", "DI1,2,3"},
               {"value1201", "NOT SEL"}, "1205", Any({1201})),
        Greyed("set point not internal", {"sectionPIDControl"}, kPIDSetPoint, {"value4010", "INTERNAL"},
               {"value4010", "AI1"}, "4011", Any({4010})),
    };
    EXPECT_EQ(std::vector<std::string>{},
              greyedrows::TryEvery(host(), drive(), cases, [] { failedreads::PutBack(host(), kNode, s_started); }));
}
