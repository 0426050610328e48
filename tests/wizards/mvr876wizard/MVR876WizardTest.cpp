// MVR876WizardGerman run by the host on a simulated MVR876 drive: the guided
// runs of the three routes end at the one output page, the output section stands
// alone, the output page works three relays and two analog outputs, and the
// build shows its own German texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <QDir>
#include <QGroupBox>
#include <QStringList>

#include "DoubleInput.h"
#include "GreyedRows.h"
#include "SecondGenerationHostTest.h"

using namespace gen2host;

namespace {
// The lists of the guided run's pages on the sample drive.
const failedreads::PageLists kGuidedRunLists = {
    {1, {9901}}, {2, {}}, {3, {9902}}, {8, {1103, 3001, 1201}}, {9, {1106, 3001}},
    {10, {1102, 1001, 1003, 2101, 2102, 1601}}, {11, {2014, 1601, 3001, 3003, 3004, 3104, 3105, 3106, 3107, 3108}},
    {12, {1401, 1402, 1403, 1501, 1507}},
};

constexpr WORD kDrive = 3;   // MVR876

// What each page writes when it is left with Next on the drive as the sample
// library ships it (vector speed control, reference 1 from AI1, constant speeds
// by DI3,4, control place EXT1, relays READY, RUN and FAULT(-1), the internal
// PID set point, feedback ACT1).
const Numbers kLanguage = {9901};
const Numbers kMotor = {9905, 9906, 9907, 9908, 9909};
const Numbers kEXT1 = {1103, 3001, 1104, 1105, 2001, 2002, 2202, 2203, 1201, 1204, 1203, 1202};
const Numbers kEXT2 = {1106, 3001, 1107, 1108};
const Numbers kStartStop = {1102, 1001, 1003, 2101, 2102, 1601};
const Numbers kProtections = {2003, 2014, 1601, 3001, 3003, 3004, 3021, 3022,
                              3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108};
const Numbers kRelays = {1401, 1404, 1405, 1402, 1406, 1407, 1403, 1408, 1409};
const Numbers kAnalogOutputs = {1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512};
const Numbers kPIDControl = {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 1106};
const Numbers kPIDSetPoint = {4010, 4011};
const Numbers kPIDFeedback = {4014, 4016, 4018, 4019};
const Numbers kBehindStartStop = kStartStop + kProtections + kRelays + kAnalogOutputs;

const Numbers kKept = {9901, 9902, 9904, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409,
                       1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512};

QStringList GroupTitles(CSheetDriver& sheet) {
    QStringList titles;
    for (const QGroupBox* box : sheet.Page()->findChildren<QGroupBox*>()) titles << box->title();
    return titles;
}
} // namespace

class MVR876Build : public SecondGenerationHost {
protected:
    static void SetUpTestSuite() {
        StartHost({{kDrive}, {"MVR876WizardGerman.so"}, kDrive, 0, kKept});
    }
};

TEST_F(MVR876Build, TheGuidedRunsEndAtTheOutputPage) {
    struct Case {
        WORD macro;
        std::vector<int> pages;
        Numbers written;
    };
    const Case cases[] = {
        {6, {1, 2, 3, 5, 6, 7, 9, 10, 11, 12},
         kLanguage + kMotor + kPIDControl + kPIDSetPoint + kPIDFeedback + kEXT2 + kBehindStartStop},
        {8, {1, 2, 3, 9, 10, 11, 12}, kLanguage + kMotor + kEXT2 + kBehindStartStop},
        {2, {1, 2, 3, 8, 9, 10, 11, 12}, kLanguage + kMotor + kEXT1 + kEXT2 + kBehindStartStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const GuidedWalk walk = WalkGuided(c.macro);
        EXPECT_FALSE(walk.outcome.leftOpen);
        EXPECT_EQ(0, walk.outcome.result);
        EXPECT_EQ(c.pages, walk.pages);
        EXPECT_EQ("Fertig stellen", walk.lastCaption);
        EXPECT_EQ(c.written, Written());
    }
}

TEST_F(MVR876Build, TheOutputSectionIsOnePage) {
    struct Case {
        std::vector<const char*> boxes;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {{"sectionOutputSignals"}, {12}},
        {{"sectionProtections", "sectionOutputSignals"}, {11, 12}},
    };
    for (const Case& c : cases) {
        std::vector<int> pages;
        std::vector<int> back;
        const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            for (const char* box : c.boxes) ASSERT_TRUE(sheet.SetChecked(box));
            ASSERT_TRUE(sheet.Press("proceedButton"));
            for (std::size_t i = 1; i < c.pages.size(); ++i) sheet.Press("nextButton");
            back = WalkBack(sheet);
            ASSERT_TRUE(sheet.Press("proceedButton"));
            pages = Walk(sheet);
        });
        EXPECT_FALSE(outcome.leftOpen);
        EXPECT_EQ(c.pages, pages);
        std::vector<int> expectedBack(c.pages.rbegin() + 1, c.pages.rend());
        expectedBack.push_back(0);
        EXPECT_EQ(expectedBack, back);
    }
}

