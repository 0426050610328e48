// Printing the common settings on a scripted drive: which dialogs become groups
// and in what order, the drive's tree untouched afterwards, the upload while
// online, and the choices of the dialog "Print common settings".
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <numeric>

#include "CSPCommonSettingsDialogs.h"
#include "CSPPrintCommonDlg.h"
#include "ModalWindow.h"
#include "PrintTestSupport.h"
#include "SPPrintCommonSettings.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// Runs the common settings printout against a scripted drive whose parameters are known by number.
// Each test makes a selection of dialogs. SPBuildCommonPrintTree turns it into a tree of groups,
// and SPPrintCommonSettings uploads the parameters when online, asks for a printer and writes a
// PDF. The tests read the results from the tree, the drive's upload log, the recorded warnings and
// printer dialogs, and the text of the PDF. The tool's layout is shared state that has to be set
// before a tree is built, because it decides whether position counters appear.
const std::vector<CString> kChoices{L"OFF", L"ON"};

// The group titles and the registers under each of a print tree.
using PrintedGroups = std::vector<std::pair<CString, std::vector<WORD>>>;
// The cast to CParameter is unchecked, so this suits only a tree of exactly two levels: groups
// under the root and parameters under the groups.
PrintedGroups GroupsOf(CParameterGroup& root) {
    PrintedGroups groups;
    for (const auto& group : root.Children()) {
        std::vector<WORD> registers;
        for (const auto& parameter : *group->GetChildren())
            registers.push_back(static_cast<CParameter*>(parameter.get())->GetRegister());
        groups.emplace_back(group->GetName(), registers);
    }
    return groups;
}
} // namespace

class SPPrintCommonSettingsTest : public SPToolTest {
protected:
    void SetUp() override {
        SPToolTest::SetUp();
        m_drive.root.SetName(L"MVR297");
        m_drive.root.SetOsVersion(L"3b10");
        for (int number : {8401, 8402, 8403, 8404, 8405, 8415, 8416}) m_drive.AddList(number, kChoices);
        // Group 19 gets 29 parameters with the values 1 to 29. The first eleven, 1901 to 1911,
        // belong to the timer dialog and the other eighteen, 1912 to 1929, to the position
        // counters.
        for (int number = 1901; number <= 1929; ++number) m_drive.Add(number, static_cast<WORD>(number - 1900));
        m_dialogs.SetTarget(&m_drive);
        m_printPrompt.outputFile = m_folder.File("common.pdf");
    }
    // The online state is read at the moment of the call, so a test has to call SetOnline before
    // Print.
    int Print(const SPPrintSelection& selection) {
        return SPPrintCommonSettings(selection, m_dialogs, &m_drive, m_tool.IsOnline(), m_prompt, &m_printPrompt);
    }

    ScriptedDrive m_drive;
    RecordingPrompt m_prompt;
    // Members are constructed in declaration order, so m_prompt has to stay above m_dialogs, which
    // receives it here.
    CSPCommonSettingsDialogs m_dialogs{m_tool, m_prompt};
    printtest::TempFolder m_folder;
    printtest::ScriptedPrintPrompt m_printPrompt;
};

