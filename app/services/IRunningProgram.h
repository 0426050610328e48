#pragma once
// The running program as the windows and dialogs below the shell see it: its
// settings, working directory, prompt service, main window, help and reported
// errors. The shell installs the one implementation; each call answers as the
// program does without an application or main window (null, empty, the default)
// when the part it needs is absent, and so does Get() before any is installed,
// so tests may drive a part alone.
#include "CString.h"
#include "WinTypes.h"

class CAppSettings;
class CMultiDocTemplate;
class IUserPrompt;
class QWidget;

class IRunningProgram {
public:
    // The installed program, else one that has no application and no main window.
    static IRunningProgram& Get();
    static void Install(IRunningProgram* program);

    virtual ~IRunningProgram() = default;

    virtual CAppSettings* GetSettings() = 0;
    virtual CString GetWorkingDirectory() = 0;
    // Null without an application.
    virtual IUserPrompt* GetPrompt() = 0;
    // The main window, a parent for boxes; null before it exists.
    virtual QWidget* GetMainWindow() = 0;
    // True once the user closed the main window: the program ends, and work that
    // only serves it (a scan for a drive to open) ends too.
    virtual bool IsMainWindowClosed() = 0;
    // Reports the stored warnings and errors; false without an application.
    virtual bool ShowReportedErrors() = 0;
    // A question of the main window's confirmation options: true when it is
    // answered Yes or not asked (also without a main window).
    virtual bool ConfirmAction(UINT questionId) = 0;
    // The main window's help for a context, and for a dialog's resource id.
    virtual void WinHelp(DWORD context) = 0;
    virtual void ShowDialogHelp(UINT resourceId) = 0;
    // A topic ("html/x.html") of the language's help file.
    virtual void ShowHelpTopic(const CString& topic) = 0;
    // Any thread: ask the main frame to identify the drive again, and tell it
    // that the drive stopped answering.
    virtual void PostReidentify() = 0;
    virtual void PostDriveLost() = 0;
    // Any thread: ask the main frame to hide the reconnection window, and to read
    // the drive's notices.
    virtual void PostHideReconnect() = 0;
    virtual void PostPollNotices() = 0;
    // The monitor windows' and the sequence programming tool's templates; null
    // without an application.
    virtual CMultiDocTemplate* GetMonitorTemplate() = 0;
    virtual CMultiDocTemplate* GetSPToolTemplate() = 0;
};
