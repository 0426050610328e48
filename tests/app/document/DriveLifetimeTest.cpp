// Every window and thread that holds a drive lets it go before the drive is
// replaced or freed, whichever document is active: the browser with a group on
// screen, the monitor while it samples, the sequence programming tool with its
// poll, status bar, state sheet and settings dialogs, the I/O mapping windows and
// the status panel. Closing documents, or the main window, while a long step
// lets events through leaves the program whole. The drives are the simulator's;
// AddressSanitizer sees any use of a freed drive, ThreadSanitizer any read of the
// tree beside its lock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AppTexts.h"
#include "BuildDriveOnBus.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CBrowserTimer.h"
#include "CDocumentReaders.h"
#include "CDriveInfo.h"
#include "CDriveMonitor.h"
#include "CDriveReconnection.h"
#include "CIOMappingDlg.h"
#include "CMonitorBrowserServices.h"
#include "CMonitorData.h"
#include "CMonitorFrame.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorView.h"
#include "CSPCommonSettingsDialogs.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CSPSheetWindow.h"
#include "CTarget.h"
#include "ModalWindow.h"
#include "MonitorTestSupport.h"
#include "MonitorWindow.h"
#include "OnlineFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

constexpr WORD kSP = 6;   // MVR297: a SAP drive with the tool, the I/O mapping table and signals
constexpr WORD kSignals[] = {101, 102};
const CString kOfflineFile = L"MVR612-231_EUR_400V_Scalar_Industrial_En.par";

class DriveLifetime : public OnlineFixture {
protected:
    ~DriveLifetime() override {
        CMonitorBrowserServices::SetSignalChooser(nullptr);
    }

    // An offline document first, then the SP drive online in the document that
    // holds the connection (the active one). `spares` more drive objects of the
    // same drive are built before, while no document uses the bus: a scan beside
    // an online document changes the bus's settings under it and, when it finds
    // nothing, closes the bus.
    CDriveDoc* TwoDocuments(int spares = 0) {
        StartBus({kSP});
        if (HasFatalFailure()) return nullptr;
        // Time-outs with room for a starved simulator thread on a busy machine.
        if (!StartApp({kSP, kSP, 600, 2})) return nullptr;
        for (int i = 0; i < spares; ++i) m_spareDrives.push_back(BuildDrive());
        EXPECT_TRUE(m_app->CreateOfflineDocument(1, 612, kOfflineFile, false, L"MVR612"));
        m_other = Frame().GetActiveDriveDoc();
        CDriveDoc* document = NewOnlineDriveUntilFound();
        EXPECT_TRUE(document && document != m_other && document->IsOnline());
        return document;
    }

    static CBrowserListView* BrowserOf(CDriveDoc& document) {
        for (IBrowserView* view : document.BrowserViews())
            if (auto* browser = dynamic_cast<CBrowserListView*>(view)) return browser;
        return nullptr;
    }
    static CSPFormView* ToolOf(CDriveDoc& document) {
        for (CView* view : document.GetViews())
            if (auto* tool = dynamic_cast<CSPFormView*>(view)) return tool;
        return nullptr;
    }
    void Activate(CDriveDoc& document) {
        BrowserOf(document)->GetParentFrame()->ActivateFrame();
        guitest::ProcessEvents();
        ASSERT_EQ(Frame().GetActiveDriveDoc(), &document);
    }

    // Group 01 opened in the browser, its rows on screen, so that the refresh
    // thread reads it.
    void ShowGroup01(CDriveDoc& document) {
        CBrowserListView* browser = BrowserOf(document);
        ASSERT_NE(browser, nullptr);
        CBrowserModel& model = browser->Model();
        for (int row = 0; row < model.RowCount(); ++row)
            if (model.IsGroupRow(row) && model.Object(row)->GetIndex() == L"1") {
                browser->ToggleGroup(row, true);
                break;
            }
        guitest::ProcessEvents();
        ASSERT_GT(model.RowCount(), 20);
    }

