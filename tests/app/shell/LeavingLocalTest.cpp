// Leaving local control and ending the program, in the real program against a
// register drive of the simulated bus. A drive that runs in local control is
// named as running when the browser closes, the document goes offline or the
// program ends, and may be stopped first. The exit asks every question that can
// keep the program open before it saves a trace or hands a drive over, and it
// asks about a trace that ended by Stop as about one still recording.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <atomic>
#include <filesystem>

#include "AppTexts.h"
#include "CDriveMonitor.h"
#include "CDriveReconnection.h"
#include "CMDIChildWnd.h"
#include "CMonitorBrowserServices.h"
#include "CMonitorController.h"
#include "CMonitorData.h"
#include "CMonitorFrame.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorView.h"
#include "CNewParameterDocDlg.h"
#include "CPanelLinkDriveControl.h"
#include "CParameterGroup.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "LeftRunningQuestions.h"
#include "MonitorTestSupport.h"
#include "MonitorWindow.h"
#include "OnlineFixture.h"
#include "ShellTexts.h"

using namespace online;

namespace {

// Texts: the rest of leaving local control (LeftRunningQuestions.h has those
// about a running drive's browser and exit and a stopped trace); loading a file
// into the online drive and its count; the re-identification's question about
// a stopped trace; the structure notice.
constexpr UINT kOfflineRunning = 11038, kRecordingTrace = 10140, kCloseStopped = 11004, kLoadIntoOnlineDrive = 5049,
               kStoppedTraceAtReidentify = 10165, kStructureChanged = 264, kReidentifyRunningInLocal = 10162;
constexpr WORD kSignals[] = {103, 104};

// The first two values of the drive's first group that holds any, whatever
// their numbers (a panel-link drive's).
class FirstValuesChooser : public IMonitorSignalChooser {
public:
    bool ChooseSignals(CParameterSet* root, std::vector<CParameter*>& chosen, int) override {
        chosen.clear();
        const CParameterTreeLock::Guard lock;
        auto* top = dynamic_cast<CParameterGroup*>(root);
        if (!top) return false;
        for (const auto& child : top->Children()) {
            auto* group = dynamic_cast<CParameterGroup*>(child.get());
            if (!group || !group->InitializeChildren()) continue;
            for (const auto& leaf : group->Children())
                if (auto* parameter = dynamic_cast<CParameter*>(leaf.get()); parameter && chosen.size() < 2)
                    chosen.push_back(parameter);
            if (!chosen.empty()) return true;
        }
        return false;
    }
};

class LeavingLocal : public OnlineFixture {
protected:
    ~LeavingLocal() override { CMonitorBrowserServices::SetSignalChooser(nullptr); }

