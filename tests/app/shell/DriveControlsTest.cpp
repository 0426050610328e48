// The drive control toolbar and the Drive menu with more than one document open,
// as a field engineer works: the drive runs in Local from the program, a new
// offline drive is made beside it, the windows are switched and closed. The drive
// the program holds in Local can be stopped whatever document is active, and its
// own windows give back all its controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "AppTexts.h"
#include "CMDIChildWnd.h"
#include "CMainFrameBars.h"
#include "CNewParameterDocDlg.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "CView.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr UINT kLocalText = 11103, kRunningText = 11105;

class DriveControls : public OnlineFixture {
protected:
    QAction* MenuAction(UINT id) {
        for (QAction* top : Frame().menuBar()->actions())
            if (top->menu())
                for (QAction* item : top->menu()->actions())
                    if (CMDIFrameWnd::CommandId(item) == id) return item;
        return nullptr;
    }
    QAction* ToolbarAction(UINT id) {
        for (QToolBar* bar : {Frame().Bars().DriveToolbar(), Frame().Bars().ReferenceToolbar()})
            for (QAction* action : bar->actions())
                if (CMDIFrameWnd::CommandId(action) == id) return action;
        return nullptr;
    }
    // Enabled in the toolbar and in the Drive menu, as the user sees them now.
    bool Reachable(UINT id) {
        Frame().UpdateCommandUI();
        QAction* button = ToolbarAction(id);
        QAction* item = MenuAction(id);
        return button && item && button->isEnabled() && item->isEnabled();
    }
    // A toolbar button pressed (it checks its update rule, as a click does).
    void Press(UINT id) {
        Frame().UpdateCommandUI();
        QAction* button = ToolbarAction(id);
        ASSERT_NE(button, nullptr);
        button->trigger();
        guitest::ProcessEvents();
    }
    CDriveDoc* NewOfflineDrive() {
        m_prompt->QueueDialog([](QDialog& shown) {
            auto& dialog = dynamic_cast<CNewParameterDocDlg&>(shown);
            const QList<QListWidgetItem*> rows = dialog.ModelList()->findItems("MVR612", Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            rows[0]->setSelected(true);
            dialog.VersionList()->setCurrentRow(0);
            dialog.OkButton()->click();
        });
        QAction* item = MenuAction(Cmd::NewOfflineDrive);
        EXPECT_NE(item, nullptr);
        if (item) item->trigger();
        guitest::ProcessEvents();
        return Frame().GetActiveDriveDoc();
    }
    // The document's window of that kind (browser or monitor) made the active one.
    void Activate(CDriveDoc* document, bool monitor) {
        for (CView* view : document->GetViews()) {
            auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
            const bool isMonitor = child && child->property("pvnTemplate").toUInt() != 129;
            if (!child || isMonitor != monitor) continue;
            child->ActivateFrame();
            guitest::ProcessEvents();
            return;
        }
        ADD_FAILURE() << "no such window";
    }
    bool PanelShows(int control, UINT text) {
        return guitest::PollUntil([&] { return Panel().Text(control) == AppTexts::LoadQ(text); });
    }
};

} // namespace

