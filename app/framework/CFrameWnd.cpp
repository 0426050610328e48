/*
 * Ties a frame to one view and its document by plain pointers that SetView links and Detach
 * unlinks, and lets CloseByUser choose between closing the whole document and destroying just this
 * frame.
 */
#include "CFrameWnd.h"

#include "CDocument.h"
#include "CView.h"
#include "UiThread.h"

CFrameWnd::~CFrameWnd() { Detach(); }

void CFrameWnd::SetView(CView* view, CDocument* document) {
    PVN_CHECK_UI_THREAD();
    m_view = view;
    m_document = document;
    if (!view) return;
    // Set before AddView, which retitles the frame through this pointer.
    view->m_frame = this;
    PlaceView(view->GetWidget());
    if (document) document->AddView(view);
}

void CFrameWnd::CloseByUser(CDocument& document) {
    if (!document.CanCloseFrame(this)) return;
    bool last = true;
    for (CView* view : document.GetViews())
        if (view->GetParentFrame() && view->GetParentFrame() != this) last = false;
    if (last)
        document.OnCloseDocument();
    else
        DestroyFrame();
}

void CFrameWnd::Detach() {
    if (m_view) {
        if (m_document) m_document->RemoveView(m_view);
        m_view->m_frame = nullptr;
    }
    m_document = nullptr;
}