    CDriveDoc* Online(WORD node = kRegisterAC) {
        StartBus({node});
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({node, node})) return nullptr;
        m_drive = m_controls->Register(node);
        CDriveDoc* document = NewOnlineDriveUntilFound();
        EXPECT_TRUE(document && document->IsOnline());
        return document && document->IsOnline() ? document : nullptr;
    }
    // The program takes local control and starts the drive, as the toolbar does.
    void RunInLocal() {
        if (!m_drive->IsUnderBusControl()) Frame().RouteCommand(Cmd::LocalMode);
        ASSERT_TRUE(guitest::PollUntil([&] { return m_drive->IsUnderBusControl(); }));
        Frame().RouteCommand(Cmd::Start);
        ASSERT_TRUE(guitest::PollUntil([&] { return m_drive->IsRunning(); }));
    }
    // The monitor window sampling two signals every 20 ms.
    CMonitorView* StartMonitor(CDriveDoc& document,
                               std::vector<WORD> registers = {std::begin(kSignals), std::end(kSignals)},
                               IMonitorSignalChooser* chooser = nullptr) {
        m_chooser.registers = std::move(registers);
        CMonitorBrowserServices::SetSignalChooser(chooser ? chooser : &m_chooser);
        EXPECT_TRUE(document.OnCmdMsg(Cmd::MonitorWindow, nullptr));
        guitest::ProcessEvents();
        CMonitorView* view = MonitorWindow::FindView(document);
        if (!view) return nullptr;
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<CMonitorSettingsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!monitortest::EnterTwentyMsSettings(*dialog, QStringLiteral("10000"))) {
                ADD_FAILURE() << "the settings were refused";
                dialog->reject();
            }
        });
        MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorSettings);
        if (document.GetTarget()->GetDriveMonitorCount() <= 0) return nullptr;   // Start would ask for them again
        MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStart);
        EXPECT_TRUE(view->IsMonitoring());
        EXPECT_TRUE(guitest::PollUntil([&] {
            std::uint64_t first = 0, end = 0;
            if (CDriveMonitor* signal = document.GetTarget()->GetDriveMonitor(0))
                signal->GetMonitorData()->GetHeldRange(first, end);
            return end - first >= 5;
        }));
        return view;
    }
    static CMonitorFrame& MonitorFrame(CMonitorView& view) {
        return *dynamic_cast<CMonitorFrame*>(view.GetParentFrame());
    }
    static CMDIChildWnd* BrowserWindow(CDriveDoc& document) {
        for (CView* view : document.GetViews())
            if (view != MonitorWindow::FindView(document)) return dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        return nullptr;
    }
    static CString Titled(UINT text, CDriveDoc& document) {
        return AppTexts::LoadReplaced(text, L"REPLACE", document.GetTitle());
    }

    // Counts the writes the drive at the register node receives from now on.
    void RecordWrites() {
        m_writes = 0;
        m_simulator.Drive(kRegisterAC)->SetWriteObserver([this](std::uint16_t, std::uint16_t, std::uint8_t) {
            ++m_writes;
        });
    }

    CRegisterDriveControl* m_drive = nullptr;
    monitortest::ScriptedChooser m_chooser;
    std::atomic<int> m_writes{0};
};

}   // namespace

// Monitor started, stopped by the user, drive running in local control: Exit
// asks about the drive (running: stop it first?) and then about the stopped
// trace. Cancel at that last question keeps everything as it was: the drive in
// local control and running, the trace in the window. Then Yes to both: the
// trace goes to its file, the drive is stopped and handed over, the program ends.
TEST_F(LeavingLocal, ExitAsksAboutAStoppedTraceBeforeItTouchesTheDrive) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    CMonitorView* view = StartMonitor(*document);
    ASSERT_NE(view, nullptr);
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStop);
    ASSERT_FALSE(view->IsMonitoring());
    ASSERT_TRUE(view->Controller()->HoldsUnsavedTrace());
    ASSERT_NO_FATAL_FAILURE(RunInLocal());

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);       // leave it running
    m_prompt->QueueAnswer(pvn::IDCANCEL);   // the trace: keep the program
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(m_prompt->Messages(),
              (std::vector<CString>{AppTexts::Load(kExitRunning), Titled(kStoppedTrace, *document)}));
    EXPECT_TRUE(document->IsOnline());
    EXPECT_TRUE(document->GetTarget()->IsLocal());
    guitest::ProcessEvents();
    EXPECT_TRUE(m_drive->IsUnderBusControl()) << "Cancel at the last question leaves the drive in local control";
    EXPECT_TRUE(m_drive->IsRunning());
    EXPECT_TRUE(view->Controller()->HoldsUnsavedTrace());

    // No file chosen for the trace keeps the program too.
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueFile(std::nullopt);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(m_drive->IsUnderBusControl());
    EXPECT_TRUE(m_drive->IsRunning());

    const std::string trace = m_settings.File("Spur_ß.pvm");
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);   // stop it first
    m_prompt->QueueAnswer(pvn::IDYES);   // save the trace
    m_prompt->QueueFile(CString::FromUtf8(trace));
    EXPECT_TRUE(Frame().close());
    EXPECT_EQ(m_prompt->Messages(),
              (std::vector<CString>{AppTexts::Load(kExitRunning), Titled(kStoppedTrace, *document)}));
    EXPECT_GT(std::filesystem::file_size(trace), 0u) << "the trace is saved";
    EXPECT_TRUE(guitest::PollUntil([&] { return !m_drive->IsRunning() && !m_drive->IsUnderBusControl(); }))
        << "stopped, then handed over";
}

