#include "CRunningProgram.h"

#include "CHelpDisplay.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "MonitorWindow.h"

void CRunningProgram::InstallOnce() {
    // Holds no state of its own, so one instance serves every application and frame.
    static CRunningProgram program;
    IRunningProgram::Install(&program);
    IDriveWindows::Install(&program);
}

CAppSettings* CRunningProgram::GetSettings() {
    CMainApp* app = CMainApp::Get();
    return app ? app->GetSettings() : nullptr;
}

CString CRunningProgram::GetWorkingDirectory() {
    CMainApp* app = CMainApp::Get();
    return app ? app->GetWorkingDirectory() : CString();
}

IUserPrompt* CRunningProgram::GetPrompt() {
    CMainApp* app = CMainApp::Get();
    return app ? &app->GetPrompt() : nullptr;
}

QWidget* CRunningProgram::GetMainWindow() { return CMainFrame::GetMainFrame(); }

bool CRunningProgram::ShowReportedErrors() {
    CMainApp* app = CMainApp::Get();
    if (!app) return false;
    app->ShowReportedErrors();
    return true;
}

bool CRunningProgram::ConfirmAction(UINT questionId) {
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame ? frame->ConfirmAction(questionId) : true;
}

void CRunningProgram::WinHelp(DWORD context) {
    if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->WinHelp(context);
}

void CRunningProgram::ShowDialogHelp(UINT resourceId) { WinHelp(CHelpDisplay::kHelpBase + resourceId); }

void CRunningProgram::ShowHelpTopic(const CString& topic) {
    CMainApp* app = CMainApp::Get();
    if (!app) return;
    CHelpDisplay help(app->GetPrompt(), app->GetHelpOpener());
    help.ShowFileTopic(app->GetHelpFilePath() + L"::/" + topic);
}

void CRunningProgram::PostReidentify() { CMainFrame::PostFrameMessage(CMainFrame::WM_APP_REIDENTIFY); }

void CRunningProgram::PostDriveLost() { CMainFrame::PostFrameMessage(CMainFrame::WM_APP_DRIVE_LOST); }

void CRunningProgram::PostHideReconnect() { CMainFrame::PostFrameMessage(CMainFrame::WM_APP_HIDE_RECONNECT); }

void CRunningProgram::PostPollNotices() { CMainFrame::PostFrameMessage(CMainFrame::WM_APP_POLL_NOTICES); }

void CRunningProgram::OpenNewOnlineDrive() {
    if (CMainApp* app = CMainApp::Get()) app->OnNewOnlineDrive();
}

void CRunningProgram::SetNewDocument(CDriveDoc* document) {
    if (CMainApp* app = CMainApp::Get()) app->SetNewDocument(document);
}

CMultiDocTemplate* CRunningProgram::GetMonitorTemplate() {
    CMainApp* app = CMainApp::Get();
    return app ? app->GetMonitorTemplate() : nullptr;
}

CMultiDocTemplate* CRunningProgram::GetSPToolTemplate() {
    CMainApp* app = CMainApp::Get();
    return app ? app->GetSPToolTemplate() : nullptr;
}

void CRunningProgram::OpenMonitor(CDriveDoc& document) { MonitorWindow::Open(document); }

void CRunningProgram::RunMonitorSettings(CDriveDoc& document) { MonitorWindow::RunSettings(document); }
