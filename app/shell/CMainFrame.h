#pragma once
// The main window: an MDI frame holding the drive documents' windows, with the
// toolbars and the drive control bar at the top, the status bar, and the drive
// status panel docked at the left. It asks the confirmation questions before
// drive-affecting actions, shows the collected errors and warnings, opens the
// help, and handles what other threads post to it.
//
// Other threads reach it only through PostFrameMessage (the stand-in for posting
// a window message) and the two status-bar state setters; everything else runs on
// the UI thread.
#include <QDialog>
#include <QPointer>
#include <atomic>
#include <memory>

#include "CMDIFrameWnd.h"
#include "CString.h"
#include "DriveToolbarState.h"
#include "IDriveGoingListener.h"
#include "IShellFrame.h"

class CAppSettings;
class CDocument;
class CDriveControlBar;
class CDriveDoc;
class CDriveLostListener;
class CDriveNoticeHandler;
class CConnectionPane;
class CDriveReconnection;
class CDriveStatusPanel;
class CIconStatusBar;
class CMainFrameBars;
class CMainFrameNoticeListener;
class CPostTarget;
class CTarget;
class IUserPrompt;

class CMainFrame : public CMDIFrameWnd, public IDriveGoingListener, public IShellFrame {
    Q_OBJECT
public:
    CMainFrame(CAppSettings& settings, IUserPrompt& prompt);
    ~CMainFrame() override;

    // Creates the bars and sets the frame up; false when a part cannot be created.
    bool LoadFrame();

    // The frame of the program, null when there is none.
    static CMainFrame* GetMainFrame();

    CMDIFrameWnd* GetFrameWindow() override { return this; }
    bool ConfirmAction(UINT stringId) override;
    void ShowReportedErrors() override;
    void UpdateControlPanel(int mode, int type) override;
    void UpdateOnlineButtons(bool online, bool clear) override;
    void SetRefreshFinished(bool finished) override;
    void SetNewOnlineEnabled(int enabled) override;
    // Any thread: stores the state; the status bar follows on the UI thread.
    void SetConnectionState(int state) override;
    void SetDriveState(int state) override;
    void FollowDriveAside() override;
    int GetConnectionState() const { return m_connectionState.load(); }
    int GetDriveState() const { return m_driveState.load(); }
    void ShowStatusPanel(bool show) override;
    CDriveStatusPanel* GetStatusPanel() const;
    CDriveControlBar* GetDriveControlBar() const;
    IDriveStatusPanel* GetDriveStatusPanel() const override;
    IDriveControlBar* GetControlBar() const override;
    CIconStatusBar* GetStatusBar() const;
    // The I/O mapping dialog last opened; null once it has gone.
    QDialog* GetIOMappingDlg() const override { return m_ioMappingDlg.data(); }
    void SetIOMappingDlg(QDialog* dialog) { m_ioMappingDlg = dialog; }
    // Null once the reconnection has ended: a re-identification it stood in for follows.
    void SetReconnectWindow(QWidget* window) override;
    static CMainFrameNoticeListener* GetNoticeListener();
    // The SAP notice listener every built drive gets.
    CDriveNoticeHandler* GetNoticeHandler() const { return m_noticeHandler.get(); }
    CCommunicationEventListener* GetCommunicationEventListener() override;
    CSAPNoticeListener* GetSAPNoticeListener() override;
    void SetFirstNoticeRead() override;
    // The listener every online drive is given; it outlives every drive.
    static CDriveLostListener* GetDriveLostListener();
    CDriveReconnection& Reconnection() const { return *m_reconnection; }
    bool IsSPToolAvailable() const override { return m_spToolAvailable; }
    // The drive control state the toolbars show now.
    const DriveToolbar::State& GetDriveToolbarState() const { return m_driveToolbarState; }
    CMainFrameBars& Bars() const { return *m_bars; }

