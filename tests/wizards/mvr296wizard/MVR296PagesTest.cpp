// The pages of the second-generation plug-ins on their own: what the PID,
// start and stop, output and language pages write of what their choices use,
// the AI settings dialog, a re-identification that fails, typed values past
// the limits, rows a choice greys, and each list of the guided run that fails
// to read.
#include <gtest/gtest.h>

#include "MVR296HostFixture.h"

using namespace gen2host;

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
    EXPECT_EQ((Numbers{1501, 1401, 1501, 1502, 1503, 1504, 1505, 1506, 1808, 1804, 1808, 1809, 1810, 1811, 1812, 1813}),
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
