// Who runs the drive, as the real program shows and tells it against the AC
// register drive of the sample library on the simulated bus, run from the PC
// or held in local control: the drive leaves the PC's control at its own side
// while it stays online (its control place switched at the drive, its own bus
// watchdog lapsing), or a fault shorter than its own watchdog takes it off the
// bus and the program lets go of its control. Each time the status panel
// shows the control place the drive's status word shows, the commands that
// need local control grey (the Local button stays to take control again), the
// user is told once that the PC lost control, offered to take control and
// stop a running drive (No here: it runs on), and from then on nothing goes to
// the drive as if the PC held it: no command word, reference, watchdog or
// service-register write.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BoxHands.h"
#include "CDriveControlBar.h"
#include "CDrivePicture.h"
#include "CDriveReconnection.h"
#include "CFrameCommandHost.h"
#include "CHeldDriveStop.h"
#include "CMainFrameBars.h"
#include "CRegisterDriveControl.h"
#include "CTarget.h"
#include "OnlineFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
// A short time-out, so that a drive gone is found soon.
constexpr int kTimeOutMs = 250;
constexpr int kStatusRateMs = 100;
constexpr UINT kRemoteText = 11102, kLocalText = 11103, kStoppedText = 11106;
constexpr UINT kLostRunning = 14152, kLostStanding = 14153, kBackLapsingRunning = 14156, kBackLapsingStanding = 14157;
// What only the holder of the drive's control writes: the command word, the
// reference, the watchdog and the service registers of the local-control handshake.
constexpr WORD kHoldersRegisters[] = {301, 310, 6308, 12, 13};
constexpr std::uint8_t kWriteSingle = 6, kWriteMultiple = 16;
constexpr WORD kStatusRegister = 303;
constexpr std::uint8_t kReadHolding = 3;

