// Stop against simulated drives: it reaches each kind of drive, whatever its line
// does, and the panel tells what the drive shows.
#include "ControlOnTheBusFixture.h"

#include <set>

// --- Stop ---

// What the line to the drive does while the user presses Stop.
struct StopLine {
    const char* name;
    std::optional<CFaultInjector::Fault> fault;
    bool declaredLost;
    CControlPanel::StopOutcome outcome;
};
void PrintTo(const StopLine& line, std::ostream* out) { *out << line.name; }

class StopOnTheBus : public ControlOnTheBus, public ::testing::WithParamInterface<StopLine> {};

// A Stop reaches each kind of drive running in local control, whatever its line
// does: answers fine, answers garbled for good (the drive carries out every
// request, only its answers are spoiled), answers late for good (three
// time-outs), or garbled and the drive declared lost by the bus. Within 2 s of
// Stop the simulated drive stands (a bounded poll on it); the stop command is
// on the wire, with every attempt where no answer comes; and the panel tells
// what the drive showed: stopped on a fine line, not confirmed otherwise.
TEST_P(StopOnTheBus, ReachesEveryKindOfDrive) {
    using Outcome = CControlPanel::StopOutcome;
    const StopLine& line = GetParam();
    struct Kind {
        const char* name;
        WORD node;
        std::function<std::unique_ptr<CDriveInfo>()> info;
        const char* file;
        std::optional<WORD> commandRegister;
        DWORD stopBit;
        std::function<bool()> running;
    };
    // The panel-link drive last: after garbled answers of its own the bus takes
    // a while to settle its requests again.
    const Kind kinds[] = {
        {"register AC", kAcNode, [] { return Identification(1, 612); }, "MVR612.ini", 301, 0x0010,
         [this] { return ac->IsRunning(); }},
        {"register DC", kDcNode, [] { return Identification(2, 612); }, "GVR612.ini", 81, 0x0400,
         [this] { return dc->IsRunning(); }},
        {"SAP", kSapNode, [] { return Identification(1, 876); }, "MVR876.ini", std::nullopt, 0x0010,
         [this] { return (sap->StatusWord() & kSapRunning) != 0; }},
        {"panel-link", kPanelLinkNode, [] { return PanelLinkIdentification(); }, "MvrLStd.ini", std::nullopt, 0x0010,
         [this] { return panelLinkControl->IsRunning(); }},
    };
    std::mutex framesLock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard lock(framesLock);
        frames.push_back(frame);
    });
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto drive = Build(kind.node, kind.info(), kind.file);
        CControlPanel& panel = *drive->panel;
        ASSERT_TRUE(panel.SetLocalMode());
        ASSERT_TRUE(drive->status->UploadStatusWord());
        ASSERT_TRUE(panel.IsLocalMode());
        ASSERT_TRUE(panel.Start());
        ASSERT_TRUE(WaitFor(kind.running)) << "the drive runs";
        ASSERT_TRUE(drive->status->UploadStatusWord());   // the status the Stop starts from
        if (line.fault) m_simulator.Faults().Add(kind.node, *line.fault);
        if (line.declaredLost) CCommunicationFacade::DeclareDriveLost(kind.node);
        {
            std::lock_guard lock(framesLock);
            frames.clear();
        }
        auto stopping = std::async(std::launch::async, [&panel] { return panel.Stop(); });
        EXPECT_TRUE(WaitFor([&] { return !kind.running(); }, std::chrono::milliseconds(2000)))
            << "the drive stands within 2 s of Stop";
        EXPECT_EQ(stopping.get(), line.outcome == Outcome::kStopped);
        EXPECT_EQ(panel.GetStopOutcome(), line.outcome);
        std::vector<DWORD> stops;
        {
            std::lock_guard lock(framesLock);
            for (const auto& frame : frames)
                if (frame[0] == kind.node)
                    if (const std::optional<DWORD> word = CommandWordIn(frame, kind.commandRegister);
                        word && (*word & kind.stopBit))
                        stops.push_back(*word);
        }
        // Every attempt goes out where no answer of its own comes (two here); a SAP
        // message whose first answer comes late may be settled by it.
        EXPECT_GE(stops.size(), 1u);
        if (kind.node != kSapNode) EXPECT_EQ(stops.size(), line.fault ? 2u : 1u);
        m_simulator.Faults().Clear(kind.node);
        // Late answers still due come before the next drive's requests.
        ASSERT_TRUE(WaitFor([this] { return m_simulator.Stats().answers >= m_simulator.Stats().requests; }));
    }
    m_simulator.SetRequestObserver({});
    // Nothing of the Stops went to the error store: what they came to is the caller's to tell.
    EXPECT_FALSE(HasErrorStartingWith(Text(25)));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StopOnTheBus,
    ::testing::Values(
        StopLine{"AnswersFine", std::nullopt, false, CControlPanel::StopOutcome::kStopped},
        StopLine{"AnswersGarbledForGood",
                 CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever}, false,
                 CControlPanel::StopOutcome::kNotConfirmed},
        StopLine{"AnswersLateForGood",
                 CFaultInjector::Fault{.kind = CFaultInjector::Kind::Slow,
                                       .count = CFaultInjector::kForever,
                                       .delay = std::chrono::milliseconds(1800)},   // three time-outs of the fixture
                 false, CControlPanel::StopOutcome::kNotConfirmed},
        StopLine{"GarbledAndDeclaredLost",
                 CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever}, true,
                 CControlPanel::StopOutcome::kNotConfirmed}),
    [](const ::testing::TestParamInfo<StopLine>& info) { return std::string(info.param.name); });

