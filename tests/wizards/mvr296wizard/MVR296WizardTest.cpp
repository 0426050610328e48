// The second-generation plug-ins run by the host as the program runs them: the
// English build on a simulated MVR297 drive. The guided runs for the three
// routes with the pages they show and what they write (in the order the pages
// write it), the application page's questions and re-identification, the
// chosen sections, and a double press that turns one page.
#include <gtest/gtest.h>

#include "MVR296HostFixture.h"

using namespace gen2host;

TEST_F(EnglishBuild, AGuidedRunWithAnotherMacroGoesThroughReference1AndWritesEveryPage) {
    QString lastCaption;
    std::vector<int> pages;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        EXPECT_EQ("MVR 297 Wizard - Configuration sequence", sheet.Caption());
        Guided(sheet);
        pages = Walk(sheet, [&](int page) {
            lastCaption = sheet.Text("nextButton");
            if (page == 2) sheet.Type("value9905", "380");
            if (page == 3) {
                EXPECT_EQ("3-WIRE", sheet.Text("value9902"));
                EXPECT_EQ("Vector", sheet.Text("macroControlMode"));
                EXPECT_EQ("Speed", sheet.Text("macroReference"));
                EXPECT_FALSE(sheet.Exists("applyButton"));
            }
        });
    });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 8, 9, 10, 11, 12, 13}), pages);
    EXPECT_EQ("Finish", lastCaption);
    EXPECT_EQ(kLanguage + kMotor + kEXT1 + kEXT2 + kBehindStartStop, Written());
    EXPECT_EQ(380, LastWritten(host().Writes(), 9905));
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(EnglishBuild, TheMacroOfThePIDControllerLeadsThroughThePIDPages) {
    std::vector<int> pages;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        pages = Walk(sheet, [&](int page) {
            // The same control mode as the drive's: written at once, no question.
            if (page == 3) {
                EXPECT_TRUE(sheet.Choose("value9902", "PID CONTROL"));
            }
        });
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13}), pages);
    EXPECT_EQ((kLanguage + kMotor + Numbers{9902} + kPIDControl + kPIDSetPoint + kPIDFeedback + kEXT2 +
               kBehindStartStop),
              Written());
    EXPECT_EQ(6, LastWritten(host().Writes(), 9902));
    EXPECT_EQ(19, LastWritten(host().Writes(), 1106));   // the PID output feeds reference 2
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(EnglishBuild, BackFollowsTheRouteOfTheMacro) {
    host().SapDrive(kEnglishDrive)->SetParameterValue(99, 2, 6);
    std::vector<int> back;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        for (int i = 0; i < 7; ++i) sheet.Press("nextButton");   // 1 2 3 5 6 7 9 -> 10
        ASSERT_EQ(10, sheet.ActivePage());
        while (sheet.ActivePage() != 0 && back.size() < 12 && sheet.Press("backButton"))
            back.push_back(sheet.ActivePage());
        sheet.Press("cancelButton");
    });
    EXPECT_EQ((std::vector<int>{9, 7, 6, 5, 3, 2, 1, 0}), back);
}

TEST_F(EnglishBuild, TheTorqueMacroIsConfirmedReIdentifiesAndLeadsToReference2) {
    std::vector<int> pages;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        pages = Walk(sheet, [&](int page) {
            if (page == 3) {
                host().Prompt().QueueAnswer(pvn::IDYES);
                ASSERT_TRUE(sheet.Choose("value9902", "TORQUE CTRL"));
                // Reloaded after the re-identification: the drive's mode beside the macro's.
                EXPECT_EQ("TORQUE CTRL", sheet.Text("value9902"));
                EXPECT_TRUE(sheet.IsChecked("vectorButton"));
                EXPECT_TRUE(sheet.IsChecked("speedButton"));
                ASSERT_TRUE(sheet.Press("torqueButton"));   // between vector modes: no question
            }
            if (page == 9) {
                EXPECT_TRUE(sheet.IsEnabled("value2401"));
                EXPECT_TRUE(sheet.IsEnabled("value2001"));
            }
        });
    });
    EXPECT_EQ(1, outcome.result);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 9, 10, 11, 12, 13}), pages);
    EXPECT_EQ((kLanguage + kMotor + Numbers{9902, 9904} + kEXT2Torque + kBehindStartStop), Written());
    EXPECT_EQ(8, LastWritten(host().Writes(), 9902));
    EXPECT_EQ(2, LastWritten(host().Writes(), 9904));
    ASSERT_EQ(1u, host().Prompt().Records().size());
    EXPECT_EQ(CString(L"The application macro change requires the re-identification of parameter set for the "
                      L"target.\n\nDo you wish to change the macro and re-identify the parameter set?"),
              host().Prompt().Records()[0].text);
    EXPECT_EQ(UINT(pvn::MB_YESNO | pvn::MB_ICONQUESTION), host().Prompt().Records()[0].style);
}

