#include "CSPRunCommands.h"

#include "CSPFormView.h"
#include "SPParameterBinding.h"

void CSPRunCommands::Run(Operation operation) {
    CString error;
    if (!(m_control.*operation)(error)) SPReportError(m_prompt, error);
}

void CSPRunCommands::OnStart() {
    if (CSPFormView::IsOnline() && !m_control.IsStarted()) Run(&CSPRunControl::Start);
    UpdateForceStateAvailability();
}

void CSPRunCommands::OnPause() {
    if (CSPFormView::IsOnline()) Run(m_control.IsPaused() ? &CSPRunControl::Resume : &CSPRunControl::Pause);
    UpdateForceStateAvailability();
}

void CSPRunCommands::OnStop() {
    if (CSPFormView::IsOnline() && m_control.IsStarted()) Run(&CSPRunControl::Stop);
    UpdateForceStateAvailability();
}

void CSPRunCommands::OnReset() {
    if (CSPFormView::IsOnline()) Run(&CSPRunControl::Reset);
}

void CSPRunCommands::OnForceState(bool listPresent, int selectedIndex) {
    if (!listPresent || !CSPFormView::IsOnline() || !m_control.IsPaused() || !m_control.IsStarted()) return;
    CString error;
    if (!m_control.ForceState(m_prompt, CString::FormatC(L"%d", selectedIndex + 1), error))
        SPReportError(m_prompt, error);
}

void CSPRunCommands::UpdateForceStateAvailability() {
    if (!m_forceBarShown) return;
    m_forceStateAllowed = CSPFormView::IsOnline() && m_control.IsPaused() && m_control.IsStarted();
}

SPRunCommandStates CSPRunCommands::States() const {
    const bool online = CSPFormView::IsOnline() != 0;
    SPRunCommandStates states;
    states.startEnabled = online && !m_control.IsStarted();
    states.stopEnabled = online && m_control.IsStarted();
    states.pauseEnabled = online;
    states.pauseChecked = online && m_control.IsPaused();
    states.resetEnabled = online;
    states.forceStateEnabled = m_forceStateAllowed;
    return states;
}
