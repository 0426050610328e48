#include "ProgramContext.h"

#include "CAppSettings.h"
#include "CDriveStatusPanel.h"
#include "IRunningProgram.h"
#include "CMainFrame.h"

namespace programcontext {

namespace {
constexpr DWORD kDefaultStatusUpdateRateMs = 2000;
} // namespace

CDriveStatusPanel* StatusPanel() {
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame ? frame->GetStatusPanel() : nullptr;
}

CAppSettings* Settings() { return IRunningProgram::Get().GetSettings(); }

CString WorkingDirectory() { return IRunningProgram::Get().GetWorkingDirectory(); }

DWORD StatusUpdateRate() {
    CAppSettings* settings = Settings();
    return settings ? static_cast<DWORD>(settings->GetStatusPanelUpdateRate()) : kDefaultStatusUpdateRateMs;
}

} // namespace programcontext