// Relays 1 and 3 without a signal, relay 2 with one; analog output 2 gets a new content.
TEST_F(MVR876Build, TheOutputPageWorksThreeRelaysAndTwoAnalogOutputs) {
    Numbers writtenAtOnce;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionOutputSignals"});
        EXPECT_EQ("1403 RELAY OUTPUT 3", sheet.Text("label1403"));
        EXPECT_EQ("1512 FILTER AO2", sheet.Text("label1512"));
        for (const char* relay : {"value1401", "value1403"}) ASSERT_TRUE(sheet.Choose(relay, "NOT SEL"));
        ASSERT_TRUE(sheet.Choose("value1402", "FAULT"));
        for (const char* delay : {"1404", "1405", "1406", "1407", "1408", "1409"}) {
            const bool relay2 = std::string(delay) == "1406" || std::string(delay) == "1407";
            EXPECT_EQ(relay2, sheet.IsEnabled(("value" + std::string(delay)).c_str())) << delay;
            EXPECT_EQ(relay2, sheet.IsEnabled(("label" + std::string(delay)).c_str())) << delay;
        }
        ASSERT_TRUE(sheet.Choose("value1507", "CURRENT"));
        writtenAtOnce = Written();
        sheet.Press("nextButton");
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(Numbers{1507}, writtenAtOnce);
    EXPECT_EQ((Numbers{1507, 1401, 1402, 1406, 1407, 1403} + kAnalogOutputs), Written());
    EXPECT_EQ(4, LastWritten(host().Writes(), 1402));
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(MVR876Build, ThePagesShowTheBuildsTexts) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_EQ("MVR 876 Assistent - Konfiguration", sheet.Caption());
        EXPECT_EQ("WILLKOMMEN ZUM MVR 876 ASSISTENT", sheet.Text("heading"));
        EXPECT_EQ("Applikationen", sheet.Text("sectionApplication"));
        EXPECT_EQ("Ausgangssignale", sheet.Text("sectionOutputSignals"));
        Sections(sheet, {"sectionLanguage", "sectionPIDControl", "sectionOutputSignals"});
        EXPECT_EQ("MVR 876 Assistent - Sprache", sheet.Caption());
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ("MVR 876 Assistent - PID Steuerung 2/3: Soll-Wert Einstellungen", sheet.Caption());
        EXPECT_EQ("< Zurück", sheet.Text("backButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));

        EXPECT_EQ("MVR 876 Assistent - Ausgangssignale", sheet.Caption());
        EXPECT_EQ((QStringList{"Relaisausgänge", "Analogausgänge"}), GroupTitles(sheet));
        EXPECT_EQ("Abbruch", sheet.Text("cancelButton"));
        EXPECT_EQ("< Zurück", sheet.Text("backButton"));
        EXPECT_EQ("Übernehmen", sheet.Text("applyButton"));
        EXPECT_EQ("Fertig stellen", sheet.Text("nextButton"));
        sheet.Press("cancelButton");
    });
}

// Every page shows its texts whole once read: the rows as the drive names its
// parameters ("1401 RELAY OUTPUT 1"), the frames, the buttons.
TEST_F(MVR876Build, EveryPageShowsItsTextsWhole) {
    std::map<int, QStringList> cut;
    int pages = 0;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionLanguage", "sectionMotorSetup", "sectionApplication", "sectionPIDControl",
                         "sectionSpeedControlEXT1", "sectionSpeedControlEXT2", "sectionStartStop", "sectionProtections",
                         "sectionOutputSignals"});
        Walk(sheet, [&](int page) {
            ++pages;
            if (const QStringList texts = sheet.CutTexts(); !texts.isEmpty()) cut[page] = texts;
        });
    });
    EXPECT_GE(pages, 10);
    for (const auto& [page, texts] : cut) ADD_FAILURE() << "page " << page << ": " << texts.join(" | ").toStdString();
}

