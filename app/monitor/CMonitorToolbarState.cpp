/*
 * Keeps an enabled and a checked flag for each toolbar command in a map that the constructor fills
 * from the button list, and tells one listener about real changes. Both readers and writers look
 * an id up without inserting it, so an id outside the list, the separator 0 included, reads as
 * false and is ignored when set.
 */
#include "CMonitorToolbarState.h"

#include "CommandIds.h"

const std::vector<UINT>& CMonitorToolbarState::Buttons() {
    static const std::vector<UINT> buttons = {
        Cmd::MonitorSettings, 0, Cmd::MonitorZoomSelectedArea, Cmd::MonitorResetZoom, Cmd::MonitorZoomOut, 0,
        Cmd::MonitorClearGraph, 0, Cmd::MonitorStart, Cmd::MonitorStop, 0, Cmd::MonitorNumericalFormat, 0,
        Cmd::MonitorAutoScroll};
    return buttons;
}

CMonitorToolbarState::CMonitorToolbarState() {
    for (UINT id : Buttons())
        if (id) m_states[id] = State{};
    // Has to follow the loop, which gives the entry the default, enabled state.
    m_states[Cmd::MonitorStop].enabled = false;
}

bool CMonitorToolbarState::IsButtonEnabled(UINT id) const {
    const auto it = m_states.find(id);
    return it != m_states.end() && it->second.enabled;
}

bool CMonitorToolbarState::IsButtonChecked(UINT id) const {
    const auto it = m_states.find(id);
    return it != m_states.end() && it->second.checked;
}

void CMonitorToolbarState::EnableButton(UINT id, bool enable) {
    const auto it = m_states.find(id);
    if (it == m_states.end() || it->second.enabled == enable) return;
    it->second.enabled = enable;
    Changed(id);
}

void CMonitorToolbarState::SetButtonState(UINT id, bool enabled, bool checked) {
    const auto it = m_states.find(id);
    // Setting the same flags again ends here and does not reach the listener.
    if (it == m_states.end() || (it->second.enabled == enabled && it->second.checked == checked)) return;
    it->second = State{enabled, checked};
    Changed(id);
}

void CMonitorToolbarState::Changed(UINT id) {
    if (m_listener) m_listener(id);
}
