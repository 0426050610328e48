// MVR265Wizard and MVR265WizardGerman run by the host on a simulated MVR265
// drive: the guided runs branch behind the motor page by the macro the drive
// holds or the one chosen on the language page, the macro is written at once
// (a refusal shown, a change of the drive's structure read in, the route
// following only a macro the drive took), chosen sections never re-route, the
// reduced pages offer and write only their rows, and each build shows its texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QDir>
#include <QGroupBox>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPParameterStore.h"
#include "GreyedRows.h"
#include "SecondGenerationHostTest.h"

using namespace gen2host;

namespace {
constexpr WORD kDrive = 7;   // MVR265
constexpr WORD kRefused = 0x9204;

// What each page writes when it is left with Next on the drive as the sample
// library ships it (vector speed control, reference 1 from AI1, constant speeds
// by DI3,4, control place EXT1, relay 1 READY, the digital output, the internal
// PID set point, feedback ACT1).
const Numbers kLanguage = {9901};
const Numbers kMotor = {9905, 9906, 9907, 9908, 9909};
const Numbers kEXT1Vector = {1103, 3001, 1104, 1105, 2202, 2203, 1201, 1204, 1203, 1202};
const Numbers kEXT1Scalar = {1103, 3001, 1104, 1105, 2007, 2008, 2202, 2203, 1201, 1204, 1203, 1202};
const Numbers kEXT2 = {1106, 3001, 1107, 1108};
const Numbers kStartStop = {1102, 1001, 1003, 2101, 2102, 1601};
const Numbers kProtections = {2003, 1601, 3001, 3003, 3004, 3021, 3022, 3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108};
const Numbers kOutputs = {1401, 1404, 1405, 1501, 1502, 1503, 1504, 1505, 1506};
const Numbers kTransistor = {1804, 1805, 1806, 1807};
const Numbers kPID = {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 1106, 4010, 4011, 4014, 4016, 4018, 4019};
const Numbers kBehindStartStop = kStartStop + kProtections + kOutputs + kTransistor;

const Numbers kKept = {9901, 9902, 9904, 9905, 1001, 1002, 1003, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1201,
                       1202, 1203, 1204, 1205, 1206, 1207, 1208, 1401, 1404, 1405, 1501, 1601, 1804, 1805,
                       2007, 2008, 3001, 4001, 4010, 4011, 4014, 4016, 4017};

// The lists of the guided run's pages on the sample drive (macro 1).
const failedreads::PageLists kGuidedRunLists = {
        {1, {9901, 9902}}, {2, {}}, {7, {1103, 3001, 1201}}, {8, {1106, 3001}},
        {9, {1102, 1001, 1003, 2101, 2102, 1601}}, {10, {1601, 3001, 3003, 3004, 3104, 3105, 3106, 3107, 3108}},
        {11, {1401, 1501}}, {12, {1804, 1805}},
    };

CParameter* TreeParameter(CTarget& drive, const wchar_t* number) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root)) return nullptr;
    return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(root), number));
}

// The titles of the page's frames a user sees.
QStringList VisibleFrames(CSheetDriver& sheet) {
    QStringList titles;
    for (const QGroupBox* box : sheet.Page()->findChildren<QGroupBox*>())
        if (box->isVisibleTo(sheet.Page())) titles << box->title();
    return titles;
}

int RefusedWrites(const std::vector<CRecordedWrite>& writes, WORD parameter) {
    int refused = 0;
    for (const CRecordedWrite& write : writes) refused += write.parameter == parameter && write.refused != 0;
    return refused;
}
} // namespace

class MVR265Host : public SecondGenerationHost {
protected:
    static void StartModel(WORD language) {
        StartHost({{kDrive}, {"MVR265Wizard.so", "MVR265WizardGerman.so"}, kDrive, language, kKept});
    }
    // The drive's motor control mode as its parameter tree holds it (the pages read no more).
    static void SetControlMode(WORD mode) {
        Sap()->SetParameterValue(99, 4, mode);
        CParameter* parameter = TreeParameter(drive(), L"9904");
        ASSERT_NE(nullptr, parameter);
        ASSERT_TRUE(parameter->DoUpload());
    }
};

