#include "CDriveDoc.h"

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CDriveInfo.h"
#include "CFrameWnd.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "CMultiDocTemplate.h"
#include "CParameterSet.h"
#include "CSPFormView.h"
#include "CTarget.h"
#include "CommandIds.h"
#include "IUserPrompt.h"
#include "SPTextIds.h"

CDriveDoc::CDriveDoc() {
    MapCommand(Cmd::SPTool, [this] { OnSequenceProgrammingTool(); });
    MapUpdate(Cmd::SPTool, [](CCmdUI& ui) {
        const CMainFrame* main = CMainFrame::GetMainFrame();
        ui.Enable(main && main->IsSPToolAvailable());
    });
}

CDriveDoc::~CDriveDoc() = default;

bool CDriveDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    if (CMainApp* app = CMainApp::Get()) app->SetNewDocument(this);
    return true;
}

void CDriveDoc::DeleteContents() {
    m_target.reset();
    m_online = false;
}

void CDriveDoc::AdoptTarget(std::unique_ptr<CTarget> target) { m_target = std::move(target); }

CParameterSet* CDriveDoc::GetParameterSet() const {
    CParameterSet* root = nullptr;
    if (m_target) m_target->GetParameterSet(root);
    return root;
}

void CDriveDoc::SetOnline(bool online) {
    m_online = online;
    CParameterSet::SetOnline(online);
    CSPFormView::SetOnline(online ? 1 : 0);
}

int CDriveDoc::GetDriveType() const {
    CDriveInfo* info = m_target ? m_target->GetDriveInfo() : nullptr;
    const int type = info ? info->GetType() : 0;
    return type == 1 || type == 2 ? type : 0;
}

bool CDriveDoc::IsMonitoring() const { return false; }

bool CDriveDoc::HasSPView() const {
    for (CView* view : GetViews())
        if (dynamic_cast<CSPFormView*>(view)) return true;
    return false;
}

void CDriveDoc::OnSequenceProgrammingTool() {
    IUserPrompt& prompt = CWinApp::Current()->GetPrompt();
    if (IsConnectionBlocked()) {
        prompt.Tell(AppTexts::Load(sptext::kToolBlocked));
        return;
    }
    CSPFormView::SetOnline(IsOnline() ? 1 : 0);
    for (CView* view : GetViews()) {
        if (!dynamic_cast<CSPFormView*>(view) || !view->GetParentFrame()) continue;
        view->GetParentFrame()->ActivateFrame();
        return;
    }
    CParameterSet* root = GetParameterSet();
    if (!root) return;
    if (!root->IsAllInitialized() && !IsOnline()) {
        prompt.Tell(AppTexts::Load(sptext::kNotAllUploaded), pvn::MB_ICONERROR);
        return;
    }
    CMainApp* app = CMainApp::Get();
    CMultiDocTemplate* tool = app ? app->GetSPToolTemplate() : nullptr;
    if (!tool) return;
    if (CFrameWnd* frame = tool->CreateNewFrame(this)) tool->InitialUpdateFrame(frame, this);
}

bool CDriveDoc::CheckConnection() { return CCommunicationFacade::IsPortOpened(); }

void CDriveDoc::UpdateBrowserViews() {}

bool CDriveDoc::ScanBus(CTargetDirector*, CBusSettings*, bool) { return false; }

bool CDriveDoc::AttachTarget(CTargetDirector*, CDriveBuilder*) { return false; }

bool CDriveDoc::BackupParameterFile(const CString&) { return false; }

bool CDriveDoc::RestoreParameterFile(const CString&) { return false; }