struct Row {
    const char* name;
    bool running;   // the PC runs the drive, or only holds it in local control
    enum class Way {
        kSwitchedAtTheDrive,
        kOwnWatchdogLapsed,
        kGoneShorterThanItsWatchdog,
        kGarbledShorterThanItsWatchdog
    } way;
    UINT told;   // what the user is told
};
const Row kRows[] = {
    {"SwitchedAtTheDriveRunning", true, Row::Way::kSwitchedAtTheDrive, kLostRunning},
    {"SwitchedAtTheDriveStanding", false, Row::Way::kSwitchedAtTheDrive, kLostStanding},
    {"OwnWatchdogLapsedRunning", true, Row::Way::kOwnWatchdogLapsed, kLostRunning},
    {"GoneShorterThanItsWatchdogRunning", true, Row::Way::kGoneShorterThanItsWatchdog, kBackLapsingRunning},
    {"GoneShorterThanItsWatchdogStanding", false, Row::Way::kGoneShorterThanItsWatchdog, kBackLapsingStanding},
    {"GarbledShorterThanItsWatchdogRunning", true, Row::Way::kGarbledShorterThanItsWatchdog, kBackLapsingRunning},
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class ControlPlaceFixture : public OnlineFixture {
protected:
    ~ControlPlaceFixture() override { m_simulator.SetRequestObserver({}); }

    void RecordFrames() {
        m_simulator.SetRequestObserver([this](const std::vector<std::uint8_t>& frame) {
            std::lock_guard lock(m_framesLock);
            m_frames.push_back(frame);
        });
    }
    void StartOnTheDrive() {
        ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
        RecordFrames();
        ASSERT_TRUE(
            StartApp({.firstNode = kRegisterAC, .lastNode = kRegisterAC, .timeOutMs = kTimeOutMs}, kStatusRateMs));
        m_app->GetSettings()->SetConfirmStart(0);
        m_app->GetSettings()->SetConfirmStop(0);
        m_document = NewOnlineDriveUntilFound();
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "the drive is not online; told:" << Told();
    }
    CRegisterDriveControl& Drive() { return *m_controls->Register(kRegisterAC); }
    // Local control, and Start where the row runs the drive, as the toolbar gives them.
    void TakeControl(bool run) {
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "no drive online to take control of";
        if (!m_document->GetTarget()->IsLocal()) Frame().RouteCommand(Cmd::LocalMode);
        ASSERT_TRUE(
            guitest::PollUntil([&] { return m_document->GetTarget()->IsLocal() && Drive().IsUnderBusControl(); }));
        // A status read since the take showed the drive under the PC's control:
        // a loss is what follows that (one read before, published late, showed
        // the drive as it was).
        const auto taken = CDrivePicture::Clock::now();
        ASSERT_TRUE(guitest::PollUntil([&] {
            const CDrivePicture* picture = m_document->GetTarget()->GetDrivePicture();
            const CDrivePicture::Fact<bool> pc = picture ? picture->Now().pcControl : CDrivePicture::Fact<bool>{};
            return pc.known && pc.value && pc.seen > taken;
        }));
        ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kControlMode) == Q(kLocalText); }));
        if (!run) return;
        Frame().RouteCommand(Cmd::Start);
        ASSERT_TRUE(guitest::PollUntil([&] { return Drive().IsRunning(); }));
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().DriveRunFromPc() != nullptr; }));
    }
    // The drive leaves the PC's control the row's way; when it does on the bus
    // (a drive off the bus: when it is back).
    void Leave(Row::Way way, Clock::time_point& left) {
        left = Clock::now();
        switch (way) {
        case Row::Way::kSwitchedAtTheDrive: Drive().SwitchControlPlace(true); return;
        case Row::Way::kOwnWatchdogLapsed: Drive().LapseWatchdog(); return;
        case Row::Way::kGoneShorterThanItsWatchdog: m_simulator.Faults().Gone(kRegisterAC); break;
        case Row::Way::kGarbledShorterThanItsWatchdog:
            m_simulator.Faults().Add(kRegisterAC,
                                     {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
            break;
        }
        ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
        // Long enough for the program's watchdog write to fail: it lets go of the
        // drive's control, which the drive keeps for its own watchdog's time.
        ASSERT_TRUE(guitest::PollUntil([&] { return !m_document->GetTarget()->IsLocal(); }, 30s));
        ASSERT_TRUE(Drive().IsUnderBusControl());
        left = Clock::now();
        m_simulator.Faults().Clear(kRegisterAC);
        ASSERT_TRUE(
            guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
    }
    std::size_t FrameMark() {
        std::lock_guard lock(m_framesLock);
        return m_frames.size();
    }
    // The registers written since the mark, and how many status reads went out.
    std::vector<WORD> WritesSince(std::size_t mark, int* statusReads = nullptr) {
        std::lock_guard lock(m_framesLock);
        std::vector<WORD> written;
        for (std::size_t i = mark; i < m_frames.size(); ++i) {
            const std::vector<std::uint8_t>& frame = m_frames[i];
            if (frame.size() < 4 || frame[0] != kRegisterAC) continue;
            const WORD reg = static_cast<WORD>(frame[2] << 8 | frame[3]);
            if (frame[1] == kWriteSingle || frame[1] == kWriteMultiple) written.push_back(reg);
            if (frame[1] == kReadHolding && reg == kStatusRegister && statusReads) ++*statusReads;
        }
        return written;
    }
    bool Reachable(UINT id) {
        Frame().UpdateCommandUI();
        for (QToolBar* bar : {Frame().Bars().DriveToolbar(), Frame().Bars().ReferenceToolbar()})
            for (QAction* action : bar->actions())
                if (CMDIFrameWnd::CommandId(action) == id) return action->isEnabled();
        return false;
    }

    CDriveDoc* m_document = nullptr;
    std::mutex m_framesLock;
    std::vector<std::vector<std::uint8_t>> m_frames;
};

class ControlPlaceOnSimulator : public ControlPlaceFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(ControlPlaceOnSimulator, TheDriveLeavingThePCsControlIsShownToldOnceAndNothingIsWrittenAsThePCs) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnTheDrive());
    ASSERT_NO_FATAL_FAILURE(TakeControl(row.running));
    // The user leaves a running drive running.
    m_prompt->AnswerFor(AppTexts::Load(row.told), pvn::IDNO);

    Clock::time_point left;
    ASSERT_NO_FATAL_FAILURE(Leave(row.way, left));
    ASSERT_TRUE(guitest::PollUntil([&] { return TimesTold(row.told) == 1; }, 30s))
        << "the user learns the PC lost control; told: " << Told();
    const auto toldAfter = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - left);
    const std::size_t mark = FrameMark();
    // The drive is not run from the PC any more, and the toolbar says so.
    EXPECT_FALSE(m_document->GetTarget()->IsLocal());
    EXPECT_TRUE(guitest::PollUntil([&] { return !Reachable(Cmd::Start) && !Reachable(Cmd::SetReference); }))
        << "the commands that need local control grey";
    EXPECT_TRUE(Reachable(Cmd::LocalMode)) << "control can be taken again";
    EXPECT_EQ(row.running, Drive().IsRunning()) << "the drive runs on as it ran";
    EXPECT_EQ(row.running, Frame().DriveRunFromPc() != nullptr) << "F12 and the boxes' Stop where the drive runs";

    // The panel shows the control place the status word shows: a drive back from
    // a short fault is under bus control until its own watchdog lapses.
    if (Drive().IsUnderBusControl()) {
        EXPECT_EQ(Panel().Text(kControlMode), Q(kLocalText)) << "the status word shows bus control";
        Drive().LapseWatchdog();
    }
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kControlMode) == Q(kRemoteText); }));

    // Some status periods later: told once, and nothing written as the PC's since.
    int statusReads = 0;
    ASSERT_TRUE(guitest::PollUntil(
        [&] {
            statusReads = 0;
            WritesSince(mark, &statusReads);
            return statusReads >= 5;
        },
        30s));
    for (WORD reg : WritesSince(mark))
        for (WORD holders : kHoldersRegisters) EXPECT_NE(reg, holders) << "a write to register " << reg;
    EXPECT_EQ(1, TimesTold(row.told));
    std::printf("[ %s ] told %lld ms after the drive left the PC's control or came back\n", row.name,
                static_cast<long long>(toldAfter.count()));
}

