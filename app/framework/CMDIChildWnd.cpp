#include "CMDIChildWnd.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "CDocument.h"
#include "CMDIFrameWnd.h"
#include "CView.h"
#include "QtText.h"
#include "UiThread.h"
#include "WindowPlacement.h"

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent) {}

CMDIChildWnd::~CMDIChildWnd() { Detach(); }

void CMDIChildWnd::AddToMainFrame(CMDIFrameWnd& main) {
    QMdiArea* area = main.MdiArea();
    area->addSubWindow(this);
    // A new child window is created three quarters of the area's size, as the
    // desktop's default placement makes it; frames adjust it when they are shown.
    const QSize size = area->viewport()->size() * 3 / 4;
    if (size.width() > 200 && size.height() > 150) resize(size);
}

void CMDIChildWnd::ActivateFrame() {
    show();
    FitInArea();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
}

void CMDIChildWnd::FitInArea() {
    QMdiArea* area = mdiArea();
    if (!area || isMaximized() || isMinimized()) return;
    // The area places a new window by the size it had when added; the frame's
    // own sizing comes later and may reach past the area's edges.
    const QRect visible(QPoint(0, 0), area->viewport()->size());
    QRect fitted = WindowPlacement::FitInside(geometry(), visible);
    // A frame that cannot shrink enough keeps its top left corner in view.
    fitted.setSize(fitted.size().expandedTo(minimumSize()).expandedTo(minimumSizeHint()));
    if (fitted != geometry()) setGeometry(fitted);
}

void CMDIChildWnd::DestroyFrame() {
    PVN_CHECK_UI_THREAD();
    if (m_destroying) return;
    m_destroying = true;
    if (CView* view = GetActiveView()) view->OnDestroyView();
    hide();
    Detach();
    // Out of the area at once, so that another window (or none) becomes active now.
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    deleteLater();
}

void CMDIChildWnd::OnUpdateFrameTitle() {
    CDocument* document = GetActiveDocument();
    if (!document) return;
    QString title = ToQString(document->GetTitle());
    int frames = 0;
    int position = 0;
    for (CView* view : document->GetViews()) {
        if (!view->GetParentFrame()) continue;
        ++frames;
        if (view->GetParentFrame() == this) position = frames;
    }
    if (frames > 1) title += QStringLiteral(":%1").arg(position);
    setWindowTitle(title);
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
    CDocument* document = GetActiveDocument();
    if (m_destroying || !document) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    event->ignore();
    CloseByUser(*document);
}
