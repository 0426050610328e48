#include "CDriveCommands.h"

#include <optional>

#include "AppTexts.h"
#include "CErrorStorage.h"
#include "CStopOrder.h"
#include "CTarget.h"
#include "IDriveCommandHost.h"

namespace {

constexpr int kAC = 1;
constexpr int kDCDrive = 2;
constexpr int kRemoteMode = 1;
constexpr int kLocalMode = 2;

// The command writes of the drive's panel that reached the wire so far; a
// drive without a panel counts none, and its commands are taken as sent.
std::optional<unsigned> CommandsOnWire(CTarget& drive) {
    if (CControlPanel* panel = drive.GetControlPanel()) return panel->CommandsOnWire();
    return std::nullopt;
}

// A command whose outcome no status tells is told by what reached the wire:
// one the bus refused before it is never told as sent.
CCommandOutcome::Result WithWire(CCommandOutcome::Result result, CTarget& drive, std::optional<unsigned> before) {
    if (result != CCommandOutcome::Result::kUnknown || !before || CommandsOnWire(drive) != before) return result;
    return CCommandOutcome::Result::kNotSent;
}

// The wait cursor while the drive is worked on.
class Busy {
public:
    explicit Busy(IDriveCommandHost& host) : m_host(host) { m_host.SetWaitCursor(true); }
    ~Busy() { m_host.SetWaitCursor(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    IDriveCommandHost& m_host;
};

} // namespace

CCommandOutcome::Look CDriveCommands::LookAt(CTarget& drive) {
    if (CControlPanel* panel = drive.GetControlPanel()) return panel->LookAtDrive();
    CCommandOutcome::Look look;
    look.read = drive.UpdateDriveStatus();
    if (!look.read) return look;
    look.running = drive.IsRunning();
    look.reverse = drive.IsReverse();
    look.fault = drive.IsFault();
    look.pcControl = drive.IsLocal();
    return look;
}

void CDriveCommands::ShowRemote(const Drive& drive) {
    if (!drive.target || drive.target->IsLocal()) return;
    m_host.UpdateControlPanel(kRemoteMode, drive.type);
    m_host.ShowControlMode(true);
}

// The HVAC family takes local (Hand) control first.
void CDriveCommands::OnStart(const Drive& drive) {
    if (!m_host.ConfirmAction(kConfirmStart) || !drive.target) return;
    CTarget& target = *drive.target;
    if (drive.wizardOpen && target.IsMVKOrMVR275Drive() && !target.IsLocal()) {
        m_host.Tell(AppTexts::Load(kLocalRefusedInWizard), pvn::MB_ICONWARNING);
        return;
    }
    using Result = CCommandOutcome::Result;
    Result result = Result::kUnknown;
    {
        const Busy busy(m_host);
        const std::optional<unsigned> before = CommandsOnWire(target);
        if (target.IsMVKOrMVR275Drive()) {
            // Hand and Off act in local control: the drive leaves Auto first.
            target.SetLocalMode();
            target.Start();
            if (target.IsLocal() && drive.type == kAC) m_host.UpdateControlPanel(kLocalMode, drive.type);
        } else {
            target.Start();
        }
        const CCommandOutcome::Look look = LookAt(target);
        result = WithWire(CCommandOutcome::Judge(CCommandOutcome::Command::kStart, true, look), target, before);
        if (result == Result::kRemote) ShowRemote(drive);
        m_host.ReadStatus(drive.target);
        // The Start replaces an earlier Stop, whatever the drive made of it.
        m_host.StopWithdrawn();
        if (result != Result::kRemote && result != Result::kNotDone && result != Result::kNotSent)
            m_host.DriveStarted(look);
    }
    if (result != Result::kDone) m_host.CommandNotShown(CCommandOutcome::Command::kStart, result);
}

CControlPanel::StopOutcome CDriveCommands::StopOutcomeOf(CTarget& drive) {
    if (CControlPanel* panel = drive.GetControlPanel();
        panel && panel->GetStopOutcome() != CControlPanel::StopOutcome::kNone)
        return panel->GetStopOutcome();
    return drive.IsRunning() ? CControlPanel::StopOutcome::kNotConfirmed : CControlPanel::StopOutcome::kStopped;
}

CDriveCommands::Drive CDriveCommands::DriveNow(const Drive& drive) { return drive.now ? drive.now() : drive; }

// The Stop goes to the drive that is there once the user confirmed it.
void CDriveCommands::OnStop(const Drive& drive) {
    if (!m_host.ConfirmAction(kConfirmStop)) return;
    StopNow(DriveNow(drive));
}

namespace {
// The step that stops a drive under its remote control is offered once at a time.
bool s_offering = false;
// A Stop's look at the drive runs aside (the windows stay live meanwhile).
bool s_stopAside = false;
}   // namespace

// The stop command goes first, whatever the drive is: an HVAC-family drive's
// Off (Hand control) follows it, so that no failing step comes before it. The
// stop and the look at the drive after it run aside: a drive whose answers
// come late holds them for every retry of each request, and the windows stay
// live meanwhile; the outcome is told once the drive's status has shown it.
// A Stop given again while one's look runs sends the stop command once more
// (aside too); the first one tells what came of both.
void CDriveCommands::StopNow(const Drive& drive) {
    if (!drive.target) return;
    using Outcome = CControlPanel::StopOutcome;
    CTarget& target = *drive.target;
    if (s_stopAside) {
        if (CControlPanel* panel = target.GetControlPanel()) {
            const CStopOrder order = panel->GetStopOrder();
            if (!order.IsEmpty()) m_host.WorkAside([&order] { order.Send(); });
        }
        return;
    }
    Outcome outcome = Outcome::kNone;
    {
        const Busy busy(m_host);
        const bool handControl = target.IsMVKOrMVR275Drive();
        s_stopAside = true;
        m_host.WorkAside([&target, &outcome, handControl] {
            target.Stop();
            outcome = StopOutcomeOf(target);
            if (handControl) target.SetLocalMode();
        });
        s_stopAside = false;
        if (handControl && target.IsLocal() && drive.type == kAC) m_host.UpdateControlPanel(kLocalMode, drive.type);
        if (outcome == Outcome::kRemoteControl) ShowRemote(drive);
        // A drive whose answers do not come is not read again now: what is known is told.
        if (outcome == Outcome::kStopped || outcome == Outcome::kTaken || outcome == Outcome::kRemoteControl)
            m_host.ReadStatus(drive.target);
        m_host.DriveStopped(outcome);
    }
    if (outcome == Outcome::kRemoteControl) OfferTakeControlAndStop(drive, kTakeControlAndStopQuestion);
}

void CDriveCommands::OfferTakeControlAndStop(const Drive& drive, UINT question) {
    if (!drive.target || s_offering) return;
    s_offering = true;
    const bool chosen = m_host.OfferTakeControlAndStop(*drive.target, question);
    s_offering = false;
    // A Yes stops the drive that is there, one built anew while the question was open too.
    if (chosen) TakeControlAndStop(DriveNow(drive));
    // No: the drive runs on as the user leaves it; the Stop is withdrawn and
    // never sent again.
    else m_host.StopWithdrawn();
}

void CDriveCommands::TellLostControl(const Drive& drive) {
    if (!drive.target) return;
    CControlPanel* panel = drive.target->GetControlPanel();
    const bool lapsing = panel && panel->StatusShowsPcControl().value_or(false);
    if (drive.target->IsRunning()) {
        OfferTakeControlAndStop(drive, lapsing ? kLostControlLapsingRunning : kLostControlRunning);
        return;
    }
    m_host.Tell(AppTexts::Load(lapsing ? kLostControlLapsing : kLostControl), pvn::MB_ICONWARNING);
}

void CDriveCommands::TakeControlAndStop(const Drive& drive) {
    if (!drive.target) return;
    CTarget& target = *drive.target;
    CControlPanel::StopOutcome outcome = CControlPanel::StopOutcome::kNone;
    {
        const Busy busy(m_host);
        target.SetLocalMode();
        target.Stop();
        outcome = StopOutcomeOf(target);
        if (target.IsLocal()) {
            m_host.UpdateControlPanel(kLocalMode, drive.type);
            m_host.ShowControlMode(false);
        }
        m_host.ReadStatus(drive.target);
        m_host.DriveStopped(outcome);
    }
    if (outcome == CControlPanel::StopOutcome::kRemoteControl)
        m_host.CommandNotShown(CCommandOutcome::Command::kTakeControl, CCommandOutcome::Result::kNotDone);
}

void CDriveCommands::OnReset(const Drive& drive) {
    if (!m_host.ConfirmAction(kConfirmReset) || !drive.target) return;
    CCommandOutcome::Result result = CCommandOutcome::Result::kUnknown;
    {
        const Busy busy(m_host);
        const std::optional<unsigned> before = CommandsOnWire(*drive.target);
        drive.target->Reset();
        result = WithWire(CCommandOutcome::Judge(CCommandOutcome::Command::kReset, true, LookAt(*drive.target)),
                          *drive.target, before);
        if (result == CCommandOutcome::Result::kRemote) ShowRemote(drive);
        m_host.ReadStatus(drive.target);
    }
    if (result != CCommandOutcome::Result::kDone) m_host.CommandNotShown(CCommandOutcome::Command::kReset, result);
}

void CDriveCommands::Direction(const Drive& drive, void (CTarget::*command)(), CCommandOutcome::Command which) {
    if (!m_host.ConfirmAction(kConfirmReferenceChange) || !drive.target || drive.type != kAC) return;
    CCommandOutcome::Result result = CCommandOutcome::Result::kUnknown;
    {
        const Busy busy(m_host);
        const std::optional<unsigned> before = CommandsOnWire(*drive.target);
        (drive.target->*command)();
        result = WithWire(CCommandOutcome::Judge(which, true, LookAt(*drive.target)), *drive.target, before);
        if (result == CCommandOutcome::Result::kRemote) ShowRemote(drive);
        m_host.ReadStatus(drive.target);
    }
    if (result != CCommandOutcome::Result::kDone) m_host.CommandNotShown(which, result);
}

void CDriveCommands::OnForward(const Drive& drive) {
    Direction(drive, &CTarget::Forward, CCommandOutcome::Command::kForward);
}

void CDriveCommands::OnReverse(const Drive& drive) {
    Direction(drive, &CTarget::Reverse, CCommandOutcome::Command::kReverse);
}

// A SAP drive opens its contactor for Off; the other DC drives name it the other way.
void CDriveCommands::OnContactorOff(const Drive& drive) {
    if (!drive.target || drive.type != kDCDrive || !m_host.ConfirmAction(kConfirmStop)) return;
    const Busy busy(m_host);
    if (drive.target->IsSAPDrive()) drive.target->OpenContactor();
    else drive.target->CloseContactor();
    m_host.ReadStatus(drive.target);
}

void CDriveCommands::OnContactorOn(const Drive& drive) {
    if (!drive.target || drive.type != kDCDrive) return;
    const Busy busy(m_host);
    if (drive.target->IsSAPDrive()) drive.target->CloseContactor();
    else drive.target->OpenContactor();
    m_host.ReadStatus(drive.target);
}

void CDriveCommands::OnSetReference(const Drive& drive) {
    // A typed text that is no number, or a number outside the drive's limits, is
    // refused before the question: nothing is sent.
    if (!drive.target || !m_host.CheckTypedReference() || !m_host.ConfirmAction(kConfirmReferenceChange) ||
        !m_host.HasControlBar())
        return;
    const Busy busy(m_host);
    CTarget& target = *drive.target;
    if (m_host.IsReferenceTextMode() || target.IsSAPDrive()) {
        target.SetReferenceStringValue(m_host.ReferenceText());
        target.UploadReference();
        m_host.ReadStatus(drive.target);
        // The bar keeps the reference the user gave: the actual one read now has
        // not followed it yet.
    } else {
        target.SetReference(m_host.ReferenceValue());
        m_host.ReadStatus(drive.target);
    }
}

void CDriveCommands::OnRunStepFunction(const Drive& drive) {
    if (!drive.target) return;
    // A step refused because the PC lost the drive's control says so, before any question.
    if (CControlPanel* panel = drive.target->GetControlPanel(); panel && panel->LostControlSinceTake()) {
        panel->TakeLostControl();
        TellLostControl(drive);
        return;
    }
    if (!m_host.ConfirmAction(kConfirmReferenceChange)) return;
    bool started = false;
    {
        const Busy busy(m_host);
        started = drive.target->RunStepFunction();
    }
    if (started) return;
    // What kept the step from the drive is in the error store (a stepped
    // reference outside the drive's limits, a reference that could not be
    // read); without it, another step still runs.
    CString reasons;
    for (const CString& reason : CErrorStorage::TakeErrors()) reasons += (reasons.IsEmpty() ? L"" : L"\n") + reason;
    if (reasons.IsEmpty()) m_host.Tell(AppTexts::Load(kStepFunctionRefused), 0);
    else m_host.Tell(reasons, pvn::MB_ICONWARNING);
}

void CDriveCommands::OnStepFunctionSettings(const Drive& drive) { m_host.EditStepFunction(drive.target, drive.online); }

void CDriveCommands::OnLocalMode(const Drive& drive) {
    if (!drive.target) return;
    CTarget& target = *drive.target;
    using Result = CCommandOutcome::Result;
    Result taken = Result::kDone;
    bool refused = false;
    {
        const Busy busy(m_host);
        target.UpdateDriveStatus();
        const bool givingBack = target.IsLocal();
        if (givingBack) {
            target.SetRemoteMode();
        } else {
            // The HVAC family takes local (Hand) control only through Start and Stop.
            if (target.IsMVKOrMVR275Drive()) return;
            if (drive.wizardOpen) {
                refused = true;
            } else {
                target.SetLocalMode();
                // Local replaces a Stop that still stands: the user takes the drive as it is.
                m_host.StopWithdrawn();
                taken = CCommandOutcome::Judge(CCommandOutcome::Command::kTakeControl, true, LookAt(target));
            }
        }
        if (!refused) {
            target.UpdateDriveStatus();
            if (target.IsRemote()) {
                if (givingBack) m_host.DriveHandedBack();
                m_host.ShowControlMode(true);
                m_host.UpdateControlPanel(kRemoteMode, drive.type);
            } else {
                m_host.UpdateControlPanel(kLocalMode, drive.type);
                m_host.ShowControlMode(false);
            }
            target.UploadReference();
            if (m_host.HasControlBar()) m_host.ShowReference(static_cast<WORD>(target.GetReference()));
        }
    }
    if (refused) m_host.Tell(AppTexts::Load(kLocalRefusedInWizard), pvn::MB_ICONWARNING);
    else if (taken != Result::kDone) m_host.CommandNotShown(CCommandOutcome::Command::kTakeControl, taken);
}
