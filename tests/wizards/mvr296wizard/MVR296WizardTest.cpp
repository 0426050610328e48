// The second-generation plug-ins run by the host as the program runs them: the
// English build on a simulated MVR297 drive and the German build on an MVR296.
// The guided runs for the three routes with the pages they show and what they
// write (in the order the pages write it), the application page's questions and
// re-identification, the chosen sections, the pages' rules on the drive's own
// lists, the AI settings dialog, the German texts and a drive speaking German.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "DoubleInput.h"
#include "GreyedRows.h"
#include "SecondGenerationHostTest.h"

using namespace gen2host;

namespace {
// The lists of the guided run's pages on the sample drives (macro 1).
const failedreads::PageLists kGuidedRunLists = {
    {1, {9901}}, {2, {}}, {3, {9902}}, {8, {1103, 3001, 1201}}, {9, {1106, 3001}},
    {10, {1102, 1001, 1003, 2101, 2102, 1601}}, {11, {2014, 1601, 3001, 3003, 3004, 3104, 3105, 3106, 3107, 3108}},
    {12, {1401, 1501}}, {13, {1804, 1805}},
};

constexpr WORD kGermanDrive = 5;    // MVR296: MVR296WizardGerman
constexpr WORD kEnglishDrive = 6;   // MVR297: MVR297Wizard

// What each page writes when it is left with Next on a drive as the sample
// library ships it (vector speed control, reference 1 from AI1, constant
// speeds by DI3,4, control place EXT1, relay 1 READY, the digital output,
// the internal PID set point, feedback ACT1).
const Numbers kLanguage = {9901};
const Numbers kMotor = {9905, 9906, 9907, 9908, 9909};
const Numbers kEXT1 = {1103, 3001, 1104, 1105, 2001, 2002, 2202, 2203, 1201, 1204, 1203, 1202};
const Numbers kEXT2 = {1106, 3001, 1107, 1108};
const Numbers kEXT2Torque = kEXT2 + Numbers{2001, 2002, 2401, 2402};
const Numbers kStartStop = {1102, 1001, 1003, 2101, 2102, 1601};
const Numbers kProtections = {2003, 2014, 1601, 3001, 3003, 3004, 3021, 3022,
                              3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108};
const Numbers kOutputs = {1401, 1404, 1405, 1501, 1502, 1503, 1504, 1505, 1506};
const Numbers kTransistor = {1804, 1805, 1806, 1807};
const Numbers kPIDControl = {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 1106};
const Numbers kPIDSetPoint = {4010, 4011};
const Numbers kPIDFeedback = {4014, 4016, 4018, 4019};
const Numbers kBehindStartStop = kStartStop + kProtections + kOutputs + kTransistor;

bool LineOn(CSheetDriver& sheet, const char* name) {
    auto* line = sheet.Page() ? sheet.Page()->findChild<QFrame*>(name) : nullptr;
    return line && line->property("on").toBool();
}

// Presses the button, which opens the AI settings dialog, and works the dialog
// while it is up; the dialog is closed afterwards if the work left it open.
bool PressForAISettings(CSheetDriver& sheet, const char* button, std::function<void(QDialog&)> work) {
    if (!sheet.IsEnabled(button)) return false;
    bool worked = false;
    QTimer::singleShot(0, [&worked, work = std::move(work)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || window->objectName() != "aiSettingsDialog" || !window->isVisible()) continue;
            worked = true;
            work(*dialog);
            if (dialog->isVisible()) dialog->reject();
            return;
        }
    });
    sheet.Press(button);
    return worked;
}

template <class Widget>
Widget* In(QDialog& dialog, const char* name) {
    return dialog.findChild<Widget*>(name);
}
} // namespace

// The parameters the pages read, set back to the values the drive started
// with before every test, so no test sees another's choices.
const Numbers kKept = {9901, 9902, 9904, 1001, 1002, 1003, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1201, 1202,
                       1203, 1204, 1205, 1206, 1207, 1208, 1301, 1302, 1303, 1401, 1404, 1405, 1501, 1502, 1503,
                       1504, 1505, 1506, 1601, 1804, 1805, 1806, 1807, 1808, 2001, 2002, 2007, 2008, 2101, 2102,
                       2202, 2203, 3001, 4001, 4010, 4011, 4014, 4015, 4016, 4017};

