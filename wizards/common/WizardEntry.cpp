// The entry points of a wizard plug-in, compiled into each plug-in for the
// wizard its ThisWizardPlugin() describes. Only these two are exported.
#include <exception>

#include <QtGlobal>

#include "CWizardApp.h"
#include "CWizardPlugin.h"

class CTarget;

namespace {
// The host's prompt, when a host gave one; Qt message boxes otherwise.
IWizardPrompt* g_hostPrompt = nullptr;
} // namespace

// Runs the wizard on the drive, which stays the caller's.
extern "C" __attribute__((visibility("default"))) int RunWizard(CTarget* drive) {
    try {
        return CWizardApp::Run(ThisWizardPlugin(), drive, g_hostPrompt);
    } catch (const std::exception& failure) {
        qWarning("%s: %s", ThisWizardPlugin().name, failure.what());
    } catch (...) {
        qWarning("%s: the wizard failed", ThisWizardPlugin().name);
    }
    return WIZ_RESULT_NONE;
}

// Lets a host answer the wizard's messages and questions (null: Qt message boxes
// again). The program never calls it; the test host does, to script the answers.
extern "C" __attribute__((visibility("default"))) void SetWizardPrompt(IWizardPrompt* prompt) {
    g_hostPrompt = prompt;
}
