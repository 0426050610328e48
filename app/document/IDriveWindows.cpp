/*
 * Keeps one program-wide pointer to the installed windows; while it is null, callers get an object
 * whose methods do nothing.
 */
#include "IDriveWindows.h"

#include <atomic>

namespace {

class NoWindows : public IDriveWindows {
public:
    void OpenMonitor(CDriveDoc&) override {}
    void RunMonitorSettings(CDriveDoc&) override {}
    void OpenNewOnlineDrive() override {}
    void SetNewDocument(CDriveDoc*) override {}
    bool KeepTracesBeforeReidentifying(IParameterDocument&) override { return true; }
};

NoWindows g_none;
std::atomic<IDriveWindows*> g_windows{nullptr};

} // namespace

IDriveWindows& IDriveWindows::Get() {
    // Loaded once, so the test and the use see the same pointer.
    IDriveWindows* windows = g_windows.load();
    return windows ? *windows : g_none;
}

void IDriveWindows::Install(IDriveWindows* windows) { g_windows.store(windows); }
