// The drive commands, the run state and the drive's picture run over thousands
// of seeded worlds in virtual time: a drive of each kind (register AC and DC,
// panel-link, SAP) on a line that loses requests and answers, refuses now and
// then, goes and comes back; whose control place is switched at the drive and
// whose own bus watchdog lapses; and a user who gives Local, Start, Stop, F12,
// a direction, a typed reference (within its limits or not), a step with a
// reference typed during it, answers the questions (No to taking control and
// stopping among them) and waits behind boxes; in one world in four, a Stop
// the running drive never heard is replaced by a Start just before the drive
// is lost for a while. The program's own classes do
// the work: the drive as the drive builder makes it (CDrive with the control
// panel and status CControlBuild builds from the kind's definition file), its
// panel's watchdog and reference step, the communication library over a line
// in the world's virtual time (CCommunicationFacade::UseLine), CDriveCommands,
// CPcRun, CCommandOutcome, CDrivePicture, CPcRun's look at the picture, the
// rules of the toolbar and of the status panel. The drives are the
// simulator's models of each kind (CBusDrive), which keep what real drives
// keep. The status thread's reads, the main frame's look at the drive and the
// reconnection's steps are played as the program plays them; the program's
// timers tick in virtual time (CVirtualTimers), so a seed takes no wall time
// beyond its work.
//
// After every step the invariants hold:
// 1. nothing reaches the drive that the user did not give or has withdrawn;
// 2. every command's outcome is told as the drive's status shows it;
// 3. the picture, the status panel and the toolbar show the drive's state, or
//    unknown, within two status periods;
// 4. a drive the PC runs is offered F12, the boxes' Stop and the toolbar's
//    Stop within two status periods, and none of them is taken away while
//    the picture does not show the drive standing;
// 5. the reference the user gave stands (a step goes from it and back to it);
// 6. a drive that leaves the PC's control is shown so, and the user told,
//    within two status periods; the control panel gives up local control
//    within a few status reads that report the drive under its own control.
// A seed that breaks one prints its events, so that it can be replayed alone
// (PVN_DRIVE_FIRST_SEED, PVN_DRIVE_SEEDS=1) and written down as a table row.
// PVN_DRIVE_SEEDS sets how many seeds run, PVN_DRIVE_FIRST_SEED the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CBusDrive.h"
#include "CBusSettings.h"
#include "CCommunicationFacade.h"
#include "CControlBuild.h"
#include "CControlPanel.h"
#include "CDrive.h"
#include "CDriveBuildContext.h"
#include "CDriveCommands.h"
#include "CDriveInfo.h"
#include "CDrivePicture.h"
#include "CDriveStatus.h"
#include "CDriveStatusPanel.h"
#include "CIniFile.h"
#include "CPcRun.h"
#include "CVirtualTimers.h"
#include "CommandIds.h"
#include "DriveToolbarState.h"
#include "GuiTestSupport.h"
#include "IDriveCommandHost.h"
#include "IFrameTrace.h"
#include "IStatusUpdateListener.h"
#include "MessageSink.h"
#include "ReferenceNumber.h"

using namespace drivesim;
using namespace std::chrono_literals;

