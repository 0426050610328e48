/*
 * Moves the dialog parameters and then the parameter groups between tool and drive. Upload and
 * download share one path: connection check, please-wait box, dialog list, groups, then Finish,
 * which shows the warnings on failure and closes the box. Between these steps the drive is
 * compared with the one the host holds now, and the command ends early if it has changed.
 */
#include "CSPTransferAll.h"

#include "CLibraryFrame.h"
#include "LostDrive.h"
#include "SPParameterBinding.h"
#include "SPTextIds.h"

namespace {
constexpr SPCommonDialog kDialogOrder[] = {
    SPCommonDialog::CommandsAndReferences, SPCommonDialog::Ramp,
    SPCommonDialog::RelayAndDigitalOutputs, SPCommonDialog::AnalogOutputs,
    SPCommonDialog::AnalogInputs,          SPCommonDialog::TimedFunctions,
    SPCommonDialog::Supervision,           SPCommonDialog::TimerAndCounter,
    SPCommonDialog::CountersForPositionControl,
};
constexpr bool kForced = true;
} // namespace

CSPParameterList CSPTransferAll::CollectDialogParameters() {
    CSPParameterList list;
    for (SPCommonDialog dialog : kDialogOrder) m_host.CollectParameters(dialog, list);
    return list;
}

bool CSPTransferAll::Finish(bool transferred) {
    if (!transferred) SPShowWarningsReported(m_prompt);
    m_host.ClosePleaseWait();
    return transferred;
}

bool CSPTransferAll::Connected(CTarget* target) {
    if (!m_host.CheckConnection()) {
        m_prompt.Tell(CLibraryFrame::LoadText(sptext::kNoDrivesFound), pvn::MB_OK);
        return false;
    }
    // Compared after the connection check, because that may let events through and the host may
    // have let its drive go. A null target is refused separately, as it would equal a host that
    // holds none.
    return target && m_host.CurrentTarget() == target;
}

bool CSPTransferAll::StillHeld(CTarget* target) {
    if (m_host.CurrentTarget() == target) return true;
    m_host.ClosePleaseWait();
    return false;
}

bool CSPTransferAll::UploadAll(CTarget* target) {
    if (!Connected(target)) return false;
    m_host.ShowPleaseWait(CLibraryFrame::LoadText(sptext::kUploadingParameters), true);
    // The box let events through: the drive may have gone meanwhile.
    if (!StillHeld(target)) return false;
    const bool list = SPUploadParameters(CollectDialogParameters(), kForced);
    if (!StillHeld(target)) return false;
    // Runs even if the list failed, so one command tries both parts; the result is true when both
    // succeeded.
    const bool groups = SPUploadAll(target, kForced);
    const bool uploaded = Finish(list && groups);
    m_host.TakeFocus();
    return uploaded;
}

bool CSPTransferAll::DownloadAll(CTarget* target) {
    if (!Connected(target)) return false;
    m_host.ShowPleaseWait(CLibraryFrame::LoadText(sptext::kDownloadingParameters), false);
    if (!StillHeld(target)) return false;
    const bool list = SPDownloadParameters(CollectDialogParameters(), kForced, SPValuesOfAll(target));
    if (!StillHeld(target)) return false;
    // A drive declared lost takes nothing more; the list's report counted the groups.
    if (!list && lostdrive::IsDeclared()) return Finish(false);
    const bool groups = SPDownloadAll(target, kForced);
    return Finish(list && groups);
}