// A host with both drives, the two builds installed under the names the drives' definitions give.
class MVR296Host : public SecondGenerationHost {
protected:
    static void StartModel(WORD node, WORD language = 0) {
        StartHost({{kGermanDrive, kEnglishDrive}, {"MVR297Wizard.so", "MVR296WizardGerman.so"}, node, language, kKept});
    }

    // The motor current typed on the motor page and Next pressed; the page on
    // show afterwards (-1: the wizard closed) and what the boxes said.
    struct TypedOutcome {
        int page = -1;
        std::vector<CString> told;
        QString limits;   // the row's minimum and maximum as shown, "0.2 33"
    };
    // Reference 2 refused by the drive on Next from the PID control page, then
    // taken: the page stays, then goes on; what the first Next told.
    static CPromptRecord RefuseReference2() {
        constexpr WORD kValueRefused = 0x9006;
        Sap()->RefuseWrites(11, 6, kValueRefused);
        int refusedOn = -1, takenOn = -1;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionPIDControl"});
            EXPECT_EQ(5, sheet.ActivePage());
            EXPECT_TRUE(sheet.Press("nextButton"));
            refusedOn = sheet.ActivePage();
            Sap()->RefuseWrites(11, 6, 0);
            EXPECT_TRUE(sheet.Press("nextButton"));
            takenOn = sheet.ActivePage();
            sheet.Press("cancelButton");
        });
        EXPECT_EQ(5, refusedOn);
        EXPECT_EQ(6, takenOn);
        std::vector<WORD> answers;   // the drive's to each write of 11.06
        for (const CRecordedWrite& write : host().Writes())
            if (write.parameter == 1106 && write.value == 19) answers.push_back(write.refused);
        EXPECT_EQ((std::vector<WORD>{kValueRefused, 0}), answers);
        EXPECT_EQ(1u, host().Prompt().Records().size());
        return host().Prompt().Records().empty() ? CPromptRecord{} : host().Prompt().Records()[0];
    }

    static TypedOutcome TypeMotorCurrent(const char* typed) {
        TypedOutcome outcome;
        host().Prompt().Clear();
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionMotorSetup"});
            EXPECT_EQ(2, sheet.ActivePage());
            outcome.limits = sheet.Text("minimum9906") + " " + sheet.Text("maximum9906");
            EXPECT_TRUE(sheet.Type("value9906", typed));
            EXPECT_TRUE(sheet.Press("nextButton"));
            outcome.page = sheet.IsOpen() ? sheet.ActivePage() : -1;
            if (sheet.IsOpen()) sheet.Press("cancelButton");
        });
        outcome.told = host().Prompt().Texts();
        return outcome;
    }
};

class EnglishBuild : public MVR296Host {
protected:
    static void SetUpTestSuite() { StartModel(kEnglishDrive); }
};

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

TEST_F(EnglishBuild, ThePIDPagesWriteWhatTheirSourcesUse) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPIDControl"});
        sheet.Type("value4001", "1000");   // above its maximum: the page stays
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_EQ(5, sheet.ActivePage());
        sheet.Type("value4001", "2");
        ASSERT_TRUE(sheet.Press("nextButton"));

        ASSERT_EQ(6, sheet.ActivePage());
        EXPECT_TRUE(sheet.IsEnabled("value4011"));   // INTERNAL
        EXPECT_TRUE(LineOn(sheet, "line7349"));
        ASSERT_TRUE(sheet.Choose("value4010", "KEYPAD"));
        EXPECT_TRUE(LineOn(sheet, "line7353"));
        EXPECT_FALSE(sheet.IsEnabled("editAIButton"));
        ASSERT_TRUE(sheet.Choose("value4010", "AI1-AI2"));
        EXPECT_FALSE(sheet.IsEnabled("value4011"));
        EXPECT_TRUE(sheet.IsEnabled("editAIButton"));
        EXPECT_TRUE(LineOn(sheet, "line7344") && !LineOn(sheet, "line7350") && !LineOn(sheet, "line7353"));
        EXPECT_TRUE(LineOn(sheet, "line7351") && LineOn(sheet, "line7352"));
        ASSERT_TRUE(sheet.Press("nextButton"));

        ASSERT_EQ(7, sheet.ActivePage());
        EXPECT_FALSE(sheet.IsEnabled("value4017"));
        ASSERT_TRUE(sheet.Choose("value4014", "sqA1+sqA2"));
        EXPECT_TRUE(sheet.IsEnabled("value4017"));
        EXPECT_TRUE(sheet.IsEnabled("value4015"));
        // Both inputs on AI2 (the library's default): both buttons open the settings.
        EXPECT_TRUE(sheet.IsEnabled("editAct1AIButton"));
        ASSERT_TRUE(sheet.Choose("value4017", "TORQUE"));
        EXPECT_FALSE(sheet.IsEnabled("editAct2AIButton"));
        sheet.Press("nextButton");
        EXPECT_FALSE(sheet.IsOpen());
    });
    // The first Next, refused, wrote nothing of the page: every field is checked first.
    const Numbers rest = {4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 1106};
    EXPECT_EQ((Numbers{4001} + rest + Numbers{4010} + Numbers{4014, 4016, 4018, 4019, 4017, 4020, 4021, 4015}),
              Written());
    EXPECT_EQ(20, LastWritten(host().Writes(), 4001));
    EXPECT_EQ(1, host().Prompt().Records().size());
}

