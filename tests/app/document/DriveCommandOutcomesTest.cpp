// What a command sent to the drive of the simulated bus came to is what the
// drive's status shows after it: a drive under its remote control answers the
// Stop and runs on, and the user is told so and offered the step that stops
// it; a command withdrawn or never put on the wire is never sent nor told as
// sent.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

#include "DriveCommandsOnSimulatorFixture.h"

using namespace online;

namespace {

// What the wire carried to a node while a test looked: the stop commands among
// the requests (a register drive's command word, or a panel-link one).
class WireCount {
public:
    WireCount(CDriveSimulator& simulator, WORD node, std::optional<WORD> commandRegister)
        : m_simulator(simulator), m_node(node), m_register(commandRegister) {
        m_simulator.SetRequestObserver([this](const std::vector<std::uint8_t>& frame) {
            std::lock_guard lock(m_lock);
            m_frames.push_back(frame);
        });
    }
    ~WireCount() { m_simulator.SetRequestObserver({}); }
    WireCount(const WireCount&) = delete;
    WireCount& operator=(const WireCount&) = delete;

    void Clear() {
        std::lock_guard lock(m_lock);
        m_frames.clear();
    }
    std::size_t Stops() { return Carrying(0x0010); }
    // The command words that carry any of the bits.
    std::size_t Carrying(DWORD bits) {
        std::lock_guard lock(m_lock);
        std::size_t count = 0;
        for (const auto& frame : m_frames)
            if (frame[0] == m_node)
                if (const std::optional<DWORD> word = CommandWordIn(frame, m_register); word && (*word & bits)) ++count;
        return count;
    }

private:
    CDriveSimulator& m_simulator;
    const WORD m_node;
    const std::optional<WORD> m_register;
    std::mutex m_lock;
    std::vector<std::vector<std::uint8_t>> m_frames;
};

} // namespace

