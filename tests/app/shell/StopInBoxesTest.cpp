// The drive the program runs in local control can be stopped whatever box is
// open: the real program with its own prompt service (Qt's boxes, not a
// script), a drive of the sample library on the simulated bus. Each dialog the
// user may open while the drive runs carries a Stop button and the key F12; a
// message that needs no answer leaves the main window and its Stop live. The
// simulated drive tells whether it stopped.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <string>

#include "AppTexts.h"
#include "CBackupDlg.h"
#include "CHeldDriveStop.h"
#include "CMainFrameBars.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "OnlineFixture.h"
#include "QtUserPrompt.h"

using namespace online;

namespace {

constexpr UINT kBrowserUpdated = 11007;

// What the user does with the modal boxes shown while the test waits: the
// test's hands take the box they wait for (a progress box on the way is left
// alone); a message box nobody waits for is refused and named.
class Hands {
public:
    // True when the box was the one waited for.
    using Work = std::function<bool(QWidget& box)>;

    Hands() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    void Next(Work work) { m_work = std::move(work); }
    bool Busy() const { return static_cast<bool>(m_work); }

private:
    void Look() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || m_inside) return;
        m_inside = true;
        if (m_work && m_work(*box)) {
            m_work = nullptr;
        } else if (auto* message = qobject_cast<QMessageBox*>(box)) {
            ADD_FAILURE() << "a box nobody waited for: " << message->text().toStdString();
            message->reject();
        }
        m_inside = false;
    }

    QTimer m_timer;
    Work m_work;
    bool m_inside = false;
};

class StopInBoxes : public OnlineFixture {
protected:
    // The program as the user runs it: its own prompt service.
    void StartProgram(WORD node) {
        StartBus({node});
        m_settings.Write("cpvn2.ini", SettingsFile({node, node}, 100, m_workingDirectory));
        // The start offers the New Parameter Document dialog: Cancel.
        m_hands.Next([](QWidget& box) {
            if (!box.inherits("CNewParameterDocDlg")) return false;
            qobject_cast<QDialog*>(&box)->reject();
            return true;
        });
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
        m_document = NewOnlineDrive();
        ASSERT_TRUE(m_document && m_document->IsOnline());
    }
    // Local control and Start, as the toolbar gives them.
    void RunInLocal(const std::function<bool()>& running) {
        CTarget* drive = m_document->GetTarget();
        if (!drive->IsLocal()) Frame().RouteCommand(Cmd::LocalMode);
        ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsLocal(); }));
        Frame().RouteCommand(Cmd::Start);
        ASSERT_TRUE(guitest::PollUntil(running));
        ASSERT_NE(Frame().HolderOfRunningLocalDrive(), nullptr);
    }
    // Opens a box through the command; while it is open, its Stop is pressed
    // (the button, or the key), the drive is seen to stop, the box is pictured
    // and then closed. True when all of that happened.
    bool StoppedFromBox(UINT command, const char* boxClass, bool key, const std::string& shot,
                        const std::function<bool()>& stopped) {
        bool pressed = false;
        bool done = false;
        m_hands.Next([&](QWidget& box) {
            if (!box.inherits(boxClass)) return false;
            auto* stop = box.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
            EXPECT_NE(stop, nullptr) << box.objectName().toStdString() << " has no Stop";
            if (stop) {
                EXPECT_TRUE(stop->isVisible());
                EXPECT_EQ(stop->text(), AppTexts::LoadQ(10004));
                guitest::SaveScreenSnapshot(&Frame(), shot + "_open");
                if (key) {
                    QApplication::setActiveWindow(&box);
                    QTest::keyClick(&box, Qt::Key_F12);
                } else {
                    stop->click();
                }
                pressed = true;
                done = guitest::PollUntil(stopped);
                EXPECT_TRUE(box.isVisible()) << "the box stays open";
                guitest::SaveScreenSnapshot(&Frame(), shot + "_stopped");
            }
            qobject_cast<QDialog*>(&box)->reject();
            return true;
        });
        Frame().RouteCommand(command);
        guitest::ProcessEvents();
        EXPECT_FALSE(m_hands.Busy()) << "no box was opened";
        return pressed && done;
    }

    Hands m_hands;
    CDriveDoc* m_document = nullptr;
};

} // namespace