INSTANTIATE_TEST_SUITE_P(Ways, ControlPlaceOnSimulator, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A reference typed into the toolbar's field and not yet sent as the drive
// leaves the PC's control: the field greys, the user is told that the
// reference was not sent, the field shows again what the drive was given (25,
// sent with the toolbar's Set Reference), and nothing of it reaches the drive.
TEST_F(ControlPlaceFixture, AReferenceTypedAsTheFieldGreysIsToldNotSentAndNoLongerShown) {
    ASSERT_NO_FATAL_FAILURE(StartOnTheDrive());
    m_app->GetSettings()->SetConfirmReferenceChange(0);
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
    QLineEdit* edit = Frame().GetDriveControlBar()->ReferenceEdit();
    ASSERT_TRUE(guitest::PollUntil([&] { return edit->isEnabled(); }));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, "25");
    Frame().RouteCommand(Cmd::SetReference);
    ASSERT_TRUE(guitest::PollUntil([&] { return m_simulator.Drive(kRegisterAC)->Value(310).value_or(0) == 250; }));
    const QString shown = edit->text();
    edit->selectAll();
    QTest::keyClicks(edit, "37");
    ASSERT_EQ(QString("37"), edit->text());
    const std::size_t mark = FrameMark();
    Drive().SwitchControlPlace(true);
    EXPECT_TRUE(guitest::PollUntil([&] { return !edit->isEnabled(); }, 30s)) << "the field greys";
    CString notSent = AppTexts::Load(CDriveControlBar::kNotSentText);
    notSent.Replace(L"REPLACETEXT", L"37");
    EXPECT_TRUE(guitest::PollUntil([&] {
        const std::vector<CString> told = m_prompt->Messages();
        return std::find(told.begin(), told.end(), notSent) != told.end();
    })) << "told:"
        << Told();
    EXPECT_EQ(shown, edit->text()) << "the field shows what the drive was given";
    for (WORD reg : WritesSince(mark)) EXPECT_NE(reg, 310) << "the typed reference was written";
}