TEST_F(SPPrintCommonSettingsTest, EachPickedDialogIsOneGroupInTheFixedPrintOrder) {
    const std::vector<WORD> general{8401, 8402, 8403, 8404, 8405, 8415, 8416};
    std::vector<WORD> timer(11), counters(18);
    std::iota(timer.begin(), timer.end(), WORD{1901});
    std::iota(counters.begin(), counters.end(), WORD{1912});
    const CString spControl = Text(sptext::kSPControlTitle);
    const CString timerAndCounter = Text(sptext::kTimerAndCounterTitle);
    const CString positionCounters = Text(sptext::kPositionCountersTitle);
    // The expected titles come from the same text table as the printed ones, so a wrong text would
    // match itself. This literal pins one of them down.
    ASSERT_EQ(CString(L"Timer And Counter"), timerAndCounter);

    struct Case {
        const char* what;
        int layout;
        SPPrintSelection selection;
        PrintedGroups groups;
    };
    // Designated initialisers must follow declaration order, so timerAndCounter comes before
    // spControl in the struct, yet SP Control is expected first in the tree. Position counters
    // chosen in the basic layout add no group at all, while a visible dialog whose parameters the
    // drive lacks still gives a group, with no registers in it.
    const Case cases[] = {
        {"timer chosen before SP control", SP_LAYOUT_BASIC, {.timerAndCounter = 1, .spControl = 1},
         {{spControl, general}, {timerAndCounter, timer}}},
        {"position counters in the basic layout", SP_LAYOUT_BASIC, {.timerAndCounter = 1, .positionCounters = 1},
         {{timerAndCounter, timer}}},
        {"position counters in the extended layout", SP_LAYOUT_EXTENDED, {.timerAndCounter = 1, .positionCounters = 1},
         {{timerAndCounter, timer}, {positionCounters, counters}}},
        {"only the hidden choice", SP_LAYOUT_BASIC, {.positionCounters = 1}, {}},
        {"a group of parameters the drive lacks", SP_LAYOUT_BASIC, {.analogInputs = 1},
         {{Text(sptext::kSPControlTitle - 5), {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout is not an argument of SPBuildCommonPrintTree, so it has to be set in the
        // tool's shape before the call.
        m_tool.Shape().SetLayout(c.layout);
        const auto root = SPBuildCommonPrintTree(c.selection, m_dialogs, &m_drive);
        EXPECT_EQ(c.groups, GroupsOf(*root));
        EXPECT_EQ(CString(L"MVR297"), root->GetName());
        EXPECT_EQ(CString(L"3b10"), root->GetOsVersion());
        // The print tree has a root of its own that hangs under nothing, though it carries the
        // drive's name and OS version.
        EXPECT_EQ(nullptr, root->GetParent());
    }
}

TEST_F(SPPrintCommonSettingsTest, PrintingLeavesTheDrivesTreeAsItWasAndNothingIsWritten) {
    m_tool.Shape().SetLayout(SP_LAYOUT_EXTENDED);
    const SPPrintSelection all{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The second run would come up short if the first had moved parameters out of the drive's tree
    // instead of borrowing them.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(GPrintJob::kPrinted, Print(all));
        ScriptedGroup* group19 = m_drive.Group(L"19");
        ASSERT_EQ(29u, group19->Children().size());
        // The child count alone would miss a parameter that is still listed but whose parent
        // pointer now leads to a print group.
        for (const auto& parameter : group19->Children()) EXPECT_EQ(group19, parameter->GetParent());
    }
    EXPECT_EQ(2u, m_printPrompt.dialogs.size());
    EXPECT_THAT(m_drive.log, IsEmpty());   // offline: printed as they are
    const std::string text = printtest::PdfText(m_printPrompt.outputFile);
    // 19.12 is register 1912, the first position counter, so finding it shows that the extended
    // layout's group reached the page.
    EXPECT_NE(std::string::npos, text.find("19.12")) << text;
}

TEST_F(SPPrintCommonSettingsTest, OnlineTheParametersAreReadFirstAndAFailureIsShownWhilePrintingGoesOn) {
    SetOnline(true);
    // Children stand in the order SetUp added them, so index 2 is 1903.
    auto* failing = static_cast<ScriptedParameter*>(m_drive.Group(L"19")->Children()[2].get());
    failing->failUploads = 1;
    EXPECT_EQ(GPrintJob::kPrinted, Print({.timerAndCounter = 1, .spControl = 1}));
    // SP control's seven, then the timer's first three: the upload stops at the failure.
    EXPECT_THAT(m_drive.log, ElementsAre("up 8401", "up 8402", "up 8403", "up 8404", "up 8405", "up 8415", "up 8416",
                                         "up 1901", "up 1902", "up 1903"));
    // One failure gives one warning holding one line. The printer dialog below still opens, since
    // a failed upload does not stop the printout.
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(CString(L"upload of 1903 failed")));
    EXPECT_EQ(1u, m_printPrompt.dialogs.size());
}

TEST_F(SPPrintCommonSettingsTest, NoChoiceACancelledPrinterDialogOrNoDrivePrintNothing) {
    // An empty selection returns before the printer dialog is opened.
    EXPECT_EQ(-1, Print({}));
    EXPECT_THAT(m_printPrompt.dialogs, IsEmpty());
    m_printPrompt.dialogAnswer = pvn::IDCANCEL;
    EXPECT_EQ(GPrintJob::kNotConfirmed, Print({.ramp = 1}));
    // Without a drive the printer dialog is not reached either, so the count below stays at the
    // one dialog that was cancelled.
    EXPECT_EQ(-1, SPPrintCommonSettings({.ramp = 1}, m_dialogs, nullptr, m_tool.IsOnline(), m_prompt, &m_printPrompt));
    EXPECT_EQ(1u, m_printPrompt.dialogs.size());
    EXPECT_FALSE(std::filesystem::exists(m_printPrompt.outputFile));
}

TEST_F(SPPrintCommonSettingsTest, ThePrintDialogOpensWithEveryBoxTickedAndHidesThePositionCountersInTheBasicLayout) {
    for (int layout : {SP_LAYOUT_BASIC, SP_LAYOUT_EXTENDED}) {
        SCOPED_TRACE(layout);
        m_tool.Shape().SetLayout(layout);
        // The dialog learns the layout in its constructor, so each layout needs a new one.
        CSPPrintCommonDlg dialog(m_tool.Shape().IsExtendedLayout());
        for (std::size_t i = 0; i < CSPPrintCommonDlg::kBoxes; ++i) EXPECT_TRUE(dialog.Box(i)->isChecked()) << i;
        // The dialog is never shown, so isVisible would be false for any box. isVisibleTo asks
        // whether the box would appear together with the dialog.
        EXPECT_EQ(layout == SP_LAYOUT_EXTENDED, dialog.Box(10)->isVisibleTo(&dialog));
        EXPECT_EQ(QStringLiteral("SP Control"), dialog.Box(0)->text());
        EXPECT_EQ(QStringLiteral("Counters for Position Control"), dialog.Box(10)->text());
    }

    // Unticking the visible boxes one by one leaves the hidden choice made.
    m_tool.Shape().SetLayout(SP_LAYOUT_BASIC);
    CSPPrintCommonDlg dialog(m_tool.Shape().IsExtendedLayout());
    // Boxes 0 to 9 are the visible ones. Box 10, the position counters, keeps its tick although
    // the user cannot see it.
    for (std::size_t i = 0; i < 10; ++i) dialog.Box(i)->setChecked(false);
    dialog.accept();
    const SPPrintSelection picked = dialog.GetSelection();
    // The hidden tick makes Any() true, so Print below goes ahead instead of returning -1, but the
    // basic layout then drops the only chosen group.
    EXPECT_TRUE(picked.Any());
    EXPECT_EQ(1, picked.positionCounters);
    EXPECT_EQ(0, picked.spControl);
    EXPECT_EQ(GPrintJob::kPrinted, Print(picked));   // the page header and no group

    // Unlike unticking by hand, this clears the hidden box as well, which is why Any() turns
    // false.
    dialog.OnUnselectAll();
    dialog.accept();
    EXPECT_FALSE(dialog.GetSelection().Any());
    dialog.OnSelectAll();
    // The boxes do not follow the order of the struct's members: box 9 is timerAndCounter, while
    // box 0 is SP Control.
    dialog.Box(9)->setChecked(false);
    dialog.accept();
    EXPECT_EQ(0, dialog.GetSelection().timerAndCounter);
    EXPECT_EQ(1, dialog.GetSelection().ramp);
}

TEST_F(SPPrintCommonSettingsTest, TheFramesCommandPrintsWhatTheDialogChoseAndNothingOnCancel) {
    struct Case {
        const char* button;
        int result;
        std::size_t printerDialogs;
    };
    // Cancel comes first, so the PDF read after the loop can only stem from the print case.
    for (const Case& c : {Case{"cancel", -1, 0}, Case{"print", GPrintJob::kPrinted, 1}}) {
        SCOPED_TRACE(c.button);
        m_printPrompt.dialogs.clear();
        int result = 0;
        // OnPrintCommonSettings blocks in the modal dialog, so WhileModal runs it and hands the
        // open dialog to the second lambda. The result arrives through the captured reference once
        // the dialog has closed.
        const auto open = [&] { result = m_dialogs.OnPrintCommonSettings(nullptr, &m_printPrompt); };
        EXPECT_TRUE(guitest::WhileModal<CSPPrintCommonDlg>(open, [&c](CSPPrintCommonDlg* dialog) {
            if (std::string(c.button) == "print")
                dialog->PrintButton()->click();
            else
                dialog->reject();
        }));
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.printerDialogs, m_printPrompt.dialogs.size());
    }
    // The dialog was confirmed with its boxes as they opened, all ticked. Analog Inputs has no
    // parameters on this drive, but its title is printed.
    const std::string text = printtest::PdfText(m_printPrompt.outputFile);
    for (const char* title : {"SP Control", "Timer And Counter", "Analog Inputs"})
        EXPECT_NE(std::string::npos, text.find(title)) << title;
}
