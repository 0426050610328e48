#pragma once
// The main frame as the shell's parts around it see it (the control bar, the
// status panel, the reconnection, the drive notices, external applications, the
// running program): besides what a drive document sees of it, the messages
// posted to it, the states of its status-bar panes, its help, the window shown
// while a lost drive is searched for, and the closing of a document's sequence
// programming windows. The main frame installs itself while it exists; Get() is
// null otherwise. UI thread only, but for PostFrameMessage.
#include <QtGlobal>
#include <memory>

#include "DriveStatusTexts.h"
#include "IMainFrame.h"
#include "WinTypes.h"

class CDocument;
class CPostTarget;
class QWidget;

class IShellFrame : public IMainFrame {
public:
    // Messages other threads and windows post to the frame (WM_APP + n).
    static constexpr UINT WM_APP = 0x8000;
    static constexpr UINT WM_APP_DRIVE_LOST = WM_APP + 6;
    static constexpr UINT WM_APP_REIDENTIFY = WM_APP + 10;
    static constexpr UINT WM_APP_HIDE_RECONNECT = WM_APP + 11;
    static constexpr UINT WM_APP_DRIVE_NOTICE = WM_APP + 12;
    static constexpr UINT WM_APP_POLL_NOTICES = WM_APP + 13;
    static constexpr UINT WM_APP_READ_SAP_VERSION = WM_APP + 14;
    static constexpr UINT WM_APP_CLOSE_SP_TOOL = WM_APP + 15;
    static constexpr UINT WM_TIMER = 0x0113;   // the status bar nudge

    // Status-bar states of the drive and connection panes.
    static constexpr int kStateFault = DriveStatusTexts::kFault, kStateWarning = DriveStatusTexts::kWarning,
                         kStateOK = DriveStatusTexts::kOK, kStateNotAvailable = -1;

    // The frame of the program, null when there is none.
    static IShellFrame* Get();
    // Its window (a parent for boxes), null when there is none.
    static QWidget* GetWindow();
    static void Install(IShellFrame* frame);
    // The mailbox other threads post to the frame through; released (detached,
    // and no longer used when it is the one set) as the frame goes.
    static void SetMailbox(std::shared_ptr<CPostTarget> mailbox);
    static void ReleaseMailbox(const std::shared_ptr<CPostTarget>& mailbox);
    // Any thread: queues the message for the frame (OnAppMessage on the UI
    // thread); false when there is none.
    static bool PostFrameMessage(UINT message, quintptr wParam = 0);

    // Handles a posted message.
    virtual void OnAppMessage(UINT message, quintptr wParam) = 0;
    // Opens the help on a context (0x20000 + resource id), or its default topic.
    virtual void WinHelp(DWORD context) = 0;
    // The window shown while a lost drive is searched for; hidden on request.
    virtual void SetReconnectWindow(QWidget* window) = 0;
    // Closes the sequence programming windows of the document.
    virtual void CloseSPTools(CDocument& document) = 0;
    // The drive toolbar shows the drive in local control (as the user last saw it).
    virtual bool ShowsLocalControl() const = 0;
    // True once the user closed the window (the program ends).
    virtual bool IsClosed() const = 0;
};