namespace {

constexpr int kDefaultSeeds = 400;
constexpr milliseconds kTick{100};
constexpr milliseconds kStatusPeriod{500};
constexpr milliseconds kTwoPeriods = 2 * kStatusPeriod;
constexpr milliseconds kAttemptPeriod{1000};
constexpr milliseconds kWorldLength{120'000};
// Failed status reads in a row after which the drive counts lost.
constexpr int kLostAfterReads = 4;
constexpr UINT kBackUnderRemoteControl = 1;
// Status reads that report the drive under its own control after which the
// control panel no longer holds local control.
constexpr int kReadsToFollowPlace = 2;
// The scenes' own random stream, apart from the world's, so that a seed
// without a scene keeps its world.
constexpr std::uint32_t kSceneSalt = 0x2545F491u;

int EnvOr(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// Seeds run past the range of an int (fresh ranges reach into the billions).
std::uint64_t SeedOr(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The seed of the world's random streams: the seed itself where it fits in
// 32 bits (so that a seed written down keeps its world), the high half folded
// into it above that.
std::uint32_t StreamSeed(std::uint64_t seed) { return static_cast<std::uint32_t>(seed ^ ((seed >> 32) * 0x9E3779B9u)); }

using Heard = CBusDrive::Command;

CString DriveFile(const char* name) { return CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + name); }

// The bus the program's library runs over: the drive's line, addressed to the
// drive alone, as the user's settings after the drive was found.
class BusOverLine {
public:
    explicit BusOverLine(CSimulatorLine& line) {
        CCommunicationFacade::UseLine(&line);
        CBusSettings settings;
        settings.SetCommPort(1);
        settings.SetBaudRate(CBusDrive::kBaudRate);
        settings.SetStopBits(0);
        settings.SetTimeOut(kAnswerTimeOutMs);
        settings.SetRetries(2);
        settings.SetFirstNode(CBusDrive::kNode);
        settings.SetLastNode(CBusDrive::kNode);
        settings.SetSlaveAddress(CBusDrive::kNode);
        settings.SetUserSettings(1);
        m_applied = CCommunicationFacade::SetBusSettings(settings) == 1;
    }
    ~BusOverLine() {
        CCommunicationFacade::DeInit();
        CCommunicationFacade::UseLine(nullptr);
    }
    BusOverLine(const BusOverLine&) = delete;
    BusOverLine& operator=(const BusOverLine&) = delete;
    bool Applied() const { return m_applied; }

private:
    static constexpr DWORD kAnswerTimeOutMs = 100;
    bool m_applied = false;
};

const char* NameOf(Heard command) {
    switch (command) {
    case Heard::kTakeControl: return "take control";
    case Heard::kRelease: return "release";
    case Heard::kStart: return "start";
    case Heard::kStop: return "stop";
    case Heard::kForward: return "forward";
    case Heard::kReverse: return "reverse";
    case Heard::kReset: return "reset";
    case Heard::kReference: return "reference";
    }
    return "";
}

// What the user does, and who acts on the drive at a moment.
enum class Actor {
    kNobody,   // the status thread, the watchdog, the reconnection, the step's end
    kLocal,
    kStart,
    kStop,
    kF12,
    kForward,
    kReverse,
    kReference,
    kStep,
    kReset,
};

const char* NameOf(Actor actor) {
    switch (actor) {
    case Actor::kNobody: return "nobody";
    case Actor::kLocal: return "Local";
    case Actor::kStart: return "Start";
    case Actor::kStop: return "Stop";
    case Actor::kF12: return "F12";
    case Actor::kForward: return "Forward";
    case Actor::kReverse: return "Reverse";
    case Actor::kReference: return "a typed reference";
    case Actor::kStep: return "Run Step Function";
    case Actor::kReset: return "Reset";
    }
    return "";
}

// One seed's world: the drive's kind, the line, what happens at the drive and
// how the user answers.
struct WorldSettings {
    DriveKind kind = DriveKind::kRegisterAC;
    LineFaults faults;
    std::vector<std::pair<Clock::time_point, bool>> switchesAtDrive;
    double noToTakeControl = 0.5;
    double noToConfirm = 0.1;
    // What a box does to the status reads: none; they stop (the status stops
    // its updates and says so); they are held (the work behind the box holds
    // the line, and the reads do not come, without a word).
    enum class BoxReads { kGoOn, kStopped, kHeld } boxReads = BoxReads::kGoOn;
    // A scene: the user's Stop goes out as the running drive goes for a
    // moment, so that it never hears it; the user starts the drive while that
    // Stop stands, and the drive goes for longer than the lost time at once.
    bool stopThenStart = false;
};

struct Told {
    std::optional<CControlPanel::StopOutcome> stop;
    // What the drive showed when the Stop's outcome was told (a question after it lets time pass).
    bool runningAtStop = false;
    bool pcControlAtStop = false;
    std::optional<std::pair<CCommandOutcome::Command, CCommandOutcome::Result>> command;
    bool offered = false;
};

class World;

// The status panel the status thread reports to; what it shows, the world
// reads from the picture.
class StatusPanelListener : public IStatusUpdateListener {
public:
    void StatusUpdated(bool, bool, bool, bool, bool, CString, WORD, WORD, WORD, WORD, CString, CString, CString,
                       CString) override {}
};

// The windows around the commands, headless: the run state hears of Start and
// Stop as the main frame's host tells it, the user answers the questions.
class HeadlessHost : public IDriveCommandHost {
public:
    explicit HeadlessHost(World& world) : m_world(world) {}

    bool ConfirmAction(UINT) override;
    void UpdateControlPanel(int mode, int) override;
    void ReadStatus(CTarget*) override;
    void ShowControlMode(bool) override {}
    bool HasControlBar() override { return true; }
    bool IsReferenceTextMode() override;
    CString ReferenceText() override;
    WORD ReferenceValue() override;
    bool CheckTypedReference() override;
    void ShowReference(WORD) override {}
    void Tell(const CString&, UINT) override {}
    void EditStepFunction(CTarget*, bool) override {}
    void SetWaitCursor(bool) override {}
    void DriveStarted(const CCommandOutcome::Look& look) override;
    void DriveStopped(CControlPanel::StopOutcome outcome) override;
    bool OfferTakeControlAndStop(CTarget&, UINT) override;
    void CommandNotShown(CCommandOutcome::Command command, CCommandOutcome::Result result) override;
    void DriveHandedBack() override;
    void StopWithdrawn() override;

    Told told;

private:
    World& m_world;
};

// What the drive showed at a status tick.
struct Truth {
    Clock::time_point at;
    bool pcControl, running, reverse, fault;
};

class World {
public:
    World(std::uint64_t seed, WorldSettings settings)
        : m_settings(std::move(settings)),
          m_drive(m_settings.kind, m_settings.faults, StreamSeed(seed)),
          m_bus(m_drive.Line()),
          m_timers([this] { return m_drive.Now(); }),
          m_boxes([this](const CString& text, const CString&, UINT style) {
              Note("a box: " + text.ToUtf8());
              return pvn::MessageSink::DefaultAnswer(style);
          }),
          m_host(*this),
          m_commands(m_host),
          m_random(StreamSeed(seed) * 7919u + 1u),
          m_sceneRandom(StreamSeed(seed) ^ kSceneSalt) {
        BuildDrive();
    }
    ~World() { m_target.reset(); }

    // Runs the world to its end; the first broken invariant, or empty.
    std::string Run();
    // How many events contain the phrase.
    int Count(const std::string& phrase) const {
        int count = 0;
        for (const std::string& event : m_events) count += event.find(phrase) != std::string::npos ? 1 : 0;
        return count;
    }
    const std::vector<std::string>& AllEvents() const { return m_events; }
    // The last events before the failure.
    std::string Events() const {
        std::string all;
        // PVN_DRIVE_EVENTS shows more of a seed replayed alone.
        const std::size_t shown = static_cast<std::size_t>(EnvOr("PVN_DRIVE_EVENTS", 80));
        for (std::size_t i = m_events.size() > shown ? m_events.size() - shown : 0; i < m_events.size(); ++i)
            all += "  " + m_events[i] + "\n";
        return all;
    }

    // What the host hears.
    bool UserConfirms();
    bool UserTakesControlAndStops();
    void ToolbarShows(bool local) {
        m_toolbarLocal = local;
        if (!local) m_controlLostTold = false;
    }
    void StatusPanelLooks() { StatusTick(false); }
    bool TextReference() { return Panel().SetsReferenceAsText(); }
    double Typed() const { return m_typed; }
    WORD TypedRaw() { return static_cast<WORD>(std::lround(m_typed * Panel().GetReferenceResolution())); }
    bool TypedWithinLimits() {
        return Panel().ReferenceLimitsKnown() && m_typed >= Panel().GetReferenceMin() &&
               m_typed <= Panel().GetReferenceMax();
    }
    CPcRun& Run_() { return m_run; }
    bool DriveRuns() const { return m_drive.Running(); }
    bool DriveUnderPcControl() const { return m_drive.PcControl(); }
    void StopEnded() {
        CheckHeard();
        Note("the Stop has ended: the drive shows it standing");
        m_userStopLive = false;
    }
    // The user's Stop is withdrawn or replaced, as the user's own step shows it.
    void Note(const std::string& event) { m_events.push_back(Stamp() + event); }

private:
    bool Roll(double chance) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < chance; }
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    Clock::time_point Now() const { return m_drive.Now(); }
    std::string Stamp() const {
        char text[32];
        std::snprintf(text, sizeof text, "%8.3f s ",
                      std::chrono::duration<double>(Now() - Clock::time_point{}).count());
        return text;
    }
    // The drive as the program builds it, anew after a reconnection.
    void BuildDrive();
    // The drive built anew after a reconnection, its panel taking from the
    // one before what the user gave the drive, as the program's rebuild does.
    void RebuildDrive();
    // The oracle across the rebuild: the user's reference stands, and a step
    // under way ended with the drive before, owing the drive its base.
    void UserReferenceStandsAfterRebuild();
    // A reference the drive held when it was built anew that the user did not
    // give (a step cut short by the loss left it): until the drive hears
    // another, a step never goes from it.
    std::optional<double> m_heldWhenRebuilt;
    void HeardAfterRebuild(double reference);
    bool StepFromHeldIsTheFault() const;
    CControlPanel& Panel() { return *m_target->GetControlPanel(); }
    CDriveStatus& Status() { return *m_target->GetDriveStatus(); }
    // The world's clock moves on a tick: the program's timers due meanwhile tick.
    void Advance();
    void Fail(const std::string& what) {
        if (m_failure.empty()) m_failure = Stamp() + what;
    }

    void Step(bool userMayAct = true);
    void WhileTheQuestionIsOpen();
    // The oracle's step is over: ended, put back, or ended by the user's reference.
    void ForgetStep() {
        m_stepBase.reset();
        m_stepped.reset();
        m_stepHeld.reset();
    }
    // A step's references: its base, the stepped one it writes, what the drive held before it.
    struct StepRefs {
        std::optional<double> base, stepped, held;
    };
    void RestoreStep(const StepRefs& step) {
        m_stepBase = step.base;
        m_stepped = step.stepped;
        m_stepHeld = step.held;
    }
    // Whether a SAP panel keeps the reference, to send with its next message.
    bool SapPanelKeeps(double reference) {
        double kept = 0.0;
        return m_drive.Kind() == DriveKind::kSap && referencenumber::Read(Panel().GetGivenReferenceText(), kept) &&
               std::fabs(kept - reference) < 1e-6;
    }
    void StatusTick(bool scheduled);
    void ShellLooks();
    void Reconnect();
    bool ScanFinds();
    void SendHeldStop();
    void BackOnline();
    void UserActs();
    bool StopThenStartActs();
    bool SceneRoll(double chance) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_sceneRandom) < chance; }
    int ScenePick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_sceneRandom); }
    void Act(Actor actor);
    bool ToolbarOffers(Actor actor);
    void ActOn(Actor actor);
    CDriveCommands::Drive Drive() {
        return {m_target.get(), m_drive.Kind() == DriveKind::kRegisterDC ? 2 : 1, m_online, false};
    }

    // The invariants.
    void CheckHeard();
    void CheckTold(Actor actor, const Told& told, std::size_t heardBefore);
    void CheckPicture();
    // A status read of the status thread answered: the picture takes what it showed.
    void PictureSees(const CDrivePicture::Reading& reading);
    void CheckWindows();
    DriveToolbar::State ToolbarShown(const CDrivePicture::Facts& facts) const;
    void CheckRunFromPc();
    void CheckControlPlace();
    void CheckPanelFollowsPlace(std::optional<bool> reportedPcControl);

    WorldSettings m_settings;
    CBusDrive m_drive;
    BusOverLine m_bus;
    CVirtualTimers m_timers;
    pvn::ScopedMessageHandler m_boxes;
    StatusPanelListener m_statusPanel;
    std::unique_ptr<CDrive> m_target;
    CPcRun m_run;
    CDrivePicture m_picture;
    HeadlessHost m_host;
    CDriveCommands m_commands;
    std::mt19937 m_random;
    std::mt19937 m_sceneRandom;

    bool m_online = true;
    int m_failedReads = 0;
    bool m_toolbarLocal = false;
    bool m_controlLostTold = false;
    bool m_readsPaused = false;
    bool m_heldLocalBeforeLoss = false;
    Clock::time_point m_boxUntil{};
    Clock::time_point m_lastStep{};
    Clock::time_point m_nextStatus{};
    Clock::time_point m_nextAttempt{};
    Clock::time_point m_nextUserStep{};
    double m_typed = 0.0;
    double m_referenceBeforeAct = 0.0;
    unsigned m_wireBeforeAct = 0;
    // References the drive took during the user's act.
    std::size_t m_referencesInAct = 0;
    bool m_stepUnderWay = false;
    int m_commandsRunning = 0;    // the user's commands and the way back's under way
    bool m_backPending = false;   // the drive was found while a command ran
    // A SAP drive built anew after a reconnection, until its first status
    // read answered: its messages carry the direction and the command word of
    // a panel that has read nothing yet (the references are the user's, taken
    // from the panel before).
    bool m_sapRebuilt = false;
    bool SapRebuiltFirst(const CBusDrive::Carried&) const { return m_sapRebuilt; }
    std::size_t m_lostBeforeAct = 0;
    unsigned m_lossesAtTake = 0;      // the losses the status had told when the drive last took control
    bool m_userTookControl = false;   // the drive's control is the one the user took
    // A SAP take or give-back the user gave whose message went out (true: a
    // take): the panel keeps its word and sends it with every message after,
    // until a command replaces it, so the drive may carry it out late (its own
    // message was lost on the way, or the drive was gone).
    std::optional<bool> m_sapKeptControl;
    // So a SAP direction the user gave whose message went out: the panel's
    // Stop words carry it too, until a Start, a take or a give-back replaces it.
    std::optional<Heard> m_sapKeptDirection;

    // The oracle: what the user gave and withdrew.
    Actor m_actor = Actor::kNobody;
    bool m_userStopLive = false;
    bool m_answeringTakeControl = false;
    // The reference the panel gives before the user types one is 0.
    std::optional<double> m_userReference = 0.0;
    std::optional<double> m_stepBase;   // the reference a running step goes from
    std::optional<double> m_stepped;    // the reference it writes
    std::optional<double> m_stepHeld;   // the reference the drive held before it
    std::optional<double> m_owedBase;   // the base of the step that ended last
    std::optional<double> m_typedNotTaken;   // the user's reference before a typed one
    std::optional<double> m_unsentTyped;     // a typed reference that did not reach the drive
    std::optional<double> m_owedNotTaken;    // the step's base owed before a typed reference
    // The step under way before a typed reference: one the panel refused goes on.
    std::optional<StepRefs> m_stepNotTaken;
    std::size_t m_heardChecked = 0;
    std::deque<Truth> m_truths;
    std::optional<Clock::time_point> m_runsFromPcSince;
    std::optional<Clock::time_point> m_leftControlAt;
    // Scheduled reads in a row that reported the drive under its own control
    // while the panel held local control.
    int m_remoteReadsWhileLocal = 0;
    // The user gave the drive back and the panel holds local control still:
    // the give-back went unanswered, and the drive may have taken it.
    bool m_giveBackUnanswered = false;
    // The reconnection's attempt under way: the token and stop its worker holds.
    struct Attempt {
        CPcRun::Intent intent;
        CStopOrder stop;
        Clock::time_point scanned;
    };
    std::optional<Attempt> m_attempt;

    std::vector<std::string> m_events;
    std::string m_failure;
};

