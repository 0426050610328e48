#pragma once
// The running program behind IRunningProgram: each call goes to the application
// object or the main frame of the moment, so it answers as they do when either
// is absent; and the windows a drive document opens. Installed by the
// application and the main frame when they are made.
#include "IDriveWindows.h"
#include "IRunningProgram.h"

class CRunningProgram : public IRunningProgram, public IDriveWindows {
public:
    static void InstallOnce();

    CAppSettings* GetSettings() override;
    CString GetWorkingDirectory() override;
    IUserPrompt* GetPrompt() override;
    QWidget* GetMainWindow() override;
    bool IsMainWindowClosed() override;
    bool ShowReportedErrors() override;
    bool ConfirmAction(UINT questionId) override;
    void WinHelp(DWORD context) override;
    void ShowDialogHelp(UINT resourceId) override;
    void ShowHelpTopic(const CString& topic) override;
    void PostReidentify() override;
    void PostDriveLost() override;
    void PostHideReconnect() override;
    void PostPollNotices() override;
    CMultiDocTemplate* GetMonitorTemplate() override;
    CMultiDocTemplate* GetSPToolTemplate() override;

    void OpenMonitor(CDriveDoc& document) override;
    void RunMonitorSettings(CDriveDoc& document) override;
    void OpenNewOnlineDrive() override;
    void SetNewDocument(CDriveDoc* document) override;
    bool KeepTracesBeforeReidentifying(IParameterDocument& document) override;
};