class EnglishBuild : public MVR265Host {
protected:
    static void SetUpTestSuite() { StartModel(0); }
};

// The drive's own macro routes the run; the language page writes no macro.
TEST_F(EnglishBuild, TheMacroInForceRoutesTheGuidedRunBehindTheMotorPage) {
    struct Case {
        WORD macro;
        std::vector<int> pages;
        Numbers route;
        std::vector<int> backFromStartStop;
    };
    const Case cases[] = {
        {6, {1, 2, 4, 5, 6, 8, 9, 10, 11, 12}, kPID + kEXT2, {8, 6, 5, 4, 2, 1, 0}},
        {8, {1, 2, 8, 9, 10, 11, 12}, kEXT2, {8, 2, 1, 0}},
        {2, {1, 2, 7, 8, 9, 10, 11, 12}, kEXT1Vector + kEXT2, {8, 7, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const GuidedWalk walk = WalkGuided(c.macro);
        EXPECT_EQ("MVR 265 Wizard - Configuration sequence", walk.startCaption);
        EXPECT_EQ(0, walk.outcome.result);
        EXPECT_EQ(c.pages, walk.pages);
        EXPECT_EQ("Finish", walk.lastCaption);
        EXPECT_EQ(kLanguage + kMotor + c.route + kBehindStartStop, Written());
        EXPECT_TRUE(host().Prompt().Records().empty());

        std::vector<int> back;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Guided(sheet);
            for (int i = 0; i < 12 && sheet.ActivePage() != 9; ++i) sheet.Press("nextButton");
            back = WalkBack(sheet);
            sheet.Press("cancelButton");
        });
        EXPECT_EQ(c.backFromStartStop, back);
    }
}

// A new macro is written at once, without a question, and routes the run;
// choosing it again writes nothing.
TEST_F(EnglishBuild, AMacroChosenInTheGuidedRunIsWrittenAtOnceAndRoutesTheRun) {
    struct Case {
        const char* macro;
        int value;
        std::vector<int> pages;
        Numbers route;
    };
    const Case cases[] = {
        {"PID CONTROL", 6, {1, 2, 4, 5, 6, 8, 9, 10, 11, 12}, kPID + kEXT2},
        {"TORQUE CTRL", 8, {1, 2, 8, 9, 10, 11, 12}, kEXT2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        SetUp();
        Numbers writtenAtOnce;
        std::vector<int> pages;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Guided(sheet);
            ASSERT_TRUE(sheet.Choose("value9902", c.macro));
            ASSERT_TRUE(sheet.Choose("value9902", c.macro));
            writtenAtOnce = Written();
            pages = Walk(sheet);
        });
        EXPECT_EQ(Numbers{9902}, writtenAtOnce);
        EXPECT_EQ(c.pages, pages);
        EXPECT_EQ(Numbers{9902} + kLanguage + kMotor + c.route + kBehindStartStop, Written());
        EXPECT_EQ(c.value, LastWritten(host().Writes(), 9902));
        EXPECT_TRUE(host().Prompt().Records().empty());
    }
}

// Chosen again, the guided run goes on past the motor page at once, by the
// macro in force (one chosen meanwhile included).
TEST_F(EnglishBuild, ProceedingAgainInTheGuidedRunDoesNotStopAtTheMotorPage) {
    std::vector<int> pages;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        ASSERT_TRUE(sheet.Choose("value9902", "TORQUE CTRL"));
        sheet.Press("nextButton");
        WalkBack(sheet);
        ASSERT_EQ(0, sheet.ActivePage());
        ASSERT_TRUE(sheet.Press("proceedButton"));
        pages = Walk(sheet);
    });
    EXPECT_EQ((std::vector<int>{1, 2, 8, 9, 10, 11, 12}), pages);
}