bool HeadlessHost::ConfirmAction(UINT) { return m_world.UserConfirms(); }
void HeadlessHost::UpdateControlPanel(int mode, int) { m_world.ToolbarShows(mode == 2); }
void HeadlessHost::ReadStatus(CTarget*) { m_world.StatusPanelLooks(); }
bool HeadlessHost::IsReferenceTextMode() { return m_world.TextReference(); }
CString HeadlessHost::ReferenceText() { return CString::FormatC(L"%g", m_world.Typed()); }
WORD HeadlessHost::ReferenceValue() { return m_world.TypedRaw(); }
bool HeadlessHost::CheckTypedReference() { return m_world.TypedWithinLimits(); }
void HeadlessHost::DriveStarted(const CCommandOutcome::Look& look) {
    m_world.Run_().Started();
    if (look.read) m_world.Run_().Saw(look.pcControl, look.running);
}
void HeadlessHost::DriveStopped(CControlPanel::StopOutcome outcome) {
    m_world.Run_().Stopped(outcome);
    told.stop = outcome;
    told.runningAtStop = m_world.DriveRuns();
    told.pcControlAtStop = m_world.DriveUnderPcControl();
    // A Stop the drive shows done has ended: nothing sends it again.
    if (outcome == CControlPanel::StopOutcome::kStopped && !told.runningAtStop) m_world.StopEnded();
}
bool HeadlessHost::OfferTakeControlAndStop(CTarget&, UINT) {
    told.offered = true;
    return m_world.UserTakesControlAndStops();
}
void HeadlessHost::CommandNotShown(CCommandOutcome::Command command, CCommandOutcome::Result result) {
    told.command = {command, result};
}
void HeadlessHost::DriveHandedBack() { m_world.Run_().HandedBack(); }
void HeadlessHost::StopWithdrawn() { m_world.Run_().StopWithdrawn(); }

// A confirmed Stop is the user's; a confirmed Start replaces it.
bool World::UserConfirms() {
    CheckHeard();
    const bool yes = !Roll(m_settings.noToConfirm);
    if (!yes) Note("the user answers No to the confirmation");
    else if (m_actor == Actor::kStop) m_userStopLive = true;
    else if (m_actor == Actor::kStart) m_userStopLive = false;
    // A reference within the limits, confirmed, ends a step under way; it is
    // the user's once the drive took it (one that did not reach the drive is
    // told not sent, and the reference before it stands).
    else if (m_actor == Actor::kReference && TypedWithinLimits()) {
        m_typedNotTaken = m_userReference;
        m_owedNotTaken = m_owedBase;
        m_stepNotTaken = StepRefs{m_stepBase, m_stepped, m_stepHeld};
        m_userReference = m_typed;
        m_unsentTyped.reset();
        ForgetStep();
        m_owedBase.reset();
    }
    return yes;
}

bool World::UserTakesControlAndStops() {
    WhileTheQuestionIsOpen();
    const bool yes = !Roll(m_settings.noToTakeControl);
    Note(yes ? "the user takes control and stops" : "the user answers No to taking control and stopping");
    // No withdraws the Stop: the drive runs on as the user leaves it.
    if (!yes) m_userStopLive = false;
    else m_answeringTakeControl = m_userStopLive = true;
    return yes;
}

std::string World::Run() {
    Note(std::string("a ") + NameOf(m_settings.kind) + " drive");
    if (!m_bus.Applied() || !m_target->GetControlPanel() || !m_target->GetDriveStatus()) return "no drive built";
    m_nextUserStep = Now() + 1s;
    while (Now() < Clock::time_point{} + kWorldLength && m_failure.empty()) {
        Advance();
        Step();
    }
    return m_failure;
}

void World::BuildDrive() {
    m_target.reset();
    m_target = std::make_unique<CDrive>(m_drive.Identification());
    CIniFile definition;
    definition.SetPath(DriveFile(m_drive.DefinitionFile()));
    definition.ReadFile();
    CDriveBuildContext context;
    context.target = m_target.get();
    context.driveInfo = m_target->GetDriveInfo();
    context.definitionFile = &definition;
    context.definitionDirectory = CString::FromUtf8(PVN_DRIVES_DIR);
    std::unique_ptr<CDriveStatus> status;
    std::unique_ptr<CControlPanel> panel;
    if (!CControlBuild::BuildDriveStatus(context, CControlBuild::kDefaultSlave, status)) return;
    CControlBuild::BuildControlPanel(context, CControlBuild::kDefaultSlave, status.get(), panel);
    status->SetStatusListener(&m_statusPanel);
    m_target->SetDriveStatus(std::move(status));
    m_target->SetControlPanel(std::move(panel));
}

void World::RebuildDrive() {
    const std::unique_ptr<CDrive> before = std::move(m_target);
    BuildDrive();
    CControlPanel* panelBefore = before ? before->GetControlPanel() : nullptr;
    if (panelBefore && m_target->GetControlPanel()) m_target->GetControlPanel()->TakeUserReference(*panelBefore);
}

void World::UserReferenceStandsAfterRebuild() {
    if (m_stepBase) m_owedBase = m_stepBase;
    ForgetStep();
    const double held = m_drive.Reference();
    const auto near = [held](std::optional<double> a) { return a && std::fabs(*a - held) < 1e-6; };
    m_heldWhenRebuilt.reset();
    if (!near(m_userReference) && !near(m_unsentTyped)) m_heldWhenRebuilt = held;
}

void World::HeardAfterRebuild(double reference) {
    if (m_heldWhenRebuilt && std::fabs(*m_heldWhenRebuilt - reference) > 1e-6) m_heldWhenRebuilt.reset();
}

bool World::StepFromHeldIsTheFault() const {
    return m_heldWhenRebuilt && std::fabs(*m_heldWhenRebuilt - m_referenceBeforeAct) < 1e-6;
}

void World::Advance() { m_drive.MoveTo(Now() + kTick); }

void World::Step(bool userMayAct) {
    for (const auto& [at, atDrive] : m_settings.switchesAtDrive)
        if (at > m_lastStep && at <= Now()) {
            Note(atDrive ? "the control place is switched at the drive"
                         : "the control place is given back at the drive");
            m_drive.SwitchAtDrive(atDrive);
        }
    m_lastStep = Now();
    CheckHeard();
    // The program's timers: the panel's watchdog, the reference step's end.
    m_timers.TickDue();
    CheckHeard();
    if (m_stepUnderWay && !Panel().IsStepUnderWay()) {
        Note("the step ends");
        // A step that ended while the PC had lost the drive's control owes
        // the drive its base: the next take of control writes it.
        // (A step the user's reference ended has no base left; one the drive
        // did not take leaves the base owed as it was.)
        if (m_stepBase) m_owedBase = m_stepBase;
        ForgetStep();
    }
    m_stepUnderWay = Panel().IsStepUnderWay();
    if (Now() >= m_nextStatus) StatusTick(true);
    // The drive found again is built anew once no command of the user runs
    // (a command holds its drive across the questions it asks).
    if (m_backPending && m_commandsRunning == 0) {
        m_backPending = false;
        BackOnline();
    }
    if (!m_online && !m_backPending && (m_attempt || Now() >= m_nextAttempt)) Reconnect();
    if (userMayAct && Now() >= m_nextUserStep) UserActs();
    CheckHeard();
}