// Stop's outcome on a register AC drive and a panel-link drive running from the
// PC, by what the drive does and what its line does: under the PC's control;
// gone out of the PC's control (its own bus watchdog lapsed) and running on
// under its remote control; the same with a drive that refuses the PC's
// control; gone from the bus; its answers garbled for good (it still carries
// out every request). The status bar says what the drive's status showed
// after the Stop; the drive that ignored the Stop is offered the one step that
// stops it (Yes here), and no other is; the stop command is on the wire once
// before anything is asked, and at most once per attempt where no answer
// comes. A Stop not confirmed is said in a box that follows the drive: once
// the drive is seen standing it says so, or a later Stop's report replaces it.
TEST_F(DriveCommandsOnSimulator, StopSaysWhatTheDrivesStatusShowsAfterItAndOffersTheStepThatStopsIt) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kPanelLink}));
    // A short time-out: a drive gone or garbling is found lost, and found back, soon.
    ASSERT_TRUE(StartApp({.timeOutMs = 250}));
    struct Kind {
        WORD node;
        const char* name;
        std::optional<WORD> commandRegister;
    } kinds[] = {{kRegisterAC, "register AC", 301}, {kPanelLink, "panel-link", std::nullopt}};
    using Fault = CFaultInjector::Fault;
    enum class Line { kFine, kOutOfControl, kRefusesControl, kGone, kGarbled };
    struct Row {
        const char* name;
        Line line;
        bool stands;         // the simulated drive stands after the Stop (and the offered step)
        UINT statusBar;      // what the status bar says once the Stop is told
        bool offered;        // the step that stops it is offered
        bool notConfirmed;   // the box "Stop was sent; the drive has not confirmed it."
    } rows[] = {
        {"under the PC's control", Line::kFine, true, CFrameCommandHost::kStopped, false, false},
        {"running on under its remote control", Line::kOutOfControl, true, CFrameCommandHost::kStopped, true, false},
        {"under its remote control, refusing the PC's", Line::kRefusesControl, false,
         CFrameCommandHost::kControlNotTaken, true, false},
        {"answers garbled for good", Line::kGarbled, true, CFrameCommandHost::kStopNotConfirmed, false, true},
        {"gone from the bus", Line::kGone, false, CFrameCommandHost::kStopNotConfirmed, false, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ScanNodes(kind.node, kind.node);
        CDriveDoc* document = NewOnlineDriveUntilFound();
        ASSERT_TRUE(document && document->IsOnline());
        const SimulatedState drive = StateOf(kind.node);
        CRegisterDriveControl* registerDrive = m_controls->Register(kind.node);
        CPanelLinkDriveModel* panelLink = m_services.PanelLink(kind.node);
        WireCount wire(m_simulator, kind.node, kind.commandRegister);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); },
                                           std::chrono::seconds(60)));
            if (!document->GetTarget()->IsLocal()) Command(Cmd::LocalMode);
            ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
            Command(Cmd::Start);
            ASSERT_TRUE(guitest::PollUntil(drive.running));
            switch (row.line) {
            case Line::kFine: break;
            case Line::kOutOfControl:
            case Line::kRefusesControl:
                // The drive's own watchdog lapses: it runs on under its remote
                // control. (A panel-link drive refuses the PC's control meanwhile:
                // the program's watchdog would take it again at its next tick.)
                if (panelLink) panelLink->SetControlRefused(true);
                if (registerDrive) registerDrive->SetControlRefused(row.line == Line::kRefusesControl);
                // The user learns the PC lost control, and leaves the drive running.
                m_prompt->AnswerFor(AppTexts::Load(CDriveCommands::kLostControlRunning), pvn::IDNO);
                if (registerDrive) registerDrive->SetWatchdogTimeout(std::chrono::milliseconds(1));
                if (panelLink) panelLink->SetWatchdogTimeout(1);
                ASSERT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
                if (registerDrive) registerDrive->SetWatchdogTimeout(std::chrono::milliseconds(30000));
                if (panelLink) panelLink->SetWatchdogTimeout(5000);
                ASSERT_TRUE(drive.running());
                break;
            case Line::kGarbled:
                m_simulator.Faults().Add(
                    kind.node, Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
                break;
            case Line::kGone: m_simulator.Faults().Gone(kind.node); break;
            }
            m_prompt->Clear();
            wire.Clear();
            std::size_t stopsWhenAsked = 0;
            QString statusBarWhenAsked;
            m_prompt->WhileOpen([&](const ScriptedPrompt::Entry& entry) {
                if (entry.text != AppTexts::Load(CDriveCommands::kTakeControlAndStopQuestion)) return;
                stopsWhenAsked = wire.Stops();
                statusBarWhenAsked = Frame().statusBar()->currentMessage();
                if (panelLink && row.line == Line::kOutOfControl) panelLink->SetControlRefused(false);
            });
            m_prompt->QueueAnswer(pvn::IDYES);   // the step that stops it, where it is offered
            // Counted before events run: a reconnection of a drive that went sends a standing Stop again.
            Frame().RouteCommand(Cmd::Stop);
            const std::size_t stops = wire.Stops();
            m_prompt->WhileOpen({});
            guitest::ProcessEvents();

            EXPECT_EQ(m_prompt->WasShown(AppTexts::Load(CDriveCommands::kTakeControlAndStopQuestion)), row.offered);
            if (row.offered) {
                EXPECT_EQ(stopsWhenAsked, 1u) << "one stop on the wire before the question";
                EXPECT_EQ(statusBarWhenAsked.toStdString(), Q(CFrameCommandHost::kStopRemoteControl).toStdString());
                EXPECT_EQ(stops, 2u) << "and one more with the control taken";
            } else {
                EXPECT_GE(stops, 1u);
                EXPECT_LE(stops, 2u) << "at most one per attempt";
            }
            EXPECT_EQ(Frame().statusBar()->currentMessage().toStdString(), Q(row.statusBar).toStdString());
            EXPECT_EQ(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kStopNotConfirmed)), row.notConfirmed);
            if (row.stands) EXPECT_TRUE(guitest::PollUntil([&] { return !drive.running(); }));
            else EXPECT_TRUE(drive.running()) << "a drive that takes no command from the PC runs on";
            if (row.line == Line::kRefusesControl)
                EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kControlNotTaken)));

            // The line heals; a box of a Stop not confirmed follows the drive: it
            // says it stopped, or a later Stop's report (the standing Stop sent
            // again when the drive returns) closed it.
            const std::size_t box = m_prompt->FollowingCount();
            m_simulator.Faults().Clear(kind.node);
            if (panelLink) {
                panelLink->SetControlRefused(false);
                panelLink->SetWatchdogTimeout(5000);
            }
            if (registerDrive) {
                registerDrive->SetControlRefused(false);
                registerDrive->SetWatchdogTimeout(std::chrono::milliseconds(30000));
            }
            if (row.notConfirmed) {
                ASSERT_GE(box, 1u);
                EXPECT_TRUE(guitest::PollUntil(
                    [&] {
                        const std::optional<IUserPrompt::Question> now = m_prompt->Following(box - 1);
                        return !now || now->text == AppTexts::Load(CFrameCommandHost::kStopped);
                    },
                    std::chrono::seconds(60)));
                EXPECT_TRUE(guitest::PollUntil([&] { return !drive.running(); }, std::chrono::seconds(60)))
                    << "the standing Stop reaches the drive that returns";
                // The status bar says what the box says, also when nobody looks at the box.
                if (m_prompt->Following(box - 1))
                    EXPECT_TRUE(guitest::PollUntil([&] {
                        return Frame().statusBar()->currentMessage() == Q(CFrameCommandHost::kStopped);
                    })) << Frame().statusBar()->currentMessage().toStdString();
            }
            if (!row.stands && drive.running()) {
                ASSERT_TRUE(
                    guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); },
                                       std::chrono::seconds(60)));
                m_prompt->QueueAnswer(pvn::IDYES);
                Command(Cmd::Stop);
                ASSERT_TRUE(guitest::PollUntil([&] { return !drive.running(); }));
            }
        }
        ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); },
                                       std::chrono::seconds(60)));
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
}