// Chosen as a section, the page writes the macro but the run stays as chosen.
TEST_F(EnglishBuild, AMacroChosenInChosenSectionsIsWrittenButDoesNotRoute) {
    std::vector<int> pages;
    std::vector<int> back;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        EXPECT_FALSE(sheet.Exists("sectionApplication"));
        EXPECT_FALSE(sheet.IsEnabled("sectionOptionModules"));
        Sections(sheet, {"sectionLanguage", "sectionStartStop"});
        ASSERT_TRUE(sheet.Choose("value9902", "TORQUE CTRL"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        back = WalkBack(sheet);
        ASSERT_TRUE(sheet.Press("proceedButton"));
        pages = Walk(sheet);
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<int>{1, 0}), back);
    EXPECT_EQ((std::vector<int>{1, 9}), pages);
    // Back writes the page it leaves, as Next does.
    EXPECT_EQ(Numbers{9902} + kLanguage + kStartStop + kLanguage + kLanguage + kStartStop, Written());
    EXPECT_EQ(8, LastWritten(host().Writes(), 9902));
}

TEST_F(EnglishBuild, ChosenSectionsRunInSheetOrderAndTheLastFinishes) {
    struct Case {
        std::vector<const char*> boxes;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {{"sectionOutputSignals"}, {11, 12}},
        {{"sectionProtections", "sectionPIDControl"}, {4, 5, 6, 10}},
        {{"sectionSpeedControlEXT2", "sectionMotorSetup", "sectionSpeedControlEXT1"}, {2, 7, 8}},
    };
    for (const Case& c : cases) {
        std::vector<int> pages;
        QString lastCaption;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            for (const char* box : c.boxes) ASSERT_TRUE(sheet.SetChecked(box));
            ASSERT_TRUE(sheet.Press("proceedButton"));
            pages = Walk(sheet, [&](int) { lastCaption = sheet.Text("nextButton"); });
        });
        EXPECT_EQ(c.pages, pages);
        EXPECT_EQ("Finish", lastCaption);
    }
}

// A refused macro is shown; the page shows the drive's macro again and the run
// keeps the route of the macro in force, also when the drive's macro changed
// meanwhile (the page does not write that back).
TEST_F(EnglishBuild, ARefusedMacroIsShownAndLeavesTheRouteAsItWas) {
    struct Case {
        WORD changedMeanwhile;   // 0: the drive keeps its macro
        const char* shownAfter;
    };
    for (const Case c : {Case{0, "3-WIRE"}, Case{5, "HAND/AUTO"}}) {
        SCOPED_TRACE(c.shownAfter);
        SetUp();
        Sap()->RefuseWrites(99, 2, kRefused);
        std::vector<int> pages;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Guided(sheet);
            if (c.changedMeanwhile) Sap()->SetParameterValue(99, 2, c.changedMeanwhile);
            ASSERT_TRUE(sheet.Choose("value9902", "PID CONTROL"));
            EXPECT_EQ(c.shownAfter, sheet.Text("value9902"));
            for (int i = 0; i < 3; ++i) {
                pages.push_back(sheet.ActivePage());
                sheet.Press("nextButton");
            }
            sheet.Press("cancelButton");
        });
        EXPECT_EQ((std::vector<int>{1, 2, 7}), pages);
        EXPECT_EQ(1, RefusedWrites(host().Writes(), 9902));
        EXPECT_EQ(-1, LastWritten(host().Writes(), 9902));
        const std::vector<CPromptRecord>& shown = host().Prompt().Records();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), shown[0].style);
    }
}

