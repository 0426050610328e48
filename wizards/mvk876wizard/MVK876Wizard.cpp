// The commissioning wizard of the HVAC drive MVK876: the first-generation sheet
// with its eighteen pages, the Reference, Protections, Low Noise and Relay
// Outputs pages on the full tables of this model (speed and frequency limits,
// maximum torque, flux optimisation, six relays).
#include "CPageApplication.h"
#include "CPageConstantSpeeds.h"
#include "CPageLanguage.h"
#include "CPageLowNoiseSetup.h"
#include "CPageMotor.h"
#include "CPageOptionModules.h"
#include "CPageOutputSignals.h"
#include "CPageOutputSignalsAO.h"
#include "CPagePanelDisplay.h"
#include "CPagePIDControl.h"
#include "CPagePIDFeedback.h"
#include "CPagePIDSetPoint.h"
#include "CPageProtections.h"
#include "CPageReference.h"
#include "CPageStartStop.h"
#include "CPageTimedFunctions.h"
#include "CPageWizard.h"
#include "CSheetWizard.h"
#include "CWizardPlugin.h"

namespace {
// In the order of the sheet's page table.
const CSheetWizard::PageFactories kFactories = {
    &CPageWizard::Create,        &CPageLanguage::Create,        &CPageMotor::Create,
    &CPageApplication::Create,   &CPageOptionModules::Create,   &CPageReference1::Create,
    &CPageReference2::Create,    &CPageStartStop::Create,       &CPageConstantSpeeds::Create,
    &CPagePIDControl::Create,    &CPagePIDSetPoint::Create,     &CPagePIDFeedback::Create,
    &CPageProtections::Create,   &CPageLowNoiseSetup::Create,   &CPageTimedFunctions::Create,
    &CPageOutputSignals::Create, &CPageOutputSignalsAO::Create, &CPagePanelDisplay::Create,
};

std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    return CSheetWizard::Create(app, drive, kFactories);
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{"MVK876Wizard", {}, &CreateSheet};
    return plugin;
}
