// The sequence programming tool's window in the running program, on a drive of
// the sample library served by the simulator: opened from the drive document on
// the online drive with the 16-state extended programme, it shows the states in
// use and their transitions, follows the simulated programme's active state,
// redraws after a transition was changed on a state page, copies and prints the
// diagram. The diagram's picture is saved beside the test for a look.
#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "CCommunicationFacade.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveLibrary.h"
#include "CMainApp.h"
#include "CMultiDocTemplate.h"
#include "CPageSPStateWidget.h"
#include "CSPDiagramWidget.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CSPSheetWindow.h"
#include "CServiceDriveSet.h"
#include "CTargetDirector.h"
#include "CommandIds.h"
#include "GPrintSetup.h"
#include "PrintTestSupport.h"
#include "SPProgrammeShape.h"
#include "SPSimulatorFixture.h"
#include "SPToolWindowSupport.h"
#include "ShellFixture.h"

namespace {
constexpr WORD kExtended = 6;   // MVR297: 16 states, extended layout
constexpr WORD kDi1 = 0x100;
constexpr unsigned long kSlowBus = 115200;   // answers paced: the opening takes seconds
// The user's bus settings find the drive when a command checks the connection;
// the tool then reads with their time-out, which leaves room for a simulator
// starved on a busy machine.
const std::string kSettings =
    "[Startup]\nStartInOnlineMode=0\n[SPTool]\nUpdateRate=20\nStatusUpdateRate=50\n"
    "[BusSettings]\nAutoMode=0\n[UserBusSettings]\nBaudRate=115200\nByteSize=8\nCommPort=7\nFlowControl=0\n"
    "Parity=0\nStopBits=0\nTimeOut=" + std::to_string(simbus::kAnswerTimeOutMs) +
    "\nFirstNode=6\nLastNode=6\nRetries=2\nMVR936Series=0\n";

// The number of pages of a PDF file, as pdfinfo reads it; -1 when it cannot.
int PdfPages(const std::string& file) {
    const printtest::ProgramRun info = printtest::RunProgram({"pdfinfo", file});
    if (info.exitCode != 0) return -1;
    for (const QString& line : QString::fromStdString(info.output).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}
// Keeps the user-interface thread busy without processing events, as a loaded
// machine does.
void KeepUiThreadBusy(std::chrono::milliseconds period) {
    const auto end = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < end) {
    }
}
} // namespace

using namespace spwindow;

class SPToolWindowOnSimulator : public SPSimulatorFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        ServeDrives({kExtended});
        if (HasFatalFailure()) return;
        m_program = std::make_unique<ToolProgram>(kSettings);
        m_prompt = m_program->Prompt();
        m_app = m_program->App();
        ASSERT_TRUE(m_program->Started());
    }
    void TearDown() override {
        m_program.reset();
        ResetToolState();
        CSimBusFixture::TearDown();
    }

    // A drive document holding the drive at the node online, as going online leaves it.
    CDriveDoc* OpenOnlineDocument(WORD node) { return m_program->OpenDocument(ScanDrive(node), true); }
    CSPFormView* OpenTool(CDriveDoc* document) { return m_program->OpenTool(document); }
    // Runs the action once on the opening's progress box, as soon as it shows.
    void OnOpeningProgress(std::function<void(QWidget*)> action) {
        m_watch = std::make_unique<QTimer>();
        QObject::connect(m_watch.get(), &QTimer::timeout, [this, action] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() != "SPOpeningProgress" || !widget->isVisible()) continue;
                m_watch->stop();
                action(widget);
                return;
            }
        });
        m_watch->start(10);
    }
    // Nothing was said to the user: each box shown is a failure, with its text.
    void ExpectNothingSaid(const char* why = "") const {
        for (const ScriptedPrompt::Entry& entry : m_prompt->Entries()) ADD_FAILURE() << why << entry.text.ToUtf8();
    }
    // The tool's windows left, shown or not.
    static int ToolWindows() {
        int windows = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) windows += qobject_cast<CSPFrameWnd*>(widget) != nullptr;
        return windows;
    }

    // The shown box of the state, -1 when it has none.
    static int BoxOf(CSPFormView* view, int state) { return view->Model().BoxOf(state); }
    WORD Simulated(BYTE group, BYTE index) {
        WORD value = 0xFFFF;
        EXPECT_TRUE(m_services.Sap(kExtended)->ReadParameter(group, index, value));
        return value;
    }

    std::unique_ptr<ToolProgram> m_program;
    ScriptedPrompt* m_prompt = nullptr;
    TestMainApp* m_app = nullptr;
    std::unique_ptr<QTimer> m_watch;
};