// The macro changes the drive's parameter structure: it is read again at once,
// before any other page is shown.
TEST_F(EnglishBuild, AWrittenMacroHasTheDriveReadItsStructureAgain) {
    // The drive's tree has read group 99 before the drive narrows a limit.
    CParameter* voltage = TreeParameter(drive(), L"9905");
    ASSERT_NE(nullptr, voltage);
    const double maximumBefore = voltage->GetMaxValue();
    // The drive serves on its own thread: its limits change under its lock.
    const CSAPParameterStore::Parameter* original = Sap()->Parameters().Find(99, 5);
    ASSERT_NE(nullptr, original);
    const WORD minimum = original->minimum;
    const WORD maximum = original->maximum;
    ASSERT_TRUE(Sap()->SetLimits(99, 5, minimum, 500));
    double maximumAfter = 0;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionLanguage"});
        ASSERT_TRUE(sheet.Choose("value9902", "ALTERNATE"));
        CParameter* reread = TreeParameter(drive(), L"9905");
        maximumAfter = reread ? reread->GetMaxValue() : 0;
        sheet.Press("cancelButton");
    });
    Sap()->SetLimits(99, 5, minimum, maximum);
    bool changed = false;
    drive().ReloadParameterStructure(changed);
    EXPECT_EQ(760, maximumBefore);
    EXPECT_EQ(500, maximumAfter);
    EXPECT_EQ(3, LastWritten(host().Writes(), 9902));
}

// Protections without 20.14 (and no note for it); reference 1 with only the
// frequency limits, offered and written in scalar control; reference 2 always
// its four rows.
TEST_F(EnglishBuild, TheReducedPagesOfferAndWriteOnlyTheirRows) {
    struct Case {
        WORD controlMode;
        bool frequencyLimits;
        Numbers written;
    };
    const Case cases[] = {
        {1, false, kEXT1Vector + kEXT2},
        {2, false, kEXT1Vector + kEXT2},
        {3, true, kEXT1Scalar + kEXT2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlMode);
        SetUp();
        SetControlMode(c.controlMode);
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionSpeedControlEXT1", "sectionSpeedControlEXT2"});
            EXPECT_FALSE(sheet.Exists("value2001"));
            EXPECT_FALSE(sheet.Exists("value2002"));
            EXPECT_EQ(c.frequencyLimits, sheet.IsEnabled("value2007"));
            EXPECT_EQ(c.frequencyLimits, sheet.IsEnabled("value2008"));
            ASSERT_TRUE(sheet.Press("nextButton"));
            for (const char* absent : {"value2001", "value2002", "value2401", "value2402"})
                EXPECT_FALSE(sheet.Exists(absent)) << absent;
            EXPECT_EQ(QStringList{"External Reference 2 Selection"}, VisibleFrames(sheet));
            sheet.Press("nextButton");
            EXPECT_FALSE(sheet.IsOpen());
        });
        EXPECT_EQ(c.written, Written());
    }
    SetControlMode(1);

    host().ClearWrites();
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Sections(sheet, {"sectionProtections"});
        EXPECT_FALSE(sheet.Exists("value2014"));
        EXPECT_FALSE(sheet.Exists("label2014"));
        sheet.Press("nextButton");
    });
    EXPECT_EQ(kProtections, Written());
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(EnglishBuild, TheLanguageAndApplicationPageShowsItsTexts) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_EQ("WELCOME TO THE MVR 265 ASSISTANT", sheet.Text("heading"));
        Sections(sheet, {"sectionLanguage", "sectionOutputSignals"});
        EXPECT_EQ("MVR 265 Wizard - Language and application", sheet.Caption());
        EXPECT_EQ("Choose the language used in the drive", sheet.Text("instruction"));
        EXPECT_EQ("Choose the application macro used in the drive", sheet.Text("macroInstruction"));
        EXPECT_EQ("9902 APPLIC MACRO", sheet.Text("label9902"));
        // The macros in the drive's order.
        const QStringList macros = sheet.Entries("value9902");
        ASSERT_GE(macros.size(), 3);
        EXPECT_EQ((QStringList{"STANDARD", "3-WIRE", "ALTERNATE"}), macros.mid(0, 3));
        // The languages alphabetically.
        const QStringList languages = sheet.Entries("value9901");
        QStringList sorted = languages;
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(sorted, languages);
        EXPECT_EQ("ENGLISH", sheet.Text("value9901"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ("MVR 265 Wizard - Output Signals 1/2", sheet.Caption());
        sheet.Press("cancelButton");
    });
}