// A fault over before the program's watchdog write is due: the program still
// holds the drive's control, and the drive still shows it. Nothing is lost,
// nothing told, and the drive runs on from the PC.
TEST_F(ControlPlaceFixture, AFaultOverBeforeTheWatchdogIsDueLeavesThePCsControlAsItWas) {
    ASSERT_NO_FATAL_FAILURE(StartOnTheDrive());
    ASSERT_NO_FATAL_FAILURE(TakeControl(true));
    // Gone just after a watchdog write, back well before the next one.
    constexpr WORD kWatchdogRegister = 6308;
    const std::size_t taken = FrameMark();
    ASSERT_TRUE(guitest::PollUntil([&] {
        const std::vector<WORD> written = WritesSince(taken);
        return std::find(written.begin(), written.end(), kWatchdogRegister) != written.end();
    }));
    m_simulator.Faults().Gone(kRegisterAC);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    m_simulator.Faults().Clear(kRegisterAC);
    ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
    const std::size_t mark = FrameMark();
    int statusReads = 0;
    ASSERT_TRUE(guitest::PollUntil([&] {
        statusReads = 0;
        WritesSince(mark, &statusReads);
        return statusReads >= 5;
    }));
    for (UINT text : {kLostRunning, kLostStanding, kBackLapsingRunning, kBackLapsingStanding})
        EXPECT_EQ(0, TimesTold(text)) << Told();
    EXPECT_TRUE(m_document->GetTarget()->IsLocal());
    EXPECT_TRUE(Drive().IsUnderBusControl() && Drive().IsRunning());
    // A status tick held up on a busy machine ages the panel's picture, and the
    // panel shows the control place not known until the next read: it shows
    // the PC's control once a read is current.
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kControlMode) == Q(kLocalText); }))
        << "the panel shows " << Panel().Text(kControlMode).toStdString();
    EXPECT_TRUE(Reachable(Cmd::Start) || Reachable(Cmd::Stop)) << "the drive's commands stay live";
}

// The drive's own bus watchdog lapses while it runs from the PC: the user is
// told and leaves it running under its remote control. Some status periods
// later the drive leaves the bus for a while and comes back running as it ran:
// it was under its own control when the connection was lost, and nothing asked
// or told on its way back says that it ran under the PC's or that local
// control was lost; the drive runs on.
TEST_F(ControlPlaceFixture, ADriveUnderItsOwnControlWhenItWentIsNotSaidToHaveRunUnderThePCs) {
    constexpr UINT kBackUnderRemoteControl = CDriveReconnection::kBackUnderRemoteControl,
                   kLocalLost = CDriveReconnection::kLocalLost;
    ASSERT_NO_FATAL_FAILURE(StartOnTheDrive());
    ASSERT_NO_FATAL_FAILURE(TakeControl(true));
    m_prompt->AnswerFor(AppTexts::Load(kLostRunning), pvn::IDNO);
    for (UINT text : {kBackUnderRemoteControl, kBackLapsingRunning})
        m_prompt->AnswerFor(AppTexts::Load(text), pvn::IDNO);
    Drive().LapseWatchdog();
    ASSERT_TRUE(guitest::PollUntil([&] { return TimesTold(kLostRunning) == 1; }, 30s)) << Told();
    // Status periods with the drive shown under its own control.
    const auto left = CDrivePicture::Clock::now();
    ASSERT_TRUE(guitest::PollUntil([&] {
        const CDrivePicture::Fact<bool> pc = m_document->GetTarget()->GetDrivePicture()->Now().pcControl;
        return pc.known && !pc.value && pc.seen > left + std::chrono::milliseconds(3 * kStatusRateMs);
    }));

    m_simulator.Faults().Gone(kRegisterAC);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    m_simulator.Faults().Clear(kRegisterAC);
    ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && m_document->IsOnline(); }, 60s));
    guitest::ProcessEvents();
    for (UINT text : {kBackUnderRemoteControl, kLocalLost, kBackLapsingRunning, kBackLapsingStanding})
        EXPECT_EQ(0, TimesTold(text)) << Told();
    EXPECT_EQ(1, TimesTold(kLostRunning)) << Told();
    EXPECT_TRUE(Drive().IsRunning());
    EXPECT_FALSE(Drive().IsUnderBusControl());
}