// The drive's answers come later than the time-out while the status thread
// reads it: a tick holds the status's bus lock across its reads, each of which
// now waits for its attempts. The Stop's look at the drive does not wait for
// the tick's values: once the stop command is on the wire, the tick reads at
// most the value it was reading, and the look takes the first status read
// begun after the stop command, the tick's or its own. The drive stands.
TEST_F(ControlOnTheBus, AStopsLookDoesNotWaitForTheValuesOfATickHeldByLateAnswers) {
    constexpr WORD kStatusRegister = 303, kCommandRegister = 301;
    constexpr std::uint8_t kReadHolding = 3;
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kAcNode, 4, 750)));
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(WaitFor([this] { return ac->IsRunning(); }));
    StatusRecorder reports;
    StartStatus(*drive, reports);
    ASSERT_TRUE(WaitFor([&] { return !reports.Reports().empty(); }));
    std::mutex framesLock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard lock(framesLock);
        frames.push_back(frame);
    });
    AnswerSlowly(kAcNode, std::chrono::milliseconds(1000));
    panel.Stop();
    std::vector<std::vector<std::uint8_t>> seen;
    {
        std::lock_guard lock(framesLock);
        seen = frames;
    }
    m_simulator.SetRequestObserver({});
    // The tick's value reads on the wire after the stop command, before the Stop's end.
    const auto from = std::find_if(seen.begin(), seen.end(), [&](const std::vector<std::uint8_t>& frame) {
        const std::optional<DWORD> word = CommandWordIn(frame, kCommandRegister);
        return frame[0] == kAcNode && word && (*word & 0x0010);
    });
    ASSERT_NE(from, seen.end()) << "the stop command on the wire";
    std::set<WORD> values;
    for (auto frame = from; frame != seen.end(); ++frame)
        if ((*frame)[0] == kAcNode && (*frame)[1] == kReadHolding)
            if (const WORD reg = static_cast<WORD>((*frame)[2] << 8 | (*frame)[3]); reg != kStatusRegister)
                values.insert(reg);
    EXPECT_LE(values.size(), 1u) << "the Stop waited for the tick's values";
    EXPECT_FALSE(ac->IsRunning());
    drive->status->StopStatusUpdate();
    m_simulator.Faults().Clear(kAcNode);
    ASSERT_TRUE(WaitFor([this] { return m_simulator.Stats().answers >= m_simulator.Stats().requests; }));
}

