// The drive the program runs in local control can be stopped whatever box is
// open: the real program with its own prompt service (Qt's boxes, not a
// script), a drive of the sample library on the simulated bus. Each dialog the
// user may open while the drive runs carries a Stop button and the key F12; a
// message that needs no answer leaves the main window and its Stop live. The
// simulated drive tells whether it stopped.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "AppTexts.h"
#include "BoxHands.h"
#include "CBackupDlg.h"
#include "CDriveMonitor.h"
#include "CHeldDriveStop.h"
#include "CMDIChildWnd.h"
#include "CMainFrameBars.h"
#include "CMonitorBrowserServices.h"
#include "CMonitorData.h"
#include "CMonitorFrame.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorView.h"
#include "CPleaseWaitDlg.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "LeftRunningQuestions.h"
#include "MonitorTestSupport.h"
#include "MonitorWindow.h"
#include "OnlineFixture.h"
#include "QtText.h"
#include "QtUserPrompt.h"

using namespace online;

namespace {

constexpr UINT kBrowserUpdated = 11007, kStoppedText = 11106;
constexpr std::chrono::milliseconds kStatusRate{100};   // the status panel's update rate

class StopInBoxes : public OnlineFixture {
protected:
    ~StopInBoxes() override {
        // A box the program's closing brings up is dismissed while the hands are there.
        m_hands.DismissAll();
        CloseProgram();
    }

    // The program as the user runs it: its own prompt service.
    void StartProgram(WORD node, const std::string& language = "pvneng.dll") {
        StartBus({node});
        m_settings.Write("cpvn2.ini",
                         SettingsFile({node, node}, static_cast<int>(kStatusRate.count()), m_workingDirectory) +
                             "[Language]\nResource=" + language + "\n");
        m_hands.CancelTheNewParameterDocument();
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
        m_document = NewOnlineDriveUntilFound([this] { m_hands.AnswerAMissedScan(); });
        m_hands.Next({});
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "the drive is not online";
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
                EXPECT_TRUE(PanelShowsStopped()) << "the status panel follows while the box is open";
                EXPECT_TRUE(guitest::PollUntil([&] { return !stop->isVisible(); }))
                    << "the box's Stop goes once the drive is seen standing";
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

    // The status panel shows the drive stopped, and still does a few of its
    // updates later (a sample read before the Stop may arrive after it).
    bool PanelShowsStopped() {
        using Clock = std::chrono::steady_clock;
        std::optional<Clock::time_point> since;
        return guitest::PollUntil([&] {
            if (Panel().Text(kRun) != AppTexts::LoadQ(kStoppedText))
                since.reset();
            else if (!since)
                since = Clock::now();
            return since && Clock::now() - *since >= 3 * kStatusRate;
        });
    }

    BoxHands m_hands;
    CDriveDoc* m_document = nullptr;
};

}   // namespace

TEST_F(StopInBoxes, EachDialogOpenWhileTheDriveRunsInLocalStopsIt) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kRegisterAC));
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
        {"save_file", Cmd::FileSaveAs, "CFileDialog", true},   // Open in Browser is refused in local control
        {"compare", Cmd::Compare, "CCompareParametersDlg", false},
        {"monitoring_settings", Cmd::MonitorSettings, "CMonitorSettingsDlg", true},
        {"offline_question", Cmd::OfflineButton, "QMessageBox", false},   // the running drive's question; Cancel after
    };
    for (const auto& box : kBoxes) {
        SCOPED_TRACE(box.name);
        ASSERT_NO_FATAL_FAILURE(RunInLocal(running));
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

// The refusal of Launch Wizard while the drive runs in local control ("must be
// in Remote mode") is a box of its own beside the main window, with the Stop.
TEST_F(StopInBoxes, TheWizardsRefusalOfADriveRunningInLocalCarriesTheStop) {
    // A definition folder of the sample library with the drive's wizard beside it.
    namespace fs = std::filesystem;
    guitest::TempFolder library;
    for (const fs::directory_entry& entry : fs::directory_iterator(PVN_DRIVES_DIR))
        fs::create_symlink(entry.path(), fs::path(library.Path()) / entry.path().filename());
    fs::create_symlink(fs::path(PVN_BIN_DIR) / "MVR612DefaultWizard.so",
                       fs::path(library.Path()) / "MVR612DefaultWizard.so");
    m_workingDirectory = library.Path();
    ASSERT_NO_FATAL_FAILURE(StartProgram(kRegisterAC));
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    ASSERT_NO_FATAL_FAILURE(RunInLocal([drive] { return drive->IsRunning(); }));
    Frame().RouteCommand(Cmd::LaunchWizard);
    guitest::ProcessEvents();
    QMessageBox* refusal = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) refusal = box;
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text(), AppTexts::LoadQ(14023));
    auto* stop = refusal->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
    ASSERT_NE(stop, nullptr);
    guitest::SaveSnapshot(refusal, "wizard_refusal_with_stop");
    stop->click();
    EXPECT_TRUE(guitest::PollUntil([drive] { return !drive->IsRunning(); }));
    refusal->close();
    Frame().RouteCommand(Cmd::LocalMode);
}