    CSPFormView* OpenTool(CDriveDoc& document) {
        Activate(document);
        const std::size_t before = m_prompt->Messages().size();
        Frame().RouteCommand(Cmd::SPTool);
        guitest::ProcessEvents();
        CSPFormView* tool = ToolOf(document);
        if (!tool) {
            std::string shown;
            const std::vector<CString> messages = m_prompt->Messages();
            for (std::size_t i = 0; i < messages.size(); ++i)
                shown += (i < before ? "\n  (before) " : "\n  ") + messages[i].ToUtf8();
            ADD_FAILURE() << "the tool did not open; online " << document.IsOnline() << ", reconnecting "
                          << Frame().Reconnection().IsRunning() << "; the messages shown:" << shown;
        }
        return tool;
    }

    // The monitor window sampling two signals.
    CMonitorView* SampleMonitor(CDriveDoc& document) {
        m_chooser.registers.assign(std::begin(kSignals), std::end(kSignals));
        CMonitorBrowserServices::SetSignalChooser(&m_chooser);
        EXPECT_TRUE(document.OnCmdMsg(Cmd::MonitorWindow, nullptr));
        guitest::ProcessEvents();
        CMonitorView* view = MonitorWindow::FindView(document);
        if (!view) return nullptr;
        auto& frame = *dynamic_cast<CMonitorFrame*>(view->GetParentFrame());
        const auto open = [&] { frame.RunToolbarCommand(Cmd::MonitorSettings); };
        const bool set = guitest::WhileModal<CMonitorSettingsDlg>(open, [this](CMonitorSettingsDlg* dialog) {
            if (!monitortest::EnterTwentyMsSettings(*dialog, QStringLiteral("10000"))) {
                ADD_FAILURE() << "the settings were refused: "
                              << (m_prompt->Messages().empty() ? std::string() : m_prompt->Messages().back().ToUtf8());
                dialog->reject();
            }
        });
        if (!set) return nullptr;
        frame.RunToolbarCommand(Cmd::MonitorStart);
        EXPECT_TRUE(view->IsMonitoring());
        return view;
    }

    QPointer<CIOMappingDlg> OpenIOMapping() {
        Frame().RouteCommand(Cmd::ShowIOMappingTable);
        return qobject_cast<CIOMappingDlg*>(Frame().GetIOMappingDlg());
    }

    // Another drive answers at the node from now on: its software version differs.
    void ChangeDrive(CDriveDoc& document) {
        const WORD version = document.GetTarget()->GetDriveInfo()->GetSoftwareVersion();
        CSAPDriveModel::Identity identity;
        identity.softwareVersion = CString::FormatC(L"%04x", version + 1);
        identity.driveType = L"MVR297";
        identity.model = L"01-4N-04A1-4";
        m_services.Sap(kSP)->SetIdentity(identity);
    }

    // One of the spare drive objects built before the drive went online.
    std::unique_ptr<CTarget> TakeSpareDrive() {
        if (m_spareDrives.empty()) return nullptr;
        std::unique_ptr<CTarget> drive = std::move(m_spareDrives.back());
        m_spareDrives.pop_back();
        return drive;
    }

    // A second drive object of the drive on the bus, built as the program builds one.
    std::unique_ptr<CTarget> BuildDrive() {
        std::string error;
        std::unique_ptr<CTarget> drive =
            BuildDriveOnBus(CString::FromUtf8(PVN_DRIVES_DIR), m_app->GetSettings()->GetUserBusSettings(), error);
        if (!drive) ADD_FAILURE() << error;
        return drive;
    }

    // The drive stops answering, the reconnection starts on the document, and
    // then the other document becomes the active one.
    void LoseDriveWhileOtherIsActive() {
        m_simulator.Faults().Gone(kSP);
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, std::chrono::seconds(20)));
        Activate(*m_other);
    }

    CDriveDoc* m_other = nullptr;
    monitortest::ScriptedChooser m_chooser;
    std::vector<std::unique_ptr<CTarget>> m_spareDrives;
};

