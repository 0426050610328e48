#include "CDriveCommands.h"

#include "AppTexts.h"
#include "CErrorStorage.h"
#include "CTarget.h"
#include "IDriveCommandHost.h"

namespace {

constexpr int kAC = 1;
constexpr int kDCDrive = 2;
constexpr int kRemoteMode = 1;
constexpr int kLocalMode = 2;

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

bool CDriveCommands::RunOrStop(const Drive& drive, UINT question, void (CTarget::*command)()) {
    if (!m_host.ConfirmAction(question) || !drive.target) return false;
    const Busy busy(m_host);
    CTarget& target = *drive.target;
    if (target.IsMVKOrMVR275Drive()) {
        // Hand and Off act in local control: the drive leaves Auto first.
        target.SetLocalMode();
        (target.*command)();
        if (target.IsLocal() && drive.type == kAC) m_host.UpdateControlPanel(kLocalMode, drive.type);
    } else {
        (target.*command)();
    }
    m_host.ReadStatus(drive.target);
    return true;
}

void CDriveCommands::OnStart(const Drive& drive) {
    if (RunOrStop(drive, kConfirmStart, &CTarget::Start)) m_host.DriveStarted();
}

CControlPanel::StopOutcome CDriveCommands::StopOutcomeOf(CTarget& drive) {
    if (CControlPanel* panel = drive.GetControlPanel();
        panel && panel->GetStopOutcome() != CControlPanel::StopOutcome::kNone)
        return panel->GetStopOutcome();
    return drive.IsRunning() ? CControlPanel::StopOutcome::kNotConfirmed : CControlPanel::StopOutcome::kStopped;
}

// The stop command goes first, whatever the drive is: an HVAC-family drive's
// Off (Hand control) follows it, so that no failing step comes before it.
void CDriveCommands::OnStop(const Drive& drive) {
    if (!m_host.ConfirmAction(kConfirmStop) || !drive.target) return;
    const Busy busy(m_host);
    CTarget& target = *drive.target;
    target.Stop();
    const CControlPanel::StopOutcome outcome = StopOutcomeOf(target);
    if (target.IsMVKOrMVR275Drive()) {
        target.SetLocalMode();
        if (target.IsLocal() && drive.type == kAC) m_host.UpdateControlPanel(kLocalMode, drive.type);
    }
    // A drive whose answers do not come is not read again now: what is known is told.
    if (outcome == CControlPanel::StopOutcome::kStopped || outcome == CControlPanel::StopOutcome::kTaken)
        m_host.ReadStatus(drive.target);
    m_host.DriveStopped(outcome);
}

void CDriveCommands::OnReset(const Drive& drive) {
    if (!m_host.ConfirmAction(kConfirmReset) || !drive.target) return;
    const Busy busy(m_host);
    drive.target->Reset();
    m_host.ReadStatus(drive.target);
}

void CDriveCommands::Direction(const Drive& drive, void (CTarget::*command)()) {
    if (!m_host.ConfirmAction(kConfirmReferenceChange) || !drive.target || drive.type != kAC) return;
    const Busy busy(m_host);
    (drive.target->*command)();
    m_host.ReadStatus(drive.target);
}

void CDriveCommands::OnForward(const Drive& drive) { Direction(drive, &CTarget::Forward); }

void CDriveCommands::OnReverse(const Drive& drive) { Direction(drive, &CTarget::Reverse); }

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
    if (!m_host.ConfirmAction(kConfirmReferenceChange) || !drive.target) return;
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
    const Busy busy(m_host);
    CTarget& target = *drive.target;
    target.UpdateDriveStatus();
    const bool givingBack = target.IsLocal();
    if (givingBack) {
        target.SetRemoteMode();
    } else {
        // The HVAC family takes local (Hand) control only through Start and Stop.
        if (target.IsMVKOrMVR275Drive()) return;
        target.SetLocalMode();
    }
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
