#include "ProgramContext.h"

#include "CAppSettings.h"
#include "CWinApp.h"
#include "IMainFrame.h"
#include "IRunningProgram.h"

// The functions are defined by their qualified names: the names alone would
// look file-local to the unity build's scan (cmake/UnityBuild.cmake) and keep
// this source from a batch with sources that declare them (using
// programcontext::Prompt;).
namespace {
constexpr DWORD kDefaultStatusUpdateRateMs = 2000;
} // namespace

IDriveStatusPanel* programcontext::StatusPanel() {
    IMainFrame* frame = IMainFrame::Get();
    return frame ? frame->GetDriveStatusPanel() : nullptr;
}

IMainFrame* programcontext::Frame() { return IMainFrame::Get(); }

IUserPrompt& programcontext::Prompt() { return CWinApp::Current()->GetPrompt(); }

CAppSettings* programcontext::Settings() { return IRunningProgram::Get().GetSettings(); }

CString programcontext::WorkingDirectory() { return IRunningProgram::Get().GetWorkingDirectory(); }

DWORD programcontext::StatusUpdateRate() {
    CAppSettings* settings = Settings();
    return settings ? static_cast<DWORD>(settings->GetStatusPanelUpdateRate()) : kDefaultStatusUpdateRateMs;
}
