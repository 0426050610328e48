/*
 * Keeps a document's path, title and views, and runs saving and closing around virtual hooks that
 * derived documents fill in. Both save commands end in DoSave, which settles a file name before
 * OnSaveDocument writes. OnCloseDocument asks nothing, so unsaved changes must be settled
 * beforehand through CanCloseFrame or SaveModified. The view list and each view's m_document
 * change together, and a change of either title or views retitles the frames.
 */
#include "CDocument.h"

#include <algorithm>

#include "AppTexts.h"
#include "CMultiDocTemplate.h"
#include "CFrameWnd.h"
#include "CMDIFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "CommandIds.h"
#include "FrameworkTexts.h"
#include "IUserPrompt.h"
#include "PathText.h"
#include "UiThread.h"

CDocument::CDocument() {
    MapCommand(Cmd::FileSave, [this] { DoFileSave(); });
    MapCommand(Cmd::FileSaveAs, [this] { DoSave(CString()); });
}

CDocument::~CDocument() {
    // Cuts the back pointers of views still listed: otherwise a frame's Detach would later call
    // RemoveView on a freed document.
    for (CView* view : m_views) {
        view->m_document = nullptr;
        if (view->m_frame) view->m_frame->m_document = nullptr;
    }
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_pathName.Empty();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const CString&) {
    DeleteContents();
    return false;
}

bool CDocument::OnSaveDocument(const CString&) { return false; }

void CDocument::OnCloseDocument() {
    PVN_CHECK_UI_THREAD();
    if (m_closed) return;
    // Set before the frames go, so that a second close arriving meanwhile returns above.
    m_closed = true;
    // Frames go first: each takes its view out of the list as it goes.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view->m_frame) view->m_frame->DestroyFrame();
    DeleteContents();
    // Comes last, because the template owns this object and lets it go.
    if (m_template) m_template->RemoveDocument(this);
}

void CDocument::DeleteContents() {}

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    CString name = m_pathName.IsEmpty() ? m_title : pvn::PathText::FileName(m_pathName);
    const CString question = AppTexts::LoadReplaced(FrameworkTexts::kAskToSave, L"REPLACE", name);
    switch (CWinApp::Current()->GetPrompt().Ask(question, pvn::MB_YESNOCANCEL | pvn::MB_ICONWARNING)) {
    // Yes counts only if the save succeeds: a cancelled file question or a failed write also
    // returns false.
    case pvn::IDYES: return DoFileSave();
    case pvn::IDNO: return true;
    default: return false;
    }
}

bool CDocument::CanCloseFrame(CFrameWnd* frame) {
    // With two frames, closing the first returns true unasked even when the document is modified;
    // closing the second asks.
    for (CView* view : m_views)
        if (view->m_frame && view->m_frame != frame) return true;   // another frame stays
    return SaveModified();
}

bool CDocument::DoFileSave() { return DoSave(m_pathName); }

bool CDocument::DoSave(const CString& path, bool replacePathName) {
    CString target = path;
    if (target.IsEmpty()) {
        FileChoice choice;
        choice.save = true;
        if (m_template) {
            const CString filterName = m_template->GetDocString(CMultiDocTemplate::filterName);
            const CString extension = m_template->GetDocString(CMultiDocTemplate::filterExt);
            // The extension brings its own dot: "Text" and ".txt" give "Text|*.txt||".
            if (!filterName.IsEmpty()) choice.filter = filterName + L"|*" + extension + L"||";
            choice.defaultExtension = extension;
        }
        choice.initialName = ProposedFileName(choice.defaultExtension);
        const std::optional<CString> chosen = CWinApp::Current()->GetPrompt().ChooseFile(choice);
        if (!chosen) return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target)) return false;
    // Reached only after a successful write, so a failed Save As keeps the old path and title.
    if (replacePathName) SetPathName(target);
    return true;
}

CString CDocument::ProposedFileName(const CString& extension) const {
    if (!m_pathName.IsEmpty() && !extension.IsEmpty())
        return pvn::PathText::FromPath(pvn::PathText::ToPath(m_pathName).replace_extension(extension.ToUtf8()));
    CString name = GetBaseTitle();
    // Cuts at the first such character: "A/B:2" with ".txt" gives "A.txt", while "/A" leaves an
    // empty name and no extension.
    if (const int bad = name.FindOneOf(L":/\\"); bad >= 0) name = name.Left(bad);
    return name.IsEmpty() ? name : name + extension;
}

void CDocument::SetTitle(const CString& title) {
    m_title = title;
    UpdateFrameTitles();
}

void CDocument::SetPathName(const CString& path) {
    m_pathName = path;
    SetTitle(pvn::PathText::FileName(path));
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    view->m_document = this;
    UpdateFrameTitles();
}

void CDocument::RemoveView(CView* view) {
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_document = nullptr;
    UpdateFrameTitles();
}

void CDocument::UpdateAllViews(CView* sender, long hint) {
    // A copy, so that OnUpdate may add or remove views; one removed meanwhile is still called and
    // must stay alive.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender) view->OnUpdate(sender, hint);
}

void CDocument::UpdateFrameTitles() {
    for (CView* view : m_views)
        if (view->m_frame) view->m_frame->OnUpdateFrameTitle();
    if (CWinApp* app = CWinApp::Current())
        if (CMDIFrameWnd* main = app->GetMainWnd()) main->OnUpdateFrameTitle();
}