// A question is open: the world goes on (status reads, the reconnection, the
// step's end) while the user thinks, and nothing of the user's reaches the drive.
void World::WhileTheQuestionIsOpen() {
    CheckHeard();
    const Actor actor = m_actor;
    const bool answering = m_answeringTakeControl;
    m_actor = Actor::kNobody;
    m_answeringTakeControl = false;
    // Now and then the drive goes while the question is open, and the
    // reconnection searches for it meanwhile.
    if (Roll(0.3)) {
        const Clock::time_point from = Now() + milliseconds(Pick(1000));
        m_drive.Goes(from, from + milliseconds(2500 + Pick(6000)));
        Note("the drive goes while the question is open");
    }
    for (const Clock::time_point until = Now() + milliseconds(Pick(12000)); Now() < until;) {
        Advance();
        Step(false);
    }
    m_actor = actor;
    m_answeringTakeControl = answering;
}

// A status read of the status thread, or the status panel's look after a command.
void World::StatusTick(bool scheduled) {
    if (scheduled) m_nextStatus = Now() + kStatusPeriod;
    using BoxReads = WorldSettings::BoxReads;
    const bool paused = m_settings.boxReads != BoxReads::kGoOn && Now() < m_boxUntil;
    if (paused != m_readsPaused) {
        m_readsPaused = paused;
        // The status stops its updates: nothing is known of the drive meanwhile.
        if (paused && m_settings.boxReads == BoxReads::kStopped) m_picture.StatusUnknown();
    }
    if (!m_online || paused) {
        if (scheduled) {
            CheckPicture();
            CheckWindows();
        }
        return;
    }
    // The status thread's tick (or the status panel's read on request): the
    // panel hears the status word, and the picture takes what the status's
    // own picture made of it, at the world's moment.
    const CDrivePicture::Clock::time_point seenBefore = Status().Picture().LastShown().running.seen;
    m_drive.WatchFirstRequest();
    if (scheduled) Status().TimerExpired(nullptr);
    else Status().RefreshStatusWord();
    const bool answered =
        Status().Picture().Now().running.known && Status().Picture().LastShown().running.seen != seenBefore;
    CheckHeard();
    std::optional<bool> reportedPcControl;
    if (answered) {
        m_sapRebuilt = false;
        m_failedReads = 0;
        const CDrivePicture::Facts shown = Status().Picture().LastShown();
        CDrivePicture::Reading reading;
        reading.running = shown.running.value;
        reading.reverse = shown.reverse.value;
        reading.fault = shown.fault.value;
        reading.directionShown = Status().ShowsDirection();
        if (shown.pcControl.known) reading.pcControl = shown.pcControl.value;
        reportedPcControl = reading.pcControl;
        PictureSees(reading);
    } else {
        m_picture.StatusUnknown();
        if (++m_failedReads >= kLostAfterReads && scheduled) {
            Note("the drive counts lost: the reconnection searches for it");
            m_online = false;
            CCommunicationFacade::DeclareDriveLost(CBusDrive::kNode);
            m_heldLocalBeforeLoss = m_toolbarLocal;
            m_nextAttempt = Now() + kAttemptPeriod;
        }
    }
    if (scheduled) {
        ShellLooks();
        CheckPicture();
        CheckWindows();
        CheckRunFromPc();
        CheckControlPlace();
        CheckPanelFollowsPlace(reportedPcControl);
    }
}

// The main frame's look at the drive: whether the PC runs it, and where it
// takes its commands from, read from the picture.
void World::ShellLooks() {
    const CDrivePicture::Facts facts = m_picture.Now();
    const bool remoteShown = facts.pcControl.KnownAt(Now(), kTwoPeriods) && !facts.pcControl.value;
    if (m_toolbarLocal && remoteShown) {
        Note("the drive is shown out of the PC's control, and the user told");
        m_toolbarLocal = false;
        m_controlLostTold = true;
    }
    // The run the picture shows is the PC's where it shows the drive under
    // the PC's control, whatever the toolbar holds (a take of control whose
    // answers were all lost leaves it remote).
    const bool offered = m_run.RunsFromPc();
    m_run.Look(facts, Now(), kTwoPeriods, m_toolbarLocal);
    const bool standingShown = facts.running.KnownAt(Now(), kTwoPeriods) && !facts.running.value;
    if (offered && !m_run.RunsFromPc() && !standingShown)
        Fail("invariant 4: F12 and the boxes' Stop went while the picture did not show the drive standing");
}

// One reconnection attempt: the user's Stop, while it lives, before the scan
// and once the scan found the drive; then the drive is built anew.
// One reconnection attempt, a worker that holds the Stop's token while it
// scans: the Stop before the scan and once the scan found the drive, each
// only while the token lives; then the drive is built anew.
void World::Reconnect() {
    if (!m_attempt) {
        m_attempt.emplace();
        m_attempt->intent = m_run.StopIntent();
        if (m_attempt->intent) m_attempt->stop = Panel().GetStopOrder();
        m_attempt->scanned = Now() + milliseconds(100 + Pick(800));
        SendHeldStop();
        return;
    }
    if (Now() < m_attempt->scanned) return;
    const bool found = ScanFinds();
    if (found) SendHeldStop();
    m_attempt.reset();
    m_nextAttempt = Now() + kAttemptPeriod;
    if (found && m_commandsRunning == 0) BackOnline();
    else if (found) m_backPending = true;
}

// The reconnection's scan of the bus for the drive; a drive not found stays
// declared lost, so that nothing but a Stop waits for it.
bool World::ScanFinds() {
    std::vector<WORD> nodes;
    const bool found = CCommunicationFacade::ScanBus(nodes);
    if (!found) CCommunicationFacade::DeclareDriveLost(CBusDrive::kNode);
    return found;
}

void World::SendHeldStop() {
    if (m_attempt->stop.IsEmpty() || !m_attempt->intent || !m_attempt->intent->load()) return;
    Note("the reconnection sends the Stop");
    m_attempt->stop.Send();
}

void World::BackOnline() {
    CheckHeard();
    Note("the drive is back");
    m_online = true;
    m_failedReads = 0;
    RebuildDrive();
    UserReferenceStandsAfterRebuild();
    m_sapRebuilt = m_drive.Kind() == DriveKind::kSap;
    m_sapKeptControl.reset();
    m_sapKeptDirection.reset();
    m_lossesAtTake = 0;
    m_stepUnderWay = false;
    m_remoteReadsWhileLocal = 0;
    m_giveBackUnanswered = false;
    const CDriveCommands::Drive back = Drive();
    ++m_commandsRunning;
    Told before = m_host.told;
    m_host.told = {};
    const std::size_t heardBefore = m_drive.Heard().size();
    if (m_run.StopStands()) {
        Note("the user's Stop goes once more");
        m_commands.StopNow(back);
        CheckTold(Actor::kStop, m_host.told, heardBefore);
    } else if (m_run.RunsFromPc() || m_heldLocalBeforeLoss) {
        const bool ranIt = m_run.RunsFromPc();
        const CCommandOutcome::Look look = CDriveCommands::LookAt(*m_target);
        const bool underRemoteControl = look.read && !look.pcControl;
        if (ranIt && m_target->IsRunning() && underRemoteControl) {
            Note("the drive is back running under its remote control: take control and stop?");
            m_commands.OfferTakeControlAndStop(back, kBackUnderRemoteControl);
        } else if (m_heldLocalBeforeLoss && underRemoteControl) {
            m_controlLostTold = true;
        }
    }
    m_host.told = before;
    --m_commandsRunning;
    CheckHeard();
    m_answeringTakeControl = false;
    m_toolbarLocal = m_target->IsLocal();
    m_heldLocalBeforeLoss = false;
}

void World::UserActs() {
    m_nextUserStep = Now() + milliseconds(300 + Pick(2500));
    if (Now() < m_boxUntil) {
        // Behind a box only F12 reaches the drive.
        if (m_run.RunsFromPc() && Roll(0.3)) Act(Actor::kF12);
        return;
    }
    if (Roll(0.08)) {
        // A box opens once the status reads have gone on since the last one:
        // boxes back to back would pause them past a SAP drive's own watchdog.
        if (m_readsPaused) return;
        m_boxUntil = Now() + milliseconds(1000 + Pick(6000));
        Note("a wait box opens");
        return;
    }
    if (StopThenStartActs()) return;
    static constexpr Actor kActions[] = {Actor::kLocal,     Actor::kStart,   Actor::kStart,   Actor::kStop,
                                         Actor::kF12,       Actor::kForward, Actor::kReverse, Actor::kReference,
                                         Actor::kReference, Actor::kStep,    Actor::kReset};
    const Actor actor = kActions[Pick(static_cast<int>(std::size(kActions)))];
    if (actor == Actor::kF12 && !m_run.RunsFromPc()) return;
    // While the drive is searched for, the toolbar offers the Stop alone.
    if (!m_online && actor != Actor::kStop && actor != Actor::kF12) return;
    // The user clicks what the toolbar offers.
    if (actor != Actor::kF12 && !ToolbarOffers(actor)) return;
    Act(actor);
}