// The PID control page sets reference 2 to the controller's output on every
// save. A drive that refuses that write is told in the build's words, naming
// the parameter and the value the page set, with the drive's reason, and the
// page stays until the drive takes it.
TEST_F(EnglishBuild, ARefusedReference2IsToldAndKeepsThePIDControlPage) {
    const CPromptRecord told = RefuseReference2();
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), told.style);
    EXPECT_EQ(CString(L"The drive did not take 19 (PID1OUT) for parameter 11.06 REF2 SELECT, a value this page sets "
                      L"itself. The drive refused the value (illegal data value). Register 1106 could not be written."),
              told.text);
}

TEST_F(EnglishBuild, StartStopWritesTheCommandsOfThePlacesInUse) {
    struct Case {
        const char* selection;
        Numbers commands;
    };
    const Case cases[] = {{"EXT2", {1002}}, {"DI3", {1001, 1002}}, {"EXT1", {1001}}};
    for (const Case& c : cases) {
        host().ClearWrites();
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionStartStop"});
            ASSERT_TRUE(sheet.Choose("value1102", c.selection));
            sheet.Press("nextButton");
        });
            EXPECT_EQ((Numbers{1102} + c.commands + Numbers{1003, 2101, 2102, 1601}), Written()) << c.selection;
    }
}

TEST_F(EnglishBuild, TheOutputPagesWriteTheGroupsInUseAndANewContentAtOnce) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Sections(sheet, {"sectionOutputSignals"});
        EXPECT_TRUE(sheet.IsEnabled("value1404"));
        ASSERT_TRUE(sheet.Choose("value1401", "NOT SEL"));
        EXPECT_FALSE(sheet.IsEnabled("value1404"));
        EXPECT_FALSE(sheet.IsEnabled("label1405"));
        ASSERT_TRUE(sheet.Choose("value1501", "SPEED"));   // written now
        EXPECT_EQ(Numbers{1501}, Written());
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Choose("value1804", "FREQUENCY"));
        EXPECT_FALSE(sheet.IsEnabled("value1806"));
        EXPECT_TRUE(sheet.IsEnabled("value1811"));
        ASSERT_TRUE(sheet.Choose("value1808", "CURRENT"));
        ASSERT_TRUE(sheet.Press("nextButton"));
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((Numbers{1501, 1401, 1501, 1502, 1503, 1504, 1505, 1506, 1808, 1804, 1808, 1809, 1810, 1811, 1812,
                       1813}),
              Written());
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(EnglishBuild, TheAISettingsWriteTheInputsTheReferenceUses) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Sections(sheet, {"sectionSpeedControlEXT1"});
        ASSERT_TRUE(sheet.Choose("value1103", "AI1"));
        EXPECT_TRUE(PressForAISettings(sheet, "editAIButton", [](QDialog& dialog) {
            EXPECT_EQ("AI Settings", dialog.windowTitle());
            EXPECT_TRUE(In<QWidget>(dialog, "value1301")->isEnabled());
            EXPECT_FALSE(In<QWidget>(dialog, "value1304")->isEnabled());
            In<QWidget>(dialog, "value1301")->setProperty("text", "12.5");
            In<QAbstractButton>(dialog, "applyAndCloseButton")->click();
            EXPECT_FALSE(dialog.isVisible());
        }));
        sheet.Press("cancelButton");
    });
    EXPECT_EQ((Numbers{1301, 1302, 1303}), Written());
    EXPECT_EQ(125, LastWritten(host().Writes(), 1301));
}

