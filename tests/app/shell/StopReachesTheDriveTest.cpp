// Stop reaches the drive the program runs, as the user gives it: each kind of
// drive (register AC and DC, panel-link, SAP) through a line that answers fine,
// garbles every answer for good, answers every request late for good, or after
// the bus declared the drive lost; each way the user presses Stop (the control
// panel's, F12 in the main window, F12 in a message box, the reconnection
// window's) with a lasting fault. The simulated drive stands within 2 s of Stop
// (a bounded poll on the simulator, on a thread of its own, since the Stop runs
// on the user-interface thread), the stop command is on the wire, and the user
// is told what is known: stopped, or "Stop was sent; the drive has not
// confirmed it." An error box open while the drive's answers come garbled
// leaves the bus to the status, the watchdog and the reconnection.
#include <gtest/gtest.h>

#include "StopReachesTheDriveFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

// --- each kind of drive, each line ---

class StopOfEachKind : public StopReachesTheDrive, public ::testing::WithParamInterface<DriveKind> {};

// The drive runs in local control; then its line answers fine, answers every
// request two time-outs late, answers late and the bus declares the drive
// lost, garbles every answer, or garbles and the bus declares the drive lost;
// the control panel's Stop. The drive stands within 2 s (behind late answers,
// once those on the wire are done), the stop command went to it, and the user reads "The drive has
// stopped." in the status bar on a fine line, the box "Stop was sent; the
// drive has not confirmed it." otherwise. (Garbled answers come last: the
// requests whose answers came garbled stay unsettled on the bus for a while.)
TEST_P(StopOfEachKind, TheControlPanelsStopReachesItWhateverTheLine) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam()));
    using Fault = CFaultInjector::Fault;
    const Fault garbled{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever};
    const Fault late{.kind = CFaultInjector::Kind::Slow, .count = CFaultInjector::kForever, .delay = kLate};
    const struct {
        const char* name;
        std::optional<Fault> fault;
        bool declaredLost;
    } lines[] = {
        {"answers fine", std::nullopt, false},
        {"answers late for good", late, false},
        {"late, declared lost by the bus", late, true},
        {"answers garbled for good", garbled, false},
        {"garbled, declared lost by the bus", garbled, true},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        ASSERT_NO_FATAL_FAILURE(RunInLocal());
        if (line.fault) m_simulator.Faults().Add(m_kind.node, *line.fault);
        if (line.declaredLost) CCommunicationFacade::DeclareDriveLost(m_kind.node);
        WatchForTheStop();
        Frame().RouteCommand(Cmd::Stop);
        // A drive answering late works in turn the requests already on the wire,
        // each held kLate: an operation's two attempts hold it a second, and a
        // loaded machine may have two such before the Stop.
        const bool late = line.fault && line.fault->kind == CFaultInjector::Kind::Slow;
        EXPECT_TRUE(StoodInTime(late ? 4s : 2s));
        EXPECT_GE(StopCommandsOnTheWire(), 1u);
        if (!line.fault) {
            // A loaded machine may hold the answer of the Stop's own look at the
            // drive past its time-out: the word then follows the drive's status,
            // which shows it standing.
            EXPECT_TRUE(guitest::PollUntil([&] {
                return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage) && !ShownMessage(kNotConfirmed);
            })) << StatusBarMessage().toStdString();
        } else if (line.fault->kind == CFaultInjector::Kind::BadCrc) {
            EXPECT_TRUE(Told(kNotConfirmed)) << "nothing whole came back";
        } else {
            // A late answer may still come within a later attempt's wait: what it
            // shows is told (stopped, the command taken, or nothing confirmed).
            const QString said = StatusBarMessage();
            EXPECT_TRUE(said == AppTexts::LoadQ(kStoppedMessage) || said == AppTexts::LoadQ(kStopTaken) ||
                        Told(kNotConfirmed))
                << said.toStdString();
        }
        LineHealthy();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StopOfEachKind, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<DriveKind>& info) { return std::string(info.param.name); });

