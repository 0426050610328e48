#pragma once
// The main frame as a drive document and its views see it: its confirmations,
// toolbar and status bar state, status panel, drive control bar and notice
// handling. The main frame installs itself while it exists; Get() is null
// otherwise (tests that drive a document alone). UI thread only.
#include "WinTypes.h"

class CCommunicationEventListener;
class CMDIFrameWnd;
class CSAPNoticeListener;
class IDriveControlBar;
class IDriveStatusPanel;
class QDialog;

class IMainFrame {
public:
    static IMainFrame* Get();
    static void Install(IMainFrame* frame);

    virtual ~IMainFrame() = default;

    // The frame's window: a parent for boxes, and its command routing.
    virtual CMDIFrameWnd* GetFrameWindow() = 0;
    // True when the question is answered Yes or is not to be asked.
    virtual bool ConfirmAction(UINT stringId) = 0;
    virtual void ShowReportedErrors() = 0;
    virtual void UpdateControlPanel(int mode, int type) = 0;
    virtual void UpdateOnlineButtons(bool online, bool clear) = 0;
    virtual void SetRefreshFinished(bool finished) = 0;
    virtual void SetNewOnlineEnabled(int enabled) = 0;
    virtual void SetConnectionState(int state) = 0;
    virtual void SetDriveState(int state) = 0;
    // While work on the drive runs aside (the frame's timers and the calls
    // posted to it wait): the status panel and the status bar's panes show the
    // drive and the line as they stand now, from what is known, reading nothing.
    virtual void FollowDriveAside() {}
    virtual void ShowStatusPanel(bool show) = 0;
    virtual IDriveStatusPanel* GetDriveStatusPanel() const = 0;
    virtual IDriveControlBar* GetControlBar() const = 0;
    virtual QDialog* GetIOMappingDlg() const = 0;
    virtual bool IsSPToolAvailable() const = 0;
    virtual void OnHideReconnect() = 0;
    // The listener of a panel-link drive's structure changes, and of a drive's notices.
    virtual CCommunicationEventListener* GetCommunicationEventListener() = 0;
    virtual CSAPNoticeListener* GetSAPNoticeListener() = 0;
    // The next notices read are the drive's first (read on connecting).
    virtual void SetFirstNoticeRead() = 0;
};
