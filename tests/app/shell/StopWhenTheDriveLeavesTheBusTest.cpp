// The drive that leaves the bus while it runs: the reconnection window carries
// the Stop, sends a standing one with each attempt and only that, and a
// document closed meanwhile is let go.
#include <gtest/gtest.h>

#include "StopReachesTheDriveFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

// --- the drive that leaves the bus while it runs ---

class DriveLeavesTheBus : public StopReachesTheDrive, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const { return QString::fromLatin1(GetParam()).left(6).toLower().toStdString(); }
};

// MVR296, Local, Start; the drive leaves the bus. The reconnection window
// carries the Stop. The drive comes back: the user is told that the drive was
// running under PC control and now runs under its remote control, in a box
// that carries the Stop and offers to take control and stop it, which stops
// it. And running again: the drive leaves
// the bus, the window's Stop cannot reach it and says so in a box that carries
// the Stop; every attempt sends the Stop again, and once the drive answers
// again it gets the Stop before the user is asked anything, and is told
// stopped. (The window's Stop reaching a drive that still hears the line, its
// answers garbled, is the last way of
// EachWayToPressStopReachesADriveWhoseAnswersAreGarbled: a register drive; a
// SAP drive whose answers come garbled once the bus counted it lost is a row
// of TheControlPanelsStopReachesItWhateverTheLine.)
TEST_P(DriveLeavesTheBus, StopStaysWithinReachAndReachesTheDriveWhenItReturns) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({"MVR296", kMVR296, std::nullopt, 0x0010}, GetParam()));
    const std::string language = Language();
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Gone(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s))
        << "the reconnection window with its Stop";
    EXPECT_TRUE(ReconnectionStop()->isVisible());
    // Neither an attempt's length nor their number is known: the bar shows a
    // search going on, with no percentage that fills and stands.
    if (CProgressDlg* window = Frame().Reconnection().Window()) {
        auto* bar = window->findChild<QProgressBar*>("ProgressBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minimum(), bar->maximum()) << "a busy bar";
        EXPECT_FALSE(window->findChild<QLabel*>("Percent")->isVisible()) << "and no percentage";
    }
    guitest::SaveScreenSnapshot(&Frame(), "reconnection_window_with_stop_" + language);
    bool named = false;
    m_hands.Next([&](QWidget& box) {
        auto* question = qobject_cast<QMessageBox*>(&box);
        if (!question || question->text() != AppTexts::LoadQ(kBackUnderRemoteControl)) return false;
        named = true;
        EXPECT_TRUE(DriveRuns());
        EXPECT_NE(question->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr)
            << "with Stop at hand";
        EXPECT_NE(question->button(QMessageBox::Yes), nullptr) << "and the step that stops it: take control and stop";
        guitest::SaveScreenSnapshot(&Frame(), "drive_back_under_remote_control_" + language);
        WatchForTheStop();
        question->button(QMessageBox::Yes)->click();
        return true;
    });
    m_simulator.Faults().Clear(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return named; }, 120s)) << "the drive back under remote control is named";
    EXPECT_TRUE(StoodInTime());
    EXPECT_TRUE(guitest::PollUntil([&] { return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage); }));
    LineHealthy();

    // The drive gone: the Stop pressed meanwhile reaches it as soon as it returns.
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Gone(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s));
    ReconnectionStop()->click();
    ASSERT_TRUE(Told(kNotConfirmed));
    if (QMessageBox* box = ShownMessage(kNotConfirmed)) {
        EXPECT_NE(box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr)
            << "the error box carries the Stop";
        guitest::SaveSnapshot(box, "stop_not_confirmed_" + language);
    }
    EXPECT_TRUE(DriveRuns()) << "a drive that is gone hears nothing";
    const int resentBefore = Frame().Reconnection().StopsResent();
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().StopsResent() > resentBefore; }, 30s))
        << "each attempt sends the Stop again";
    WatchForTheStop();
    m_simulator.Faults().Clear(kMVR296);
    EXPECT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); }, 30s)) << "the drive stops as it returns";
    EXPECT_TRUE(guitest::PollUntil([&] { return m_document->IsOnline(); }, 30s));
    EXPECT_TRUE(guitest::PollUntil([&] { return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage); }))
        << "and the user is told";
    EXPECT_EQ(ShownMessage(kBackUnderRemoteControl), nullptr) << "a drive that stopped is no drive running";
    EXPECT_EQ(Frame().DriveRunFromPc(), nullptr) << "the program no longer runs the drive";
    LineHealthy();

    // A re-identification (as a loaded file, a wizard or a structure notice asks
    // for) of the drive running in local control asks first, with the Stop at
    // hand; Cancel keeps everything, and says so.
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    bool asked = false;
    m_hands.Next([&](QWidget& box) {
        auto* question = qobject_cast<QMessageBox*>(&box);
        if (!question || question->text() != AppTexts::LoadQ(kReidentifyRunningDriveQuestion)) return false;
        asked = true;
        EXPECT_NE(question->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)), nullptr);
        guitest::SaveScreenSnapshot(&Frame(), "reidentify_question_" + language);
        question->button(QMessageBox::Cancel)->click();
        return true;
    });
    CMainFrame::PostFrameMessage(CMainFrame::WM_APP_REIDENTIFY);
    EXPECT_TRUE(guitest::PollUntil([&] { return asked; }));
    guitest::ProcessEvents();
    EXPECT_FALSE(m_document->IsClosed());
    // Online, once a reconnection a busy machine may bring (a status read past
    // the short time-out) is over.
    EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
    EXPECT_TRUE(DriveRuns()) << "Cancel keeps the drive running in local control";
    EXPECT_TRUE(Told(ShellText::kNotReidentified)) << "and the user learns that the drive was not re-identified";
    Frame().RouteCommand(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); }));
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, DriveLeavesTheBus, ::testing::Values("pvneng.dll", "pvnger.dll"));

