// The commissioning wizard of the HVAC drive MVK876: the first-generation sheet
// with its eighteen pages, the Reference, Protections, Low Noise and Relay
// Outputs pages on the full tables of this model (speed and frequency limits,
// maximum torque, flux optimisation, six relays).
#include "CSheetWizard.h"
#include "CWizardPlugin.h"
#include "FirstGenerationPages.h"

namespace {
std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    return CSheetWizard::Create(app, drive, firstgen::FullPages());
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{"MVK876Wizard", {}, &CreateSheet};
    return plugin;
}