// A register drive whose own bus watchdog lapsed while the program held it in
// local control takes no Start: the user is told that it is under its remote
// control and did not take it, and the toolbar shows it in remote control.
TEST_F(DriveCommandsOnSimulator, AStartTheDriveDidNotTakeIsToldAndTheToolbarShowsRemoteControl) {
    CDriveDoc* document = AloneOnlineInLocalControl(kRegisterAC);
    ASSERT_NE(nullptr, document);
    const SimulatedState drive = StateOf(kRegisterAC);
    CRegisterDriveControl* registerDrive = m_controls->Register(kRegisterAC);
    registerDrive->SetWatchdogTimeout(std::chrono::milliseconds(1));
    ASSERT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
    registerDrive->SetWatchdogTimeout(std::chrono::milliseconds(30000));
    ASSERT_TRUE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked) << "the program still shows Local";
    m_prompt->Clear();
    Command(Cmd::Start);
    EXPECT_FALSE(drive.running());
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kStartRemote)));
    EXPECT_EQ(Frame().statusBar()->currentMessage().toStdString(), Q(CFrameCommandHost::kStartRemote).toStdString());
    EXPECT_FALSE(Frame().GetDriveToolbarState()[DriveToolbar::LocalMode].checked);
    EXPECT_TRUE(PanelShows(kControlMode, kRemoteText));
    // Local control can be taken again.
    Command(Cmd::LocalMode);
    EXPECT_TRUE(guitest::PollUntil(drive.underToolControl));
    Command(Cmd::LocalMode);
}

// --- a command is an intent: once withdrawn it is never sent, and its outcome is what the status shows ---

namespace {

// A drive whose own control takes it over from the PC when its bus watchdog lapses.
struct TakenOverKind {
    WORD node;
    const char* name;
    std::optional<WORD> commandRegister;
};
struct DeclinedStopRow {
    TakenOverKind kind;
    bool localAfter;   // the user takes local control again after the No
};
void PrintTo(const DeclinedStopRow& row, std::ostream* out) {
    *out << row.kind.name << (row.localAfter ? ", Local after the No" : "");
}
constexpr TakenOverKind kTakenOverAC{kRegisterAC, "RegisterAC", 301};
constexpr TakenOverKind kTakenOverPanelLink{kPanelLink, "PanelLink", std::nullopt};
const DeclinedStopRow kDeclinedStopRows[] = {
    {kTakenOverAC, false}, {kTakenOverAC, true}, {kTakenOverPanelLink, false}, {kTakenOverPanelLink, true}};

} // namespace

class DeclinedStop : public DriveCommandsOnSimulator, public ::testing::WithParamInterface<DeclinedStopRow> {};