// The register AC drive runs in local control and its answers come late for
// good: the stop command goes at once, and the look at the drive after it,
// which waits for every retry of each request, keeps no window waiting. A
// call queued to the user-interface thread as the stop command reaches the
// wire runs while the Stop still looks; meanwhile the status bar shows the
// line's trouble and the status panel no run state that no answer shows
// (the state not known, as the drive's pane); once the look is done, the user
// is told what the drive's status showed.
TEST_F(StopReachesTheDrive, TheLookAtTheDriveAfterAStopKeepsNoWindowWaiting) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0]));
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Add(m_kind.node,
                             {.kind = CFaultInjector::Kind::Slow, .count = CFaultInjector::kForever, .delay = kLate});
    WatchForTheStop();
    std::atomic<bool> stopDone{false};
    std::atomic<bool> posted{false};
    std::atomic<int> ranWhileStopping{-1};   // 1: ran while the Stop looked at the drive; 0: after
    // What the windows showed while the Stop looked, seen at each turn of the
    // user-interface thread's loop (the look posts itself to the next turn).
    bool lineShownInTrouble = false, driveShownUnknown = false, shot = false;
    CIconStatusBar* bar = Frame().GetStatusBar();
    EventProbe* lookAgain = nullptr;
    EventProbe windows([&] {
        if (stopDone) return;
        lineShownInTrouble |= bar->GetPaneState(CIconStatusBar::kConnectionPane) != DriveStatusTexts::kOK;
        driveShownUnknown |= Frame().GetStatusPanel()->IsStateUnknown() &&
                             bar->GetPaneState(CIconStatusBar::kDrivePane) == DriveStatusTexts::kNotAvailable &&
                             Frame().GetStatusPanel()->Text(kRunText) == AppTexts::LoadQ(kUnknownValueText);
        if (lineShownInTrouble && driveShownUnknown && !shot) {
            shot = true;
            guitest::SaveScreenSnapshot(&Frame(), "windows_while_the_stop_looks_at_late_answers");
        }
        QCoreApplication::postEvent(lookAgain, new QEvent(QEvent::User));
    });
    lookAgain = &windows;
    // An event of the user-interface thread's loop, posted from the simulator's
    // thread: the probe touches nothing the poster wrote.
    EventProbe probe([&] {
        ranWhileStopping = stopDone ? 0 : 1;
        QCoreApplication::postEvent(&windows, new QEvent(QEvent::User));
    });
    // Made here, as what the probe's thread reads of it must be: the simulator's
    // thread only hands it on (an event it never posted is freed at the end).
    std::atomic<QEvent*> probeEvent{new QEvent(QEvent::User)};
    const auto freeUnposted = qScopeGuard([&] { delete probeEvent.exchange(nullptr); });
    {
        // The simulator's thread calls it under the lock.
        std::lock_guard lock(m_framesLock);
        m_onFrame = [&](const std::vector<std::uint8_t>& frame) {
            if (frame[0] != m_kind.node || posted) return;
            const std::optional<DWORD> word = CommandWordIn(frame, m_kind.commandRegister);
            if (!word || !(*word & m_kind.stopBit)) return;
            posted = true;
            if (QEvent* event = probeEvent.exchange(nullptr)) QCoreApplication::postEvent(&probe, event);
        };
    }
    QTimer::singleShot(0, &Frame(), [&] {
        Frame().RouteCommand(Cmd::Stop);
        stopDone = true;
    });
    EXPECT_TRUE(guitest::PollUntil([&] { return ranWhileStopping != -1; }, 30s)) << "the stop command went out";
    EXPECT_EQ(ranWhileStopping, 1) << "the user-interface thread waited for the look at the drive";
    EXPECT_TRUE(guitest::PollUntil([&] { return stopDone.load(); }, 30s));
    EXPECT_TRUE(lineShownInTrouble) << "the connection pane said OK all along";
    EXPECT_TRUE(driveShownUnknown) << "the status panel showed the drive as it was before the answers came late";
    EXPECT_TRUE(StoodInTime(4s));
    {
        std::lock_guard lock(m_framesLock);
        m_onFrame = nullptr;
    }
    const QString said = StatusBarMessage();
    EXPECT_TRUE(said == AppTexts::LoadQ(kStoppedMessage) || said == AppTexts::LoadQ(kStopTaken) || Told(kNotConfirmed))
        << said.toStdString();
    LineHealthy();
}

// --- each way to press Stop ---