// Every answer to the write that gives the drive to the bus is lost: the
// drive took bus control, the toolbar holds none. A run the drive's status
// shows under the PC's control is the PC's all the same: F12 and the toolbar's
// Stop are offered, and F12 stops the drive.
TEST_F(ControlPlaceFixture, ARunUnderThePCsControlTheToolbarDoesNotHoldIsStoppedByF12) {
    ASSERT_NO_FATAL_FAILURE(StartOnTheDrive());
    constexpr WORD kServiceRegister = 12, kBusControlOn = 0x4D31;
    // Shared with the simulator's thread, which may look at a request after the test's end.
    const auto lostAnswers = std::make_shared<std::atomic<int>>(0);
    m_simulator.SetRequestObserver([this, lostAnswers](const std::vector<std::uint8_t>& frame) {
        {
            std::lock_guard lock(m_framesLock);
            m_frames.push_back(frame);
        }
        const bool takesBusControl = frame.size() >= 6 && frame[0] == kRegisterAC && frame[1] == kWriteSingle &&
                                     (frame[2] << 8 | frame[3]) == kServiceRegister &&
                                     (frame[4] << 8 | frame[5]) == kBusControlOn;
        if (!takesBusControl) return;
        ++*lostAnswers;
        m_simulator.Faults().Add(kRegisterAC, {.kind = CFaultInjector::Kind::AnswerLost, .function = kWriteSingle});
    });
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return *lostAnswers > 0 && Drive().IsUnderBusControl(); }));
    ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kControlMode) == Q(kLocalText); }))
        << "the status word shows bus control";
    ASSERT_FALSE(m_document->GetTarget()->IsLocal()) << "the panel holds no local control";
    EXPECT_EQ(Frame().DriveRunFromPc(), nullptr) << "a standing drive is not run from the PC";

    // The program's Start reaches the drive, which runs under bus control.
    m_document->GetTarget()->Start();
    ASSERT_TRUE(guitest::PollUntil([&] { return Drive().IsRunning(); }));
    EXPECT_FALSE(m_document->GetTarget()->IsLocal());
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().DriveRunFromPc() != nullptr; }))
        << "F12 and the boxes' Stop where the drive runs under the PC's control";
    EXPECT_TRUE(Reachable(Cmd::Stop));
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kRun) != Q(kStoppedText); })) << "the panel shows the run";
    guitest::SaveScreenSnapshot(&Frame(), "run_under_pc_control_toolbar_remote");

    QApplication::setActiveWindow(&Frame());
    QWidget* focus = Frame().focusWidget() ? Frame().focusWidget() : &Frame();
    QTest::keyClick(focus, Qt::Key_F12);
    EXPECT_TRUE(guitest::PollUntil([&] { return !Drive().IsRunning(); })) << "F12 stops the drive";
    EXPECT_TRUE(guitest::PollUntil([&] { return Frame().DriveRunFromPc() == nullptr; }))
        << "once seen standing, the drive is no longer run from the PC";
}

