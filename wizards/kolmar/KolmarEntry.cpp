// The entry points of WZ_4417K: RunWizard for the object model, the three entry
// points of a host with an interface driver of its own, and the test hosts'
// SetWizardPrompt. Only these are exported.
#include <atomic>

#include <QApplication>

#include "CKolmarApp.h"

class CTarget;
class IWizardPrompt;

namespace {
// Marks a run in progress in this process. It lives in the process's memory, so
// nothing of it outlasts the process, whatever way the process ends.
std::atomic_flag g_runInProgress = ATOMIC_FLAG_INIT;
} // namespace

#define PVN_EXPORT extern "C" __attribute__((visibility("default")))

// Runs the wizard on the drive the bus addresses. A second call while one runs
// only beeps. Always 0.
PVN_EXPORT int RunWizard(CTarget* drive) {
    if (g_runInProgress.test_and_set()) {
        QApplication::beep();
        return 0;
    }
    // The drive is only tested: every access goes through single register values
    // addressed to the bus's default node.
    if (drive && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const pvn::kolmar::CHostRecord record;
        pvn::kolmar::TheApp().RunPageSequence(&record);
    }
    g_runInProgress.clear();
    return 0;
}

PVN_EXPORT int WizardInitialize(const void* record) { return pvn::kolmar::TheApp().LoadInterfaceDriver(record); }

PVN_EXPORT int WizardUninitialize(int) { return pvn::kolmar::TheApp().FreeInterfaceDriver(); }

PVN_EXPORT int ReMagic(int) { return pvn::kolmar::TheApp().ReMagic(); }

// Lets a host answer the wizard's messages (null: Qt message boxes again). The
// program never calls it; the test host does.
PVN_EXPORT void SetWizardPrompt(IWizardPrompt* prompt) { pvn::kolmar::TheApp().SetPrompt(prompt); }