// The drive runs from the PC; its own bus watchdog lapses and it runs on under
// its remote control. The toolbar's Stop: the drive does not take it, and the
// user says No to taking control and stopping it (in one row the user then
// takes local control again, and the drive runs on under the PC's). Then its
// answers come garbled until the bus counts it lost and the reconnection has
// made two attempts; the line heals and the drive is back. The Stop the user
// declined is never sent again: no stop command on the wire, the drive runs.
TEST_P(DeclinedStop, IsNeverSentAgain) {
    const DeclinedStopRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartBus({row.kind.node}));
    ASSERT_TRUE(StartApp({.firstNode = row.kind.node, .lastNode = row.kind.node, .timeOutMs = 250}));
    CDriveDoc* document = OnlineInLocalControl(row.kind.node);
    ASSERT_NE(nullptr, document);
    const SimulatedState drive = StateOf(row.kind.node);
    CRegisterDriveControl* registerDrive = m_controls->Register(row.kind.node);
    CPanelLinkDriveModel* panelLink = m_services.PanelLink(row.kind.node);
    Command(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil(drive.running));

    if (panelLink) {
        panelLink->SetControlRefused(true);
        panelLink->SetWatchdogTimeout(1);
    }
    // The user learns the PC lost control, and leaves the drive running.
    m_prompt->AnswerFor(AppTexts::Load(CDriveCommands::kLostControlRunning), pvn::IDNO);
    if (registerDrive) registerDrive->SetWatchdogTimeout(std::chrono::milliseconds(1));
    ASSERT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
    if (registerDrive) registerDrive->SetWatchdogTimeout(std::chrono::milliseconds(30000));
    if (panelLink) panelLink->SetWatchdogTimeout(5000);
    ASSERT_TRUE(drive.running());

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    Command(Cmd::Stop);
    ASSERT_TRUE(m_prompt->WasShown(AppTexts::Load(CDriveCommands::kTakeControlAndStopQuestion)));
    ASSERT_TRUE(drive.running()) << "the user leaves it running";
    if (row.localAfter) {
        if (panelLink) panelLink->SetControlRefused(false);
        if (!document->GetTarget()->IsLocal()) Command(Cmd::LocalMode);
        ASSERT_TRUE(guitest::PollUntil(drive.underToolControl));
        ASSERT_TRUE(drive.running());
    }

    WireCount wire(m_simulator, row.kind.node, row.kind.commandRegister);
    // The drive back running under its remote control is asked about: No again.
    m_prompt->AnswerFor(AppTexts::Load(CDriveReconnection::kBackUnderRemoteControl), pvn::IDNO);
    m_prompt->AnswerFor(AppTexts::Load(CDriveReconnection::kBackControlLapsing), pvn::IDNO);
    m_simulator.Faults().Add(
        row.kind.node, CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().Attempts() >= 2; }, std::chrono::seconds(60)));
    m_simulator.Faults().Clear(row.kind.node);
    ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); },
                                   std::chrono::seconds(60)));
    guitest::ProcessEvents();
    EXPECT_EQ(wire.Stops(), 0u) << "the declined Stop stays off the wire";
    EXPECT_TRUE(drive.running());
    if (panelLink) panelLink->SetControlRefused(false);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeclinedStop, ::testing::ValuesIn(kDeclinedStopRows),
                         [](const ::testing::TestParamInfo<DeclinedStopRow>& info) {
                             return std::string(info.param.kind.name) + (info.param.localAfter ? "LocalAfter" : "");
                         });

// A standing drive under the PC's control that does not take a change of
// direction (it ignores it while it stands, or the write never reaches it)
// keeps showing its direction in its status: the user is told, and the panel
// shows the direction the drive keeps. A change the drive takes is not told.
TEST_F(DriveCommandsOnSimulator, ADirectionAStandingDriveDoesNotTakeIsTold) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kPanelLink}));
    ASSERT_TRUE(StartApp({.timeOutMs = 250}));
    const struct {
        const char* name;
        WORD node;
        bool writeLost;   // else the drive ignores it
    } rows[] = {
        {"register AC ignoring it", kRegisterAC, false},
        {"register AC, the write lost", kRegisterAC, true},
        {"panel-link ignoring it", kPanelLink, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScanNodes(row.node, row.node);
        CDriveDoc* document = OnlineInLocalControl(row.node);
        ASSERT_NE(nullptr, document);
        const SimulatedState drive = StateOf(row.node);
        CRegisterDriveControl* registerDrive = m_controls->Register(row.node);
        CPanelLinkDriveControl* panelLink = m_controls->PanelLink(row.node);
        ASSERT_FALSE(drive.running());
        ASSERT_FALSE(drive.reverse());
        const auto ignore = [&](bool ignored) {
            if (registerDrive) registerDrive->SetDirectionIgnoredStanding(ignored);
            if (panelLink) panelLink->SetDirectionIgnoredStanding(ignored);
        };
        if (row.writeLost)
            m_simulator.Faults().Add(row.node, CFaultInjector::Fault{.kind = CFaultInjector::Kind::NoAnswer,
                                                                     .count = CFaultInjector::kForever,
                                                                     .function = 6});
        else ignore(true);
        m_prompt->Clear();
        Command(Cmd::Reverse);
        m_simulator.Faults().Clear(row.node);
        ignore(false);
        EXPECT_FALSE(drive.reverse());
        EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kDirectionNotDone)));
        EXPECT_TRUE(PanelShows(kDirection, kForwardText));

        m_prompt->Clear();
        Command(Cmd::Reverse);
        EXPECT_TRUE(guitest::PollUntil(drive.reverse));
        EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kDirectionNotDone)));
        EXPECT_TRUE(PanelShows(kDirection, kReverseText));
        Command(Cmd::Forward);
        Command(Cmd::LocalMode);
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
}

