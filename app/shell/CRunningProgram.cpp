/*
 * Serves the program-wide interfaces by looking up the application object or the main frame anew
 * for each request and passing it on. No pointer to either is kept here, so an absent one leads to
 * a fallback at that moment: null, an empty string, no action, or a fixed yes or no. Monitor
 * windows are reached through MonitorWindow instead, and keeping traces runs through CProgramExit.
 */
#include "CRunningProgram.h"

#include "CDriveDoc.h"
#include "CHelpDisplay.h"
#include "CMonitorView.h"
#include "CProgramExit.h"
#include "IShellApp.h"
#include "IShellFrame.h"
#include "MonitorWindow.h"

// The static outlives this call, so the address given to both interfaces stays valid, and a
// repeated call hands over the same object.
void CRunningProgram::InstallOnce() {
    // Holds no state of its own, so one instance serves every application and frame.
    static CRunningProgram program;
    IRunningProgram::Install(&program);
    IDriveWindows::Install(&program);
}

CAppSettings* CRunningProgram::GetSettings() {
    IShellApp* app = IShellApp::Get();
    return app ? app->GetSettings() : nullptr;
}

CString CRunningProgram::GetWorkingDirectory() {
    IShellApp* app = IShellApp::Get();
    return app ? app->GetWorkingDirectory() : CString();
}

IUserPrompt* CRunningProgram::GetPrompt() {
    IShellApp* app = IShellApp::Get();
    return app ? &app->GetPrompt() : nullptr;
}

QWidget* CRunningProgram::GetMainWindow() { return IShellFrame::GetWindow(); }

// An absent frame is not a closed one: without a frame the answer is false.
bool CRunningProgram::IsMainWindowClosed() {
    const IShellFrame* frame = IShellFrame::Get();
    return frame && frame->IsClosed();
}

// True means that the request reached the application, not that there was an error to show.
bool CRunningProgram::ShowReportedErrors() {
    IShellApp* app = IShellApp::Get();
    if (!app) return false;
    app->ShowReportedErrors();
    return true;
}

// Without a frame nobody can be asked, and the action counts as confirmed.
bool CRunningProgram::ConfirmAction(UINT questionId) {
    IShellFrame* frame = IShellFrame::Get();
    return frame ? frame->ConfirmAction(questionId) : true;
}

void CRunningProgram::WinHelp(DWORD context) {
    if (IShellFrame* frame = IShellFrame::Get()) frame->WinHelp(context);
}

void CRunningProgram::ShowDialogHelp(UINT resourceId) { WinHelp(CHelpDisplay::kHelpBase + resourceId); }

void CRunningProgram::ShowHelpTopic(const CString& topic) {
    IShellApp* app = IShellApp::Get();
    if (!app) return;
    CHelpDisplay help(app->GetPrompt(), app->GetHelpOpener());
    // The topic is addressed inside the help file: "a.htm" becomes the file's path followed by
    // "::/a.htm".
    help.ShowFileTopic(app->GetHelpFilePath() + L"::/" + topic);
}

void CRunningProgram::PostReidentify() { IShellFrame::PostFrameMessage(IShellFrame::WM_APP_REIDENTIFY); }

void CRunningProgram::PostDriveLost() { IShellFrame::PostFrameMessage(IShellFrame::WM_APP_DRIVE_LOST); }

void CRunningProgram::PostHideReconnect() { IShellFrame::PostFrameMessage(IShellFrame::WM_APP_HIDE_RECONNECT); }

void CRunningProgram::PostPollNotices() { IShellFrame::PostFrameMessage(IShellFrame::WM_APP_POLL_NOTICES); }

void CRunningProgram::OpenNewOnlineDrive() {
    if (IShellApp* app = IShellApp::Get()) app->OnNewOnlineDrive();
}

// True lets the re-identification go on; false means that the user declined or a trace could not
// be saved.
bool CRunningProgram::KeepTracesBeforeReidentifying(IParameterDocument& document) {
    auto* drive = dynamic_cast<CDriveDoc*>(&document.Document());
    IUserPrompt* prompt = GetPrompt();
    // Without a drive document or a prompt no question can be put, so the caller is not held up.
    if (!drive || !prompt) return true;
    CProgramExit leaving(
        *prompt, {drive},
        [](CDriveDoc& each) -> CMonitorController* {
            CMonitorView* view = MonitorWindow::FindView(each);
            return view ? view->Controller() : nullptr;
        },
        CProgramExit::Reidentify());
    // Saving starts only after the questions were agreed to, so a refusal there saves nothing.
    return leaving.AskAboutTraces() && leaving.SaveChosenTraces();
}

void CRunningProgram::SetNewDocument(CDriveDoc* document) {
    if (IShellApp* app = IShellApp::Get()) app->SetNewDocument(document);
}

CMultiDocTemplate* CRunningProgram::GetMonitorTemplate() {
    IShellApp* app = IShellApp::Get();
    return app ? app->GetMonitorTemplate() : nullptr;
}

CMultiDocTemplate* CRunningProgram::GetSPToolTemplate() {
    IShellApp* app = IShellApp::Get();
    return app ? app->GetSPToolTemplate() : nullptr;
}

void CRunningProgram::OpenMonitor(CDriveDoc& document) { MonitorWindow::Open(document); }

void CRunningProgram::RunMonitorSettings(CDriveDoc& document) { MonitorWindow::RunSettings(document); }
