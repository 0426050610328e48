/*
 * Builds documents with their views and frames from the given factories and owns the documents
 * until they are removed. OpenDocumentFile sets the order: document, frame with view, loading or
 * initialising, then the view's first update and display; a failure on the way undoes what was
 * built. Walks that call into documents use a copy of the list, since a document may leave it
 * meanwhile.
 */
#include "CMultiDocTemplate.h"

#include <QWidget>

#include "AppTexts.h"
#include "CDeferredRelease.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CMDIFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "FrameworkTexts.h"
#include "UiThread.h"

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId),
      m_documentFactory(std::move(document)),
      m_frameFactory(std::move(frame)),
      m_viewFactory(std::move(view)) {}

CMultiDocTemplate::~CMultiDocTemplate() = default;

CString CMultiDocTemplate::GetDocString(DocStringIndex index) const {
    CString text = AppTexts::Load(m_resourceId);
    // Cuts one field off the front per round. For "A\nB\nC" and index 1, round 0 leaves "B\nC" and
    // round 1 returns "B"; index 3 finds no further line feed after "C" and returns an empty
    // string.
    for (int field = 0;; ++field) {
        const int end = text.Find(L'\n');
        if (field == index) return end < 0 ? text : text.Left(end);
        if (end < 0) return CString();
        text = text.Mid(end + 1);
    }
}

CDocument* CMultiDocTemplate::CreateNewDocument() {
    std::unique_ptr<CDocument> document = m_documentFactory ? m_documentFactory() : nullptr;
    if (!document) return nullptr;
    document->m_template = this;
    m_documents.push_back(std::move(document));
    // The caller borrows this pointer; it stays valid when the vector grows, since only the owning
    // pointers move.
    return m_documents.back().get();
}

CFrameWnd* CMultiDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd*) {
    PVN_CHECK_UI_THREAD();
    CWinApp* app = CWinApp::Current();
    CMDIFrameWnd* main = app ? app->GetMainWnd() : nullptr;
    if (!main || !m_frameFactory || !m_viewFactory) return nullptr;
    CFrameWnd* frame = m_frameFactory();
    if (!frame) return nullptr;
    QWidget* window = frame->GetFrameWidget();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setProperty("pvnTemplate", m_resourceId);
    CView* view = m_viewFactory();
    // The view and document are attached first, so the frame already has both when it enters the
    // main frame.
    frame->SetView(view, document);
    frame->AddToMainFrame(*main);
    return frame;
}

void CMultiDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument*, bool makeVisible) {
    PVN_CHECK_UI_THREAD();
    if (!frame) return;
    // The view is updated before the frame is shown, so it first appears with its contents
    // prepared.
    if (CView* view = frame->GetActiveView()) view->OnInitialUpdate();
    if (makeVisible) frame->ActivateFrame();
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
    CString name = GetDocString(docName);
    if (name.IsEmpty()) name = AppTexts::Load(FrameworkTexts::kUntitled);
    // The first document named "Doc" becomes "Doc1", the next "Doc2". A number is used up even if
    // the document then refuses to start.
    document->SetTitle(name + CString::FormatC(L"%d", ++m_untitledCount));
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const CString* path, bool makeVisible) {
    CDocument* document = CreateNewDocument();
    if (!document) return nullptr;
    CFrameWnd* frame = CreateNewFrame(document);
    if (!frame) {
        RemoveDocument(document);
        return nullptr;
    }
    // A new document gets its default title first: OnNewDocument may set its own.
    if (!path) SetDefaultTitle(document);
    const bool ok = path ? document->OnOpenDocument(*path) : document->OnNewDocument();
    if (!ok) {
        // The frame goes first, because its teardown still calls the view, which is attached to
        // this document.
        frame->DestroyFrame();
        RemoveDocument(document);
        return nullptr;
    }
    // Set only after a successful load.
    if (path) document->SetPathName(*path);
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

std::vector<CDocument*> CMultiDocTemplate::GetDocuments() const {
    std::vector<CDocument*> documents;
    for (const auto& document : m_documents) documents.push_back(document.get());
    return documents;
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() != document) continue;
        // Ownership is moved out before the erase, which would otherwise destroy the document on
        // the spot. A document not in the list is ignored.
        std::unique_ptr<CDocument> closed = std::move(*it);
        m_documents.erase(it);
        CDeferredRelease::Retire(std::move(closed));
        return;
    }
}

bool CMultiDocTemplate::SaveAllModified() {
    for (CDocument* document : GetDocuments())
        if (!document->SaveModified()) return false;
    return true;
}

void CMultiDocTemplate::CloseAllDocuments() {
    for (CDocument* document : GetDocuments()) document->OnCloseDocument();
}