// A new language, confirmed, is written at once. On the run's last page the
// answer ends the run, which leaves the re-identification to the program
// (result 1); in the guided run the wizard re-identifies the drive and the run
// goes on. Not confirmed, it is written when the page is left.
TEST_F(EnglishBuild, ANewLanguageIsWrittenAtOnceAndReIdentifiesWhenConfirmed) {
    struct Case {
        const char* name;
        bool guided;
        int answer;
        int result;
        bool endsWithTheAnswer;
    } cases[] = {
        {"the last page, Yes", false, pvn::IDYES, 1, true},
        {"the last page, No", false, pvn::IDNO, 0, false},
        {"the guided run, Yes", true, pvn::IDYES, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host().ClearWrites();
        host().Prompt().Clear();
        Numbers afterTheAnswer;
        bool openAfterTheAnswer = true;
        const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            if (c.guided) Guided(sheet);
            else Sections(sheet, {"sectionLanguage"});
            host().Prompt().QueueAnswer(c.answer);
            ASSERT_TRUE(sheet.Choose("value9901", "DEUTSCH"));
            afterTheAnswer = Written();
            openAfterTheAnswer = sheet.IsOpen();
            if (!openAfterTheAnswer) return;
            EXPECT_EQ("DEUTSCH", sheet.Text("value9901")) << "the page shows the drive's language";
            if (c.guided) {
                sheet.Press("cancelButton");
                return;
            }
            sheet.Press("nextButton");
            EXPECT_FALSE(sheet.IsOpen()) << "one Finish ends the run";
        });
        EXPECT_FALSE(outcome.leftOpen);
        EXPECT_EQ(c.result, outcome.result);
        EXPECT_EQ(c.endsWithTheAnswer, !openAfterTheAnswer);
        // Confirmed it is written at once; otherwise only on leaving.
        EXPECT_EQ(c.answer == pvn::IDYES ? Numbers{9901} : Numbers{}, afterTheAnswer);
        EXPECT_EQ(2, LastWritten(host().Writes(), 9901));
        ASSERT_EQ(1u, host().Prompt().Records().size());
        EXPECT_EQ(CString(L"You are about to change the language of the drive. Would you like to reload parameter "
                          L"structure of the drive?"),
                  host().Prompt().Records()[0].text);
        host().SapDrive(kEnglishDrive)->SetParameterValue(99, 1, 0);
        drive().ReidentifyDrive();
    }
}

// The write of 99.04 takes the drive off the bus, so its re-identification fails.
TEST(SecondGenerationReidentification, AFailedReIdentificationEndsTheWizardWithThree) {
    CWizardHost host;
    std::string error;
    ASSERT_TRUE(host.Start({kEnglishDrive}, error)) << error;
    ASSERT_TRUE(host.InstallPlugin("MVR297Wizard.so"));
    std::unique_ptr<CTarget> drive = host.BuildDrive(kEnglishDrive, error);
    ASSERT_NE(nullptr, drive) << error;
    host.SapDrive(kEnglishDrive)->SetWriteObserver([&host](const CSAPParameterStore::WriteRecord& write) {
        if (write.group == 99 && write.index == 4) host.Simulator().Faults().Gone(kEnglishDrive);
    });
    const CWizardHost::Outcome outcome = host.RunWizard(*drive, [&host](CSheetDriver& sheet) {
        sheet.SetChecked("sectionApplication");
        sheet.Press("proceedButton");
        sheet.Press("changeButton");
        host.Prompt().QueueAnswer(pvn::IDYES);
        sheet.Press("scalarButton");
        EXPECT_FALSE(sheet.IsOpen());
    });
    host.Simulator().Faults().Clear(kEnglishDrive);
    EXPECT_EQ(3, outcome.result);
    EXPECT_FALSE(outcome.leftOpen);
    ASSERT_EQ(2u, host.Prompt().Records().size());
    EXPECT_EQ(CString(L"Fatal error occurred during the re-identification of the targets parameter set. Wizard will "
                      L"be closed."),
              host.Prompt().Records()[1].text);
}

