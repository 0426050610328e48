#include "CParameterDocSave.h"

#include <QWidget>

#include "AppTexts.h"
#include "CBrowserUi.h"
#include "CDocument.h"
#include "CDocumentReaders.h"
#include "CFrameWnd.h"
#include "CParameter.h"
#include "CParameterFileLoad.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "CView.h"
#include "DriveOnBus.h"
#include "IParameterDocument.h"
#include "ISPStateTextView.h"
#include "IUserPrompt.h"

namespace {

// Every read a save needs, group by group behind the wait box of the reads,
// whose text names the group being read: its values, its parameters where the
// drive has not given them yet (a SAP drive gives a group's when it is first
// used), and the entries and limits of the lists the drive holds, which the file
// records. The file's writer then finds everything read. A group that fails is
// reported and the others are still read.
bool ReadForSave(CParameterSet& root) {
    CBrowserUi& ui = CBrowserUi::Current();
    const CString uploading = AppTexts::Load(DriveOnBus::kUploadingParameters);
    auto box = ui.ShowWaitBox(uploading);
    const CParameterSetList* groups = root.GetChildren();
    if (!groups) return false;
    bool uploaded = true;
    for (const auto& group : *groups) {
        box->SetText(uploading + L" " + group->GetIndex() + L" - " + group->GetName());
        const CParameterTreeLock::Guard lock;
        // A group whose parameters could not be read from the drive has its reason in the error store.
        if (!group->DoUpload() || !group->IsChildrenInitialized()) {
            group->GetLastError(1);
            uploaded = false;
        }
        const CParameterSetList* parameters = group->GetChildren();
        if (!parameters) continue;
        for (const auto& child : *parameters) {
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            if (!parameter) continue;
            parameter->GetMinValue();   // reads the limits of a list the drive holds
            if (parameter->IsValueList() && !parameter->IsValueListInitialized()) parameter->GetValueList();
        }
    }
    return uploaded;
}

}   // namespace

bool CParameterDocSave::UploadForSave(IParameterDocument& document) {
    CTarget* drive = document.GetTarget();
    CParameterSet* root = document.GetParameterSet();
    const bool holder = !document.IsConnectionBlocked();
    CDocumentReaders readers(document.Document());
    if (holder) {
        readers.StopStatusUpdates(drive);
        readers.StopRefreshThreads();
    }
    bool uploaded = true;
    if (drive->IsLargeDrive()) {
        uploaded = DriveOnBus::UploadAllParameters(root);
    } else if (root) {
        uploaded = ReadForSave(*root);
    }
    if (!uploaded) CBrowserUi::Current().ShowReportedErrors();
    if (holder) {
        readers.StartStatusUpdates(drive);
        readers.StartRefreshThreads();
    }
    return uploaded;
}

bool CParameterDocSave::SaveDocument(IParameterDocument& document, const CString& path) {
    CTarget* drive = document.GetTarget();
    if (!drive) return false;
    IUserPrompt& prompt = CBrowserUi::Current().Prompt();
    if (CParameterFileLoad::RefusedInLocalMode(drive, prompt)) return false;
    if (document.IsOnline() && !UploadForSave(document)) return false;
    CString error;
    if (!CTarget::SaveRestoredParameterSet(document.GetParameterSet(), path, error)) {
        prompt.Tell(error);
        return false;
    }
    document.SetValuesModified(false);
    return true;
}

void CParameterDocSave::OpenInBrowser(IParameterDocument& document) {
    CBrowserUi& ui = CBrowserUi::Current();
    // A drive in local control refuses the file: said before anything is asked.
    if (CParameterFileLoad::RefusedInLocalMode(document.GetTarget(), ui.Prompt())) return;
    for (CView* view : document.Document().GetViews()) {
        if (!dynamic_cast<ISPStateTextView*>(view)) continue;
        if (ui.Prompt().Ask(AppTexts::Load(kCloseSPTool), pvn::MB_YESNO | pvn::MB_ICONQUESTION) != pvn::IDYES) return;
        if (CFrameWnd* frame = view->GetParentFrame()) {
            frame->GetFrameWidget()->hide();
            frame->DestroyFrame();
        }
        break;
    }
    FileChoice choice;
    choice.filter = CParameterFileLoad::OpenFilter(AppTexts::Load(kFileFilter));
    choice.defaultExtension = L".pvp";
    const std::optional<CString> path = ui.Prompt().ChooseFile(choice);
    if (!path) return;
    if (document.IsOnline() && !ui.ConfirmAction(kConfirmFileLoadOnline)) return;
    document.Document().OnOpenDocument(*path);
}
