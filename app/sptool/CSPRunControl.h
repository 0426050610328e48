#pragma once
// Starts, stops, pauses, resumes, resets and forces the drive's sequence programme
// by writing four parameters of group 84: start 84.02 (11 starts; the value saved
// before the start stops), pause 84.03 (6 pauses; the saved value resumes), reset
// 84.04 (a pulse: 6, then the value read before) and force state 84.05 (the state
// number). Each write goes to the drive at once and is read back. The parameters
// belong to the drive's tree; the saved values live only in this object.
#include "CString.h"
#include "ISPPrompt.h"
#include "SPToolState.h"
#include "WinTypes.h"

class CParameter;
class CTarget;

class CSPRunControl {
public:
    static constexpr WORD kStarted = 11;
    static constexpr WORD kPaused = 6;
    static constexpr WORD kResetPulse = 6;

    // The tool's state, asked before every write: offline every command fails.
    explicit CSPRunControl(const SPToolState& tool) : m_tool(tool) {}
    bool IsOnline() const { return m_tool.IsOnline(); }

    void SetTarget(CTarget* target) { m_target = target; }
    // The drive goes: nothing of it is held any more (every command then fails).
    void LetGo() {
        m_target = nullptr;
        m_reset = m_start = m_pause = m_force = nullptr;
    }
    // Always true. The frame passes "8404", "8402", "8403", "8405".
    bool SetParameterNumbers(const CString& reset, const CString& start, const CString& pause, const CString& force);
    // Looks up all four (text 415 into the error list for each missing one); true
    // when all were found or the drive has no parameter set to look in.
    bool BindParameters();

    // From the values in memory, without reading the drive.
    bool IsStarted() const;
    bool IsPaused() const;

    // False when the parameter is missing, the tool is offline or a transfer
    // failed (its text in errorText).
    bool Start(CString& errorText);
    bool Stop(CString& errorText);
    bool Pause(CString& errorText);
    bool Resume(CString& errorText);
    bool Reset(CString& errorText);
    // The state number text is checked against 84.05's limits first (a refusal is
    // told through the prompt).
    bool ForceState(ISPPrompt& prompt, const CString& stateNumber, CString& errorText);

private:
    // Reads the parameter, saves its value (0 when it already holds the active
    // value) and writes the active value.
    bool Activate(CParameter* parameter, WORD active, WORD& saved, CString& errorText);
    bool Restore(CParameter* parameter, WORD saved, CString& errorText);
    // Writes the value in memory to the drive and reads it back; both are tried.
    bool WriteAndReadBack(CParameter* parameter, CString& errorText);

    const SPToolState& m_tool;
    CTarget* m_target = nullptr;
    CParameter* m_reset = nullptr;
    CParameter* m_start = nullptr;
    CParameter* m_pause = nullptr;
    CParameter* m_force = nullptr;
    WORD m_savedStart = 0;
    WORD m_savedPause = 0;
    WORD m_savedReset = 0;
    CString m_startNumber;
    CString m_resetNumber;
    CString m_pauseNumber;
    CString m_forceNumber;
};