TEST_F(StopInBoxes, EachDialogOpenWhileTheDriveRunsInLocalStopsIt) {
    StartProgram(kRegisterAC);
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    const auto running = [drive] { return drive->IsRunning(); };
    const auto stopped = [drive] { return !drive->IsRunning(); };
    const struct {
        const char* name;
        UINT command;
        const char* box;
        bool key;
    } kBoxes[] = {
        {"new_parameter_document", Cmd::NewOfflineDrive, "CNewParameterDocDlg", false},
        {"open", Cmd::FileOpen, "CFileDialog", true},
        {"compare", Cmd::Compare, "CCompareParametersDlg", false},
        {"monitoring_settings", Cmd::MonitorSettings, "CMonitorSettingsDlg", true},
        {"offline_question", Cmd::OfflineButton, "QMessageBox", false},   // the running drive's question; Cancel after
    };
    for (const auto& box : kBoxes) {
        SCOPED_TRACE(box.name);
        RunInLocal(running);
        EXPECT_TRUE(StoppedFromBox(box.command, box.box, box.key, std::string("stop_in_box_") + box.name, stopped));
        EXPECT_TRUE(drive->IsUnderBusControl()) << "Stop leaves the drive in local control";
        EXPECT_TRUE(m_document->IsOnline());
    }

    // With the drive stopped a box has no Stop.
    bool plain = false;
    m_hands.Next([&](QWidget& box) {
        if (!box.inherits("CCompareParametersDlg")) return false;
        plain = box.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)) == nullptr;
        qobject_cast<QDialog*>(&box)->reject();
        return true;
    });
    Frame().RouteCommand(Cmd::Compare);
    EXPECT_TRUE(plain);
    Frame().RouteCommand(Cmd::LocalMode);
}

// Refresh ends with a message that needs no answer: it stands beside the main
// window, whose toolbar Stop takes a click through the window system.
TEST_F(StopInBoxes, AMessageThatNeedsNoAnswerLeavesTheMainWindowsStopLive) {
    StartProgram(kRegisterAC);
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    RunInLocal([drive] { return drive->IsRunning(); });
    Frame().RouteCommand(Cmd::Refresh);
    guitest::ProcessEvents();
    QMessageBox* note = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QtUserPrompt::kNoteName && widget->isVisible()) note = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(note, nullptr) << "the message is shown";
    EXPECT_EQ(note->text(), AppTexts::LoadQ(kBrowserUpdated));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing blocks the main window";

    QAction* stopAction = nullptr;
    for (QAction* action : Frame().Bars().DriveToolbar()->actions())
        if (CMDIFrameWnd::CommandId(action) == Cmd::Stop) stopAction = action;
    ASSERT_NE(stopAction, nullptr);
    Frame().UpdateCommandUI();
    ASSERT_TRUE(stopAction->isEnabled());
    QWidget* button = Frame().Bars().DriveToolbar()->widgetForAction(stopAction);
    ASSERT_NE(button, nullptr);
    guitest::SaveScreenSnapshot(&Frame(), "stop_beside_note_open");
    QTest::mouseClick(Frame().windowHandle(), Qt::LeftButton, {}, button->mapTo(&Frame(), button->rect().center()));
    EXPECT_TRUE(guitest::PollUntil([drive] { return !drive->IsRunning(); })) << "the toolbar's Stop stopped the drive";
    EXPECT_TRUE(note->isVisible()) << "the message stays until the user closes it";
    guitest::SaveScreenSnapshot(&Frame(), "stop_beside_note_stopped");
    note->close();
    Frame().RouteCommand(Cmd::LocalMode);
}

// A SAP drive backs up in local control, so possibly running: the Backup
// dialog carries the Stop too. The drive's own status word says it stopped.
TEST_F(StopInBoxes, TheBackupDialogOfARunningSapDriveStopsIt) {
    StartProgram(kSAP);
    CTarget* drive = m_document->GetTarget();
    const auto running = [drive](bool wanted) {
        return [drive, wanted] { return drive->UpdateDriveStatus() && drive->IsRunning() == wanted; };
    };
    RunInLocal(running(true));
    EXPECT_TRUE(StoppedFromBox(Cmd::Backup, "CBackupDlg", false, "stop_in_box_backup", running(false)));
    EXPECT_TRUE(drive->IsLocal());
    Frame().RouteCommand(Cmd::LocalMode);
}
