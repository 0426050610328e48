/*
 * Turns the tool's run buttons into calls on the run control, letting each through only when the
 * state held in memory allows it, and hands the text of a failed call to SPReportError. Start,
 * pause and stop finish by recomputing the force-state flag. The state query returns that flag as
 * stored, but works out its other fields afresh from the control.
 */
#include "CSPRunCommands.h"

#include "SPParameterBinding.h"

void CSPRunCommands::Run(Operation operation) {
    CString error;
    if (!(m_control.*operation)(error)) SPReportError(m_prompt, error);
}

void CSPRunCommands::OnStart() {
    if (m_control.IsOnline() && !m_control.IsStarted()) Run(&CSPRunControl::Start);
    UpdateForceStateAvailability();
}

void CSPRunCommands::OnPause() {
    if (m_control.IsOnline()) Run(m_control.IsPaused() ? &CSPRunControl::Resume : &CSPRunControl::Pause);
    UpdateForceStateAvailability();
}

void CSPRunCommands::OnStop() {
    if (m_control.IsOnline() && m_control.IsStarted()) Run(&CSPRunControl::Stop);
    UpdateForceStateAvailability();
}

void CSPRunCommands::OnReset() {
    if (m_control.IsOnline()) Run(&CSPRunControl::Reset);
}

void CSPRunCommands::OnForceState(bool listPresent, int selectedIndex) {
    if (!listPresent || !m_control.IsOnline() || !m_control.IsPaused() || !m_control.IsStarted()) return;
    CString error;
    // The list counts from 0 and the states from 1, so selection 2 goes out as "3".
    if (!m_control.ForceState(m_prompt, CString::FormatC(L"%d", selectedIndex + 1), error))
        SPReportError(m_prompt, error);
}

void CSPRunCommands::UpdateForceStateAvailability() {
    // With the bar hidden the flag keeps its last value.
    if (!m_forceBarShown) return;
    m_forceStateAllowed = m_control.IsOnline() && m_control.IsPaused() && m_control.IsStarted();
}

SPRunCommandStates CSPRunCommands::States() const {
    const bool online = m_control.IsOnline();
    SPRunCommandStates states;
    states.startEnabled = online && !m_control.IsStarted();
    states.stopEnabled = online && m_control.IsStarted();
    states.pauseEnabled = online;
    states.pauseChecked = online && m_control.IsPaused();
    states.resetEnabled = online;
    states.forceStateEnabled = m_forceStateAllowed;
    return states;
}
