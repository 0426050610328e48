// The second-generation wizard of the MVR296 and MVR297 drives: the fourteen-page
// sheet with the application branch. The same source makes the German build
// (MVR296WizardGerman) and the English one (MVR297Wizard); only their texts
// and pictures differ, and the build's name says where they are.
#include "CPageApplication.h"
#include "CPageLanguage.h"
#include "CPageMotor.h"
#include "CPageOptionModules.h"
#include "CPageOutputSignals.h"
#include "CPageOutputSignals2.h"
#include "CPagePIDControl.h"
#include "CPagePIDFeedback.h"
#include "CPagePIDSetPoint.h"
#include "CPageProtections.h"
#include "CPageSpeedControlEXT1.h"
#include "CPageSpeedControlEXT2.h"
#include "CPageStartStop.h"
#include "CPageWizard.h"
#include "CSheetWizard.h"
#include "CWizardPlugin.h"

namespace {
// One factory per page index of the fourteen-page sheet.
const CSheetWizard::PageFactory kFactories[secondgen::kFourteenPageCount] = {
    &CPageWizard::Create,           &CPageLanguage::Create,         &CPageMotor::Create,
    &CPageApplication::Create,      &CPageOptionModules::Create,    &CPagePIDControl::Create,
    &CPagePIDSetPoint::Create,      &CPagePIDFeedback::Create,      &CPageSpeedControlEXT1::Create,
    &CPageSpeedControlEXT2::Create, &CPageStartStop::Create,        &CPageProtections::Create,
    &CPageOutputSignals::Create,    &CPageOutputSignals2::Create,
};

std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    return CSheetWizard::Create(app, drive, secondgen::kFourteenPageSheet, kFactories);
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{PVN_WIZARD_NAME, {secondgen::kUnknownDataTypeText}, &CreateSheet};
    return plugin;
}