class GermanBuild : public MVR296Host {
protected:
    static void SetUpTestSuite() { StartModel(kGermanDrive); }
};

// The German build tells it in German, whatever the program's language.
TEST_F(GermanBuild, ARefusedReference2IsToldInTheBuildsWords) {
    const CPromptRecord told = RefuseReference2();
    // The drive's reason follows as the program gives it, in its language.
    EXPECT_EQ(CString(L"Der Antrieb hat 19 (PID1OUT) für Parameter 11.06 REF2 SELECT nicht übernommen, einen Wert, "
                      L"den diese Seite selbst setzt. The drive refused the value (illegal data value). Register 1106 "
                      L"could not be written."),
              told.text);
}

// A text that is no number is never written as 0, nor a number past the
// limits fitted to them: Next is refused with a box that names the parameter
// as its row does and gives its limits with the unit, the page stays and
// nothing of it is written (motor voltage, before the current, neither);
// numbers as users type them are written.
TEST_F(EnglishBuild, ATextThatIsNoNumberOrANumberPastTheLimitsIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* typed;
        const wchar_t* written;   // the value afterwards; null: refused
        bool number = false;      // refused as outside the limits
    } cases[] = {{"abc", nullptr},         {"x5", nullptr},
                 {"-", nullptr},           {"", nullptr},
                 {"1e999", nullptr},       {"33.1", nullptr, true},
                 {"99999", nullptr, true}, {"0.1", nullptr, true},
                 {"12,5", L"12.5"},        {" 7 ", L"7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host().ClearWrites();
        const TypedOutcome outcome = TypeMotorCurrent(c.typed);
        if (!c.written) {
            EXPECT_EQ(2, outcome.page) << "the page stays";
            EXPECT_TRUE(Written().empty()) << "nothing of the page is written";
            ASSERT_FALSE(outcome.told.empty());
            const CString typed = CString::FromUtf8(c.typed);
            EXPECT_EQ("0.2 33", outcome.limits) << "the row's limits as the box gives them";
            EXPECT_EQ(c.number ? L"For parameter 9906 MOTOR NOM CURR, " + typed +
                                     L" is outside its limits. Please enter a number from 0.2 to 33 A."
                               : L"For parameter 9906 MOTOR NOM CURR, \"" + typed +
                                     L"\" is not a valid number. Please enter a number from 0.2 to 33 A.",
                      outcome.told[0]);
        } else {
            EXPECT_NE(2, outcome.page);
            EXPECT_TRUE(Contains(Written(), 9906));
            EXPECT_TRUE(outcome.told.empty());
            CParameterSet* root = nullptr;
            ASSERT_TRUE(drive().GetParameterSet(root));
            auto* current = dynamic_cast<CParameter*>(
                CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(root), L"9906"));
            ASSERT_NE(nullptr, current);
            EXPECT_EQ(CString(c.written), current->GetStringValue());
        }
    }
}