// A trace saved, or cleared, is no reason to ask; a new run is. A recording
// monitor asks with its own text, and the drive stopped in local control gets
// the plain question.
TEST_F(LeavingLocal, ExitAsksOnlyAboutATraceNoFileHolds) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    CMonitorView* view = StartMonitor(*document);
    ASSERT_NE(view, nullptr);
    CMonitorController& monitor = *view->Controller();
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStop);
    m_prompt->QueueFile(CString::FromUtf8(m_settings.File("first.pvm")));
    monitor.OnFileSave();
    EXPECT_FALSE(monitor.HoldsUnsavedTrace()) << "saved";
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStart);
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStop);
    EXPECT_TRUE(monitor.HoldsUnsavedTrace()) << "a new run";
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorClearGraph);
    EXPECT_FALSE(monitor.HoldsUnsavedTrace()) << "cleared";

    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return m_drive->IsUnderBusControl(); }));
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(262)}) << "stopped: the plain question";
    EXPECT_TRUE(m_drive->IsUnderBusControl());

    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStart);
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueAnswer(pvn::IDNO);   // the trace goes
    EXPECT_TRUE(Frame().close());
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(262), Titled(kRecordingTrace, *document)}));
    EXPECT_TRUE(guitest::PollUntil([&] { return !m_drive->IsUnderBusControl(); }));
}

// A drive running in local control: closing its browser and going offline say
// that it keeps running under its remote control and offer to stop it first.
// Cancel keeps it all; No leaves it running in remote control; Yes stops it
// first.
TEST_F(LeavingLocal, ARunningDriveMayBeStoppedBeforeItLeavesLocalControl) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(RunInLocal());

    CMDIChildWnd* window = BrowserWindow(*document);
    ASSERT_NE(window, nullptr);
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDCANCEL);
    window->close();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(kCloseRunning)});
    ASSERT_EQ(Documents().size(), 1u) << "Cancel keeps the window";
    EXPECT_TRUE(m_drive->IsUnderBusControl() && m_drive->IsRunning());

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDCANCEL);
    Frame().RouteCommand(Cmd::OfflineButton);
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(kOfflineRunning)});
    EXPECT_TRUE(document->IsOnline());
    EXPECT_TRUE(m_drive->IsUnderBusControl() && m_drive->IsRunning());

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::OfflineButton);
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(kOfflineRunning)});
    EXPECT_FALSE(document->IsOnline());
    EXPECT_TRUE(guitest::PollUntil([&] { return !m_drive->IsRunning() && !m_drive->IsUnderBusControl(); }))
        << "Yes stops the drive, then hands it over";

    // Online again, running in local control: No leaves it running, in remote control.
    Frame().RouteCommand(Cmd::OnlineButton);
    guitest::ProcessEvents();
    ASSERT_TRUE(document->IsOnline());
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    window = BrowserWindow(*document);
    ASSERT_NE(window, nullptr);
    window->close();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(kCloseRunning)});
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(guitest::PollUntil([&] { return !m_drive->IsUnderBusControl(); }));
    EXPECT_TRUE(m_drive->IsRunning()) << "No leaves it running, under its remote control";
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(kCloseStopped)));
}

