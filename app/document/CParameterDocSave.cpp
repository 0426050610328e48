#include "CParameterDocSave.h"

#include <QWidget>

#include "AppTexts.h"
#include "CBrowserUi.h"
#include "CDocumentReaders.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "DriveOnBus.h"
#include "IParameterDocument.h"
#include "CParameterFileLoad.h"
#include "CParameterSet.h"
#include "CTarget.h"
#include "CView.h"
#include "ISPStateTextView.h"
#include "IUserPrompt.h"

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
        auto wait = CBrowserUi::Current().WaitCursor();
        uploaded = root->DoUpload() != 0;
        if (!uploaded) root->GetLastError(1);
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
