// Leaving local control and ending the program, in the real program against a
// register drive of the simulated bus. A drive that runs in local control is
// named as running when the browser closes, the document goes offline or the
// program ends, and may be stopped first. The exit asks every question that can
// keep the program open before it saves a trace or hands a drive over, and it
// asks about a trace that ended by Stop as about one still recording.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>

#include "AppTexts.h"
#include "CDriveMonitor.h"
#include "CMDIChildWnd.h"
#include "CMonitorBrowserServices.h"
#include "CMonitorController.h"
#include "CMonitorData.h"
#include "CMonitorFrame.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorView.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "MonitorTestSupport.h"
#include "MonitorWindow.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

// Texts: leaving local control with the drive running (browser, offline, exit),
// the exit's questions about traces.
constexpr UINT kCloseRunning = 11036, kOfflineRunning = 11038, kExitRunning = 10143, kRecordingTrace = 10140,
               kStoppedTrace = 10144, kCloseStopped = 11004;
constexpr WORD kSignals[] = {103, 104};

class LeavingLocal : public OnlineFixture {
protected:
    ~LeavingLocal() override { CMonitorBrowserServices::SetSignalChooser(nullptr); }

    CDriveDoc* Online() {
        StartBus({kRegisterAC});
        StartApp({});
        m_drive = m_controls->Register(kRegisterAC);
        CDriveDoc* document = NewOnlineDrive();
        EXPECT_TRUE(document && document->IsOnline());
        return document;
    }
    // The program takes local control and starts the drive, as the toolbar does.
    void RunInLocal() {
        if (!m_drive->IsUnderBusControl()) Frame().RouteCommand(Cmd::LocalMode);
        ASSERT_TRUE(guitest::PollUntil([&] { return m_drive->IsUnderBusControl(); }));
        Frame().RouteCommand(Cmd::Start);
        ASSERT_TRUE(guitest::PollUntil([&] { return m_drive->IsRunning(); }));
    }
    // The monitor window sampling two signals every 20 ms.
    CMonitorView* StartMonitor(CDriveDoc& document) {
        m_chooser.registers.assign(std::begin(kSignals), std::end(kSignals));
        CMonitorBrowserServices::SetSignalChooser(&m_chooser);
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

    CRegisterDriveControl* m_drive = nullptr;
    monitortest::ScriptedChooser m_chooser;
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
    RunInLocal();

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
    RunInLocal();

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
    RunInLocal();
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