// The same box in the German build, in German; with PVN2_GUI_SNAPSHOT_DIR set,
// its picture as the wizard's box shows it.
TEST_F(GermanBuild, ATextThatIsNoNumberIsRefusedInGerman) {
    host().ClearWrites();
    const TypedOutcome outcome = TypeMotorCurrent("abc");
    EXPECT_EQ(2, outcome.page);
    EXPECT_FALSE(Contains(Written(), 9906));
    ASSERT_FALSE(outcome.told.empty());
    const CString& told = outcome.told[0];
    EXPECT_EQ(0, told.Find(L"Für Parameter 9906 ")) << told.ToUtf8();
    EXPECT_NE(-1, told.Find(L" ist „abc“ keine gültige Zahl. Bitte geben Sie eine Zahl von 0,2 bis 33 A ein."))
        << told.ToUtf8();
    EXPECT_EQ("0,2 33", outcome.limits) << "the row's limits as the box gives them";
    QMessageBox box(QMessageBox::Warning, QString::fromStdWString(host().Prompt().Records()[0].caption.str()),
                    QString::fromStdWString(told.str()), QMessageBox::Ok);
    box.show();
    if (const QString folder = qEnvironmentVariable("PVN2_GUI_SNAPSHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        box.grab().save(folder + "/not_a_number_wizard_german.png");
    }
}

TEST_F(GermanBuild, ThePagesShowTheGermanTexts) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_EQ("MVR 296 Assistent - Konfiguration", sheet.Caption());
        EXPECT_EQ("WILLKOMMEN ZUM MVR 296 ASSISTENT", sheet.Text("heading"));
        EXPECT_EQ("Start Assistent", sheet.Text("startUpAssistant"));
        EXPECT_EQ("Motor Daten", sheet.Text("sectionMotorSetup"));
        EXPECT_EQ("Fortsetzen >", sheet.Text("proceedButton"));
        EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
        Sections(sheet, {"sectionMotorSetup", "sectionApplication", "sectionOutputSignals"});

        EXPECT_EQ("MVR 296 Assistent - Motor Einstellungen", sheet.Caption());
        EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
        EXPECT_EQ("< Zurück", sheet.Text("backButton"));
        EXPECT_EQ("Weiter >", sheet.Text("nextButton"));
        EXPECT_EQ("Übernehmen", sheet.Text("applyButton"));
        bool unitCaption = false;
        for (const QLabel* label : sheet.Page()->findChildren<QLabel*>())
            unitCaption = unitCaption || label->text() == "Einheit";
        EXPECT_TRUE(unitCaption);
        // A value is shown with the decimal mark of its limits ("0,2 bis 33").
        EXPECT_FALSE(sheet.Text("value9906").contains('.')) << sheet.Text("value9906").toStdString();
        EXPECT_TRUE(sheet.Text("value9906").contains(',')) << sheet.Text("value9906").toStdString();
        sheet.Type("value9906", "99");
        ASSERT_TRUE(sheet.Press("nextButton"));   // above its maximum: the German message
        EXPECT_EQ(2, sheet.ActivePage());
        sheet.Type("value9906", "7,2");
        ASSERT_TRUE(sheet.Press("nextButton"));

        EXPECT_EQ("MVR 296 Assistent - Applikationen", sheet.Caption());
        EXPECT_EQ("Vektor", sheet.Text("macroControlMode"));
        EXPECT_EQ("Drehzahl", sheet.Text("macroReference"));
        EXPECT_EQ("Ändern", sheet.Text("changeButton"));
        sheet.Choose("value9902", "TORQUE CTRL");   // "Nein"
        ASSERT_TRUE(sheet.Press("nextButton"));

        EXPECT_EQ("MVR 296 Assistent - Ausgangssignale 1/2", sheet.Caption());
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ("MVR 296 Assistent - Ausgangssignale 2/2: Transistor Ausgang", sheet.Caption());
        EXPECT_EQ("Fertig stellen", sheet.Text("nextButton"));
        EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
        sheet.Press("cancelButton");
    });
    const std::vector<CString> shown = host().Prompt().Texts();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString(L"Für Parameter 9906 MOTOR NOM CURR liegt 99 außerhalb der Grenzen. Bitte geben Sie eine Zahl "
                      L"von 0,2 bis 33 A ein."),
              shown[0]);
    EXPECT_EQ(CString(L"Die Veränderung des Anwendungsmakros erfordert eine Neuidentifizierung des "
                      L"Zielparametersets.\n\nMöchten Sie das Makro ändern und die Neuidentifizierung durchführen?"),
              shown[1]);
    // The boxes carry the wizard's own name, not its file's.
    for (const CPromptRecord& box : host().Prompt().Records()) EXPECT_EQ(CString(L"MVR 296 Assistent"), box.caption);
}

