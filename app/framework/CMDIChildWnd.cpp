#include "CMDIChildWnd.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "CDocument.h"
#include "CView.h"
#include "QtText.h"
#include "UiThread.h"

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent) {}

CMDIChildWnd::~CMDIChildWnd() { Detach(); }

void CMDIChildWnd::SetView(CView* view, CDocument* document) {
    PVN_CHECK_UI_THREAD();
    m_view = view;
    m_document = document;
    if (!view) return;
    view->m_frame = this;
    PlaceViewWidget(view->GetWidget());
    if (document) document->AddView(view);
}

void CMDIChildWnd::Detach() {
    if (m_view) {
        if (m_document) m_view->OnDestroy();
        if (m_document) m_document->RemoveView(m_view);
        m_view->m_frame = nullptr;
    }
    m_document = nullptr;
}

void CMDIChildWnd::DestroyFrame() {
    PVN_CHECK_UI_THREAD();
    if (m_destroying) return;
    m_destroying = true;
    hide();
    Detach();
    // Out of the area at once, so that another window (or none) becomes active now.
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    deleteLater();
}

void CMDIChildWnd::OnUpdateFrameTitle() {
    if (!m_document) return;
    QString title = ToQString(m_document->GetTitle());
    int frames = 0;
    int position = 0;
    for (CView* view : m_document->GetViews()) {
        if (!view->GetParentFrame()) continue;
        ++frames;
        if (view->GetParentFrame() == this) position = frames;
    }
    if (frames > 1) title += QStringLiteral(":%1").arg(position);
    setWindowTitle(title);
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
    if (m_destroying || !m_document) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (!m_document->CanCloseFrame(this)) return;
    // The last frame closes the document, which destroys every frame of it.
    bool last = true;
    for (CView* view : m_document->GetViews())
        if (view->GetParentFrame() && view->GetParentFrame() != this) last = false;
    if (last) m_document->OnCloseDocument();
    else DestroyFrame();
}
