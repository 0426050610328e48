// The default three-page wizard of the MVR612 drive model: the plug-in's
// description for the shared entry points.
#include "CDefaultWizardApp.h"
#include "CWizardApp.h"
#include "CWizardPlugin.h"

namespace {
void RunSheet(CWizardApp& run, CTarget* drive) { CDefaultWizardApp(run).RunWizardSheet(drive); }
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    // Finished, cancelled or without a drive, the run changes no structure: 0.
    static const CWizardPlugin plugin{"MVR612DefaultWizard", {}, nullptr, &RunSheet, WIZ_RESULT_NONE};
    return plugin;
}
