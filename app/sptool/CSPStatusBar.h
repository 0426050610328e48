#pragma once
// The sequence programme's status as text: the label "SP Status:" and the drive's
// text for the value of the status parameter 01.67, read on a timer while the tool
// is online. Offline the bar greys out and empties the value; after a failed read
// the value says that the state is unknown (never the last text, as if current),
// the timer stops and the error is shown, until the tool goes online again
// (ResumeUpdates). This is the bar's logic; its widget gives it the two controls
// and its timer.
#include <optional>

#include "ISPControl.h"
#include "ISPPrompt.h"
#include "ISPTimer.h"
#include "SPToolState.h"
#include "WinTypes.h"

class CParameter;

class CSPStatusBar {
public:
    static constexpr WORD kDefaultUpdateRate = 2000;   // ms

    // label: the static "SP Status:" (1165); value: the status text (1592); either may be missing.
    CSPStatusBar(ISPControl* label, ISPControl* value, ISPTimer& timer, const SPToolState& tool, ISPPrompt& prompt)
        : m_label(label), m_value(value), m_timer(timer), m_tool(tool), m_prompt(prompt) {}

    // Only the first parameter given is kept.
    void SetStatusParameter(CParameter* parameter);
    CParameter* GetStatusParameter() const { return m_statusParameter; }
    // One refresh.
    void UpdateStatus();
    // Starts the timer with SPTool/StatusUpdateRate, or 2000 ms without settings.
    void StartUpdates(std::optional<WORD> settingsRate);
    // The tool is online again: updates that a failed read stopped start again at
    // their period (the next tick reads). Nothing before StartUpdates, after
    // DestroyWindow, or without a status parameter.
    void ResumeUpdates();
    void OnTimer() { UpdateStatus(); }
    // A read of the drive's state failed elsewhere (the diagram's): the value says
    // that the state is unknown until the bar's next read shows it.
    void ShowStateUnknown();
    // The value says that the state is unknown (a failed read, here or the
    // diagram's), and no read has shown the status since.
    bool ShowsStateUnknown() const { return m_showsUnknown; }
    // The bar's window goes: the timer stops for good.
    void DestroyWindow();
    bool IsTimerRunning() const { return m_timerRunning; }

private:
    void StopTimer();

    ISPControl* m_label;
    ISPControl* m_value;
    ISPTimer& m_timer;
    const SPToolState& m_tool;
    ISPPrompt& m_prompt;
    bool m_timerRunning = false;
    bool m_destroyed = false;
    bool m_showsUnknown = false;
    std::optional<WORD> m_period;   // once started
    CParameter* m_statusParameter = nullptr;
};