// The scene of a Stop the running drive never heard, replaced by a Start the
// drive took, then a loss: the reconnection sends no Stop the Start replaced.
bool World::StopThenStartActs() {
    if (!m_settings.stopThenStart || !m_online || !m_drive.Running() || !m_drive.PcControl()) return false;
    if (!m_userStopLive) {
        if (!SceneRoll(0.5) || !ToolbarOffers(Actor::kStop)) return false;
        // Gone for fewer status reads than count the drive lost.
        m_drive.Goes(Now(), Now() + milliseconds(600 + ScenePick(600)));
        Note("the drive goes as the user's Stop goes out");
        Act(Actor::kStop);
        return true;
    }
    if (!ToolbarOffers(Actor::kStart)) return false;
    Act(Actor::kStart);
    if (m_userStopLive) return true;
    // Gone for longer than the lost time, shorter than the drive's own watchdogs.
    m_drive.Goes(Now(), Now() + milliseconds(2600 + ScenePick(1400)));
    Note("the drive goes after the Start");
    return true;
}

bool World::ToolbarOffers(Actor actor) {
    static const std::pair<Actor, UINT> kCommands[] = {
        {Actor::kLocal, Cmd::LocalMode},      {Actor::kStart, Cmd::Start},     {Actor::kStop, Cmd::Stop},
        {Actor::kForward, Cmd::Forward},      {Actor::kReverse, Cmd::Reverse}, {Actor::kReference, Cmd::SetReference},
        {Actor::kStep, Cmd::RunStepFunction}, {Actor::kReset, Cmd::Reset}};
    DriveToolbar::CommandContext context;
    context.documentWithDrive = true;
    context.sap = m_drive.Kind() == DriveKind::kSap;
    context.online = m_online;
    context.runFromPc = m_run.RunsFromPc();
    for (const auto& [which, command] : kCommands)
        if (which == actor)
            return DriveToolbar::CommandEnabled(command, ToolbarShown(m_picture.Now()), context).value_or(false);
    return false;
}

void World::Act(Actor actor) {
    ++m_commandsRunning;
    ActOn(actor);
    --m_commandsRunning;
}

void World::ActOn(Actor actor) {
    CheckHeard();
    const CDriveCommands::Drive drive = Drive();
    m_host.told = {};
    m_actor = actor;
    const std::size_t heardBefore = m_drive.Heard().size();
    m_referenceBeforeAct = m_drive.Reference();
    m_wireBeforeAct = Panel().CommandsOnWire();
    m_lostBeforeAct = m_drive.RequestsLost();
    m_referencesInAct = 0;
    Note(std::string("the user gives ") + NameOf(actor));
    switch (actor) {
    case Actor::kLocal: {
        // Taking control replaces a Stop that stands: the user takes the drive
        // as it is. Giving it back ends the Stop once the drive is given back;
        // a hand-back the drive did not take leaves the Stop standing.
        const bool givingBack = Panel().IsLocalMode();
        m_commands.OnLocalMode(drive);
        if (!givingBack || !Panel().IsLocalMode()) m_userStopLive = false;
        m_giveBackUnanswered = givingBack && Panel().HoldsControl();
        if (m_drive.Kind() == DriveKind::kSap && Panel().CommandsOnWire() != m_wireBeforeAct)
            m_sapKeptControl = !givingBack;
        break;
    }
    case Actor::kStart: m_commands.OnStart(drive); break;
    case Actor::kStop: m_commands.OnStop(drive); break;
    case Actor::kF12:
        m_userStopLive = true;
        m_commands.StopNow(drive);
        break;
    case Actor::kForward:
    case Actor::kReverse:
        if (actor == Actor::kForward) m_commands.OnForward(drive);
        else m_commands.OnReverse(drive);
        if (m_drive.Kind() == DriveKind::kSap && Panel().CommandsOnWire() != m_wireBeforeAct)
            m_sapKeptDirection = actor == Actor::kForward ? Heard::kForward : Heard::kReverse;
        break;
    case Actor::kReset: m_commands.OnReset(drive); break;
    case Actor::kReference: {
        // Within the drive's limits mostly, past them now and then.
        const double minimum = Panel().GetReferenceMin(), maximum = Panel().GetReferenceMax();
        const int resolution = std::max(1, Panel().GetReferenceResolution());
        const double wanted = minimum + (maximum - minimum) * (Pick(1200) - 100) / 1000.0;
        m_typed = static_cast<double>(std::lround(wanted * resolution)) / resolution;
        Note("the user types " + std::to_string(m_typed));
        if (Panel().IsStepUnderWay()) Note("a reference typed during the step");
        m_typedNotTaken.reset();
        m_owedNotTaken.reset();
        m_stepNotTaken.reset();
        const double typedBefore = m_userReference.value_or(std::nan(""));
        const std::size_t heardBefore = m_drive.Heard().size();
        m_commands.OnSetReference(drive);
        CheckHeard();
        const bool taken = std::any_of(m_drive.Heard().begin() + static_cast<long>(heardBefore), m_drive.Heard().end(),
                                       [&](const CBusDrive::Carried& c) {
                                           return c.command == Heard::kReference && std::fabs(c.value - m_typed) < 1e-6;
                                       });
        // A SAP panel keeps the one it could not send, and sends it with its
        // next message: the drive may take either.
        const bool confirmed = m_userReference && *m_userReference == m_typed && typedBefore != m_typed;
        if (!taken && confirmed) {
            Note("the typed reference did not reach the drive");
            m_userReference = m_typedNotTaken;
            m_owedBase = m_owedNotTaken;
            m_unsentTyped = m_typed;
            // A reference the panel refused (the PC had lost the drive's control)
            // leaves the step under way: it still goes back to its base.
            if (Panel().IsStepUnderWay() && m_stepNotTaken) RestoreStep(*m_stepNotTaken);
            // One the drive did not take leaves the base of the step it ended owed.
            else if (m_stepNotTaken && m_stepNotTaken->base) m_owedBase = m_stepNotTaken->base;
        }
        break;
    }
    case Actor::kStep: {
        const double step = 1.0 + Pick(10);
        m_target->SetStepReference(step);
        m_target->SetStepDuration(1000 + Pick(8000));
        const bool earlier = Panel().IsStepUnderWay();
        m_commands.OnRunStepFunction(drive);
        if (earlier) break;
        if (Panel().IsStepUnderWay()) {
            Note("the step runs");
            m_stepUnderWay = true;
            break;
        }
        // A step that did not start leaves the drive the reference it had.
        CheckHeard();
        // A SAP panel whose put-back found no answer keeps the base and sends
        // it with its next message: the drive takes it then.
        const bool baseKept = m_stepped && SapPanelKeeps(*m_stepBase);
        if (baseKept) m_owedBase = m_stepBase;
        // (Where the line lost a request meanwhile, the restore may have been
        // among them: the drive keeps what it heard last.)
        if (m_stepped && !baseKept && m_drive.RequestsLost() == m_lostBeforeAct &&
            std::fabs(m_drive.Reference() - *m_stepBase) > 1e-6 && std::fabs(m_drive.Reference() - *m_stepHeld) > 1e-6)
            Fail("invariant 5: a step that did not start left the reference " + std::to_string(m_drive.Reference()) +
                 " in place of " + std::to_string(*m_stepBase));
        ForgetStep();
        break;
    }
    case Actor::kNobody: break;
    }
    CheckHeard();
    // A Stop, a Start or a direction the panel sent replaces a kept take or
    // give-back with a word that carries the control the drive shows.
    const bool replacesKeptWord = actor == Actor::kStop || actor == Actor::kF12 || actor == Actor::kStart ||
                                  actor == Actor::kForward || actor == Actor::kReverse;
    if (replacesKeptWord && (Panel().CommandsOnWire() != m_wireBeforeAct || m_host.told.stop)) m_sapKeptControl.reset();
    const bool takesDirectionShown = actor == Actor::kStart || actor == Actor::kLocal;
    if (takesDirectionShown && Panel().CommandsOnWire() != m_wireBeforeAct) m_sapKeptDirection.reset();
    m_actor = Actor::kNobody;
    m_answeringTakeControl = false;
    CheckTold(actor, m_host.told, heardBefore);
}