// Escape, the close button and Cancel leave the run as cancelled; with a value
// typed and not written they ask first, and No keeps the run and the value.
TEST_F(MVR876Build, LeavingWithAValueNotWrittenAsksFirst) {
    const CString question =
        L"Sie haben Werte geändert, die noch nicht in den Antrieb geladen sind.\n"
        L"Möchten Sie den Assistenten verlassen, ohne sie zu laden?";
    struct Case {
        const char* how;
        bool typed;
        int answer;
        bool asked, stays;
    };
    const Case cases[] = {
        {"escape", true, pvn::IDNO, true, true},    {"escape", true, pvn::IDYES, true, false},
        {"close", true, pvn::IDNO, true, true},     {"cancel", true, pvn::IDYES, true, false},
        {"escape", false, pvn::IDNO, false, false}, {"cancel", false, pvn::IDNO, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.typed ? " with a typed value" : " without"));
        host().Prompt().Clear();
        host().ClearWrites();
        bool stayed = false;
        QString kept;
        const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionMotorSetup"});
            const QString before = sheet.Text("value9906");
            if (c.typed) ASSERT_TRUE(sheet.Type("value9906", "8"));
            host().Prompt().QueueAnswer(c.answer);
            doubleinput::SeeThePage();
            if (std::string(c.how) == "escape") sheet.KeyDown(Qt::Key_Escape);
            else if (std::string(c.how) == "close") sheet.Sheet()->close();
            else sheet.Press("cancelButton");
            stayed = sheet.IsOpen();
            kept = sheet.Text("value9906");
            if (stayed) EXPECT_EQ(c.typed ? QString("8") : before, kept);
        });
        EXPECT_EQ(c.stays, stayed);
        EXPECT_EQ(0, outcome.result);
        // (A run that stayed is closed by the host afterwards, which asks again.)
        const std::vector<CString> shown = host().Prompt().Texts();
        if (c.asked) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(question, shown[0]);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(Numbers{}, Written()) << "nothing is written by leaving";
    }
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the start page and the output page.
TEST_F(MVR876Build, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        sheet.Grab(QString("%1/mvr876-00-start.png").arg(folder));
        Sections(sheet, {"sectionLanguage", "sectionOutputSignals"});
        sheet.Grab(QString("%1/mvr876-01.png").arg(folder));
        sheet.Press("nextButton");
        sheet.Choose("value1402", "NOT SEL");
        sheet.Grab(QString("%1/mvr876-12.png").arg(folder));
        sheet.Press("cancelButton");
    });
}

// The rows a choice greys: "abc" typed into the row while it was usable and
// greyed by the choice before Next (Finish on the one output page) or Back
// holds nothing, and the page writes what its choices use.
TEST_F(MVR876Build, AGreyedRowsTextNeverHoldsThePageAndThePageWritesWhatItsChoicesUse) {
    using namespace greyedrows;
    const Writes outputs = Any({1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512});
    const std::vector<Case> cases = {
        Greyed("relay 1 not used", {"sectionOutputSignals"}, 12, {"value1401", "READY"}, {"value1401", "NOT SEL"},
               "1404", Any({1401, 1402, 1406, 1407, 1403, 1408, 1409}) + outputs),
        Greyed("relay 3 not used", {"sectionOutputSignals"}, 12, {"value1403", "READY"}, {"value1403", "NOT SEL"},
               "1409", Any({1401, 1404, 1405, 1402, 1406, 1407, 1403}) + outputs),
        Greyed("set point not internal", {"sectionPIDControl"}, 6, {"value4010", "INTERNAL"}, {"value4010", "AI1-AI2"},
               "4011", Any({4010})),
        Greyed("no constant speeds", {"sectionSpeedControlEXT1"}, 8, {"value1201", "DI1,2,3"}, {"value1201", "NOT SEL"},
               "1204", Any({1103, 3001, 1104, 1105, 2001, 2002, 2202, 2203, 1201})),
    };
    EXPECT_EQ(std::vector<std::string>{}, TryEvery(host(), drive(), cases, [this] { SetUp(); }));
}

// Each list of the guided run in turn fails to read while its page is on show,
// in shares, each a test of its own (GEN2_LIST_SHARE_TESTS).
using MVR876BuildLists = ListShareOf<MVR876Build>;
GEN2_LIST_SHARE_TESTS(MVR876BuildLists, kGuidedRunLists);
