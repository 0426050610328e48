#pragma once
// The run commands of the sequence programming frame (Start, Pause, Stop, Reset
// and Force State) over its CSPRunControl, with their enable and check states and
// the force-state-allowed flag. Every failed command shows its error through
// SPReportError. Nothing asks for confirmation. The frame binds the results to its
// toolbar; user-interface thread only.
#include "CSPRunControl.h"
#include "ISPPrompt.h"

struct SPRunCommandStates {
    bool startEnabled = false;
    bool stopEnabled = false;
    bool pauseEnabled = false;
    bool pauseChecked = false;   // shown pressed while paused
    bool resetEnabled = false;
    bool forceStateEnabled = false;
    friend bool operator==(const SPRunCommandStates&, const SPRunCommandStates&) = default;
};

class CSPRunCommands {
public:
    CSPRunCommands(CSPRunControl& control, ISPPrompt& prompt) : m_control(control), m_prompt(prompt) {}

    // Tells where the force-state flag can be recomputed: the SP toolbar is shown
    // and the Force State bar has its button.
    void SetForceStateBarShown(bool shown) { m_forceBarShown = shown; }

    void OnStart();
    void OnPause();   // resumes when paused
    void OnStop();
    void OnReset();
    // Forces the state of the list's selection (0 for state 1) while the programme
    // is started and paused; nothing when the frame has no state list.
    void OnForceState(bool listPresent, int selectedIndex);

    // Recomputed after Start, Pause and Stop, when the bars are made and whenever
    // the frame gets the focus: allowed only while online, started and paused.
    void UpdateForceStateAvailability();
    bool IsForceStateAllowed() const { return m_forceStateAllowed; }
    // Read from memory only.
    SPRunCommandStates States() const;

private:
    using Operation = bool (CSPRunControl::*)(CString&);
    void Run(Operation operation);

    CSPRunControl& m_control;
    ISPPrompt& m_prompt;
    bool m_forceBarShown = true;
    bool m_forceStateAllowed = false;
};
