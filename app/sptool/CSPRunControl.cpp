/*
 * Drives the sequence programme by changing four parameters in memory, writing each to the drive
 * and reading it back. Start and pause first save the value they replace, and stop and resume put
 * that saved value back, so the two calls of a pair share one saved field. The parameter pointers
 * have to be bound after the target and the numbers are set; until then the commands fail and the
 * state queries answer false.
 */
#include "CSPRunControl.h"

#include <cwchar>

#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "SPParameterBinding.h"
#include "SPParameterTransfer.h"

bool CSPRunControl::SetParameterNumbers(const CString& reset, const CString& start, const CString& pause,
                                        const CString& force) {
    m_resetNumber = reset;
    m_startNumber = start;
    m_pauseNumber = pause;
    m_forceNumber = force;
    return true;
}

bool CSPRunControl::BindParameters() {
    CParameterGroup* group = SPGetRootGroup(m_target);
    if (!group) return true;
    // Each lookup has its own variable so that all four run; chained with && in one expression,
    // the first missing parameter would stop the rest from being looked up and reported.
    const bool reset = SPFindParameter(group, m_reset, m_resetNumber);
    const bool start = SPFindParameter(group, m_start, m_startNumber);
    const bool pause = SPFindParameter(group, m_pause, m_pauseNumber);
    const bool force = SPFindParameter(group, m_force, m_forceNumber);
    return reset && start && pause && force;
}

// The values live in the drive's tree, which the browsers' refresh threads write.
bool CSPRunControl::IsStarted() const {
    const CParameterTreeLock::Guard lock;
    // An unbound parameter counts as not started.
    return m_start && m_start->GetValue() == kStarted;
}

bool CSPRunControl::IsPaused() const {
    const CParameterTreeLock::Guard lock;
    return m_pause && m_pause->GetValue() == kPaused;
}

bool CSPRunControl::WriteAndReadBack(CParameter* parameter, CString& errorText) {
    {
        // The value set is to be written, also over one whose read failed.
        const CParameterTreeLock::Guard lock;
        parameter->SetDriveDependent(false);
    }
    const bool written = SPDownloadParameter(parameter, errorText, IsOnline());
    const bool read = SPUploadParameter(parameter, errorText, IsOnline());
    return written && read;
}

bool CSPRunControl::Activate(CParameter* parameter, WORD active, WORD& saved, CString& errorText) {
    if (!parameter || !IsOnline()) return false;
    // Held from the read to the read-back, so that no refresh thread changes the value between
    // saving and writing it. WriteAndReadBack takes the lock again on the same thread, so it has
    // to be one that nests.
    const CParameterTreeLock::Guard lock;
    if (!SPUploadParameter(parameter, errorText, IsOnline())) return false;
    // With 3 in the start parameter, 3 is saved and Stop later writes 3. If it already holds 11,
    // then 0 is saved, since restoring 11 would leave the programme started.
    saved = parameter->GetValue() == active ? 0 : parameter->GetValue();
    parameter->SetValue(active, false);
    return IsOnline() && WriteAndReadBack(parameter, errorText);
}

bool CSPRunControl::Restore(CParameter* parameter, WORD saved, CString& errorText) {
    if (!parameter) return false;
    const CParameterTreeLock::Guard lock;
    parameter->SetValue(saved, false);
    return IsOnline() && WriteAndReadBack(parameter, errorText);
}

bool CSPRunControl::Start(CString& errorText) { return Activate(m_start, kStarted, m_savedStart, errorText); }
bool CSPRunControl::Stop(CString& errorText) { return Restore(m_start, m_savedStart, errorText); }
bool CSPRunControl::Pause(CString& errorText) { return Activate(m_pause, kPaused, m_savedPause, errorText); }
bool CSPRunControl::Resume(CString& errorText) { return Restore(m_pause, m_savedPause, errorText); }

bool CSPRunControl::Reset(CString& errorText) {
    if (!m_reset || !IsOnline()) return false;
    const CParameterTreeLock::Guard lock;
    if (!SPUploadParameter(m_reset, errorText, IsOnline())) return false;
    m_savedReset = m_reset->GetValue();
    m_reset->SetValue(kResetPulse, false);
    if (!WriteAndReadBack(m_reset, errorText)) {
        // The pulse may have reached the drive although the transfer failed: put
        // the value back, so that the programme is not left held in reset.
        CString restoreError;
        // The restore's text goes on a line of its own after the first failure, so neither hides
        // the other; a restore that fails without text adds nothing.
        if (!Restore(m_reset, m_savedReset, restoreError) && !restoreError.IsEmpty())
            errorText += L"\n" + restoreError;
        return false;
    }
    return Restore(m_reset, m_savedReset, errorText);
}

bool CSPRunControl::ForceState(ISPPrompt& prompt, const CString& stateNumber, CString& errorText) {
    if (!m_force) return false;
    // The check may prompt the user, so it comes before this method takes the tree lock; the
    // refresh threads are not held up meanwhile.
    if (!SPValidateValue(prompt, m_force, stateNumber)) return false;
    const long state = std::wcstol(stateNumber, nullptr, 10);
    const CParameterTreeLock::Guard lock;
    m_force->SetValue(static_cast<WORD>(state), false);
    return IsOnline() && WriteAndReadBack(m_force, errorText);
}