// Every page of the German build names its page buttons in German, from the
// start: as each page window is laid out before its page is read, and as the
// page shows them once read.
TEST_F(GermanBuild, EveryPageNamesItsButtonsInGerman) {
    struct Buttons {
        QString cancel, back, next, apply;
    };
    const auto buttonsOf = [](QWidget* page) {
        const auto text = [page](const char* name) {
            auto* button = page->findChild<QAbstractButton*>(name);
            return button ? button->text() : QString("none");
        };
        return Buttons{text("cancelButton"), text("backButton"), text("nextButton"), text("applyButton")};
    };
    std::map<int, Buttons> laidOut, read;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        auto* pages = sheet.Sheet()->findChild<QStackedWidget*>("pageArea");
        ASSERT_NE(nullptr, pages);
        for (int page = 1; page < pages->count(); ++page) laidOut[page] = buttonsOf(pages->widget(page));
        Sections(sheet, {"sectionLanguage", "sectionMotorSetup", "sectionApplication", "sectionPIDControl",
                         "sectionSpeedControlEXT1", "sectionSpeedControlEXT2", "sectionStartStop", "sectionProtections",
                         "sectionOutputSignals"});
        Walk(sheet, [&](int page) { read[page] = buttonsOf(sheet.Page()); });
    });
    ASSERT_EQ(13u, laidOut.size());
    EXPECT_GE(read.size(), 10u);
    for (const auto* shown : {&laidOut, &read}) {
        for (const auto& [page, buttons] : *shown) {
            SCOPED_TRACE(page);
            EXPECT_EQ("Abbruch", buttons.cancel);
            EXPECT_EQ("< Zurück", buttons.back);
            EXPECT_TRUE(buttons.next == "Weiter >" || (shown == &read && buttons.next == "Fertig stellen"))
                << buttons.next.toStdString();
            if (buttons.apply != "none") EXPECT_EQ("Übernehmen", buttons.apply);   // the application page has none
        }
    }
}

// A drive set to German shows its lists in German: the rules read them alike.
class GermanDrive : public MVR296Host {
protected:
    static void SetUpTestSuite() { StartModel(kGermanDrive, 2); }
};

TEST_F(GermanDrive, ItsListsAreReadByTheSameRules) {
    // A German entry chosen on a page, by parameter number, and the values it
    // leaves usable and greyed; the first choice on a list may check the
    // list's label as the drive names it.
    struct Choice {
        int page;
        const char* list;
        const char* entry;
        std::vector<const char*> usable;
        std::vector<const char*> greyed;
        const char* label = nullptr;
    };
    const Choice choices[] = {
        {6, "4010", "PANEL", {}, {"4011"}},
        {6, "4010", "INTERN", {"4011"}, {}},
        {7, "4014", "NICHT GEW", {}, {"4016"}},
        {8, "1201", "NICHT GEW", {}, {"1202", "1208"}, "1201 KONST DREHZ AUSW"},
        {8, "3001", "KONST DZ 7 ", {"1208"}, {}},
        {10, "1102", "EXT2", {"1002"}, {"1001"}},
        {12, "1401", "NICHT GEW", {}, {"1404"}},
        {12, "1401", "BEREIT", {"1404"}, {}},
        {13, "1804", "FREQUENZ", {"1808"}, {"1805"}},
    };
    const auto value = [](const char* number) { return "value" + std::string(number); };
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPIDControl", "sectionSpeedControlEXT1", "sectionStartStop", "sectionOutputSignals"});
        ASSERT_EQ(5, sheet.ActivePage());
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ("INTERN", sheet.Text("value4010"));
        EXPECT_TRUE(sheet.IsEnabled("value4011"));
        for (const Choice& c : choices) {
            if (sheet.ActivePage() != c.page) {
                ASSERT_TRUE(sheet.Press("nextButton"));
            }
            ASSERT_EQ(c.page, sheet.ActivePage()) << c.list;
            if (c.label) {
                EXPECT_EQ(c.label, sheet.Text(("label" + std::string(c.list)).c_str()));
            }
            ASSERT_TRUE(sheet.Choose(value(c.list).c_str(), c.entry)) << c.list << " " << c.entry;
            for (const char* number : c.usable) EXPECT_TRUE(sheet.IsEnabled(value(number).c_str())) << number;
            for (const char* number : c.greyed) EXPECT_FALSE(sheet.IsEnabled(value(number).c_str())) << number;
        }
        sheet.Press("cancelButton");
    });
    // What the German entries chose was written as they say: the internal set
    // point, constant speed 7 by supervision, reference 2's commands only.
    const Numbers written = Written();
    for (const WORD parameter : {4011, 1208, 1002}) EXPECT_TRUE(Contains(written, parameter)) << parameter;
    for (const WORD parameter : {1202, 1001, 4016}) EXPECT_FALSE(Contains(written, parameter)) << parameter;
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the pages of both builds.
TEST_F(GermanBuild, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    for (const WORD node : {kGermanDrive, kEnglishDrive}) {
        std::string error;
        std::unique_ptr<CTarget> target = node == s_node ? nullptr : host().BuildDrive(node, error);
        CTarget& shown = target ? *target : drive();
        const QString build = node == kGermanDrive ? "ger" : "eng";
        // The German drive runs the PID pages, the English one reference 1.
        if (node == kGermanDrive) host().SapDrive(node)->SetParameterValue(99, 2, 6);
        host().RunWizard(shown, [&](CSheetDriver& sheet) {
            sheet.Grab(QString("%1/%2-00-start.png").arg(folder, build));
            Guided(sheet);
            Walk(sheet, [&](int page) {
                sheet.Grab(QString("%1/%2-%3.png").arg(folder, build).arg(page, 2, 10, QChar('0')));
                if (page == 3) {
                    sheet.Press("changeButton");
                    sheet.Grab(QString("%1/%2-03-change.png").arg(folder, build));
                }
                if (page == 8) {
                    sheet.Choose("value1103", "AI1-AI2");
                    PressForAISettings(sheet, "editAIButton", [&](QDialog& dialog) {
                        dialog.grab().save(QString("%1/%2-ai-settings.png").arg(folder, build));
                    });
                }
            });
        });
    }
}