TEST_F(SPToolWindowOnSimulator, TheExtendedProgrammeIsShownFollowedEditedCopiedAndPrinted) {
    CDriveDoc* document = OpenOnlineDocument(kExtended);
    ASSERT_NE(nullptr, document);
    CSPFormView* view = OpenTool(document);
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    EXPECT_EQ(15, frame->Tool().Shape().LastState());
    EXPECT_EQ(SP_LAYOUT_EXTENDED, frame->Tool().Shape().Layout());

    // The sample: state 1 moves on to 2 with DI1, 2 to 3 with the timer, 3 back to 1 with DI2.
    ASSERT_TRUE(guitest::PollUntil([&] { return BoxOf(view, 2) == 2; }));
    const CSPDiagram& diagram = view->Model();
    EXPECT_EQ(-1, BoxOf(view, 3));
    EXPECT_EQ(CString(L"State 1"), diagram.Box(0).Text(CSPStateBox::kTitleCell));
    EXPECT_EQ(CString(L"8425 ST1 TRIG TO ST 2 - DI1"), diagram.Box(0).Text(CSPStateBox::kNextTextCell));
    EXPECT_TRUE(diagram.Links().IsNextLinkShown(0));
    EXPECT_TRUE(diagram.Links().IsNextLinkShown(1));
    EXPECT_FALSE(diagram.Links().IsNextLinkShown(2));
    EXPECT_TRUE(diagram.Links().IsBranchLinkShown(2, 0));

    // Started from the toolbar, the highlight follows the simulated programme.
    Trigger(frame, Cmd::SPToolbar);
    Trigger(frame, Cmd::SPStart, true);
    EXPECT_EQ(11, Simulated(84, 2));
    EXPECT_TRUE(guitest::PollUntil([&] { return HighlightedState(view) == 0; }));
    CSAPDriveModel& simulated = *m_services.Sap(kExtended);
    simulated.SetParameterValue(1, 18, kDi1);
    EXPECT_TRUE(guitest::PollUntil([&] { return HighlightedState(view) == 1; }));
    simulated.SetParameterValue(1, 18, 0);
    m_now += 6000;   // state 2 leaves with the timer after its delay
    EXPECT_TRUE(guitest::PollUntil([&] { return HighlightedState(view) == 2; }));
    guitest::SaveSnapshot(frame, "sp_tool_running");

    // State 3 gets a next-state transition on its page: the simulator holds it, and
    // the diagram shows state 4 with the link into it once the window is active again.
    QString chosen;
    const auto open = [&] { view->Diagram()->EditButton(2)->click(); };
    const bool acted = WhileModal<CSPSheetWindow>(open, [&](CSPSheetWindow* sheet) {
        CPageSPStateWidget* page = sheet->CurrentPage();
        QComboBox* next = page->FieldCombo(SP_SLOT_NEXT_TRIGGER);
        chosen = next->itemText(next->findText("DI3"));
        Choose(next, "DI3");
        guitest::SaveSnapshot(sheet, "sp_state_page");
        page->CloseButton()->click();
    });
    ASSERT_TRUE(acted);
    ASSERT_EQ("DI3", chosen);
    CParameter* trigger = view->Model().Box(2).GetStateData()->GetParameter(SP_SLOT_NEXT_TRIGGER);
    EXPECT_EQ(trigger->GetValue(), Simulated(84, 45));
    frame->activateWindow();
    EXPECT_TRUE(guitest::PollUntil([&] { return BoxOf(view, 3) == 3 && diagram.Links().IsNextLinkShown(2); }));
    EXPECT_TRUE(diagram.Links().IsBranchLinkShown(2, 0));

    // The picture for a look, then copied and printed.
    view->CaptureDiagram().save("sp_state_diagram.png");
    Trigger(frame, Cmd::SPCopyDiagram);
    EXPECT_EQ(QSize(1000, 3100), QApplication::clipboard()->image().size());
    printtest::TempFolder output;
    printtest::ScriptedPrintPrompt print;
    print.outputFile = output.File("diagram.pdf");
    GPrintSetup::SetPrompt(&print);
    Trigger(frame, Cmd::SPPrintStateDiagram);
    EXPECT_EQ(1, PdfPages(print.outputFile));
    ExpectNothingSaid();
}

