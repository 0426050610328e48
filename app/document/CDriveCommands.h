#pragma once
// The commands that run the drive from the PC: local and remote control (Hand,
// Off and Auto on the HVAC family), start, stop, fault reset, direction, the DC
// drive's contactor, the reference and the step function. Each asks its
// confirmation where the settings say so, calls the drive and has the status
// panel read the drive once. The drive document carries the commands and hands
// its drive here; the windows around are reached through the host.
//
// Stop is sent before anything else reaches the drive (an HVAC-family drive
// takes Hand control after it), always goes to the wire (CControlPanel::Stop)
// and always tells the user what came of it (StopOutcomeOf): what the drive's
// status shows after it, never the write's answer alone. A drive that runs on
// under its remote control (it answered the stop and ignored it) is told so,
// and the user is offered the one step that stops it: take local control and
// stop, in one step (TakeControlAndStop). Start, the direction, the fault
// reset and taking local control are judged alike (CCommandOutcome): where the
// status after the command does not show it done, the user is told what it
// shows. Judging comes after the command is sent, never before.
//
// While a wizard runs on the drive, local control is not taken: the wizard
// was started on a drive in remote control and counts on it.
//
// User-interface thread only.
#include <functional>

#include "CControlPanel.h"
#include "WinTypes.h"

class CTarget;
class IDriveCommandHost;

class CDriveCommands {
public:
    // The document's drive (null without one), its type (1 AC, 2 DC) and whether
    // the document is online.
    struct Drive {
        CTarget* target = nullptr;
        int type = 0;
        bool online = false;
        bool wizardOpen = false;   // a wizard runs on the drive
        // The document's drive as it is when called: a question lets events
        // through, and the reconnection may build the drive anew while it is
        // open (the one asked about is retired then, and fails every
        // operation). Null: the drive above stays the one.
        std::function<Drive()> now = nullptr;
    };

    // Text numbers of the questions and messages.
    static constexpr UINT kConfirmStart = 183;
    static constexpr UINT kConfirmStop = 184;
    static constexpr UINT kConfirmReset = 185;
    static constexpr UINT kConfirmReferenceChange = 186;
    static constexpr UINT kStepFunctionRefused = 14000;
    static constexpr UINT kLocalRefusedInWizard = 14028;
    // The question that offers the step that stops a drive which ignored a Stop.
    static constexpr UINT kTakeControlAndStopQuestion = 14147;
    // The PC's control lost: the drive running, standing; and still under the
    // PC's control by its status (running, standing).
    static constexpr UINT kLostControlRunning = 14152, kLostControl = 14153, kLostControlLapsingRunning = 14154,
                          kLostControlLapsing = 14155;

    explicit CDriveCommands(IDriveCommandHost& host) : m_host(host) {}

    void OnStart(const Drive& drive);
    void OnStop(const Drive& drive);
    // The Stop without its confirmation: sent, judged and told, and for a drive
    // under its remote control the step that stops it offered.
    void StopNow(const Drive& drive);
    // Takes local control of the drive and stops it, in one step: the stop goes
    // whatever taking control gave.
    void TakeControlAndStop(const Drive& drive);
    // Offers that step for a drive running under its remote control, in the
    // question with that text number, and takes it when the user chooses it.
    // One offer at a time: a Stop given while its question is open is sent and
    // told, not offered again (the open question offers it).
    void OfferTakeControlAndStop(const Drive& drive, UINT question);
    // The PC lost the control it held of the drive (the drive's panel kept
    // the loss): the user learns it once. A running drive is offered the
    // step that stops it, in a question that follows the drive; a standing
    // one is named under its remote control. A drive whose status still
    // shows the PC's control (its watchdog could not be written) is named
    // as one whose own control takes over once its bus watchdog lapses.
    void TellLostControl(const Drive& drive);
    void OnReset(const Drive& drive);
    void OnForward(const Drive& drive);
    void OnReverse(const Drive& drive);
    void OnContactorOff(const Drive& drive);
    void OnContactorOn(const Drive& drive);
    void OnSetReference(const Drive& drive);
    void OnRunStepFunction(const Drive& drive);
    void OnStepFunctionSettings(const Drive& drive);
    // Local Mode and Auto: one command that switches between the control places.
    void OnLocalMode(const Drive& drive);

    // What the drive's last Stop came to: its panel's outcome; a drive without a
    // panel tells by its status (stopped, or not confirmed).
    static CControlPanel::StopOutcome StopOutcomeOf(CTarget& drive);
    // What the drive's status shows now, read once: its panel's look, or
    // without a panel the drive status's.
    static CCommandOutcome::Look LookAt(CTarget& drive);

private:
    // The drive a command given after a question goes to: the document's
    // drive then (none once the document closed).
    static Drive DriveNow(const Drive& drive);
    void Direction(const Drive& drive, void (CTarget::*command)(), CCommandOutcome::Command which);
    // A drive seen under its remote control is shown so.
    void ShowRemote(const Drive& drive);

    IDriveCommandHost& m_host;
};