// A command word that acts on each write (the DC drive's toggle of its bus
// control) goes out once. The drive carried it out and its answer was lost:
// that is told as not confirmed, never as "does not answer", and what came of
// it is what the drive's status shows (under the PC's control: the panel
// shows Local).
TEST_F(DriveCommandsOnSimulator, ACommandWordWhoseAnswerIsLostIsNotConfirmedAndJudgedByTheDrivesStatus) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterDC}));
    ASSERT_TRUE(StartApp({.firstNode = kRegisterDC, .lastNode = kRegisterDC, .timeOutMs = 250}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    const SimulatedState drive = StateOf(kRegisterDC);
    CErrorStorage::ClearErrorArray();
    m_prompt->Clear();
    m_simulator.Faults().Add(
        kRegisterDC, CFaultInjector::Fault{.kind = CFaultInjector::Kind::AnswerLost, .count = 1, .function = 6});
    Command(Cmd::LocalMode);
    EXPECT_TRUE(guitest::PollUntil(drive.underToolControl)) << "the drive carried it out";
    EXPECT_TRUE(PanelShows(kControlMode, kLocalText));
    guitest::ProcessEvents();
    const CString noAnswer = CCommunicationFacade::GetErrorMessage(pvn::comm::kNoAnswer, false);
    const CString notConfirmed = CCommunicationFacade::GetErrorMessage(pvn::comm::kNotConfirmed, false);
    std::vector<CString> told;
    for (const ScriptedPrompt::Entry& entry : m_prompt->Entries()) told.push_back(entry.text);
    for (const CString& error : CErrorStorage::GetErrorsCopy()) told.push_back(error);
    for (const CString& text : told) EXPECT_EQ(text.Find(noAnswer), -1) << text.ToUtf8();
    EXPECT_TRUE(
        std::any_of(told.begin(), told.end(), [&](const CString& text) { return text.Find(notConfirmed) >= 0; }));
    Command(Cmd::LocalMode);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive.underToolControl(); }));
}

// A command the bus could not put on the wire never reaches the drive: with its
// answers garbled, the status read before the command fails, and Start of a
// stopped drive (each kind) or Reverse of a running one sends no command word.
// The user is told that the command was not sent, never that it was.
TEST_F(DriveCommandsOnSimulator, ACommandRefusedBeforeTheWireIsNeverToldAsSent) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kRegisterDC, kSAP, kPanelLink}));
    ASSERT_TRUE(StartApp({.timeOutMs = 250}));
    const struct {
        const char* name;
        WORD node;
        std::optional<WORD> commandRegister;
        bool running;   // the drive runs when the command is given
        UINT command;
        DWORD bits;   // what the command word would carry
    } rows[] = {
        {"register AC, Start", kRegisterAC, 301, false, Cmd::Start, 0x0008},
        {"register AC, Reverse of the running drive", kRegisterAC, 301, true, Cmd::Reverse, 0x0800},
        {"register DC, Start", kRegisterDC, 81, false, Cmd::Start, 0x8000},
        {"panel-link, Start", kPanelLink, std::nullopt, false, Cmd::Start, 0x0008},
        {"SAP, Start", kSAP, std::nullopt, false, Cmd::Start, 0x0008},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScanNodes(row.node, row.node);
        CDriveDoc* document = OnlineInLocalControl(row.node);
        ASSERT_NE(nullptr, document);
        const SimulatedState drive = StateOf(row.node);
        if (row.running) {
            Command(Cmd::Start);
            ASSERT_TRUE(guitest::PollUntil(drive.running));
        }
        WireCount wire(m_simulator, row.node, row.commandRegister);
        m_prompt->Clear();
        m_simulator.Faults().Add(
            row.node, CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
        Command(row.command);
        EXPECT_EQ(wire.Carrying(row.bits), 0u) << "no command word on the wire";
        EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kCommandNotSent)));
        EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(CFrameCommandHost::kCommandNotConfirmed)));
        m_simulator.Faults().Clear(row.node);
        ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); },
                                       std::chrono::seconds(60)));
        if (row.running) {
            Command(Cmd::Stop);
            EXPECT_TRUE(guitest::PollUntil([&] { return !drive.running(); }));
        }
        if (document->GetTarget() && document->GetTarget()->IsLocal()) Command(Cmd::LocalMode);
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
}