TEST_F(SPToolWindowOnSimulator, ALongOpeningShowsItsProgressAndCancelLeavesNoWindow) {
    CDriveDoc* document = OpenOnlineDocument(kExtended);
    ASSERT_NE(nullptr, document);
    m_simulator.SetPacing(kSlowBus);
    bool shown = false;
    OnOpeningProgress([&](QWidget* progress) {
        shown = true;
        guitest::SaveScreenSnapshot(m_app->GetMainFrame(), "sp_opening_progress");
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(nullptr, cancel);
        cancel->click();
    });
    EXPECT_EQ(nullptr, OpenTool(document));
    EXPECT_TRUE(shown);
    guitest::ProcessEvents();
    EXPECT_EQ(0, ToolWindows());

    // Opened again, the tool reads what is left and shows the programme.
    m_simulator.SetPacing(0);
    CSPFormView* view = OpenTool(document);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(FrameOf(view)->isVisible());
    FrameOf(view)->OnSetFocus();
    EXPECT_EQ(2, BoxOf(view, 2));
    ExpectNothingSaid();
}

TEST_F(SPToolWindowOnSimulator, TheOpeningsProgressMovesFromTheStartAndNamesTheGroupItReads) {
    CDriveDoc* document = OpenOnlineDocument(kExtended);
    ASSERT_NE(nullptr, document);
    m_simulator.SetPacing(kSlowBus);
    // What the box shows each time it is looked at, its first look included.
    struct Look {
        bool moving;         // the bar runs without a percentage: it moves whatever the reads' length
        QString status;
    };
    std::vector<Look> looks;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != "SPOpeningProgress" || !widget->isVisible()) continue;
            auto* bar = widget->findChild<QProgressBar*>("ProgressBar");
            auto* percent = widget->findChild<QLabel*>("Percent");
            ASSERT_TRUE(bar && percent);
            QString status;
            for (QLabel* label : widget->findChildren<QLabel*>())
                if (label != percent && !label->text().isEmpty()) status = label->text();
            const bool moving = bar->minimum() == 0 && bar->maximum() == 0 && !percent->isVisible();
            if (looks.empty()) guitest::SaveScreenSnapshot(m_app->GetMainFrame(), "sp_opening_progress_first");
            if (looks.empty() || looks.back().status != status || looks.back().moving != moving)
                looks.push_back({moving, status});
        }
    });
    watch.start(10);
    CSPFormView* view = OpenTool(document);
    watch.stop();
    ASSERT_NE(nullptr, view);
    // The box shows a second after the start, its bar moving at once and its text
    // naming the group being read (which one depends on how fast the first
    // groups came); it then names each group that is read, in order. Between
    // the last read and the box closing, a busy machine may show the title alone.
    const QStringList reads = {
        QStringLiteral("Opening Sequence Programming Tool...\nReading 1  OPERATING DATA (1 of 3)..."),
        QStringLiteral("Opening Sequence Programming Tool...\nReading 84  SEQUENCE PROG (2 of 3)..."),
        QStringLiteral("Opening Sequence Programming Tool...\nReading 85  SEQUENCE PROG 2 (3 of 3)..."),
        QStringLiteral("Opening Sequence Programming Tool..."),
    };
    ASSERT_FALSE(looks.empty());
    int last = -1;
    for (const Look& look : looks) {
        EXPECT_TRUE(look.moving) << look.status.toStdString();
        const int at = static_cast<int>(reads.indexOf(look.status));
        EXPECT_GT(at, last) << look.status.toStdString();
        last = at;
    }
    EXPECT_TRUE(FrameOf(view)->isVisible());
    ExpectNothingSaid();
}

