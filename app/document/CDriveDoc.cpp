#include "CDriveDoc.h"

#include "AppTexts.h"
#include "BrowserLazyTree.h"
#include "CBrowserListView.h"
#include "CBrowserUi.h"
#include "CCollectingGroup.h"
#include "CCommunicationFacade.h"
#include "CDriveBuilder.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CMainApp.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CTargetDirector.h"

CDriveDoc::CDriveDoc() = default;

CDriveDoc::~CDriveDoc() {
    // The subset group lists the drive's parameters: it goes first.
    m_subsetGroup.reset();
}

bool CDriveDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    if (CMainApp* app = CMainApp::Get()) app->SetNewDocument(this);
    return true;
}

void CDriveDoc::DeleteContents() {
    UpdateAllViews(nullptr, kHintDriveGoing);
    m_subsetGroup.reset();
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

bool CDriveDoc::IsMonitoring() const { return false; }

bool CDriveDoc::HasSPView() const { return false; }

void CDriveDoc::UpdateBrowserViews() {
    auto wait = CBrowserUi::Current().WaitCursor();
    for (CView* view : std::vector<CView*>(GetViews()))
        if (auto* browser = dynamic_cast<CBrowserListView*>(view)) browser->LoadParameterTree();
}

void CDriveDoc::AdoptTarget(std::unique_ptr<CTarget> target) {
    if (m_target) UpdateAllViews(nullptr, kHintDriveGoing);
    m_subsetGroup.reset();
    m_target = std::move(target);
    auto subset = std::make_unique<CCollectingGroup>(AppTexts::Load(kSubsetSelectionText),
                                                     m_target && m_target->IsLargeDrive());
    SetSubsetGroup(std::move(subset));
}

void CDriveDoc::SetSubsetGroup(std::unique_ptr<CCollectingGroup> group) {
    if (!group) return;
    group->SetTarget(m_target.get());
    m_subsetGroup = std::move(group);
}

bool CDriveDoc::UploadAllParameters(CParameterSet* root) {
    if (!root) return true;
    const CParameterSetList* groups = root->GetChildren();
    if (!groups) return false;
    CBrowserUi& ui = CBrowserUi::Current();
    auto box = ui.ShowWaitBox(AppTexts::Load(kUploadingParametersText));
    auto failed = [&ui] {
        CErrorStorage::AddError(AppTexts::Load(kUploadErrorText));
        ui.ShowReportedErrors();
        return false;
    };
    auto readValueLists = [](const CParameterSetList* children) {
        if (!children) return;
        for (const auto& child : *children)
            browser::EnsureValueListInitialized(dynamic_cast<CParameter*>(child.get()), true);
    };
    bool result = true;
    for (std::size_t i = 0; result && i < groups->size(); ++i) {
        CParameterSet* group = (*groups)[i].get();
        if (group->IsChildrenInitialized()) {
            if (!group->DoUpload()) {
                group->GetLastError(1);
                result = false;
            }
            if (CErrorStorage::IsError()) result = failed();
            readValueLists(browser::EnsureGroupInitialized(group, true));
            continue;
        }
        const CParameterSetList* children = browser::EnsureGroupInitialized(group, true);
        browser::SetCurrentGroupName(group->GetIndex() + L" - " + group->GetName());
        readValueLists(children);
        if (CErrorStorage::IsError()) result = failed();
        if (!children) result = false;
    }
    browser::SetCurrentGroupName(CString());
    return result;
}

bool CDriveDoc::CheckConnection() {
    if (CCommunicationFacade::IsPortOpened()) return true;
    CMainApp* app = CMainApp::Get();
    CDriveBuilder builder(app ? app->GetWorkingDirectory() : CString());
    CTargetDirector director(&builder);
    return ScanBus(&director, nullptr, false);
}

bool CDriveDoc::ScanBus(CTargetDirector*, CBusSettings*, bool) { return false; }

bool CDriveDoc::AttachTarget(CTargetDirector*, CDriveBuilder*) { return false; }

bool CDriveDoc::BackupParameterFile(const CString&) { return false; }

bool CDriveDoc::RestoreParameterFile(const CString&) { return false; }