// The rows a choice greys, on each page that has them: "abc" typed into the
// row while it was usable and greyed by the choice before Next or Back holds
// nothing, and the page writes what its choices use.
const std::vector<greyedrows::Case> kGreyedRows = {
    greyedrows::Greyed("set point not internal", {"sectionPIDControl"}, 6, {"value4010", "INTERNAL"},
                       {"value4010", "AI1-AI2"}, "4011", greyedrows::Any({4010})),
    greyedrows::Greyed("one actual value", {"sectionPIDControl"}, 7, {"value4014", "sqA1+sqA2"}, {"value4014", "ACT1"},
                       "4020", greyedrows::Any({4014, 4016, 4018, 4019})),
    // The application page reads the motor control mode the limits follow (vector).
    greyedrows::Greyed("no constant speeds", {"sectionApplication", "sectionSpeedControlEXT1"}, 8,
                       {"value1201", "DI1,2,3"}, {"value1201", "NOT SEL"}, "1204",
                       greyedrows::Any({1103, 3001, 1104, 1105, 2001, 2002, 2202, 2203, 1201})),
    greyedrows::Greyed("relay 1 not used", {"sectionOutputSignals"}, 12, {"value1401", "READY"},
                       {"value1401", "NOT SEL"}, "1404", greyedrows::Any({1401, 1501, 1502, 1503, 1504, 1505, 1506})),
    greyedrows::Greyed("transistor output on frequency", {"sectionOutputSignals"}, 13, {"value1804", "DIGITAL"},
                       {"value1804", "FREQUENCY"}, "1806", greyedrows::Any({1804, 1808, 1809, 1810, 1811, 1812, 1813})),
    greyedrows::Greyed("transistor output digital", {"sectionOutputSignals"}, 13, {"value1804", "FREQUENCY"},
                       {"value1804", "DIGITAL"}, "1810", greyedrows::Any({1804, 1805, 1806, 1807})),
};

TEST_F(EnglishBuild, AGreyedRowsTextNeverHoldsThePageAndThePageWritesWhatItsChoicesUse) {
    EXPECT_EQ(std::vector<std::string>{}, greyedrows::TryEvery(host(), drive(), kGreyedRows, [this] { SetUp(); }));
}

TEST_F(GermanBuild, AGreyedRowsTextNeverHoldsThePageAndThePageWritesWhatItsChoicesUse) {
    EXPECT_EQ(std::vector<std::string>{}, greyedrows::TryEvery(host(), drive(), kGreyedRows, [this] { SetUp(); }));
}

// Each list of the guided run in turn fails to read while its page is on show,
// in shares, each a test of its own (GEN2_LIST_SHARE_TESTS).
using EnglishBuildLists = ListShareOf<EnglishBuild>;
using GermanBuildLists = ListShareOf<GermanBuild>;
GEN2_LIST_SHARE_TESTS(EnglishBuildLists, kGuidedRunLists);
GEN2_LIST_SHARE_TESTS(GermanBuildLists, kGuidedRunLists);