// A page load never writes the macro: one whose read failed is not taken as
// chosen, and a later load that reads it takes the drive's macro.
TEST_F(EnglishBuild, ALoadWhoseMacroReadFailedWritesNoMacroLater) {
    Sap()->SetParameterValue(99, 2, 2);   // 3-WIRE
    for (const bool languageFails : {false, true}) {
        SCOPED_TRACE(languageFails);
        host().ClearWrites();
        std::vector<int> pages;
        const BYTE failing = languageFails ? 1 : 2;
        Sap()->RefuseReads(99, failing, 0x9004);
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Guided(sheet);
            EXPECT_EQ("", sheet.Text(languageFails ? "value9901" : "value9902"));
            sheet.Press("nextButton");   // a language not read is refused; the page stays
            EXPECT_EQ(languageFails ? 1 : 2, sheet.ActivePage());
            Sap()->RefuseReads(99, failing, 0);
            sheet.Press(languageFails ? "applyButton" : "backButton");   // read now: the drive's macro
            EXPECT_EQ("3-WIRE", sheet.Text("value9902"));
            pages = Walk(sheet);
        });
        Sap()->RefuseReads(99, failing, 0);
        EXPECT_FALSE(Contains(Written(), 9902));
        EXPECT_EQ((std::vector<int>{1, 2, 7, 8, 9, 10, 11, 12}), pages);   // routed by 3-WIRE
    }
}

// A new language, confirmed in the guided run, is written and the drive
// re-identified; the page reads the macro the drive kept again and writes no
// macro. On the run's last page the answer ends the run and leaves the
// re-identification to the program.
TEST_F(EnglishBuild, ANewLanguageReIdentifiesAndKeepsTheMacro) {
    bool open = false;
    CWizardHost::Outcome outcome = host().RunWizard(drive(), [&open](CSheetDriver& sheet) {
        Guided(sheet);
        host().Prompt().QueueAnswer(pvn::IDYES);
        ASSERT_TRUE(sheet.Choose("value9901", "DEUTSCH"));
        open = sheet.IsOpen();
        EXPECT_EQ("DEUTSCH", sheet.Text("value9901"));
        sheet.Press("cancelButton");
    });
    EXPECT_TRUE(open);
    Sap()->SetParameterValue(99, 1, 0);
    EXPECT_TRUE(drive().ReidentifyDrive());
    EXPECT_EQ(1, outcome.result);
    EXPECT_EQ((Numbers{9901}), Written());
    EXPECT_EQ(1u, host().Prompt().Records().size());

    host().ClearWrites();
    host().Prompt().Clear();
    outcome = host().RunWizard(drive(), [&open](CSheetDriver& sheet) {
        Sections(sheet, {"sectionLanguage"});
        host().Prompt().QueueAnswer(pvn::IDYES);
        ASSERT_TRUE(sheet.Choose("value9901", "DEUTSCH"));
        open = sheet.IsOpen();
    });
    Sap()->SetParameterValue(99, 1, 0);
    EXPECT_TRUE(drive().ReidentifyDrive());
    EXPECT_FALSE(open) << "the answer ended the run";
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(1, outcome.result);
    EXPECT_EQ((Numbers{9901}), Written());
}

class GermanBuild : public MVR265Host {
protected:
    static void SetUpTestSuite() { StartModel(2); }
};