// 1 and 5: every command the drive heard was the user's, given and not
// withdrawn; every reference the user's, or the step's from and back to it.
void World::CheckHeard() {
    const auto& heard = m_drive.Heard();
    for (; m_heardChecked < heard.size(); ++m_heardChecked) {
        const CBusDrive::Carried& c = heard[m_heardChecked];
        Note(std::string("the drive takes ") + NameOf(c.command) +
             (c.command == Heard::kReference ? " " + std::to_string(c.value) : ""));
        const auto refuse = [&](const std::string& why) {
            Fail(std::string("invariant 1: the drive heard ") + NameOf(c.command) + " from " + NameOf(m_actor) + ": " +
                 why);
        };
        switch (c.command) {
        case Heard::kStop:
            if (m_actor == Actor::kStop || m_actor == Actor::kF12) {
                m_userStopLive = true;
                break;
            }
            if (!m_userStopLive) refuse("the user's Stop was withdrawn or replaced");
            break;
        case Heard::kTakeControl: {
            // A SAP take the user gave and did not replace reaches the drive
            // with a later message, where its own message was lost.
            const bool keptTake = m_sapKeptControl == true;
            m_sapKeptControl.reset();
            m_lossesAtTake = Status().LossesReported();
            m_userTookControl = m_actor == Actor::kLocal || m_answeringTakeControl || keptTake;
            if (keptTake) break;
            // A SAP drive's stop word carries the control value: it stops the drive whoever controls it.
            if (m_drive.Kind() == DriveKind::kSap &&
                (m_actor == Actor::kStop || m_actor == Actor::kF12 || m_userStopLive))
                break;
            if (m_actor != Actor::kLocal && !m_answeringTakeControl) refuse("the user did not take control");
            break;
        }
        case Heard::kRelease:
            // A SAP drive built anew after a reconnection no longer holds the
            // drive: its kept command word carries no control value.
            if (SapRebuiltFirst(c)) break;
            // Once its status told the drive lost, a SAP panel's kept word no
            // longer carries the control value: the drive is left to its own.
            if (m_drive.Kind() == DriveKind::kSap && Status().LossesReported() > m_lossesAtTake) break;
            // A SAP drive a Stop took (its word carries the control value) is
            // left to its own control by the next message, which carries the
            // word the panel keeps: the user never took it.
            if (m_drive.Kind() == DriveKind::kSap && !m_userTookControl && m_actor != Actor::kLocal) break;
            // A SAP give-back the user gave and did not replace reaches the
            // drive with a later message, where its own message was lost.
            if (m_sapKeptControl == false) {
                m_sapKeptControl.reset();
                break;
            }
            if (m_actor != Actor::kLocal) refuse("the user did not give control back");
            break;
        case Heard::kStart:
            if (m_actor != Actor::kStart) refuse("the user did not start");
            m_userStopLive = false;
            break;
        case Heard::kForward:
        case Heard::kReverse:
            // So does the first message of a SAP drive built anew, a Stop's
            // too: its word carries the direction of no status read yet.
            if (SapRebuiltFirst(c) && m_actor != Actor::kForward && m_actor != Actor::kReverse) break;
            if (m_sapKeptDirection == c.command) {
                m_sapKeptDirection.reset();
                break;
            }
            if (m_actor != Actor::kForward && m_actor != Actor::kReverse) refuse("the user gave no direction");
            break;
        case Heard::kReset:
            if (m_actor != Actor::kReset) refuse("the user gave no reset");
            break;
        case Heard::kReference: {
            const auto same = [&](std::optional<double> a) { return a && std::fabs(*a - c.value) < 1e-6; };
            // The take of control the user answers writes the base a step owes.
            if (m_answeringTakeControl && same(m_owedBase)) break;
            if (m_actor == Actor::kReference) {
                if (!TypedWithinLimits()) refuse("the typed reference was past the limits");
                else if (!same(m_typed)) refuse("the user typed " + std::to_string(m_typed));
                break;
            }
            // The step's first reference the drive takes is the stepped one; a
            // step whose stepped write went unanswered puts its base back after it.
            const bool steppedWrite = m_actor == Actor::kStep && m_referencesInAct++ == 0 && !same(m_userReference) &&
                                      !same(m_referenceBeforeAct);
            if (m_actor == Actor::kStep && !m_stepped && !steppedWrite &&
                (same(m_userReference) || same(m_referenceBeforeAct)))
                break;
            if (m_actor == Actor::kStep && !m_stepped) {
                // The step goes from the reference the user gave (or, where the
                // user gave none, the one the drive holds) and writes the stepped one.
                const double step = m_target->GetStepReference();
                // A base an earlier step still owes the drive is what the step goes from.
                const bool fromOwed = m_owedBase && std::fabs(c.value - (*m_owedBase + step)) < 0.05;
                const double base = fromOwed ? *m_owedBase : m_userReference.value_or(m_referenceBeforeAct);
                m_stepBase = base;
                m_stepHeld = m_referenceBeforeAct;
                m_stepped = c.value;
                if (std::fabs(c.value - (base + step)) > 0.05 &&
                    !(m_userReference && !StepFromHeldIsTheFault() &&
                      std::fabs(c.value - (m_referenceBeforeAct + step)) < 0.05))
                    Fail("invariant 5: the step wrote " + std::to_string(c.value) + ", not the reference given (" +
                         std::to_string(base) + ") and the step (" + std::to_string(step) + ")");
                break;
            }
            // The step's end, or a step that did not start, writes its base
            // back: the reference the user gave, or the one the drive held.
            if (same(m_stepped) && m_actor == Actor::kStep) break;
            if (same(m_stepBase) || same(m_stepHeld) || (!m_stepBase && same(m_userReference)) || same(m_owedBase))
                break;
            if (same(m_unsentTyped)) {
                m_userReference = m_unsentTyped;
                break;
            }
            Fail("invariant 5: the drive heard the reference " + std::to_string(c.value) + " from " + NameOf(m_actor) +
                 ", where the user gave " + (m_userReference ? std::to_string(*m_userReference) : std::string("none")));
            break;
        }
        }
        if (c.command == Heard::kReference) HeardAfterRebuild(c.value);
    }
}

// 2: what the user is told of a command is what the drive's status shows.
void World::CheckTold(Actor actor, const Told& told, std::size_t heardBefore) {
    using Outcome = CControlPanel::StopOutcome;
    using Result = CCommandOutcome::Result;
    const auto heardDuring = [&](Heard command) {
        for (std::size_t i = heardBefore; i < m_drive.Heard().size(); ++i)
            if (m_drive.Heard()[i].command == command) return true;
        return false;
    };
    const auto fail = [&](const std::string& what) {
        Fail(std::string("invariant 2: ") + NameOf(actor) + ": " + what);
    };
    const bool running = m_drive.Running(), pc = m_drive.PcControl();
    if (told.stop) {
        const bool running = told.runningAtStop, pc = told.pcControlAtStop;
        switch (*told.stop) {
        case Outcome::kStopped:
            if (running) fail("told stopped, the drive runs");
            break;
        case Outcome::kTaken:
            if (!running || !pc) fail("told stopping under the PC's control, the drive does not show it");
            break;
        case Outcome::kRemoteControl:
            if (!running || pc) fail("told running on under its remote control, the drive does not show it");
            break;
        case Outcome::kNotSent:
            if (heardDuring(Heard::kStop)) fail("told not sent, the drive heard the stop");
            break;
        default: break;
        }
    } else if ((actor == Actor::kStop || actor == Actor::kF12) && heardDuring(Heard::kStop)) {
        fail("a Stop the drive heard, and the user told nothing");
    }
    const auto commandTold = [&](CCommandOutcome::Command command) -> std::optional<Result> {
        if (told.command && told.command->first == command) return told.command->second;
        return std::nullopt;
    };
    const auto judge = [&](CCommandOutcome::Command command, Heard wire, bool shown) {
        const std::optional<Result> result = commandTold(command);
        if (!result) {
            if (!shown) fail("told nothing, and the drive's status does not show it done");
            return;
        }
        switch (*result) {
        case Result::kRemote:
            if (pc) fail("told under its remote control, the drive is under the PC's");
            break;
        case Result::kNotDone:
            if (!pc || shown) fail("told not done under the PC's control, the drive does not show that");
            break;
        case Result::kNotSent:
            if (heardDuring(wire)) fail("told not sent, the drive heard it");
            break;
        case Result::kUnknown:
            if (Panel().CommandsOnWire() == m_wireBeforeAct) fail("told sent, and nothing went on the wire");
            break;
        default: break;
        }
    };
    const bool shownDirection = running || Status().ShowsDirection();
    switch (actor) {
    case Actor::kStart:
        if (heardDuring(Heard::kStart) || commandTold(CCommandOutcome::Command::kStart))
            judge(CCommandOutcome::Command::kStart, Heard::kStart, running);
        break;
    case Actor::kForward:
    case Actor::kReverse:
        if (m_drive.Kind() == DriveKind::kRegisterDC) break;
        // A direction that went out is judged, also one a standing drive ignored.
        if (heardDuring(actor == Actor::kForward ? Heard::kForward : Heard::kReverse) || told.command ||
            Panel().CommandsOnWire() != m_wireBeforeAct)
            judge(actor == Actor::kForward ? CCommandOutcome::Command::kForward : CCommandOutcome::Command::kReverse,
                  actor == Actor::kForward ? Heard::kForward : Heard::kReverse,
                  !shownDirection || m_drive.Reverse() == (actor == Actor::kReverse));
        break;
    default: break;
    }
}

