#include "CDriveDoc.h"

#include "CDriveInfo.h"
#include "CMainApp.h"
#include "CMonitorView.h"
#include "CTarget.h"

CDriveDoc::CDriveDoc() = default;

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

CParameterSet* CDriveDoc::GetParameterSet() const {
    CParameterSet* root = nullptr;
    if (m_target) m_target->GetParameterSet(root);
    return root;
}

void CDriveDoc::SetOnline(bool online) { m_online = online; }

int CDriveDoc::GetDriveType() const {
    CDriveInfo* info = m_target ? m_target->GetDriveInfo() : nullptr;
    const int type = info ? info->GetType() : 0;
    return type == 1 || type == 2 ? type : 0;
}

bool CDriveDoc::IsMonitoring() const {
    for (CView* view : GetViews())
        if (const auto* monitor = dynamic_cast<const CMonitorView*>(view); monitor && monitor->IsMonitoring()) return true;
    return false;
}

void CDriveDoc::SetTarget(std::unique_ptr<CTarget> target) { m_target = std::move(target); }

bool CDriveDoc::HasSPView() const { return false; }

void CDriveDoc::UpdateBrowserViews() {}

bool CDriveDoc::ScanBus(CTargetDirector*, CBusSettings*, bool) { return false; }

bool CDriveDoc::AttachTarget(CTargetDirector*, CDriveBuilder*) { return false; }

bool CDriveDoc::BackupParameterFile(const CString&) { return false; }

bool CDriveDoc::RestoreParameterFile(const CString&) { return false; }