// MVR612 runs in local control and leaves the bus; the reconnection window's
// Stop cannot reach it, and each attempt sends it again while it stands. Then
// the Stop stands on, the user withdraws it (the No of a question, a later
// command), or it ends (told stopped), and the drive answers again at once, in
// the attempt under way or the next. Only a standing Stop reaches the drive:
// the attempts' workers send neither a withdrawn nor an ended one, and that
// drive runs on.
TEST_F(StopReachesTheDrive, TheReconnectionSendsTheHeldStopOnlyWhileItStands) {
    StartProgram({"RegisterAC", kRegisterAC, 301, 0x0010});
    // The drive back running is asked about: No, it runs on.
    AnswerEveryQuestionNo();
    const struct {
        const char* name;
        std::function<void(CPcRun&)> meanwhile;
        bool sent;
    } rows[] = {
        {"standing", [](CPcRun&) {}, true},
        {"withdrawn", [](CPcRun& run) { run.StopWithdrawn(); }, false},
        {"ended", [](CPcRun& run) { run.Stopped(CControlPanel::StopOutcome::kStopped); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunInLocal();
        m_simulator.Faults().Gone(kRegisterAC);
        ASSERT_TRUE(guitest::PollUntil([&] { return ReconnectionStop() != nullptr; }, 30s));
        ReconnectionStop()->click();
        ASSERT_TRUE(Told(kNotConfirmed));
        const int resent = Frame().Reconnection().StopsResent();
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().StopsResent() > resent; }, 30s))
            << "a standing Stop goes with each attempt";

        row.meanwhile(m_document->PcRun());
        WatchForTheStop();
        const int resentSince = Frame().Reconnection().StopsResent();
        m_simulator.Faults().Clear(kRegisterAC);
        ASSERT_TRUE(
            guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
        guitest::ProcessEvents();
        if (row.sent) {
            EXPECT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); })) << "the standing Stop reaches the drive";
            EXPECT_GE(StopCommandsOnTheWire(), 1u);
        } else {
            EXPECT_EQ(Frame().Reconnection().StopsResent(), resentSince) << "a worker sent the Stop again";
            EXPECT_EQ(StopCommandsOnTheWire(), 0u) << "a stop command on the wire";
            EXPECT_TRUE(DriveRuns());
        }
        LineHealthy();
        // The next row runs the drive from the PC afresh.
        if (DriveRuns()) Frame().RouteCommand(Cmd::Stop);
        ASSERT_TRUE(guitest::PollUntil([&] { return !DriveRuns(); }));
    }
}

}   // namespace

// MVR296 runs in local control and leaves the bus; while its drive is searched
// for, the user closes the document. What the program asks of a drive run from
// the PC before the reconnection's next look (F12's reach, the toolbar's Stop)
// reads nothing of the closed document, and the reconnection ends.
TEST_F(StopReachesTheDrive, ADocumentClosedWhileItsDriveIsSearchedForIsLetGo) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({"MVR296", kMVR296, std::nullopt, 0x0010}));
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    m_simulator.Faults().Gone(kMVR296);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    m_document->OnCloseDocument();
    m_document = nullptr;
    // The closed document is freed from the event loop, often before the reconnection looks.
    guitest::PollUntil([] { return CDeferredRelease::RetiredCount() == 0; });
    EXPECT_EQ(Frame().DriveRunFromPc(), nullptr);
    EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, 30s));
    EXPECT_EQ(Frame().DriveRunFromPc(), nullptr);
}