// Several documents: the online one with its drive running in local control
// and a stopped trace, and an offline one with changes of the user. Exit asks
// every question of every document (the drive, the trace, the changes) before
// it saves a trace or hands a drive over: Cancel at the last keeps the drive in
// local control and running, and the trace in its window, unsaved.
TEST_F(LeavingLocal, WithSeveralDocumentsExitAsksEveryQuestionBeforeItActs) {
    CDriveDoc* online = Online();
    ASSERT_NE(online, nullptr);
    CMonitorView* view = StartMonitor(*online);
    ASSERT_NE(view, nullptr);
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStop);
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_prompt->QueueDialog([](QDialog& shown) {
        auto& dialog = dynamic_cast<CNewParameterDocDlg&>(shown);
        const QList<QListWidgetItem*> rows = dialog.ModelList()->findItems("MVR612", Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        rows[0]->setSelected(true);
        dialog.VersionList()->setCurrentRow(0);
        dialog.OkButton()->click();
    });
    Frame().RouteCommand(Cmd::NewOfflineDrive);
    guitest::ProcessEvents();
    ASSERT_EQ(Documents().size(), 2u);
    CDriveDoc* offline = nullptr;
    for (CDocument* document : Documents())
        if (document != online) offline = dynamic_cast<CDriveDoc*>(document);
    ASSERT_NE(offline, nullptr);
    offline->GetParameterSet()->SetModified(true);   // the user changed a value

    const std::string trace = m_settings.File("several.pvm");
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);    // the running drive: leave it running
    m_prompt->QueueAnswer(pvn::IDYES);   // the trace: save it
    m_prompt->QueueFile(CString::FromUtf8(trace));
    m_prompt->QueueAnswer(pvn::IDCANCEL);   // the offline document's changes: keep the program
    EXPECT_FALSE(Frame().close());
    const std::vector<CString> asked = m_prompt->Messages();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], AppTexts::Load(kExitRunning));
    EXPECT_EQ(asked[1], Titled(kStoppedTrace, *online));
    EXPECT_NE(asked[2].Find(offline->GetTitle()), -1) << "the offline document's save question, last";
    guitest::ProcessEvents();
    EXPECT_FALSE(std::filesystem::exists(trace)) << "no trace saved before the last answer";
    EXPECT_TRUE(view->Controller()->HoldsUnsavedTrace());
    EXPECT_TRUE(m_drive->IsUnderBusControl()) << "no drive handed over";
    EXPECT_TRUE(m_drive->IsRunning());
    EXPECT_TRUE(online->GetTarget()->IsLocal());
    Frame().RouteCommand(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !m_drive->IsRunning(); }));
}

// --- re-identification ---

// A parameter file loaded into the online drive replaces the drive's tree,
// which closes the monitor window, and re-identifies the drive afterwards: the
// exit's question about the stopped trace comes first, before anything is
// written, and Cancel keeps everything (the document online, its monitor
// window and the trace no file holds). Yes saves the trace, then the file goes
// into the drive and the drive is identified anew.
TEST_F(LeavingLocal, ReidentificationAsksAboutAnUnsavedTraceFirstAndCancelKeepsEverything) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    CMonitorView* view = StartMonitor(*document);
    ASSERT_NE(view, nullptr);
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStop);
    ASSERT_TRUE(view->Controller()->HoldsUnsavedTrace());

    m_prompt->Clear();
    m_prompt->QueueFile(CString::FromUtf8(PVN_DRIVES_DIR "/MVR612-231_EUR_400V_Scalar_Industrial_En.par"));
    m_prompt->QueueAnswer(pvn::IDYES);      // load it into the online drive
    m_prompt->QueueAnswer(pvn::IDCANCEL);   // the trace: keep everything
    RecordWrites();
    document->OnFileOpen();   // the browser's Open: the monitor window is the active one
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(kLoadIntoOnlineDrive),
                                                          Titled(kStoppedTraceAtReidentify, *document)}))
        << "the question comes before anything is written or closed";
    EXPECT_EQ(m_writes, 0) << "nothing was written";
    EXPECT_FALSE(document->IsClosed());
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(MonitorWindow::FindView(*document), view) << "the monitor window stays";
    EXPECT_TRUE(view->Controller()->HoldsUnsavedTrace()) << "with its trace";

    // Yes: the trace is saved first, then the file goes into the drive, which is identified anew.
    const std::string trace = m_settings.File("before_reidentify.pvm");
    m_prompt->Clear();
    m_prompt->QueueFile(CString::FromUtf8(PVN_DRIVES_DIR "/MVR612-231_EUR_400V_Scalar_Industrial_En.par"));
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueFile(CString::FromUtf8(trace));
    document->OnFileOpen();
    EXPECT_GT(std::filesystem::file_size(trace), 0u) << "the trace is saved";
    EXPECT_GT(m_writes, 0) << "the file's values went to the drive";
    EXPECT_TRUE(guitest::PollUntil([&] {
        const std::vector<CDocument*> documents = Documents();
        return documents.size() == 1 && documents[0] != document && dynamic_cast<CDriveDoc*>(documents[0])->IsOnline();
    })) << "and the drive is identified anew";
}

