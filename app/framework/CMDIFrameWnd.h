#pragma once
// The MDI main frame: the MDI area with its child frames, and the routing of
// commands. Every menu item, toolbar button and accelerator is a QAction made by
// MakeCommandAction and carrying a command id. Triggering one routes the command
// to the active view, its document, the active child frame, this frame and the
// application, in that order; the first that handles it runs it. The actions'
// enabled, checked and text states come from the update handlers along the same
// route (UpdateCommandUI), before a menu opens and whenever something asks for it
// (RequestCommandUpdate), and every half second while the program is idle, as
// toolbar buttons follow the drive; a command nobody enables explicitly is
// enabled exactly when some target handles it. A triggered command whose update
// rule disables it now is not run (an accelerator's action stays enabled and is
// checked this way when its key is pressed).
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <vector>

#include "CCmdTarget.h"

class CDocument;
class CMDIChildWnd;
class CView;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    QMdiArea* MdiArea() const { return m_mdiArea; }
    CMDIChildWnd* MDIGetActive() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;

    // A command action owned by parent; toolbar actions take no text from update
    // handlers (a toolbar button shows its image).
    enum class ActionKind { Menu, Toolbar, Accelerator };
    QAction* MakeCommandAction(UINT id, const QString& text, QObject* parent, ActionKind kind = ActionKind::Menu);
    static UINT CommandId(const QAction* action);

    // Runs the command through the routing chain; false when nobody handled it.
    bool RouteCommand(UINT id);
    // The state the routing chain gives the command.
    CCmdUI QueryCommand(UINT id);
    // Brings every command action up to date.
    void UpdateCommandUI();
    // Asks for UpdateCommandUI once control is back in the event loop; many asks
    // before that give one update.
    void RequestCommandUpdate();

    // Connects a menu's aboutToShow to OnInitMenu (the menu bar's menus).
    void WatchMenu(QMenu* menu);

    // The frame's title: the application title, and the active document's after " - ".
    void SetAppTitle(const QString& title);
    virtual void OnUpdateFrameTitle();

protected:
    // A menu of the menu bar is about to open.
    virtual void OnInitMenu(QMenu* menu);
    // The active child frame changed (null: none is active any more).
    virtual void OnActiveChildChanged(CMDIChildWnd* child);
    // Writes a command's state into one action.
    virtual void ApplyCommandUI(QAction* action, const CCmdUI& state);
    // After UpdateCommandUI: controls that are not actions follow here.
    virtual void OnCommandUIUpdated() {}

    void closeEvent(QCloseEvent* event) override;

private:
    void ActionDestroyed(QObject* action);
    void SubWindowActivated(QMdiSubWindow* window);
    std::vector<CCmdTarget*> RoutingChain() const;

    QMdiArea* m_mdiArea;
    std::multimap<UINT, QAction*> m_actions;
    // The last active child: a plain subwindow pointer, because a child frame
    // being destroyed is no CMDIChildWnd any more.
    QPointer<QMdiSubWindow> m_lastActive;
    QString m_appTitle;
    bool m_updatePending = false;
    QTimer* m_idleUpdate;
};
