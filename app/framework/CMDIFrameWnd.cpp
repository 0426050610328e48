/*
 * Turns triggered actions into commands offered along a chain of targets, and writes the states
 * those targets report back into the actions. Both directions start from RoutingChain, rebuilt at
 * each call from whichever child is active at that moment. The id-to-action map ties them
 * together: MakeCommandAction fills it, UpdateCommandUI walks it and ActionDestroyed takes dead
 * actions out. Activation changes in the MDI area arrive in SubWindowActivated, which tells the
 * old and new views, renews the title and asks for an update.
 */
#include "CMDIFrameWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "CommandIds.h"
#include "QtText.h"
#include "UiThread.h"

namespace {
const char* const kKindProperty = "pvnActionKind";
constexpr int kIdleUpdateMs = 500;
}   // namespace

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this)), m_idleUpdate(new QTimer(this)) {
    setCentralWidget(m_mdiArea);
    m_idleUpdate->setInterval(kIdleUpdateMs);
    // The timer keeps running while the window is hidden; such ticks just skip the queries.
    connect(m_idleUpdate, &QTimer::timeout, this, [this] {
        if (isVisible()) UpdateCommandUI();
    });
    m_idleUpdate->start();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::SubWindowActivated);
}

CMDIFrameWnd::~CMDIFrameWnd() {
    // The actions may outlive the map's users during destruction; stop listening.
    for (auto& [id, action] : m_actions) disconnect(action, nullptr, this, nullptr);
    // Child frames still open hide as the window goes: their last activation
    // changes must not reach this half-destroyed frame.
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

// Null both when no subwindow is active and when the active one is of another class.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    return qobject_cast<CMDIChildWnd*>(m_mdiArea->activeSubWindow());
}

CView* CMDIFrameWnd::GetActiveView() const {
    const CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
    const CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

QAction* CMDIFrameWnd::MakeCommandAction(UINT id, const QString& text, QObject* parent, ActionKind kind) {
    auto* action = new QAction(text, parent);
    action->setProperty(Cmd::kCommandProperty, id);
    action->setProperty(kKindProperty, static_cast<int>(kind));
    // Several actions may share one id, such as a menu item and a toolbar button, so each is kept
    // as its own entry.
    m_actions.emplace(id, action);
    connect(action, &QAction::triggered, this, [this, id] {
        // The state is asked afresh, because the one last written into the action may be out of
        // date by now.
        if (QueryCommand(id).Enabled().value_or(true)) RouteCommand(id);
        // Requested even when the command was refused: a checkable action toggles itself when
        // triggered, and the update puts the real check state back.
        RequestCommandUpdate();
    });
    connect(action, &QObject::destroyed, this, &CMDIFrameWnd::ActionDestroyed);
    return action;
}

// Returns 0 for null or for an action that carries no command, so 0 works as "no command" for
// callers.
UINT CMDIFrameWnd::CommandId(const QAction* action) {
    return action ? action->property(Cmd::kCommandProperty).toUInt() : 0;
}

void CMDIFrameWnd::ActionDestroyed(QObject* object) {
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        // Compared by address: when destroyed is emitted, the QAction part of the object is
        // already gone.
        if (it->second == object) {
            m_actions.erase(it);
            return;
        }
    }
}

// With no active child the chain is only this frame and, if there is one, the application.
std::vector<CCmdTarget*> CMDIFrameWnd::RoutingChain() const {
    std::vector<CCmdTarget*> chain;
    CMDIChildWnd* child = MDIGetActive();
    if (child) {
        if (CView* view = child->GetActiveView()) chain.push_back(view);
        if (CDocument* document = child->GetActiveDocument()) chain.push_back(document);
        chain.push_back(child);
    }
    chain.push_back(const_cast<CMDIFrameWnd*>(this));
    if (CWinApp* app = CWinApp::Current()) chain.push_back(app);
    return chain;
}

bool CMDIFrameWnd::RouteCommand(UINT id) {
    PVN_CHECK_UI_THREAD();
    // The null state asks a target to run the command; QueryCommand passes a state through the
    // same call to ask about it instead.
    for (CCmdTarget* target : RoutingChain())
        if (target->OnCmdMsg(id, nullptr)) return true;
    return false;
}