// A drive that left the PC's control while it ran (its own watchdog lapsed; a
// panel-link drive refuses the PC's control meanwhile) runs on under its
// remote control: it answers the stop command and ignores it. One stop is on
// the wire, the drive still runs, and the panel tells what its status showed:
// under remote control, not taken. The register drive's panel leaves its
// local mode, so that control can be taken again, and taking it and stopping
// stops the drive.
TEST_F(ControlOnTheBus, AStopADriveUnderItsRemoteControlIgnoresIsToldSo) {
    const struct {
        const char* name;
        WORD node;
        std::function<std::unique_ptr<CDriveInfo>()> info;
        const char* file;
        std::optional<WORD> commandRegister;
        std::function<bool()> running;
        std::function<void(bool)> outOfControl;
    } kinds[] = {
        {"register AC", kAcNode, [] { return Identification(1, 612); }, "MVR612.ini", 301,
         [this] { return ac->IsRunning(); },
         [this](bool out) { ac->SetWatchdogTimeout(std::chrono::milliseconds(out ? 1 : 30000)); }},
        {"panel-link", kPanelLinkNode, [] { return PanelLinkIdentification(); }, "MvrLStd.ini", std::nullopt,
         [this] { return panelLinkControl->IsRunning(); },
         [this](bool out) {
             panelLink->SetControlRefused(out);
             panelLink->SetWatchdogTimeout(out ? 1 : 3000);
         }},
    };
    std::mutex framesLock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard lock(framesLock);
        frames.push_back(frame);
    });
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto drive = Build(kind.node, kind.info(), kind.file);
        CControlPanel& panel = *drive->panel;
        ASSERT_TRUE(panel.SetLocalMode());
        ASSERT_TRUE(panel.Start());
        ASSERT_TRUE(WaitFor(kind.running));
        kind.outOfControl(true);
        // A read lets the drive see that its watchdog lapsed.
        ASSERT_TRUE(WaitFor([&] { return drive->status->UploadStatusWord() && !panel.LookAtDrive().pcControl; }));
        {
            std::lock_guard lock(framesLock);
            frames.clear();
        }
        EXPECT_FALSE(panel.Stop());
        EXPECT_EQ(panel.GetStopOutcome(), CControlPanel::StopOutcome::kRemoteControl);
        EXPECT_TRUE(kind.running()) << "the drive runs on";
        std::size_t stops = 0;
        {
            std::lock_guard lock(framesLock);
            for (const auto& frame : frames)
                if (const std::optional<DWORD> word = CommandWordIn(frame, kind.commandRegister);
                    frame[0] == kind.node && word && (*word & 0x0010))
                    ++stops;
        }
        EXPECT_EQ(stops, 1u);
        EXPECT_FALSE(panel.IsLocalMode()) << "the panel does not take the drive for held in local control";

        kind.outOfControl(false);
        EXPECT_TRUE(panel.SetLocalMode());
        panel.Stop();
        EXPECT_EQ(panel.GetStopOutcome(), CControlPanel::StopOutcome::kStopped);
        EXPECT_FALSE(kind.running());
        panel.SetRemoteMode();
    }
    m_simulator.SetRequestObserver({});
}

// The sequence of the field report, counted on the wire: an AC drive running
// in local control whose answers come garbled for good. Stop sends the stop
// command with both attempts, then one status read with both attempts, and no
// other request: a Stop never waits for a status read, and the read that checks
// it changes nothing in the drive.
TEST_F(ControlOnTheBus, AStopThroughAGarblingLineIsTheStopCommandAndOneStatusReadOnTheWire) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(ac->IsRunning());
    std::mutex framesLock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.Faults().Add(kAcNode, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard lock(framesLock);
        frames.push_back(frame);
    });
    EXPECT_FALSE(panel.Stop());
    m_simulator.SetRequestObserver({});
    EXPECT_FALSE(ac->IsRunning());
    EXPECT_EQ(panel.GetStopOutcome(), CControlPanel::StopOutcome::kNotConfirmed);
    const std::vector<std::uint8_t> stop{kAcNode, 6, 0x01, 0x2D, 0x00, 0x10};   // 301 = 0x0010
    const std::vector<std::uint8_t> read{kAcNode, 3, 0x01, 0x2F, 0x00, 0x01};   // 303, one register
    EXPECT_EQ(frames, (std::vector<std::vector<std::uint8_t>>{stop, stop, read, read}));
    m_simulator.Faults().Clear(kAcNode);
}