// A wait box never swallows F12: pressed while the box is on show, or held
// back while the user-interface thread was busy and handed over once the box
// has gone, the key stops the drive.
TEST_F(StopInBoxes, AWaitBoxNeverSwallowsF12) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kRegisterAC));
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    for (const bool heldBack : {false, true}) {
        SCOPED_TRACE(heldBack ? "held back" : "on show");
        ASSERT_NO_FATAL_FAILURE(RunInLocal([drive] { return drive->IsRunning(); }));
        {
            CPleaseWaitDlg wait;
            wait.Show(L"Please wait...");
            if (heldBack) {
                QCoreApplication::postEvent(&wait, new QKeyEvent(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier));
                wait.Close();
            } else {
                QTest::keyClick(&wait, Qt::Key_F12);
            }
            guitest::ProcessEvents();
        }
        EXPECT_TRUE(guitest::PollUntil([drive] { return !drive->IsRunning(); }));
    }
    Frame().RouteCommand(Cmd::LocalMode);
}

// A SAP drive backs up in local control, so possibly running: the Backup
// dialog carries the Stop too. The drive's own status word says it stopped.
TEST_F(StopInBoxes, TheBackupDialogOfARunningSapDriveStopsIt) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kSAP));
    CTarget* drive = m_document->GetTarget();
    const auto running = [drive](bool wanted) {
        return [drive, wanted] { return drive->UpdateDriveStatus() && drive->IsRunning() == wanted; };
    };
    ASSERT_NO_FATAL_FAILURE(RunInLocal(running(true)));
    EXPECT_TRUE(StoppedFromBox(Cmd::Backup, "CBackupDlg", false, "stop_in_box_backup", running(false)));
    EXPECT_TRUE(drive->IsLocal());
    Frame().RouteCommand(Cmd::LocalMode);
}

// The questions of leaving local control are boxes of their own with the Stop:
// closing the browser and ending the program name the running drive; the exit
// then asks about the trace the user stopped, and Cancel there leaves the drive
// in local control and running, the program open.
class StopInBoxesLanguages : public StopInBoxes, public ::testing::WithParamInterface<const char*> {};