// The register AC drive runs in local control and its answers come garbled for
// good. Each way the user presses Stop reaches it: the control panel's Stop,
// F12 in the main window, F12 in the question a running drive's Offline asks,
// and the Stop of the reconnection window once the program counts the drive
// as lost. Each time the drive stands within 2 s and the user is told that the
// drive has not confirmed it.
TEST_F(StopReachesTheDrive, EachWayToPressStopReachesADriveWhoseAnswersAreGarbled) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0]));
    const CFaultInjector::Fault garbled{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever};
    const struct {
        const char* name;
        std::function<void()> press;
    } ways[] = {
        {"the control panel", [&] { Frame().RouteCommand(Cmd::Stop); }},
        {"F12 in the main window",
         [&] {
             QApplication::setActiveWindow(&Frame());
             QWidget* focus = Frame().focusWidget() ? Frame().focusWidget() : &Frame();
             QTest::keyClick(focus, Qt::Key_F12);
         }},
        {"F12 in a message box",
         [&] {
             bool asked = false;
             m_hands.Next([&](QWidget& box) {
                 auto* question = qobject_cast<QMessageBox*>(&box);
                 if (!question || !question->button(QMessageBox::Cancel)) return false;
                 asked = true;
                 EXPECT_NE(question->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)),
                           nullptr);
                 // The key once the hands are free again: the Stop may show a box of its own.
                 QTimer::singleShot(0, [this, question = QPointer<QMessageBox>(question)] {
                     if (!question) return;
                     QApplication::setActiveWindow(question);
                     WatchForTheStop();
                     QTest::keyClick(question, Qt::Key_F12);
                     if (question) question->button(QMessageBox::Cancel)->click();
                 });
                 return true;
             });
             Frame().RouteCommand(Cmd::OfflineButton);
             EXPECT_TRUE(asked);
             // The garbled line may count the drive lost while the box is up (its
             // lost time is short here): then the reconnection has taken the
             // document offline, and searches until the line is healthy again.
             // Cancel itself never does.
             EXPECT_TRUE(m_document->IsOnline() || Frame().Reconnection().IsRunning())
                 << "Cancel keeps the document online";
         }},
        {"the reconnection window",
         [&] {
             ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s));
             guitest::SaveScreenSnapshot(&Frame(), "reconnection_window_with_stop");
             WatchForTheStop();
             ReconnectionStop()->click();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(RunInLocal());
        m_simulator.Faults().Add(m_kind.node, garbled);
        WatchForTheStop();
        way.press();
        EXPECT_TRUE(StoodInTime());
        EXPECT_GE(StopCommandsOnTheWire(), 1u);
        EXPECT_TRUE(Told(kNotConfirmed));
        LineHealthy();
    }
}

// The drive's answers come garbled right after the Start it showed taken:
// every status read after fails, and the picture holds nothing current before
// the main window ever looked at it. The Start's own look showed the drive
// running under the PC's control, so the program runs it: F12 and the boxes'
// Stop are offered.
TEST_F(StopReachesTheDrive, ARunTheStartShowedIsThePCsThoughEveryReadAfterFails) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0]));
    CTarget* drive = m_document->GetTarget();
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsLocal(); }));
    Frame().RouteCommand(Cmd::Start);
    m_simulator.Faults().Add(
        m_kind.node, CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    ASSERT_TRUE(DriveRuns());
    // No event runs meanwhile: the window has not looked at the picture since.
    const auto until = Clock::now() + 10s;
    while (drive->GetDrivePicture()->Now().running.known && Clock::now() < until) std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(drive->GetDrivePicture()->Now().running.known) << "a failed status read leaves nothing current";
    EXPECT_EQ(Frame().DriveRunFromPc(), m_document);
    LineHealthy();
}

// --- a box while the drive's answers are garbled ---

class ABoxLeavesTheBus : public StopReachesTheDrive, public ::testing::WithParamInterface<const char*> {};