// 3: a fact the picture shows as current is what the drive showed at the read
// that set it, no more than two status periods ago.
void World::PictureSees(const CDrivePicture::Reading& reading) {
    m_picture.StatusRead(reading, Now());
    // What the drive was when the read's first request (its status word) came.
    const CBusDrive::Shown truth = m_drive.FirstRequestFound().value_or(
        CBusDrive::Shown{m_drive.PcControl(), m_drive.Running(), m_drive.Reverse(), m_drive.FaultShown()});
    m_truths.push_back({Now(), truth.pcControl, truth.running, truth.reverse, truth.fault});
    if (m_truths.size() > 16) m_truths.pop_front();
}

void World::CheckPicture() {
    const CDrivePicture::Facts facts = m_picture.Now();
    const auto check = [&](const CDrivePicture::Fact<bool>& fact, bool Truth::*field, const char* name) {
        if (!fact.KnownAt(Now(), kTwoPeriods)) return;
        if (Now() - fact.seen > kTwoPeriods) {
            Fail(std::string("invariant 3: the picture shows ") + name + " read more than two status periods ago");
            return;
        }
        // The latest read of that moment: a command's look may follow a tick at the same moment.
        for (auto truth = m_truths.rbegin(); truth != m_truths.rend(); ++truth)
            if (truth->at == fact.seen) {
                if ((*truth).*field != fact.value)
                    Fail(std::string("invariant 3: the picture shows ") + name + " " + (fact.value ? "yes" : "no") +
                         ", the drive showed otherwise");
                return;
            }
        Fail(std::string("invariant 3: the picture shows ") + name + " from no status read");
    };
    check(facts.pcControl, &Truth::pcControl, "PC control");
    check(facts.running, &Truth::running, "running");
    // A DC drive has no direction to show.
    if (m_drive.Kind() != DriveKind::kRegisterDC) check(facts.reverse, &Truth::reverse, "reverse");
    check(facts.fault, &Truth::fault, "a fault");
    // Reads that answer keep it current.
    if (m_online && !m_readsPaused && m_failedReads == 0 && !facts.running.KnownAt(Now(), kTwoPeriods))
        Fail("invariant 3: status reads answer, and the picture does not show the drive");
}

// 3: what the windows' rules show of the picture. The status panel shows the
// last sample while its rule takes the picture as current: that read is no
// more than two periods old. The toolbar's commands show the control place of
// the latest read, no more than two periods old, or none (unknown); while
// reads answer, both show the drive.
void World::CheckWindows() {
    const CDrivePicture::Facts facts = m_picture.Now();
    const bool answering = m_online && !m_readsPaused && m_failedReads == 0;
    const bool panelShows = CDriveStatusPanel::ShowsDriveState(facts, Now(), kTwoPeriods);
    if (panelShows && (m_truths.empty() || Now() - m_truths.back().at > kTwoPeriods))
        Fail("invariant 3: the status panel shows a sample read more than two status periods ago");
    if (answering && !panelShows)
        Fail("invariant 3: status reads answer, and the status panel shows the state unknown");

    // The toolbar offers the drive's commands (Start) where it shows the drive
    // taking them from the PC: the latest read showed so, within two periods.
    const DriveToolbar::State toolbar = ToolbarShown(facts);
    const bool commandsShown = toolbar[DriveToolbar::Start].enabled;
    const bool recent = !m_truths.empty() && Now() - m_truths.back().at <= kTwoPeriods;
    if (commandsShown && !recent)
        Fail("invariant 3: the toolbar shows a control place read more than two status periods ago");
    else if (commandsShown && !m_truths.back().pcControl)
        Fail("invariant 3: the toolbar offers Start, the drive showed its remote control");
    else if (answering && recent && !commandsShown && m_truths.back().pcControl)
        Fail("invariant 3: status reads answer, the drive shows the PC's control, and the toolbar greys Start");
}

// The toolbar as the main frame binds it: the rules of the control mode the
// program holds, following the picture.
DriveToolbar::State World::ToolbarShown(const CDrivePicture::Facts& facts) const {
    DriveToolbar::ActiveDrive drive;
    drive.present = true;
    drive.sap = m_drive.Kind() == DriveKind::kSap;
    drive.online = m_online;
    const int type = m_drive.Kind() == DriveKind::kRegisterDC ? DriveToolbar::kDC : DriveToolbar::kAC;
    const int held = m_toolbarLocal ? DriveToolbar::kLocal : DriveToolbar::kRemote;
    const DriveToolbar::State heldState = DriveToolbar::UpdateControlPanel({}, held, type, drive);
    return DriveToolbar::FollowPicture(heldState, held, type, drive, DriveToolbar::ShownOf(facts, Now(), kTwoPeriods));
}

// 4: a drive that runs under the PC's control is offered F12, the boxes' and
// the toolbar's Stop within two periods; the toolbar's Stop of a drive the
// program holds in local control stays whatever the picture shows.
void World::CheckRunFromPc() {
    const CDrivePicture::Facts facts = m_picture.Now();
    const DriveToolbar::State toolbar = ToolbarShown(facts);
    DriveToolbar::CommandContext context;
    context.documentWithDrive = true;
    context.sap = m_drive.Kind() == DriveKind::kSap;
    context.online = m_online;
    // The toolbar's own Stop, before the frame's rule adds the one of the drive the program runs.
    const bool toolbarStop = DriveToolbar::CommandEnabled(Cmd::Stop, toolbar, context).value_or(false);
    if (m_toolbarLocal && m_online && !toolbarStop)
        Fail("invariant 4: the program holds the drive in local control, and the toolbar's Stop is greyed");
    if (!(m_drive.Running() && m_drive.PcControl())) {
        m_runsFromPcSince.reset();
        return;
    }
    if (!m_runsFromPcSince) m_runsFromPcSince = Now();
    if (Now() - *m_runsFromPcSince > kTwoPeriods + kStatusPeriod && m_failedReads == 0 && m_online && !m_readsPaused) {
        if (!m_run.RunsFromPc())
            Fail("invariant 4: the drive runs under the PC's control, and F12 and the boxes' Stop are not offered");
        else if (!toolbarStop)
            Fail("invariant 4: the drive runs under the PC's control, and the toolbar's Stop is greyed");
    }
}

// 6: a drive that left the PC's control while the toolbar held it is shown
// so, and the user told, within two periods of reads that answer.
void World::CheckControlPlace() {
    if (m_drive.PcControl()) {
        m_leftControlAt.reset();
        return;
    }
    if (!m_leftControlAt) m_leftControlAt = Now();
    if (m_online && m_failedReads == 0 && !m_readsPaused && Now() - *m_leftControlAt > kTwoPeriods + kStatusPeriod &&
        m_toolbarLocal)
        Fail("invariant 6: the drive left the PC's control, and the toolbar still shows local control");
}

// One world in four plays the scene of a Stop replaced by a Start; drawn
// apart from the world's settings, so that the others keep their worlds.
bool DrawsStopThenStart(std::uint64_t seed) {
    std::mt19937 random(StreamSeed(seed) ^ kSceneSalt);
    return std::uniform_int_distribution<int>(0, 3)(random) == 0;
}

// 6: the control panel follows the control place the drive reports: once
// status reads that answered reported the drive under its own control a few
// times in a row, the panel holds local control no longer. A give-back that
// went unanswered leaves the panel holding it, whatever the drive took, until
// a read reports the PC's control again.
void World::CheckPanelFollowsPlace(std::optional<bool> reportedPcControl) {
    if (!reportedPcControl) return;
    // The mode the panel keeps: asking a panel-link drive's mode would put a
    // request on the line and mend the panel.
    const bool local = Panel().HoldsControl();
    if (*reportedPcControl || !local) {
        m_remoteReadsWhileLocal = 0;
        m_giveBackUnanswered = false;
        return;
    }
    if (m_giveBackUnanswered || ++m_remoteReadsWhileLocal <= kReadsToFollowPlace) return;
    Fail("invariant 6: status reads reported the drive under its own control, and the panel holds local control");
}