TEST_F(GermanBuild, AGuidedRunShowsTheGermanTexts) {
    std::vector<int> pages;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        EXPECT_EQ("MVR 265 Assistent - Konfiguration", sheet.Caption());
        EXPECT_EQ("WILLKOMMEN ZUM MVR 265 ASSISTENT", sheet.Text("heading"));
        EXPECT_FALSE(sheet.Exists("sectionApplication"));
        Guided(sheet);
        pages = Walk(sheet, [&](int page) {
            if (page == 1) {
                EXPECT_EQ("MVR 265 Assistent - Sprache", sheet.Caption());
                EXPECT_EQ("Bitte wählen Sie die Sprache des Antriebs aus", sheet.Text("instruction"));
                EXPECT_FALSE(sheet.Exists("macroInstruction"));
                ASSERT_TRUE(sheet.Choose("value9902", "PID REGELUNG"));
            }
            if (page == 5) {
                EXPECT_EQ("< Zurück", sheet.Text("backButton"));
            }
            if (page == 11) {
                EXPECT_EQ("MVR 265 Assistent - Ausgangssignale 1/2", sheet.Caption());
                EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
                EXPECT_EQ("< Zurück", sheet.Text("backButton"));
                EXPECT_EQ("Übernehmen", sheet.Text("applyButton"));
            }
            if (page == 12) {
                EXPECT_EQ("Fertig stellen", sheet.Text("nextButton"));
            }
        });
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 11, 12}), pages);
    EXPECT_EQ(6, LastWritten(host().Writes(), 9902));
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the pages of both builds.
TEST_F(GermanBuild, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    for (const WORD language : {WORD{2}, WORD{0}}) {
        const QString build = language == 0 ? "mvr265-eng" : "mvr265-ger";
        // The drive's language chooses the build.
        Sap()->SetParameterValue(99, 1, language);
        std::string error;
        const std::unique_ptr<CTarget> shown = host().BuildDrive(kDrive, error);
        ASSERT_NE(nullptr, shown) << error;
        host().RunWizard(*shown, [&](CSheetDriver& sheet) {
            sheet.Grab(QString("%1/%2-00-start.png").arg(folder, build));
            Sections(sheet, {"sectionLanguage", "sectionSpeedControlEXT1", "sectionSpeedControlEXT2",
                             "sectionProtections"});
            Walk(sheet, [&](int page) {
                sheet.Grab(QString("%1/%2-%3.png").arg(folder, build).arg(page, 2, 10, QChar('0')));
            });
        });
    }
}

// The rows a choice greys, on each page that has them: "abc" typed into the
// row while it was usable and greyed by the choice before Next or Back holds
// nothing, and the page writes what its choices use (speed control EXT1
// without the speed limits this model lacks). The lists show the drive's
// entries, in the language it speaks.
const std::vector<greyedrows::Case> kGreyedRows = {
    greyedrows::Greyed("no constant speeds", {"sectionSpeedControlEXT1"}, 7, {"value1201", "DI1,2,3"},
                       {"value1201", "NOT SEL|NICHT GEW"}, "1204",
                       greyedrows::Any({1103, 3001, 1104, 1105, 2202, 2203, 1201})),
    greyedrows::Greyed("one constant speed", {"sectionSpeedControlEXT1"}, 7, {"value1201", "DI1,2,3"},
                       {"value1201", "DI5"}, "1203", greyedrows::Any({1103, 3001, 1104, 1105, 2202, 2203, 1201, 1202})),
    greyedrows::Greyed("set point not internal", {"sectionPIDControl"}, 5, {"value4010", "INTERNAL|INTERN"},
                       {"value4010", "AI1-AI2"}, "4011", greyedrows::Any({4010})),
    greyedrows::Greyed("one actual value", {"sectionPIDControl"}, 6, {"value4014", "sqA1+sqA2"}, {"value4014", "ACT1"},
                       "4020", greyedrows::Any({4014, 4016, 4018, 4019})),
    greyedrows::Greyed("relay 1 not used", {"sectionOutputSignals"}, 11, {"value1401", "READY|BEREIT"},
                       {"value1401", "NOT SEL|NICHT GEW"}, "1405",
                       greyedrows::Any({1401, 1501, 1502, 1503, 1504, 1505, 1506})),
    greyedrows::Greyed("transistor output on frequency", {"sectionOutputSignals"}, 12, {"value1804", "DIGITAL"},
                       {"value1804", "FREQUENCY|FREQUENZ"}, "1807",
                       greyedrows::Any({1804, 1808, 1809, 1810, 1811, 1812, 1813})),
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