// Runs open (which opens a modal dialog of the tool) and, while the dialog
// runs, replaces the document's drive; a dialog still open afterwards is closed
// so that the test ends. True when the dialog was there when the drive went.
bool ReplaceDriveUnderModal(CDriveDoc& document, std::unique_ptr<CTarget> drive, const std::function<void()>& open) {
    bool replaced = false;
    QTimer::singleShot(50, [&] {
        // Only the dialog open when the drive went is watched: a later modal box
        // (the next opening's progress) is none of this check's business.
        QPointer<QDialog> modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        replaced = modal != nullptr;
        document.AdoptTarget(std::move(drive));
        QTimer::singleShot(500, [modal] {
            if (modal && modal->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open on a drive that went";
                modal->reject();
            }
        });
    });
    open();
    return replaced;
}

// Keeps the user-interface thread busy without processing events, as a loaded
// machine does: what threads post meanwhile waits in the queue.
void KeepUiThreadBusy(std::chrono::milliseconds period) {
    const auto end = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < end) {
    }
}

} // namespace

TEST_F(DriveLifetime, EveryWindowOnADriveReplacedByAReconnectionLetsItGoAndClosingDuringAScanIsSafe) {
    CDriveDoc* document = TwoDocuments();
    ASSERT_NE(document, nullptr);
    CTarget* old = document->GetTarget();
    ShowGroup01(*document);
    CMonitorView* monitor = SampleMonitor(*document);
    ASSERT_NE(monitor, nullptr);
    QPointer<CSPFormView> tool = OpenTool(*document);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->IsPolling());
    QPointer<CIOMappingDlg> firstMapping = OpenIOMapping();
    QPointer<CIOMappingDlg> secondMapping = OpenIOMapping();
    ASSERT_TRUE(firstMapping && secondMapping && firstMapping != secondMapping);
    ASSERT_EQ(Panel().GetTarget(), old);
    // Everything runs for a while: the refresh thread on group 01, the tool's poll
    // and status bar, the monitor's sampling and the status updates.
    ASSERT_TRUE(guitest::PollUntil([&] {
        std::uint64_t first = 0, end = 0;
        if (CDriveMonitor* signal = old->GetDriveMonitor(0)) signal->GetMonitorData()->GetHeldRange(first, end);
        return end - first >= 5;
    }, std::chrono::seconds(20)));

    LoseDriveWhileOtherIsActive();
    ChangeDrive(*document);
    m_prompt->QueueAnswer(pvn::IDOK);   // take the changed drive
    m_simulator.Faults().Clear(kSP);
    ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, std::chrono::seconds(30)));
    guitest::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_NE(document->GetTarget(), old) << "the changed drive replaced the document's";
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(Frame().GetActiveDriveDoc(), m_other);
    EXPECT_EQ(tool, nullptr) << "the tool closed as its drive went";
    EXPECT_EQ(MonitorWindow::FindView(*document), nullptr);
    EXPECT_EQ(firstMapping, nullptr);
    EXPECT_EQ(secondMapping, nullptr);
    EXPECT_NE(Panel().GetTarget(), old);
    EXPECT_NE(BrowserOf(*document), nullptr);

    // Closing both documents while Online scans for a drive that is gone: the scan
    // box keeps the user's input from the other windows, and what closes anyway
    // (as a posted message would close it) is not touched again.
    Activate(*document);
    document->SetOnline(false);
    m_simulator.Faults().Gone(kSP);
    bool closed = false;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* box = ShownWindow("ScanProgress");
        if (!box || closed) return;
        modality = box->windowModality();
        closed = true;
        m_other->OnCloseDocument();
        document->OnCloseDocument();
    });
    closer.start();
    Frame().RouteCommand(Cmd::OnlineMenu);
    closer.stop();
    EXPECT_TRUE(closed);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    guitest::ProcessEvents();
    EXPECT_TRUE(Documents().empty());
}