WorldSettings SettingsOf(std::uint64_t seed) {
    std::mt19937 random(StreamSeed(seed));
    const auto chance = [&](double most) { return std::uniform_real_distribution<double>(0.0, most)(random); };
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    WorldSettings settings;
    settings.kind = static_cast<DriveKind>(seed % 4);
    if (pick(3) > 0) {
        settings.faults.requestLost = chance(0.1);
        settings.faults.answerLost = chance(0.15);
    }
    settings.faults.refused = pick(2) ? chance(0.1) : 0.0;
    for (int i = pick(4); i > 0; --i) {
        const Clock::time_point from = Clock::time_point{} + milliseconds(2000 + pick(100'000));
        // Short outages and ones past the drive's own watchdog and the lost time.
        const milliseconds length(pick(2) ? 300 + pick(1500) : 3000 + pick(30'000));
        settings.faults.outages.push_back({from, from + length});
    }
    for (int i = pick(3); i > 0; --i)
        settings.switchesAtDrive.push_back({Clock::time_point{} + milliseconds(pick(110'000)), pick(2) == 0});
    settings.noToTakeControl = pick(3) ? 0.7 : 0.0;
    // Where reads pause behind a box, the picture says unknown meanwhile.
    settings.boxReads = static_cast<WorldSettings::BoxReads>(pick(3));
    settings.stopThenStart = DrawsStopThenStart(seed);
    return settings;
}

}   // namespace

// Worlds that broke a rule once, each run alone: seeds the program failed
// before it was mended, and seeds kept from earlier runs.
//
// The first seed of the test command's range (1 to 400) that fails with a
// rule of the program broken on purpose:
//   a declined Stop kept standing (CPcRun::StopWithdrawn ends nothing)      58
//   a Start that does not replace a standing Stop (CPcRun::Started ends
//     nothing, and CDriveCommands::OnStart withdraws no Stop)               22
//   the step going from the read-back, not the reference given              2
//   the control place not followed (CControlPlacePanel::StatusWordRead
//     ignoring the status word)                                             16
//   an outcome told before the drive showed it (a Stop's answer taken
//     for the drive stopped)                                                6
//   a standing drive's direction not judged (CCommandOutcome::Judge)        12
//   a Stop sent again on reconnection after it ended (CPcRun::Stopped)      71
//   a give-back undone by a status read (a SAP give-back keeping the
//     control value)                                                        219
//   a panel-link retake that leaves the drive's kept command word           62
struct KnownSeed {
    std::uint64_t seed;
    const char* what;
};
constexpr KnownSeed kKnownSeeds[] = {
    {2200529288, "a Stop right after a Forward whose answer was lost turned an AC drive back to the status's reverse"},
    {3451, "a seed kept from earlier runs"},
    {1700000187, "a seed kept from earlier runs"},
    // Found while the user clicked what the toolbar greys too.
    {239, "a SAP reference typed as 32.3 reached the drive as 32.299"},
    {472, "a Stop turned an AC drive to a direction given before a take that failed halfway"},
    {1800001431, "a SAP give-back whose message was lost reached the drive with a later status read"},
    {2000006463, "a SAP take whose message was lost reached the drive with a later status read"},
    {1900000939, "two wait boxes back to back paused the status reads past a SAP drive's own watchdog"},
    {2000023244, "a Stop turned an AC drive back to the direction given before one whose answer was lost"},
    {2000508423, "a SAP direction given while the drive was gone reached it with the reconnection's Stop"},
    {1900501400, "a step made while a take that failed halfway left a base owed went from the stepped reference"},
    {1900519727, "a SAP step made while a base was owed went from the stepped reference, and the take wrote that"},
    {2000659628, "a take ended a step made before it without putting the base back, and the next step went from it"},
    {1900616532, "a take ended a step made before it without putting the base back: F12's take wrote the stepped one"},
    {1900503394, "a reference typed during a step, refused once the PC lost the drive, left the step and its base"},
    {1900517826, "a panel-link reference typed during a step and refused left the step to write its base back"},
    {1900528132, "the take answered behind a refused step wrote the base an earlier step owed"},
    {1900559055, "a SAP step whose put-back found no answer kept the base in the panel for its next message"},
    {1900592499, "a SAP step that did not start had its base carried to the drive by the next status read"},
    {2300301437, "a step's put-back the drive refused left the stepped reference as the next step's base"},
    {1900517062, "a panel-link direction of a drive that stood with its run enabled carried the start bit"},
    {1900734574, "a panel-link Forward after a Start the drive did not take started the standing drive"},
    {2000529059, "F12 turned a SAP drive back to the direction the status showed before the Reverse it took"},
    {1950501271, "F12 turned a SAP drive back to the direction before a Forward whose answers were all lost"},
    {2100515067, "the reconnection's Stop turned a SAP drive back from a direction it took unanswered"},
    {2200231688,
     "the reconnection's Stop turned an AC drive back after a Forward it took while the panel counted its control "
     "lost"},
    {2301243665, "a reference typed during a step that the drive refused left it the stepped one for the next take"},
    {2301334364, "a reference typed during a step that the drive refused left it the stepped one"},
    {2301417385, "a reference typed during a step and refused left the stepped one as the next step's base"},
    {2300907325, "a reference typed during a step whose answer was lost must not be overwritten by the step's base"},
    {2300603215, "the reconnection's Stop re-sent a SAP step's reference that the step's put-back replaced"},
};

TEST(DriveAndUserSimulation, TheKnownSeedsRunClean) {
    const guitest::ScopedTexts texts(guitest::English());
    for (const KnownSeed& known : kKnownSeeds) {
        SCOPED_TRACE(std::to_string(known.seed) + ": " + known.what);
        World world(known.seed, SettingsOf(known.seed));
        const std::string failure = world.Run();
        EXPECT_EQ(failure, "") << world.Events();
    }
}

// A seed's world is its own: run again after another seed in the same
// process, it goes as it went before it, event for event and frame for frame
// on the wire. Each row's other seed left behind what changed the seed's world.
struct SeedAfterAnother {
    std::uint64_t before;
    std::uint64_t seed;
    const char* what;
};
constexpr SeedAfterAnother kSeedsAfterAnother[] = {
    {2100515067, 2000529059,
     "requests the world before left unanswered met this one's answers: its SAP drive counted lost"},
    {23, 24, "the last byte the world before read held the first request's attempt back until its moment"},
    {2300300448, 2300300449, "a DC drive's operating values rippled in wall time, not the world's"},
};

// Every frame on the wire with its moment, as the bus's trace hands it.
class FramesOnTheWire : public IFrameTrace {
public:
    void Traced(const Record& record) override {
        char text[48];
        std::snprintf(text, sizeof text, "%.6f %s", std::chrono::duration<double>(record.at.time_since_epoch()).count(),
                      NameOf(record.verdict));
        std::string line = text;
        for (BYTE byte : record.bytes) {
            std::snprintf(text, sizeof text, " %02x", byte);
            line += text;
        }
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// The seed's events, its end and the frames on the wire, in order.
std::vector<std::string> WorldOf(std::uint64_t seed) {
    const auto frames = std::make_shared<FramesOnTheWire>();
    CCommunicationFacade::SetFrameTrace(frames);
    World world(seed, SettingsOf(seed));
    const std::string failure = world.Run();
    CCommunicationFacade::SetFrameTrace(nullptr);
    std::vector<std::string> lines = world.AllEvents();
    lines.push_back("the end: " + failure);
    lines.insert(lines.end(), frames->lines.begin(), frames->lines.end());
    return lines;
}

TEST(DriveAndUserSimulation, ASeedKeepsItsWorldAfterAnother) {
    const guitest::ScopedTexts texts(guitest::English());
    for (const SeedAfterAnother& row : kSeedsAfterAnother) {
        SCOPED_TRACE(std::to_string(row.seed) + " after " + std::to_string(row.before) + ": " + row.what);
        const std::vector<std::string> first = WorldOf(row.seed);
        WorldOf(row.before);
        const std::vector<std::string> again = WorldOf(row.seed);
        const auto [inFirst, inAgain] = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
        if (inFirst == first.end() && inAgain == again.end()) continue;
        ADD_FAILURE() << "the first line that differs, before the other seed:\n  "
                      << (inFirst == first.end() ? std::string("(none)") : *inFirst) << "\nafter it:\n  "
                      << (inAgain == again.end() ? std::string("(none)") : *inAgain);
    }
}

TEST(DriveAndUserSimulation, TheInvariantsHoldOverEverySeed) {
    const guitest::ScopedTexts texts(guitest::English());
    const int seeds = EnvOr("PVN_DRIVE_SEEDS", kDefaultSeeds);
    const std::uint64_t first = SeedOr("PVN_DRIVE_FIRST_SEED", 1);
    // What the seeds went through, printed so that a narrowed world shows.
    static const char* const kPhrases[] = {"the user gives",
                                           "the reconnection sends the Stop",
                                           "answers No to taking control",
                                           "takes control and stops",
                                           "the step runs",
                                           "a reference typed during the step",
                                           "switched at the drive",
                                           "shown out of the PC's control",
                                           "counts lost",
                                           "a box: "};
    std::vector<long> counts(std::size(kPhrases), 0);
    int failures = 0;
    for (std::uint64_t seed = first; seed < first + static_cast<std::uint64_t>(seeds) && failures < 3; ++seed) {
        World world(seed, SettingsOf(seed));
        const std::string failure = world.Run();
        for (std::size_t i = 0; i < std::size(kPhrases); ++i) counts[i] += world.Count(kPhrases[i]);
        if (failure.empty()) continue;
        ++failures;
        ADD_FAILURE() << "seed " << seed << ": " << failure << "\n" << world.Events();
    }
    std::printf("%d seeds from %llu:", seeds, static_cast<unsigned long long>(first));
    for (std::size_t i = 0; i < std::size(kPhrases); ++i) std::printf(" \"%s\" %ld;", kPhrases[i], counts[i]);
    std::printf("\n");
}
