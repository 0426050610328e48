/*
 * Keeps the pointer to the installed program and answers with a do-nothing object while there is
 * none. Install sets the pointer and Get reads it at each call, so callers have a usable reference
 * at any time and need no null check on it.
 */
#include "IRunningProgram.h"

#include <atomic>

namespace {

// No application and no main window: what the parts see in tests that drive them alone.
class AbsentProgram : public IRunningProgram {
public:
    CAppSettings* GetSettings() override { return nullptr; }
    CString GetWorkingDirectory() override { return CString(); }
    IUserPrompt* GetPrompt() override { return nullptr; }
    QWidget* GetMainWindow() override { return nullptr; }
    bool IsMainWindowClosed() override { return false; }
    bool ShowReportedErrors() override { return false; }
    // With no one to ask, the action goes ahead.
    bool ConfirmAction(UINT) override { return true; }
    void WinHelp(DWORD) override {}
    void ShowDialogHelp(UINT) override {}
    void ShowHelpTopic(const CString&) override {}
    void PostReidentify() override {}
    void PostDriveLost() override {}
    void PostHideReconnect() override {}
    void PostPollNotices() override {}
    CMultiDocTemplate* GetMonitorTemplate() override { return nullptr; }
    CMultiDocTemplate* GetSPToolTemplate() override { return nullptr; }
};

AbsentProgram g_absent;
std::atomic<IRunningProgram*> g_program{nullptr};

} // namespace

IRunningProgram& IRunningProgram::Get() {
    IRunningProgram* program = g_program.load();
    return program ? *program : g_absent;
}

// Null brings the do-nothing object back. The pointer is not owned: nothing here deletes it.
void IRunningProgram::Install(IRunningProgram* program) { g_program.store(program); }
