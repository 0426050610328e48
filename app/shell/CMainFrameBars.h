#pragma once
// The bars around the main frame's MDI area: the application toolbar, the drive
// control toolbar, the drive control bar and the reference toolbar at the top
// (in this order, the drive control toolbar on a row of its own), the status bar
// and the docked place of the drive status panel at the left. The status panel,
// hidden until a drive document shows it, and its dock are made when first asked
// for: building them is a good part of the start-up.
#include <QString>
#include <functional>

#include "DriveToolbarState.h"
#include "WinTypes.h"

class CDriveControlBar;
class CDriveStatusPanel;
class CIconStatusBar;
class CMDIFrameWnd;
class QAction;
class QDockWidget;
class QToolBar;

class CMainFrameBars {
public:
    // Creates every bar in the frame; panelMade prepares the status panel once it is made.
    explicit CMainFrameBars(CMDIFrameWnd& frame, std::function<void(CDriveStatusPanel&)> panelMade = {});

    QToolBar* AppToolbar() const { return m_appToolbar; }
    QToolBar* DriveToolbar() const { return m_driveToolbar; }
    QToolBar* ReferenceToolbar() const { return m_referenceToolbar; }
    QToolBar* ControlBarHolder() const { return m_controlBarHolder; }
    CDriveControlBar* ControlBar() const { return m_controlBar; }
    CIconStatusBar* StatusBar() const { return m_statusBar; }
    // The status panel's dock and the panel; made (hidden) on the first call.
    QDockWidget* StatusDock();
    CDriveStatusPanel* StatusPanel();
    // Whether the status panel is made, and whether it is shown; neither makes it.
    bool HasStatusPanel() const { return m_statusPanel != nullptr; }
    bool IsStatusPanelShown() const;

    // The toolbar button of a command; null when no toolbar has it.
    QAction* Button(UINT command) const;
    // Shows and hides the drive control buttons as the state says.
    void ApplyVisibility(const DriveToolbar::State& state);

private:
    QToolBar* MakeToolbar(UINT title, const char* name);
    QAction* AddButton(QToolBar* bar, UINT command, const char* icon, bool checkable = false);
    void MakeStatusDock();

    CMDIFrameWnd& m_frame;
    QToolBar* m_appToolbar;
    QToolBar* m_driveToolbar;
    QToolBar* m_controlBarHolder;
    QToolBar* m_referenceToolbar;
    CDriveControlBar* m_controlBar;
    CIconStatusBar* m_statusBar;
    std::function<void(CDriveStatusPanel&)> m_panelMade;
    QDockWidget* m_statusDock = nullptr;
    CDriveStatusPanel* m_statusPanel = nullptr;
};
