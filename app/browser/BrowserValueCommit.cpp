#include "BrowserValueCommit.h"

#include "AppTexts.h"
#include "BrowserRowTexts.h"
#include "CErrorStorage.h"
#include "CParameter.h"
#include "CParameterWrite.h"
#include "CTarget.h"
#include "IUserPrompt.h"
#include "ValueEntry.h"

using namespace valuecommit;

bool IsControlModeParameter(CParameter* parameter) {
    if (!parameter || !parameter->GetParent()) return false;
    const CString index = parameter->GetIndex();
    return (index == L"9904" || index == L"04") && parameter->GetParent()->GetIndex() == L"99";
}

namespace {

// The parameter's own reason for a refusal goes to the error store with the rest.
void ReportRefusal(CParameter& parameter, IValueCommitHost& host) {
    parameter.GetLastError(1);
    host.ShowReportedErrors();
}

enum class ModeAnswer { GoOn, GoOnAndReidentify, Stop };

// A change of the motor control mode: refused in local mode; online only after a
// Yes, which re-identifies the drive afterwards; offline with a note.
ModeAnswer AskControlModeChange(CParameter& parameter, IValueCommitHost& host) {
    CTarget* target = parameter.GetTarget();
    IUserPrompt& prompt = host.Prompt();
    if (target && target->IsLocal()) {
        prompt.Tell(AppTexts::Load(target->IsMVKOrMVR275Drive() ? kControlModeHandOff : kControlModeLocal),
                    pvn::MB_ICONINFORMATION);
        return ModeAnswer::Stop;
    }
    if (host.IsDocumentOnline()) {
        const int answer = prompt.Ask(AppTexts::Load(kControlModeQuestion), pvn::MB_YESNO | pvn::MB_ICONQUESTION);
        return answer == pvn::IDYES ? ModeAnswer::GoOnAndReidentify : ModeAnswer::Stop;
    }
    prompt.Tell(AppTexts::Load(kControlModeOffline), pvn::MB_ICONINFORMATION);
    return ModeAnswer::GoOn;
}

// The drive lost the connection while an edit for it was open: nothing is
// taken, and the user learns that nothing was written.
CommitOutcome RefuseAfterConnectionLost(CParameter& parameter, IValueCommitHost& host) {
    host.Prompt().Tell(AppTexts::LoadReplaced(kConnectionLostNotWritten, L"REPLACE",
                                              browser::ParameterRowName(parameter, parameter.IsLargeDrive() ||
                                                                                       parameter.IsSAPDrive())),
                       pvn::MB_ICONWARNING);
    host.HideEditor();
    return CommitOutcome::Refused;
}

// Writes the value the user gave (CParameterWrite: a write the drive took after
// all is no failure, and the user learns what the read back found; what cannot
// be read back shows as not read, and its group is read again when it opens
// next). A failure goes to the error store with the rest.
void WriteToDrive(CParameter& parameter, DWORD oldValue, IValueCommitHost& host) {
    const CParameterWrite write = CParameterWrite::Run(parameter, oldValue);
    const CString report = write.GetReport();
    if (report.IsEmpty()) return;
    CErrorStorage::AddError(report);
    host.ShowReportedErrors();
}

} // namespace

CommitOutcome CommitValueEdit(CParameter& parameter, const ValueEditorState& editor, IValueCommitHost& host) {
    const bool online = host.IsDocumentOnline();
    if (editor.begunOnline && !online) return RefuseAfterConnectionLost(parameter, host);
    // A typed text that is no number, or a number the parameter cannot take, is
    // refused before the question: nothing is set or written, and there is
    // nothing to confirm.
    if (!editor.valueList) {
        if (const std::optional<CString> refusal = valueentry::TypedRefusal(parameter, editor.text)) {
            host.Prompt().Tell(*refusal);
            host.HideEditor();
            return CommitOutcome::Refused;
        }
    }
    if (online && !host.ConfirmValueChange()) {
        host.HideEditor();
        return CommitOutcome::Refused;
    }
    // The question lets events through: the connection may have been lost meanwhile.
    if (online && !host.IsDocumentOnline()) return RefuseAfterConnectionLost(parameter, host);
    DWORD oldValue = 0;
    bool reidentify = false;
    if (editor.valueList) {
        if (!editor.hasSelection && !parameter.IsValueListAndValueParameter()) return CommitOutcome::StaysOpen;
        if (IsControlModeParameter(&parameter) && editor.text != parameter.GetStringValue()) {
            const ModeAnswer answer = AskControlModeChange(parameter, host);
            if (answer == ModeAnswer::Stop) {
                host.HideEditor();
                return CommitOutcome::Refused;
            }
            reidentify = answer == ModeAnswer::GoOnAndReidentify;
        }
        const CString text = editor.hasSelection ? editor.selectedText : editor.text;
        oldValue = parameter.GetDWValue();
        if (!parameter.SetValue(text)) {
            ReportRefusal(parameter, host);
            return CommitOutcome::StaysOpen;
        }
    } else {
        oldValue = parameter.GetDWValue();
        const bool set =
            valueentry::TakesText(parameter)
                ? parameter.SetStringValue(valueentry::NormalisedText(editor.text))
                : parameter.SetValue(
                      valueentry::RawValue(*valueentry::EnteredNumber(editor.text), parameter.GetResolution()), true);
        if (!set) {
            ReportRefusal(parameter, host);
            host.HideEditor();
            return CommitOutcome::Refused;
        }
    }
    parameter.SetModified(true);
    if (!online) host.SetValuesModified();
    host.RefreshDynamicRows();
    if (online) {
        WriteToDrive(parameter, oldValue, host);
        parameter.SetModified(false);
        CTarget* target = parameter.GetTarget();
        if (!reidentify && parameter.IsChangingAffectsToOtherParameters() && target)
            host.ReloadParameterStructure(*target);
    } else {
        parameter.SetModified(true);
        parameter.SetDriveDependent(false);
    }
    host.ShowEditedValue(!online);
    host.HideEditor();
    if (reidentify) host.PostReidentify();
    return CommitOutcome::Committed;
}