TEST_F(EnglishBuild, ChangingBetweenScalarAndVectorControlAsksAndReIdentifies) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Sections(sheet, {"sectionApplication"});
        EXPECT_FALSE(sheet.IsEnabled("scalarButton"));
        ASSERT_TRUE(sheet.Press("changeButton"));
        EXPECT_TRUE(sheet.IsChecked("vectorButton"));
        EXPECT_TRUE(LineOn(sheet, "line7335"));
        EXPECT_FALSE(LineOn(sheet, "line7333"));
        ASSERT_TRUE(sheet.Press("vectorButton"));   // vector again: nothing asked, nothing written
        EXPECT_TRUE(sheet.IsChecked("vectorButton"));

        host().Prompt().QueueAnswer(pvn::IDYES);
        ASSERT_TRUE(sheet.Press("scalarButton"));
        // Re-identified and shown again: the drive is in scalar control now.
        EXPECT_TRUE(sheet.IsChecked("scalarButton"));
        EXPECT_FALSE(sheet.IsEnabled("referenceTypeFrame"));
        EXPECT_TRUE(LineOn(sheet, "line7333"));
        EXPECT_FALSE(LineOn(sheet, "line7335"));
        EXPECT_TRUE(LineOn(sheet, "line7339"));
        EXPECT_FALSE(sheet.IsEnabled("changeButton"));

        ASSERT_TRUE(sheet.Press("vectorButton"));   // "No": stays scalar
        EXPECT_TRUE(sheet.IsChecked("scalarButton"));
        EXPECT_FALSE(sheet.IsChecked("vectorButton"));

        host().Prompt().QueueAnswer(pvn::IDYES);
        ASSERT_TRUE(sheet.Press("vectorButton"));
        EXPECT_TRUE(sheet.IsChecked("vectorButton"));
        EXPECT_TRUE(sheet.IsEnabled("torqueButton"));
        sheet.Press("nextButton");   // the last page of this run: Finish
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(1, outcome.result);
    EXPECT_EQ((Numbers{9904, 9904}), Written());
    EXPECT_EQ(1, LastWritten(host().Writes(), 9904));
    const std::vector<CString> asked = host().Prompt().Texts();
    ASSERT_EQ(3u, asked.size());
    for (const CString& question : asked) EXPECT_EQ(0, question.Find(L"You are about to change motor control mode"));
}

// Chosen again, the guided run goes on past the application page at once.
TEST_F(EnglishBuild, ProceedingAgainInTheGuidedRunDoesNotStopAtTheApplicationPage) {
    std::vector<int> pages;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        for (int i = 0; i < 3; ++i) sheet.Press("backButton");
        ASSERT_EQ(0, sheet.ActivePage());
        ASSERT_TRUE(sheet.Press("proceedButton"));
        pages = Walk(sheet);
    });
    EXPECT_EQ((std::vector<int>{1, 2, 3, 8, 9, 10, 11, 12, 13}), pages);
}

// A macro the drive refused leaves the route, the texts and the list at the macro in force.
TEST_F(EnglishBuild, ARefusedMacroLeavesTheRouteAsItWas) {
    constexpr WORD kRefused = 0x9204;
    host().SapDrive(kEnglishDrive)->RefuseWrites(99, 2, kRefused);
    std::vector<int> pages;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        sheet.Press("nextButton");
        sheet.Press("nextButton");
        ASSERT_EQ(3, sheet.ActivePage());
        host().Prompt().QueueAnswer(pvn::IDYES);
        ASSERT_TRUE(sheet.Choose("value9902", "TORQUE CTRL"));
        EXPECT_EQ("3-WIRE", sheet.Text("value9902"));
        EXPECT_EQ("Speed", sheet.Text("macroReference"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        pages.push_back(sheet.ActivePage());
        sheet.Press("cancelButton");
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(std::vector<int>{8}, pages);
    const std::vector<CPromptRecord>& shown = host().Prompt().Records();
    ASSERT_EQ(2u, shown.size());   // the question, then the drive's refusal
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), shown[1].style);
}

TEST_F(EnglishBuild, AnsweringNoPutsTheMacroInForceBack) {
    std::vector<int> pages;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionApplication"});
        ASSERT_TRUE(sheet.Choose("value9902", "TORQUE CTRL"));   // "No"
        EXPECT_EQ("3-WIRE", sheet.Text("value9902"));
        EXPECT_EQ("Vector", sheet.Text("macroControlMode"));
        // A macro of the drive's own control mode: written at once.
        ASSERT_TRUE(sheet.Choose("value9902", "MOTOR POT"));
        EXPECT_EQ("Finish", sheet.Text("nextButton"));
        sheet.Press("nextButton");
    });
    EXPECT_EQ(Numbers{9902}, Written());
    EXPECT_EQ(4, LastWritten(host().Writes(), 9902));
    EXPECT_EQ(1u, host().Prompt().Records().size());
}

