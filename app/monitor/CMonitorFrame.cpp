/*
 * Wraps a QMainWindow in an MDI child so that the view, the toolbar and the dock bars share one
 * window. Button state lives in m_toolbarState: a listener copies changes to the toolbar actions,
 * and the menu items read the same state when they update. A triggered action goes to
 * RunToolbarCommand, which offers the command to the view, then the document, then the frame.
 * Sample batches are passed on to the bars not hidden, and bars that were closed or hidden are
 * swept out of the list.
 */
#include "CMonitorFrame.h"

#include <QAction>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "AppTexts.h"
#include "CDocument.h"
#include "CMonitorSampleQueue.h"
#include "CMonitorSignalBar.h"
#include "CView.h"
#include "CommandIds.h"
#include "MonitorIcons.h"
#include "MonitorTexts.h"
#include "QtText.h"
#include "UiThread.h"

CMonitorFrame::CMonitorFrame(QWidget* parent) : CMDIChildWnd(parent), m_inner(new QMainWindow) {
    // A QMainWindow is a top-level window by default; this flag lets it be embedded as an ordinary
    // child.
    m_inner->setWindowFlags(Qt::Widget);
    m_inner->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    setWidget(m_inner);
    BuildToolBar();
    // Menu items of the toolbar's commands follow the buttons; 32821 has none and
    // stays disabled.
    for (UINT id : {Cmd::MonitorStart, Cmd::MonitorStop, Cmd::MonitorZoomIn, Cmd::MonitorZoomOut, Cmd::MonitorSettings,
                    Cmd::MonitorClearGraph, Cmd::MonitorAutoScroll})
        MapUpdate(id, [this, id](CCmdUI& ui) { ui.Enable(m_toolbarState.IsButtonEnabled(id)); });
    MapUpdate(Cmd::MonitorZoomSelectedArea,
              [this](CCmdUI& ui) { ui.SetCheck(m_toolbarState.IsButtonChecked(Cmd::MonitorZoomSelectedArea)); });
}

CMonitorFrame::~CMonitorFrame() {
    // Deleting a bar by hand also takes it off its parent's child list, so Qt does not delete it
    // again. Bars already given to deleteLater have left this vector.
    for (CMonitorSignalBar* bar : m_signalBars) delete bar;
}

void CMonitorFrame::PlaceView(QWidget* view) { m_inner->setCentralWidget(view); }

void CMonitorFrame::BuildToolBar() {
    m_toolbar = new QToolBar(AppTexts::LoadQ(MonitorText::kToolbarTitle), m_inner);
    m_toolbar->setObjectName(QStringLiteral("monitorToolBar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(20, 20));
    for (UINT id : CMonitorToolbarState::Buttons()) {
        if (id == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString prompt = AppTexts::LoadQ(id);
        // The text holds the status line before the line break and the short name after it:
        // "Starts sampling\nStart" gives the status tip "Starts sampling" and the action text
        // "Start". Without a line break the action text is empty.
        QAction* action = m_toolbar->addAction(MonitorIcons::Icon(id), prompt.section(QLatin1Char('\n'), 1, 1));
        action->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
        action->setCheckable(id == Cmd::MonitorZoomSelectedArea);
        connect(action, &QAction::triggered, this, [this, id] { RunToolbarCommand(id); });
        m_buttons.emplace_back(id, action);
    }
    m_inner->addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_toolbarState.SetChangeListener([this](UINT id) { ShowButtonState(id); });
    // The listener reports later changes only, so the state held so far is copied to the buttons
    // once here.
    for (const auto& [id, action] : m_buttons) ShowButtonState(id);
}

QAction* CMonitorFrame::ToolBarAction(UINT id) const {
    for (const auto& [button, action] : m_buttons)
        if (button == id) return action;
    return nullptr;
}

void CMonitorFrame::ShowButtonState(UINT id) {
    QAction* action = ToolBarAction(id);
    if (!action) return;
    action->setEnabled(m_toolbarState.IsButtonEnabled(id));
    // setChecked does not emit triggered, so this cannot start the command again. On an action
    // that is not checkable it does nothing.
    action->setChecked(m_toolbarState.IsButtonChecked(id));
}

void CMonitorFrame::RunToolbarCommand(UINT id) {
    PVN_CHECK_UI_THREAD();
    // A checkable button toggles itself on a click; its state is the view's to set.
    ShowButtonState(id);
    // Needed although a disabled action cannot be clicked, since this method can also be called
    // directly.
    if (!m_toolbarState.IsButtonEnabled(id)) return;
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, nullptr)) return;
    if (CDocument* document = GetActiveDocument(); document && document->OnCmdMsg(id, nullptr)) return;
    OnCmdMsg(id, nullptr);
}

void CMonitorFrame::SetTitle(const CString& title) { setWindowTitle(ToQString(title)); }

void CMonitorFrame::ShowNotice(const CString& text) {
    if (text.IsEmpty()) m_inner->statusBar()->clearMessage();
    else m_inner->statusBar()->showMessage(ToQString(text));
}

QString CMonitorFrame::Notice() const { return m_inner->statusBar()->currentMessage(); }

// Numeric-value bars

CMonitorSignalBar* CMonitorFrame::AddSignalBar() {
    auto* bar = new CMonitorSignalBar(m_inner);
    m_inner->addDockWidget(Qt::LeftDockWidgetArea, bar);
    bar->hide();
    // A closed bar goes once its close has been handled.
    connect(bar, &CMonitorSignalBar::BarClosed, this, [this] {
        // With the frame as context, the pending call is dropped if the frame is destroyed first.
        QTimer::singleShot(0, this, [this] { RemoveClosedSignalBars(); });
    });
    m_signalBars.push_back(bar);
    return bar;
}

void CMonitorFrame::AddSignalBar(CTarget* target) {
    if (CMonitorSignalBar* bar = AddSignalBar()) {
        bar->SetTarget(target);
        bar->FillSignalList();
        bar->show();
    }
    // The sweep must come after show(): it also removes bars that are merely hidden, and a new bar
    // starts out hidden.
    RemoveClosedSignalBars();
}

void CMonitorFrame::RemoveClosedSignalBars() {
    std::erase_if(m_signalBars, [this](CMonitorSignalBar* bar) {
        // isHidden() tells whether the bar itself was hidden, so bars survive while only the frame
        // around them is out of sight.
        if (!bar->IsClosed() && !bar->isHidden()) return false;
        m_inner->removeDockWidget(bar);
        bar->deleteLater();
        return true;
    });
}

void CMonitorFrame::AddSamples(const MonitorSampleBatch& batch) {
    for (CMonitorSignalBar* bar : m_signalBars)
        if (!bar->isHidden()) bar->AddSamples(batch);
}

void CMonitorFrame::ClearSignalBars() {
    for (CMonitorSignalBar* bar : m_signalBars)
        if (!bar->isHidden()) bar->ClearSamples();
}

void CMonitorFrame::RefillSignalBars() {
    // Unlike the sample calls above, this also reaches a bar that is hidden but not closed, such
    // as one just made.
    for (CMonitorSignalBar* bar : m_signalBars)
        if (!bar->IsClosed()) bar->FillSignalList();
}