// The tool's modal state sheet or settings dialog is open when the drive goes:
// the dialog closes without storing anything, the tool closes after the
// dialog's loop has returned, and nothing of the old drive is read again.
TEST_F(DriveLifetime, AToolWhoseDriveGoesUnderItsModalDialogClosesAfterTheDialog) {
    const struct {
        const char* name;
        std::function<void(CSPFrameWnd&)> open;
    } cases[] = {
        {"state sheet", [](CSPFrameWnd& frame) { frame.ShowStatePage(0); }},
        {"settings dialog",
         [](CSPFrameWnd& frame) { frame.RouteCommand(CSPCommonSettingsDialogs::Entries().front().command); }},
    };
    CDriveDoc* document = TwoDocuments(static_cast<int>(std::size(cases)));
    ASSERT_NE(document, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<CSPFormView> tool = OpenTool(*document);
        ASSERT_NE(tool, nullptr);
        QPointer<CSPFrameWnd> frame = static_cast<CSPFrameWnd*>(tool->GetParentFrame());
        Activate(*m_other);
        std::unique_ptr<CTarget> drive = TakeSpareDrive();
        ASSERT_NE(drive, nullptr);
        CTarget* next = drive.get();
        EXPECT_TRUE(ReplaceDriveUnderModal(*document, std::move(drive), [&] { c.open(*frame); }));
        ASSERT_NE(frame, nullptr) << "not deleted under the dialog's own loop";
        EXPECT_FALSE(frame->isVisible());
        guitest::ProcessEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame, nullptr);
        EXPECT_EQ(document->GetTarget(), next);
        Activate(*document);
    }
}

// One step of the reconnection's success: the tool's windows on a drive of model
// 297 close, also when the same drive came back (those of model 296 stay,
// SPToolReconnectionTest).
TEST_F(DriveLifetime, AReconnectionThatFindsTheSameDriveClosesTheToolOfModel297) {
    CDriveDoc* document = TwoDocuments();
    ASSERT_NE(document, nullptr);
    CTarget* drive = document->GetTarget();
    QPointer<CSPFormView> tool = OpenTool(*document);
    ASSERT_NE(tool, nullptr);
    Activate(*document);
    m_simulator.Faults().Gone(kSP);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, std::chrono::seconds(20)));
    m_simulator.Faults().Clear(kSP);
    ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, std::chrono::seconds(30)));
    guitest::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(document->GetTarget(), drive);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(tool, nullptr);
}

// The background readers' pause (a wizard, a file load, an external
// application) holds the tool's poll too.
TEST_F(DriveLifetime, TheDocumentsPauseOfItsReadersHoldsTheToolsPoll) {
    CDriveDoc* document = TwoDocuments();
    ASSERT_NE(document, nullptr);
    CSPFormView* tool = OpenTool(*document);
    ASSERT_NE(tool, nullptr);
    CDocumentReaders readers(*document);
    readers.StopRefreshThreads();
    EXPECT_TRUE(tool->IsPollPaused());
    readers.StartRefreshThreads();
    EXPECT_FALSE(tool->IsPollPaused());
}

// A parameter file that cannot be read changes nothing: the monitor and the
// tool stay open on the drive they show.
TEST_F(DriveLifetime, AParameterFileThatCannotBeReadLeavesEveryWindowOnTheDrive) {
    CDriveDoc* document = TwoDocuments();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->OnCmdMsg(Cmd::MonitorWindow, nullptr));
    QPointer<CSPFormView> tool = OpenTool(*document);
    ASSERT_NE(tool, nullptr);
    const std::string broken = m_settings.PathC().ToUtf8() + "/Prüfstand kaputt.par";
    std::ofstream(broken) << "not a parameter file\n";
    CParameterSet* tree = document->GetParameterSet();
    EXPECT_FALSE(document->OnOpenDocument(CString::FromUtf8(broken)));
    guitest::ProcessEvents();
    EXPECT_EQ(document->GetParameterSet(), tree);
    EXPECT_NE(MonitorWindow::FindView(*document), nullptr);
    EXPECT_NE(tool, nullptr);
    EXPECT_TRUE(tool && tool->IsPolling());
}