    void WinHelp(DWORD context) override;
    // "Hand" and "Off" for Start and Stop of an HVAC-family drive.
    bool GetHvacCommandText(UINT command, CString& text) const;
    CDriveDoc* GetActiveDriveDoc() const;
    // The document that holds the connection and is online, whichever window is active.
    CDriveDoc* OnlineConnectionHolder() const;
    // That document while its drive is in local control and runs (as its status last showed).
    CDriveDoc* HolderOfRunningLocalDrive() const;
    // The document whose drive the program runs from the PC (CPcRun): the one
    // holding the connection online, or the one whose drive is searched for
    // after it went; null when there is none. Looks at the drive first (its
    // status as last read, the control place the toolbar shows and the one its
    // picture shows), without the bus.
    CDriveDoc* DriveRunFromPc();
    // A status read of the drive a wizard's test run may turn, for F12 pressed
    // while no Stop is offered: the wizard's commands pass the program by, and
    // the status thread may not have read their run yet. A status that cannot
    // be read is taken for a run, so that the Stop goes.
    void LookAtWizardRun();
    // A modal window other than this one is open: this window takes no click
    // (its Stop is that window's own, and F12's).
    bool IsBlockedByModal() const;
    // The drive of the active document; null without one.
    CTarget* GetActiveTarget() const;
    // Runs an external application of the active document's drive (the port is
    // released meanwhile, the drive re-identified afterwards).
    void RunExternalApplication(const CString& application);

    // Handlers of the posted messages.
    void OnAppMessage(UINT message, quintptr wParam) override;
    void OnTimer();
    // The status bar's drive and connection panes as they stand now; true when
    // either changed.
    bool ShowStatusPanes();
    void OnDriveLost();
    void OnReidentify();
    void OnHideReconnect() override;
    void OnDriveNotice();
    void OnPollNotices();
    void OnReadSAPVersion(WORD notice);
    void OnCloseSPTool();
    void CloseSPTools(CDocument& document) override;
    bool ShowsLocalControl() const override { return m_controlMode == DriveToolbar::kLocal; }
    // The status panel and the drive control bar let go of a drive that goes.
    void OnDriveGoing(CTarget& drive) override;
    bool IsClosed() const override { return m_closed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void OnInitMenu(QMenu* menu) override;
    void OnActiveChildChanged(CMDIChildWnd* child) override;
    void ApplyCommandUI(QAction* action, const CCmdUI& state) override;
    void OnCommandUIUpdated() override;

private:
    // A look at the drive: the PC's control of it, lost since the last look, is
    // told once, after the look (which may come in the middle of a command).
    void NoticeLostControl();
    void MapCommands();
    void MapDriveCommandUpdates();
    void ToggleDriveControlPanel();
    void ToggleStatusPanel();
    void ToggleAdvancedStatus();
    void OnBackup();
    void OnRestore();
    void OnShowIOMappingTable();
    void OnExtApp(int n);
    void PrepareExternalApplications(QMenu* menu);
    void OnCommSettings();
    void OnConfirmationOptions();
    void UpdateBackupRestore(CCmdUI& ui) const;
    void ApplyDriveToolbarState();
    // The toolbar state shown: the held one as the drive's picture shows the drive now.
    void FollowDrivePicture();
    void SetMenu(UINT menuId);
    DriveToolbar::ActiveDrive ReadActiveDrive() const;
    bool CanClose();

    CAppSettings& m_settings;
    IUserPrompt& m_prompt;
    std::unique_ptr<CMainFrameBars> m_bars;
    std::shared_ptr<CPostTarget> m_mailbox;
    std::unique_ptr<CDriveReconnection> m_reconnection;
    std::unique_ptr<CConnectionPane> m_connectionPane;
    std::unique_ptr<CDriveNoticeHandler> m_noticeHandler;
    DriveToolbar::State m_driveToolbarState;   // as shown: the held state following the drive's picture
    DriveToolbar::State m_heldToolbarState;    // of the mode the toolbar was last given
    int m_newOnlineEnabled = 1;
    int m_controlMode = DriveToolbar::kNoControl;   // the mode the toolbar was last given
    int m_controlType = DriveToolbar::kAC;          // and the drive type
    std::atomic<int> m_connectionState{-1};
    std::atomic<int> m_driveState{-1};
    std::atomic<bool> m_timerPending{false};
    bool m_refreshEnabled = true;
    bool m_refreshChecked = false;
    bool m_onlineChecked = false;
    bool m_offlineChecked = false;
    bool m_errorsShown = false;
    bool m_spToolAvailable = false;
    bool m_closed = false;
    bool m_askingStructureChanged = false;   // the drive notice's question is open
    // A re-identification found the drive silent: it follows the reconnection.
    bool m_reidentifyAfterReconnection = false;
    bool m_extAppAvailable[2] = {false, false};
    UINT m_menuId = 0;
    // Guarded: a dialog that deleted itself is never touched.
    QPointer<QDialog> m_ioMappingDlg;
    QPointer<QWidget> m_reconnectWindow;
};