TEST_F(DriveControls, TheDriveHeldInLocalCanBeStoppedWhateverDocumentIsActive) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({}));
    CDriveDoc* online = NewOnlineDriveUntilFound();
    ASSERT_TRUE(online && online->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    ASSERT_NE(drive, nullptr);
    Press(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsUnderBusControl(); }));
    ASSERT_TRUE(PanelShows(kControlMode, kLocalText));
    Press(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsRunning(); }));
    ASSERT_TRUE(PanelShows(kRun, kRunningText));
    Frame().RouteCommand(Cmd::MonitorWindow);
    guitest::ProcessEvents();

    CDriveDoc* offline = NewOfflineDrive();
    ASSERT_TRUE(offline && offline != online);
    EXPECT_FALSE(offline->IsOnline());
    EXPECT_TRUE(online->IsOnline());
    EXPECT_EQ(online->IsConnectionBlocked(), 0) << "the document online keeps the connection";
    EXPECT_TRUE(Reachable(Cmd::Stop)) << "Stop of the running drive, from the offline document";
    EXPECT_FALSE(Reachable(Cmd::Start)) << "the offline document has no drive to start";
    EXPECT_TRUE(PanelShows(kControlMode, kLocalText));
    EXPECT_EQ(Frame().GetConnectionState(), CMainFrame::kStateOK);

    for (bool monitor : {true, false}) {
        SCOPED_TRACE(monitor ? "the online document's monitor" : "its browser");
        Activate(offline, false);
        Activate(online, monitor);
        for (UINT id : {Cmd::LocalMode, Cmd::Start, Cmd::Stop, Cmd::SetReference})
            EXPECT_TRUE(Reachable(id)) << "command " << id;
        EXPECT_TRUE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);
    }

    Activate(offline, false);
    ASSERT_EQ(Frame().GetActiveDriveDoc(), offline);
    m_prompt->Clear();
    QAction* stop = MenuAction(Cmd::Stop);
    ASSERT_NE(stop, nullptr);
    Frame().UpdateCommandUI();
    stop->trigger();
    guitest::ProcessEvents();
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive->IsRunning(); })) << "the Drive menu's Stop stopped it";
    EXPECT_TRUE(drive->IsUnderBusControl());

    Press(Cmd::Stop);   // a second Stop from the offline document does no harm
    offline->OnCloseDocument();
    guitest::ProcessEvents();
    ASSERT_EQ(Frame().GetActiveDriveDoc(), online);
    EXPECT_TRUE(online->IsOnline());
    EXPECT_EQ(Frame().GetConnectionState(), CMainFrame::kStateOK) << "closing the offline document leaves the connection";
    EXPECT_TRUE(PanelShows(kControlMode, kLocalText));
    for (UINT id : {Cmd::LocalMode, Cmd::Start, Cmd::Stop, Cmd::SetReference}) EXPECT_TRUE(Reachable(id)) << "command " << id;
    Press(Cmd::Start);
    EXPECT_TRUE(guitest::PollUntil([&] { return drive->IsRunning(); })) << "the bus still serves the online document";
    Press(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive->IsRunning(); }));
    guitest::SaveSnapshot(&Frame(), "drive_controls_after_offline_closed");
    Press(Cmd::LocalMode);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive->IsUnderBusControl(); }));
}

// The status panel reads the drive at its own rate (here far longer than a step);
// a step of the running drive is followed at once, so that the panel shows the
// stepped frequency while the step lasts, as the browser and the monitor do.
TEST_F(DriveControls, TheStatusPanelFollowsAStepOfTheRunningDrive) {
    constexpr int kSlowPanelRateMs = 30000;
    constexpr int kStepMs = 5000;
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({}, kSlowPanelRateMs));
    CDriveDoc* online = NewOnlineDriveUntilFound();
    ASSERT_TRUE(online && online->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    ASSERT_NE(drive, nullptr);
    Press(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsUnderBusControl(); }));
    CTarget* target = online->GetTarget();
    target->SetReference(200);   // 20.0 Hz
    Press(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsRunning(); }));
    const auto frequencyShown = [&](const char* hz) { return Panel().Text(kFrequency).startsWith(QString::fromLatin1(hz)); };
    EXPECT_TRUE(guitest::PollUntil([&] { return frequencyShown("20"); })) << Panel().Text(kFrequency).toStdString();

    target->SetStepReference(10.0);
    target->SetStepDuration(kStepMs);
    const auto stepped = [&] { return m_simulator.Drive(kRegisterAC)->Value(CRegisterDriveControl::kAcReference).value_or(0) == 300; };
    Press(Cmd::RunStepFunction);
    ASSERT_TRUE(guitest::PollUntil(stepped));
    bool shown = false;
    guitest::PollUntil([&] { return (shown = shown || frequencyShown("30")) || !stepped(); }, std::chrono::milliseconds(2 * kStepMs));
    EXPECT_TRUE(shown) << "the panel showed " << Panel().Text(kFrequency).toStdString() << " through the step";
    EXPECT_TRUE(guitest::PollUntil([&] { return !stepped(); }, std::chrono::milliseconds(2 * kStepMs)));
    EXPECT_TRUE(guitest::PollUntil([&] { return frequencyShown("20"); }, std::chrono::milliseconds(2 * kStepMs)))
        << "and the way back";
    Press(Cmd::Stop);
    Press(Cmd::LocalMode);
}