TEST_F(EnglishBuild, ChosenSectionsRunInSheetOrderAndTheLastFinishes) {
    struct Case {
        std::vector<const char*> boxes;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {{"sectionProtections", "sectionMotorSetup"}, {2, 11}},
        {{"sectionPIDControl"}, {5, 6, 7}},
        {{"sectionOutputSignals", "sectionStartStop"}, {10, 12, 13}},
    };
    for (const Case& c : cases) {
        std::vector<int> pages;
        QString lastCaption;
        int backFromFirst = -1;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            EXPECT_FALSE(sheet.IsEnabled("sectionOptionModules"));
            for (const char* box : c.boxes) ASSERT_TRUE(sheet.SetChecked(box));
            ASSERT_TRUE(sheet.Press("proceedButton"));
            ASSERT_TRUE(sheet.Press("backButton"));
            backFromFirst = sheet.ActivePage();
            ASSERT_TRUE(sheet.Press("proceedButton"));
            pages = Walk(sheet, [&](int) { lastCaption = sheet.Text("nextButton"); });
        });
        EXPECT_EQ(c.pages, pages);
        EXPECT_EQ(0, backFromFirst);
        EXPECT_EQ("Finish", lastCaption);
    }
}

TEST_F(EnglishBuild, Reference1OffersWhatTheSelectionsAndTheControlModeUse) {
    host().SapDrive(kEnglishDrive)->SetParameterValue(99, 4, 3);   // scalar: read by the application page
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Sections(sheet, {"sectionApplication", "sectionSpeedControlEXT1"});
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_EQ(8, sheet.ActivePage());
        EXPECT_TRUE(sheet.IsEnabled("value2007"));
        EXPECT_FALSE(sheet.IsEnabled("value2001"));
        struct Case {
            const char* selection;
            std::vector<bool> speeds;   // 12.02 to 12.08
        };
        const Case cases[] = {
            {"DI1,2,3", {true, true, true, true, true, true, true}},
            {"DI2,3", {true, true, true, false, false, false, false}},
            {"DI4(INV)", {true, false, false, false, false, false, false}},
            {"NOT SEL", {false, false, false, false, false, false, false}},
        };
        for (const Case& c : cases) {
            ASSERT_TRUE(sheet.Choose("value1201", c.selection));
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(c.speeds[static_cast<std::size_t>(i)],
                          sheet.IsEnabled(("value" + std::to_string(1202 + i)).c_str()))
                    << c.selection << " " << 1202 + i;
        }
        // Constant speed 7 on a lost analog input is offered whatever the selection.
        ASSERT_TRUE(sheet.Choose("value3001", "CONST SP 7 "));
        EXPECT_TRUE(sheet.IsEnabled("value1208"));
        ASSERT_TRUE(sheet.Choose("value1201", "DI5"));
        EXPECT_TRUE(sheet.IsEnabled("value1208"));
        EXPECT_TRUE(sheet.IsEnabled("editAIButton"));   // reference 1 from AI1
        ASSERT_TRUE(sheet.Choose("value1103", "KEYPAD"));
        EXPECT_FALSE(sheet.IsEnabled("editAIButton"));
        sheet.Press("nextButton");
    });
    EXPECT_EQ((Numbers{1103, 3001, 1104, 1105, 2007, 2008, 2202, 2203, 1201, 1208, 1202}), Written());
}

namespace {
// The run through every section, whose turns the double presses try.
doubleinput::RunPlan EverySection() {
    return {{"sectionMotorSetup", "sectionPIDControl", "sectionSpeedControlEXT1", "sectionSpeedControlEXT2",
             "sectionStartStop", "sectionProtections", "sectionOutputSignals"},
            {2, 5, 6, 7, 8, 9, 10, 11, 12, 13}};
}
}   // namespace

// A double-click on a page button, or Return pressed twice, turns one page:
// the second press comes on the page that came, which the user has not seen
// yet, also when that page was read before and comes live at once; nothing of
// it is written.
// Each way a test of its own: a whole run pressed twice, twice over, takes minutes
// on a busy machine.
class EnglishBuildDoublePress : public EnglishBuild, public ::testing::WithParamInterface<doubleinput::Way> {};

TEST_P(EnglishBuildDoublePress, ADoubleClickOrADoubleReturnTurnsOnePageAndWritesNothingAfter) {
    EXPECT_EQ(std::vector<std::string>{}, doubleinput::TryEveryTurn(host(), drive(), EverySection(), {GetParam()}));
}
INSTANTIATE_TEST_SUITE_P(Ways, EnglishBuildDoublePress, ::testing::ValuesIn(doubleinput::kClickAndReturn),
                         doubleinput::WayName);

// The second Return reaches the window itself, or comes made during the turn
// and handled late, by a busy user-interface thread, once the page has been live
// for the double-click time: it acts on nothing either.
class EnglishBuildSecondReturn : public EnglishBuild, public ::testing::WithParamInterface<doubleinput::Way> {};

TEST_P(EnglishBuildSecondReturn, ASecondReturnToTheWindowOrHandledLateTurnsNoPage) {
    EXPECT_EQ(std::vector<std::string>{}, doubleinput::TryEveryTurn(host(), drive(), EverySection(), {GetParam()}));
}
INSTANTIATE_TEST_SUITE_P(Ways, EnglishBuildSecondReturn, ::testing::ValuesIn(doubleinput::kToTheWindowAndLate),
                         doubleinput::WayName);
