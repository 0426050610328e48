#pragma once
// The monitor toolbar's buttons and their states: the one source of the monitor
// commands' enabled state. The monitor view enables, disables and checks the
// buttons; the frame's menu items follow them; the toolbar's window shows them.
#include <functional>
#include <map>
#include <vector>

#include "WinTypes.h"

class CMonitorToolbarState {
public:
    // The buttons in toolbar order; 0 stands for a separator.
    static const std::vector<UINT>& Buttons();

    // Every button enabled and unchecked, but Stop Monitoring, which starts disabled.
    CMonitorToolbarState();

    bool IsButtonEnabled(UINT id) const;   // false for an id without a button
    bool IsButtonChecked(UINT id) const;
    void EnableButton(UINT id, bool enable);
    void SetButtonState(UINT id, bool enabled, bool checked);

    // Told the id of every button whose state changed (the toolbar's window).
    void SetChangeListener(std::function<void(UINT)> listener) { m_listener = std::move(listener); }

private:
    struct State {
        bool enabled = true;
        bool checked = false;
    };
    void Changed(UINT id);

    std::map<UINT, State> m_states;
    std::function<void(UINT)> m_listener;
};