// The structure notice of a panel-link drive (its event, as the simulator's
// control pipe announces it) asks its question; Yes re-identifies, which asks
// first what exit asks of the drive running in local control, and Cancel
// keeps everything: the document online, the drive in local control, running.
TEST_F(LeavingLocal, AStructureNoticeAsksAboutTheRunningDriveFirstAndCancelKeepsEverything) {
    CDriveDoc* document = Online(kPanelLink);
    ASSERT_NE(document, nullptr);
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return document->GetTarget()->IsLocal(); }));
    Frame().RouteCommand(Cmd::Start);
    CPanelLinkDriveControl* drive = m_controls->PanelLink(kPanelLink);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsRunning(); }));
    ASSERT_TRUE(guitest::PollUntil([&] { return document->GetTarget()->IsRunning(); }));

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);      // upload the new structure
    m_prompt->QueueAnswer(pvn::IDCANCEL);   // the running drive: keep everything
    std::string error;
    ASSERT_TRUE(m_services.Execute("event 11 2 PARAMETER STRUCTURE CHANGED", error)) << error;
    ASSERT_TRUE(guitest::PollUntil([&] { return m_prompt->Messages().size() >= 2; }));
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(),
              (std::vector<CString>{AppTexts::Load(kStructureChanged), AppTexts::Load(kReidentifyRunningInLocal),
                                    AppTexts::Load(ShellText::kNotReidentified)}))
        << "Cancel says that the drive was not re-identified";
    EXPECT_FALSE(document->IsClosed());
    EXPECT_TRUE(document->IsOnline());
    EXPECT_TRUE(document->GetTarget()->IsLocal()) << "Cancel leaves the drive in local control";
    EXPECT_TRUE(drive->IsRunning());
    Frame().RouteCommand(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive->IsRunning(); }));
    Frame().RouteCommand(Cmd::LocalMode);
}

// The structure notice's re-identification asks about a trace no file holds,
// as exit does, before anything closes; Cancel keeps the document online and
// the monitor window with its trace.
TEST_F(LeavingLocal, AStructureNoticeAsksAboutAnUnsavedTraceFirstAndCancelKeepsIt) {
    CDriveDoc* document = Online(kPanelLink);
    ASSERT_NE(document, nullptr);
    FirstValuesChooser chooser;
    CMonitorView* view = StartMonitor(*document, {}, &chooser);
    ASSERT_NE(view, nullptr);
    MonitorFrame(*view).RunToolbarCommand(Cmd::MonitorStop);
    ASSERT_TRUE(view->Controller()->HoldsUnsavedTrace());

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);      // upload the new structure
    m_prompt->QueueAnswer(pvn::IDCANCEL);   // the trace: keep everything
    std::string error;
    ASSERT_TRUE(m_services.Execute("event 11 2 PARAMETER STRUCTURE CHANGED", error)) << error;
    ASSERT_TRUE(guitest::PollUntil([&] { return m_prompt->Messages().size() >= 2; }));
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(),
              (std::vector<CString>{AppTexts::Load(kStructureChanged), Titled(kStoppedTraceAtReidentify, *document),
                                    AppTexts::Load(ShellText::kNotReidentified)}));
    EXPECT_FALSE(document->IsClosed());
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(MonitorWindow::FindView(*document), view) << "the monitor window stays";
    EXPECT_TRUE(view->Controller()->HoldsUnsavedTrace()) << "with its trace";
}

// The drive goes while the count of a loaded file is on show: the
// re-identification that follows finds it gone and the reconnection takes
// over, as for any lost drive; the document stays, and once the drive is back
// it is online again.
TEST_F(LeavingLocal, ADriveLostDuringReidentificationGetsTheReconnection) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    m_prompt->Clear();
    m_prompt->QueueFile(CString::FromUtf8(PVN_DRIVES_DIR "/MVR612-231_EUR_400V_Scalar_Industrial_En.par"));
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->WhileOpen([&](const ScriptedPrompt::Entry& entry) {
        // The count's box: the box after the question (not the file's choice).
        if (entry.kind == ScriptedPrompt::Kind::Message && entry.text != AppTexts::Load(kLoadIntoOnlineDrive))
            m_simulator.Faults().Gone(kRegisterAC);
    });
    Frame().RouteCommand(Cmd::FileOpen);
    m_prompt->WhileOpen({});
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, std::chrono::seconds(20)));
    EXPECT_EQ(Frame().Reconnection().Document(), document);
    EXPECT_FALSE(document->IsClosed());
    m_simulator.Faults().Clear(kRegisterAC);
    EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(document->IsOnline());
}