// MVR612 runs in local control; its answers come garbled for good (the drive
// still carries out every request) a moment before its watchdog is due. The
// watchdog's write goes on the wire and fails, the status reads go on and
// fail: the panel shows the state as not known at once, greyed and "-", never
// the last values. The bus counts the drive lost; the error box with the
// watchdog's failure opens, and while it stays open the reconnection searches
// for the drive (its frames on the wire), the panel stays greyed and the
// status bar says nothing of a drive that is OK.
TEST_P(ABoxLeavesTheBus, TheWatchdogTheStatusAndTheReconnectionGoOnWhileAnErrorBoxIsOpen) {
    // A longer time-out: the drive counts lost well after the watchdog's write.
    ASSERT_NO_FATAL_FAILURE(StartProgram(kKinds[0], GetParam(), 500));
    const std::string language = QString::fromLatin1(GetParam()).left(6).toStdString();
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    constexpr WORD kWatchdogRegister = 6308;
    constexpr auto kWatchdogInterval = std::chrono::milliseconds(10320);
    const auto watchdogWrites = [&] {
        std::lock_guard lock(m_framesLock);
        return std::count_if(m_frames.begin(), m_frames.end(), [](const std::vector<std::uint8_t>& frame) {
            return frame.size() == 6 && frame[1] == 6 && (frame[2] << 8 | frame[3]) == kWatchdogRegister;
        });
    };
    const auto framesToTheDrive = [&] {
        std::lock_guard lock(m_framesLock);
        return std::count_if(m_frames.begin(), m_frames.end(),
                             [&](const std::vector<std::uint8_t>& frame) { return frame[0] == m_kind.node; });
    };
    {
        std::lock_guard lock(m_framesLock);
        m_frames.clear();
    }
    ASSERT_TRUE(guitest::PollUntil([&] { return watchdogWrites() > 0; }, 20s)) << "the watchdog keeps local control";
    // The answers go garbled a moment before the watchdog's next write is due.
    const Clock::time_point written = Clock::now();
    const Clock::time_point dueSoon = written + kWatchdogInterval - 1500ms;
    guitest::PollUntil([&] { return Clock::now() >= dueSoon; }, kWatchdogInterval);
    m_simulator.Faults().Add(m_kind.node, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    const auto garbled = watchdogWrites();
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().IsStateUnknown(); }))
        << "the failed status reads leave the state not known";
    EXPECT_EQ(Panel().Text(kRun), AppTexts::LoadQ(kUnknownValueText));
    EXPECT_EQ(Panel().Text(kFrequency), AppTexts::LoadQ(kUnknownValueText));
    EXPECT_EQ(Panel().Text(kStateText),
              AppTexts::LoadQ(DriveStatusTexts::StateTextId(DriveStatusTexts::kNotAvailable)));
    bool boxSeen = false;
    m_hands.Others([&](QDialog& box) {
        auto* report = qobject_cast<CWarningsReportedDlg*>(&box);
        if (!report || boxSeen) {
            box.accept();
            return true;
        }
        boxSeen = true;
        m_others.push_back(report->Text());
        EXPECT_GT(watchdogWrites(), garbled) << "the watchdog's write went while the answers were garbled";
        EXPECT_TRUE(report->Text().contains(AppTexts::LoadQ(46).trimmed())) << report->Text().toStdString();
        // While the box is open, for a while: the search goes on on the wire.
        const auto before = framesToTheDrive();
        EXPECT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }))
            << "the reconnection runs while the box is open";
        EXPECT_TRUE(guitest::PollUntil([&] { return framesToTheDrive() > before + 2; }))
            << "frames go on the wire while the box is open";
        EXPECT_TRUE(Panel().IsStateUnknown());
        EXPECT_EQ(Panel().Text(kRun), AppTexts::LoadQ(kUnknownValueText));
        EXPECT_FALSE(Panel().findChild<QLabel*>(QStringLiteral("control%1").arg(kRun))->isEnabled()) << "greyed";
        guitest::SaveScreenSnapshot(&Frame(), "greyed_panel_under_error_box_" + language);
        box.accept();
        return true;
    });
    EXPECT_TRUE(guitest::PollUntil([&] { return boxSeen; }, 30s)) << "the watchdog's failure is reported";
    EXPECT_LT(Clock::now() - written, 60s);
    // Back on the bus, the drive whose control the program let go of is asked
    // about: No, it runs on.
    AnswerEveryQuestionNo();
    guitest::SaveScreenSnapshot(&Frame(), "greyed_panel_" + language);
    LineHealthy();
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, ABoxLeavesTheBus, ::testing::Values("pvneng.dll", "pvnger.dll"));

}   // namespace
