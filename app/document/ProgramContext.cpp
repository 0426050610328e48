/*
 * Gives a document's code one place to reach the main frame, the prompt, the settings and the
 * working directory, looked up anew on each call.
 */
#include "ProgramContext.h"

#include "CAppSettings.h"
#include "CWinApp.h"
#include "IMainFrame.h"
#include "IRunningProgram.h"

namespace programcontext {

namespace {
constexpr DWORD kDefaultStatusUpdateRateMs = 2000;
} // namespace

IDriveStatusPanel* StatusPanel() {
    IMainFrame* frame = IMainFrame::Get();
    return frame ? frame->GetDriveStatusPanel() : nullptr;
}

IMainFrame* Frame() { return IMainFrame::Get(); }

IUserPrompt& Prompt() { return CWinApp::Current()->GetPrompt(); }

CAppSettings* Settings() { return IRunningProgram::Get().GetSettings(); }

CString WorkingDirectory() { return IRunningProgram::Get().GetWorkingDirectory(); }

// Without settings the period is 2000 ms; a configured rate is passed on with no range check.
DWORD StatusUpdateRate() {
    CAppSettings* settings = Settings();
    return settings ? static_cast<DWORD>(settings->GetStatusPanelUpdateRate()) : kDefaultStatusUpdateRateMs;
}

}   // namespace programcontext