TEST_P(StopInBoxesLanguages, TheQuestionsOfLeavingLocalControlCarryTheStopAndCancelKeepsAll) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kRegisterAC, GetParam()));
    const std::string language = QString::fromLatin1(GetParam()).left(6).toLower().toStdString();
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    monitortest::ScriptedChooser chooser;
    chooser.registers = {103, 104};
    CMonitorBrowserServices::SetSignalChooser(&chooser);
    Frame().RouteCommand(Cmd::MonitorWindow);
    guitest::ProcessEvents();
    CMonitorView* monitor = MonitorWindow::FindView(*m_document);
    ASSERT_NE(monitor, nullptr);
    auto& monitorFrame = *dynamic_cast<CMonitorFrame*>(monitor->GetParentFrame());
    m_hands.Next([](QWidget& box) {
        auto* dialog = qobject_cast<CMonitorSettingsDlg*>(&box);
        if (!dialog) return false;
        if (!monitortest::EnterTwentyMsSettings(*dialog)) dialog->reject();
        return true;
    });
    monitorFrame.RunToolbarCommand(Cmd::MonitorSettings);
    ASSERT_GT(m_document->GetTarget()->GetDriveMonitorCount(), 0);
    monitorFrame.RunToolbarCommand(Cmd::MonitorStart);
    ASSERT_TRUE(guitest::PollUntil([&] {
        std::uint64_t first = 0, end = 0;
        if (CDriveMonitor* signal = m_document->GetTarget()->GetDriveMonitor(0))
            signal->GetMonitorData()->GetHeldRange(first, end);
        return end - first >= 5;
    }));
    monitorFrame.RunToolbarCommand(Cmd::MonitorStop);
    ASSERT_NO_FATAL_FAILURE(RunInLocal([drive] { return drive->IsRunning(); }));

    // Each box in turn: its text, its Stop, a picture, the answer.
    QStringList asked;
    const auto answer = [&](QMessageBox::StandardButton button, const char* shot) {
        return [&asked, button, shot = std::string(shot) + "_" + language, this](QWidget& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            if (!message) return false;
            asked.push_back(message->text());
            EXPECT_NE(message->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr)
                << message->text().toStdString();
            guitest::SaveScreenSnapshot(&Frame(), shot);
            message->button(button)->click();
            return true;
        };
    };
    CMDIChildWnd* browser = nullptr;
    for (CView* view : m_document->GetViews())
        if (view != monitor) browser = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(browser, nullptr);
    m_hands.Next(answer(QMessageBox::Cancel, "question_close_browser_drive_running"));
    browser->close();
    guitest::ProcessEvents();
    EXPECT_FALSE(m_document->IsClosed());

    m_hands.Next([&](QWidget& box) {
        if (!answer(QMessageBox::No, "question_exit_drive_running")(box)) return false;
        m_hands.Next(answer(QMessageBox::Cancel, "question_exit_stopped_trace"));
        return true;
    });
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(asked,
              (QStringList{AppTexts::LoadQ(kCloseRunning), AppTexts::LoadQ(kExitRunning),
                           AppTexts::LoadQ(kStoppedTrace).replace("REPLACE", ToQString(m_document->GetTitle()))}))
        << asked.join('|').toStdString();
    guitest::ProcessEvents();
    EXPECT_TRUE(drive->IsUnderBusControl()) << "Cancel at the last question leaves the drive in local control";
    EXPECT_TRUE(drive->IsRunning());
    EXPECT_FALSE(Frame().IsClosed());
    CMonitorBrowserServices::SetSignalChooser(nullptr);
    Frame().RouteCommand(Cmd::Stop);
    Frame().RouteCommand(Cmd::LocalMode);
}

// Refresh ends with a message that needs no answer: it stands beside the main
// window, whose toolbar Stop takes a click through the window system. The
// message's own Stop follows the drive: gone while it stands, back while it runs.
TEST_P(StopInBoxesLanguages, AMessageThatNeedsNoAnswerLeavesTheMainWindowsStopLive) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kRegisterAC, GetParam()));
    const std::string language = QString::fromLatin1(GetParam()).left(6).toLower().toStdString();
    CRegisterDriveControl* drive = m_controls->Register(kRegisterAC);
    ASSERT_NO_FATAL_FAILURE(RunInLocal([drive] { return drive->IsRunning(); }));
    Frame().RouteCommand(Cmd::Refresh);
    guitest::ProcessEvents();
    QMessageBox* note = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QtUserPrompt::kNoteName && widget->isVisible())
            note = qobject_cast<QMessageBox*>(widget);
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
    guitest::SaveScreenSnapshot(&Frame(), "stop_beside_note_open_" + language);
    QTest::mouseClick(Frame().windowHandle(), Qt::LeftButton, {}, button->mapTo(&Frame(), button->rect().center()));
    EXPECT_TRUE(guitest::PollUntil([drive] { return !drive->IsRunning(); })) << "the toolbar's Stop stopped the drive";
    EXPECT_TRUE(PanelShowsStopped());
    EXPECT_TRUE(note->isVisible()) << "the message stays until the user closes it";
    QPushButton* noteStop = note->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
    ASSERT_NE(noteStop, nullptr);
    EXPECT_TRUE(guitest::PollUntil([&] { return !noteStop->isVisible(); })) << "the message's Stop follows the drive";
    guitest::SaveScreenSnapshot(&Frame(), "stop_beside_note_stopped_" + language);
    // Started again from the main window while the message is open: its Stop is back.
    Frame().RouteCommand(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([drive] { return drive->IsRunning(); }));
    EXPECT_TRUE(guitest::PollUntil([&] { return noteStop->isVisible(); }));
    noteStop->click();
    EXPECT_TRUE(guitest::PollUntil([drive] { return !drive->IsRunning(); }));
    note->close();
    Frame().RouteCommand(Cmd::LocalMode);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, StopInBoxesLanguages, ::testing::Values("pvneng.dll", "PVNGER.DLL"));
