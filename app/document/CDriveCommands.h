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
// and always tells the user what came of it (StopOutcomeOf).
//
// User-interface thread only.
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
    };

    // Text numbers of the questions and messages.
    static constexpr UINT kConfirmStart = 183;
    static constexpr UINT kConfirmStop = 184;
    static constexpr UINT kConfirmReset = 185;
    static constexpr UINT kConfirmReferenceChange = 186;
    static constexpr UINT kStepFunctionRefused = 14000;

    explicit CDriveCommands(IDriveCommandHost& host) : m_host(host) {}

    void OnStart(const Drive& drive);
    void OnStop(const Drive& drive);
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

private:
    // Start: the HVAC family takes local (Hand) control first; false when it was not given.
    bool RunOrStop(const Drive& drive, UINT question, void (CTarget::*command)());
    void Direction(const Drive& drive, void (CTarget::*command)());

    IDriveCommandHost& m_host;
};
