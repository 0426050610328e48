/*
 * Refreshes the status text on a timer and marks it as unknown after a failed read. StartUpdates
 * stores the period and starts the timer; each tick runs UpdateStatus, which while online either
 * shows the value or stops the timer and reports the error. ResumeUpdates restarts it with the
 * stored period, unless DestroyWindow has run.
 */
#include "CSPStatusBar.h"

#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "SPParameterBinding.h"
#include "SPTextIds.h"

void CSPStatusBar::SetStatusParameter(CParameter* parameter) {
    if (!m_statusParameter) m_statusParameter = parameter;
}

void CSPStatusBar::StartUpdates(std::optional<WORD> settingsRate) {
    m_period = settingsRate.value_or(kDefaultUpdateRate);
    m_timer.Start(*m_period);
    m_timerRunning = true;
}

void CSPStatusBar::ResumeUpdates() {
    if (m_timerRunning || m_destroyed || !m_period || !m_statusParameter) return;
    m_timer.Start(*m_period);
    m_timerRunning = true;
}

void CSPStatusBar::DestroyWindow() {
    m_destroyed = true;
    StopTimer();
}

void CSPStatusBar::StopTimer() {
    if (m_timerRunning) m_timer.Stop();
    m_timerRunning = false;
}

void CSPStatusBar::ShowStateUnknown() {
    if (!m_value || !m_value->HasWindow() || !m_tool.IsOnline()) return;
    m_value->SetText(CLibraryFrame::LoadText(sptext::kStateUnknownText));
    m_showsUnknown = true;
}

void CSPStatusBar::UpdateStatus() {
    if (!m_label || !m_value || !m_label->HasWindow() || !m_value->HasWindow()) return;
    const bool online = m_tool.IsOnline();
    if (!online) {
        m_showsUnknown = false;
        m_label->Enable(false);
        m_value->SetText(CString());
        m_value->Enable(false);
        return;
    }
    m_label->Enable(true);
    m_value->Enable(true);
    CString error;
    if (SPShowValueListText(online, m_value, m_statusParameter, error)) {
        m_showsUnknown = false;
        return;
    }
    ShowStateUnknown();
    // The timer stops before the modal warnings open, so ticks arriving while the dialog is up
    // cannot start another read and stack further dialogs.
    StopTimer();
    CErrorStorage::AddError(error);
    SPShowWarningsReported(m_prompt);
}