TEST_F(SPToolWindowOnSimulator, ADriveReplacedWhileTheToolOpensEndsTheOpeningAndItsWindow) {
    CDriveDoc* document = OpenOnlineDocument(kExtended);
    ASSERT_NE(nullptr, document);
    std::unique_ptr<CTarget> replacement = ScanDrive(kExtended);
    ASSERT_NE(nullptr, replacement);
    m_simulator.SetPacing(kSlowBus);
    // As a reconnection that found a changed drive replaces it.
    OnOpeningProgress([&](QWidget*) { document->AdoptTarget(std::move(replacement)); });
    EXPECT_EQ(nullptr, OpenTool(document));
    guitest::ProcessEvents();
    EXPECT_EQ(0, ToolWindows());
}

TEST_F(SPToolWindowOnSimulator, ADriveReplacedWhileUploadAllChecksTheConnectionIsLeftAlone) {
    CDriveDoc* document = OpenOnlineDocument(kExtended);
    ASSERT_NE(nullptr, document);
    CSPFormView* view = OpenTool(document);
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    std::unique_ptr<CTarget> replacement = ScanDrive(kExtended);
    ASSERT_NE(nullptr, replacement);
    // With the port closed the check scans the bus behind its progress box, which
    // lets events through: the drive is replaced meanwhile.
    CCommunicationFacade::DeInit();
    QTimer::singleShot(0, [&] { document->AdoptTarget(std::move(replacement)); });
    Trigger(frame, Cmd::SPUploadAll);
    EXPECT_EQ(nullptr, replacement);
    EXPECT_EQ(nullptr, ToolOf(document));
    EXPECT_EQ(0, ToolWindows());
}

TEST_F(SPToolWindowOnSimulator, ADriveReplacedWhileUploadAllsBoxLetsEventsThroughIsLeftAlone) {
    CDriveDoc* document = OpenOnlineDocument(kExtended);
    ASSERT_NE(nullptr, document);
    CSPFormView* view = OpenTool(document);
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    std::unique_ptr<CTarget> replacement = ScanDrive(kExtended);
    ASSERT_NE(nullptr, replacement);
    // The port is open: the connection check passes at once. The please-wait box
    // then lets events through, and a busy UI thread gets to a queued
    // replacement of the drive only now.
    QTimer::singleShot(0, [&] {
        KeepUiThreadBusy(std::chrono::milliseconds(100));
        document->AdoptTarget(std::move(replacement));
        KeepUiThreadBusy(std::chrono::milliseconds(100));
    });
    m_prompt->Clear();
    Trigger(frame, Cmd::SPUploadAll);
    EXPECT_EQ(nullptr, replacement);
    EXPECT_EQ(nullptr, ToolOf(document));
    EXPECT_EQ(0, ToolWindows());
    ExpectNothingSaid("nothing is said about a drive that went: ");
}

TEST_F(SPToolWindowOnSimulator, ADriveReplacedWhileACancelledOpeningEndsItsStepWaitsForIt) {
    CDriveDoc* document = OpenOnlineDocument(kExtended);
    ASSERT_NE(nullptr, document);
    std::unique_ptr<CTarget> replacement = ScanDrive(kExtended);
    ASSERT_NE(nullptr, replacement);
    m_simulator.SetPacing(kSlowBus);
    // Cancelled, the window closes while the group being read is still read (its
    // answers slowed from now on); the program takes input again, and the drive
    // is replaced meanwhile.
    OnOpeningProgress([&](QWidget* progress) {
        m_simulator.Faults().Add(kExtended, {.kind = CFaultInjector::Kind::Slow,
                                             .count = CFaultInjector::kForever,
                                             .delay = std::chrono::milliseconds(300)});
        progress->findChild<QPushButton*>()->click();
        QTimer::singleShot(0, [&] { document->AdoptTarget(std::move(replacement)); });
    });
    EXPECT_EQ(nullptr, OpenTool(document));
    EXPECT_EQ(nullptr, replacement);
    guitest::ProcessEvents();
    EXPECT_EQ(0, ToolWindows());
}