CCmdUI CMDIFrameWnd::QueryCommand(UINT id) {
    CCmdUI state(id);
    const std::vector<CCmdTarget*> chain = RoutingChain();
    for (CCmdTarget* target : chain)
        if (target->OnCmdMsg(id, &state)) break;
    // No target set the enabled state, so it follows from whether any target on the same chain has
    // a handler. A command with a handler but no update rule ends up enabled; one without either
    // is greyed.
    if (!state.Enabled()) {
        bool handled = false;
        for (CCmdTarget* target : chain) handled = handled || target->HasCommandHandler(id);
        state.Enable(handled);
    }
    return state;
}

void CMDIFrameWnd::ApplyCommandUI(QAction* action, const CCmdUI& state) {
    const auto kind = static_cast<ActionKind>(action->property(kKindProperty).toInt());
    // A disabled action ignores its shortcut, so a stale state written here could swallow a key
    // press.
    if (kind == ActionKind::Accelerator) return;
    // A part of the state that nobody set leaves the action as it was.
    if (state.Enabled()) action->setEnabled(*state.Enabled());
    if (state.Checked()) {
        action->setCheckable(true);
        action->setChecked(*state.Checked());
    }
    if (state.Text() && kind == ActionKind::Menu) action->setText(ToQString(*state.Text()));
}

void CMDIFrameWnd::UpdateCommandUI() {
    PVN_CHECK_UI_THREAD();
    // Cleared before the handlers run, so that a request made by one of them schedules another
    // update.
    m_updatePending = false;
    // Copy: an update handler may create or destroy actions.
    const std::multimap<UINT, QAction*> actions = m_actions;
    UINT lastId = 0;
    CCmdUI state(0);
    for (const auto& [id, action] : actions) {
        // The map is sorted by id, so equal ids are neighbours and share one query: ids 5, 5, 7
        // give two queries and three writes.
        if (id != lastId || lastId == 0) {
            state = QueryCommand(id);
            lastId = id;
        }
        ApplyCommandUI(action, state);
    }
    OnCommandUIUpdated();
}

void CMDIFrameWnd::RequestCommandUpdate() {
    if (m_updatePending) return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        // An update that ran in the meantime has cleared the flag, and this one is then dropped.
        if (m_updatePending) UpdateCommandUI();
    });
}

void CMDIFrameWnd::OnInitMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        const UINT id = CommandId(action);
        // Separators and submenu entries without an id are left alone; only the menu's own entries
        // are visited, not those inside submenus.
        if (id) ApplyCommandUI(action, QueryCommand(id));
    }
}

void CMDIFrameWnd::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnInitMenu(menu); });
}

void CMDIFrameWnd::SubWindowActivated(QMdiSubWindow* window) {
    if (window == m_lastActive) return;
    // The old view is told before the new one. If the last window has been deleted, the guarded
    // pointer is null and nobody is told.
    if (auto* last = qobject_cast<CMDIChildWnd*>(m_lastActive.data()); last && last->GetActiveView())
        last->GetActiveView()->OnActivateView(false);
    m_lastActive = window;
    auto* child = qobject_cast<CMDIChildWnd*>(window);
    if (child && child->GetActiveView()) child->GetActiveView()->OnActivateView(true);
    OnActiveChildChanged(child);
    OnUpdateFrameTitle();
    RequestCommandUpdate();
}

void CMDIFrameWnd::OnActiveChildChanged(CMDIChildWnd*) {}

void CMDIFrameWnd::SetAppTitle(const QString& title) {
    m_appTitle = title;
    OnUpdateFrameTitle();
}

void CMDIFrameWnd::OnUpdateFrameTitle() {
    // While another program's window is active no subwindow is active, but the
    // title names the document the window shows: its current subwindow's.
    const auto* child = qobject_cast<CMDIChildWnd*>(m_mdiArea->currentSubWindow());
    const CDocument* document = child ? child->GetActiveDocument() : nullptr;
    setWindowTitle(document ? m_appTitle + QStringLiteral(" - ") + ToQString(document->GetTitle()) : m_appTitle);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
    CWinApp* app = CWinApp::Current();
    // All documents are asked before any is closed, so a refusal leaves the window and its
    // documents open.
    if (app && !app->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (app) app->CloseAllDocuments();
    event->accept();
}