// The same in the program's own boxes, in English and German: the question
// about the running drive carries the Stop while the drive runs (No: it runs
// on); and a Start the bus refuses before the wire is told as not sent.
class LostControlBoxes : public ControlPlaceFixture, public ::testing::WithParamInterface<const char*> {
protected:
    ~LostControlBoxes() override {
        m_hands.DismissAll();
        CloseProgram();
    }
    void StartProgram(const std::string& language) {
        m_language = QString::fromStdString(language).left(6).toStdString();
        StartBus({kRegisterAC});
        m_settings.Write("cpvn2.ini", SettingsFile({kRegisterAC, kRegisterAC, kTimeOutMs, 2}, kStatusRateMs) +
                                          "[Language]\nResource=" + language + "\n");
        m_hands.CancelTheNewParameterDocument();
        // A report of the watchdog's failed write, or of garbled reads: OK.
        m_hands.Others([](QDialog& box) {
            box.accept();
            return true;
        });
        RecordFrames();
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
        m_app->GetSettings()->SetConfirmStart(0);
        m_app->GetSettings()->SetConfirmStop(0);
        m_document = NewOnlineDriveUntilFound([this] { m_hands.AnswerAMissedScan(); });
        m_hands.Next({});
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "the drive is not online";
    }
    // The box with that text, once it comes: pictured, then answered with the button.
    bool Answer(UINT text, QMessageBox::StandardButton button, const std::string& picture,
                const std::function<void()>& meanwhile, const std::function<bool()>& panelShown = {}) {
        bool seen = false;
        m_hands.Next([&](QWidget& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            if (!message || message->text() != Q(text)) return false;
            seen = true;
            // The panel as it stands while the box is open.
            if (panelShown) guitest::PollUntil(panelShown);
            auto* stop = message->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
            m_stopInBox = stop && stop->isVisible();
            guitest::SaveScreenSnapshot(&Frame(), picture + "_" + m_language);
            message->button(button)->click();
            return true;
        });
        meanwhile();
        return guitest::PollUntil([&] { return seen; }, 60s);
    }

    BoxHands m_hands;
    std::string m_language;
    bool m_stopInBox = false;
};

TEST_P(LostControlBoxes, FollowTheDriveWithTheStopWhereItRunsAndNameWhatReachedTheWire) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam()));
    m_app->GetSettings()->SetConfirmReferenceChange(0);
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
    // The reference the user gives, and Start.
    QLineEdit* reference = Frame().GetDriveControlBar()->ReferenceEdit();
    reference->clear();
    QTest::keyClicks(reference, "30");
    QTest::keyClick(reference, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(TakeControl(true));
    ASSERT_FALSE(HasFatalFailure());
    // Switched at the drive while it runs.
    ASSERT_TRUE(Answer(kLostRunning, QMessageBox::No, "lost_control_switched_at_the_drive",
                       [&] { Drive().SwitchControlPlace(true); }));
    EXPECT_TRUE(m_stopInBox) << "the Stop where the drive runs";
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kControlMode) == Q(kRemoteText); }));
    guitest::SaveScreenSnapshot(&Frame(), "lost_control_panel_" + m_language);
    EXPECT_TRUE(Drive().IsRunning());

    // Control taken again; a fault shorter than the drive's own watchdog.
    Drive().SwitchControlPlace(false);
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
    ASSERT_TRUE(Answer(kBackLapsingRunning, QMessageBox::No, "short_fault", [&] {
        Clock::time_point back;
        ASSERT_NO_FATAL_FAILURE(Leave(Row::Way::kGoneShorterThanItsWatchdog, back));
    }));
    EXPECT_TRUE(m_stopInBox) << "the Stop where the drive runs";
    EXPECT_EQ(Panel().Text(kControlMode), Q(kLocalText)) << "the status word still shows bus control";
    guitest::SaveScreenSnapshot(&Frame(), "short_fault_panel_" + m_language);
    EXPECT_TRUE(Drive().IsRunning());

    // Control taken again and the drive stopped; Start with every answer garbled.
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
    Frame().RouteCommand(Cmd::Stop);
    ASSERT_TRUE(guitest::PollUntil([&] { return !Drive().IsRunning(); }));
    ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kRun) == Q(kStoppedText); }));
    const std::size_t mark = FrameMark();
    ASSERT_TRUE(Answer(
        CFrameCommandHost::kCommandNotSent, QMessageBox::Ok, "command_not_sent",
        [&] {
            m_simulator.Faults().Add(kRegisterAC,
                                     {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
            Frame().RouteCommand(Cmd::Start);
        },
        [&] { return Panel().IsStateUnknown(); }));
    int statusReads = 0;
    for (WORD reg : WritesSince(mark, &statusReads))
        EXPECT_NE(reg, kHoldersRegisters[0]) << "no command word on the wire";
    EXPECT_GT(statusReads, 0) << "the status reads went on meanwhile";
    EXPECT_FALSE(Drive().IsRunning());
    m_simulator.Faults().Clear(kRegisterAC);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, LostControlBoxes, ::testing::Values("pvneng.dll", "pvnger.dll"));

}   // namespace
