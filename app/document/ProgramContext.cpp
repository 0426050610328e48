#include "ProgramContext.h"

#include "CAppSettings.h"
#include "CDriveStatusPanel.h"
#include "CMainApp.h"
#include "CMainFrame.h"

namespace programcontext {

namespace {
constexpr DWORD kDefaultStatusUpdateRateMs = 2000;
} // namespace

CDriveStatusPanel* StatusPanel() {
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame ? frame->GetStatusPanel() : nullptr;
}

CAppSettings* Settings() {
    CMainApp* app = CMainApp::Get();
    return app ? app->GetSettings() : nullptr;
}

CString WorkingDirectory() {
    CMainApp* app = CMainApp::Get();
    return app ? app->GetWorkingDirectory() : CString();
}

DWORD StatusUpdateRate() {
    CAppSettings* settings = Settings();
    return settings ? static_cast<DWORD>(settings->GetStatusPanelUpdateRate()) : kDefaultStatusUpdateRateMs;
}

} // namespace programcontext