// The user closes an online document's browser window while the UI thread is
// busy and a refresh of its rows is already queued: the refresh is dropped, and
// neither it nor anything else walks the rows or the tree once the document has
// let them go.
TEST_F(DriveLifetime, ARefreshQueuedWhenTheBrowsersDocumentClosesIsDropped) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kSP}));
    // A time-out that leaves room for a starved bus thread on a loaded machine.
    ASSERT_TRUE(StartApp({kSP, kSP, 1000, 2}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline())
        << (m_prompt->Messages().empty() ? std::string() : m_prompt->Messages().back().ToUtf8());
    ShowGroup01(*document);
    QPointer<CBrowserListView> browser = BrowserOf(*document);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->GetRefreshThread() && browser->GetRefreshThread()->IsRunning());
    // The refresh thread reads group 01 and posts while the UI thread is busy;
    // the pass that ends last has surely queued its refresh.
    KeepUiThreadBusy(std::chrono::milliseconds(100));
    browser->PostRefresh();
    const int handled = browser->GetRefreshMessageCount();
    browser->GetParentFrame()->GetFrameWidget()->close();
    KeepUiThreadBusy(std::chrono::milliseconds(100));
    guitest::ProcessEvents();
    EXPECT_TRUE(Documents().empty());
    if (browser) {
        EXPECT_EQ(browser->GetRefreshMessageCount(), handled);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    guitest::ProcessEvents();
    EXPECT_EQ(browser, nullptr);
}

// Exit with monitoring running asks about the trace: Cancel keeps the program
// and the recording; Yes stops it, saves the trace and lets the program close.
TEST_F(DriveLifetime, ExitWithMonitoringRunningAsksAboutTheTrace) {
    CDriveDoc* document = TwoDocuments();
    ASSERT_NE(document, nullptr);
    CMonitorView* monitor = SampleMonitor(*document);
    ASSERT_NE(monitor, nullptr);
    const CString question = AppTexts::LoadReplaced(10140, L"REPLACE", document->GetTitle());

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDCANCEL);
    EXPECT_FALSE(m_app->GetMainFrame()->close());
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{question});
    EXPECT_TRUE(monitor->IsMonitoring()) << "Cancel keeps the recording";

    const std::string trace = m_settings.File("Spur.pvm");
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueFile(CString::FromUtf8(trace));
    m_prompt->QueueAnswer(pvn::IDNO);   // the offline document's own question, if it asks
    EXPECT_TRUE(m_app->GetMainFrame()->close());
    ASSERT_FALSE(m_prompt->Messages().empty());
    EXPECT_EQ(m_prompt->Messages()[0], question);
    EXPECT_GT(std::filesystem::file_size(trace), 0u) << "the trace is saved";
}

// The user closes the main window while the start-up scan runs: the scan ends
// there, as Cancel would end it, nothing is opened, and the program ends. The
// scan asks eight silent addresses, so that it is still under way when the window
// closes: left to run on, it would ask every address left, each for its time-out.
TEST_F(DriveLifetime, TheMainWindowClosedDuringTheStartUpScanEndsTheScanAndTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    BusSettingsText bus{kRegisterAC + 1, kRegisterAC + 8};
    bus.timeOutMs = 300;
    bus.retries = 1;
    std::string settings = SettingsFile(bus);
    settings.replace(settings.find("StartInOnlineMode=0"), 19, "StartInOnlineMode=1");
    m_settings.Write("cpvn2.ini", settings);
    auto prompt = std::make_unique<ScriptedPrompt>();
    m_prompt = prompt.get();
    m_app = std::make_unique<CMainApp>(std::move(prompt), m_settings.PathC());
    bool closed = false;
    std::uint64_t requestsAtClose = 0;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (closed || !ShownWindow("ScanProgress")) return;
        requestsAtClose = m_simulator.Stats().requests;
        closed = m_app->GetMainFrame()->close();
    });
    closer.start();
    // The program's own run: start-up, event loop, exit. Should the loop not end
    // by itself, the test ends it.
    bool endedByTest = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        endedByTest = true;
        QCoreApplication::exit(1);
    });
    fallback.start(60000);
    m_app->Run();
    closer.stop();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(endedByTest) << "the program ended";
    EXPECT_TRUE(Documents().empty()) << "no document on a closed window";
    EXPECT_LE(m_simulator.Stats().requests, requestsAtClose + 2) << "the scan ended within a request of the close";
    m_app.reset();
}
