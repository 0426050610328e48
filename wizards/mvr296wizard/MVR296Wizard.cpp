// The second-generation wizard of the MVR296 and MVR297 drives: the fourteen-page
// sheet with the application branch. The same source makes the German build
// (MVR296WizardGerman) and the English one (MVR297Wizard); only their texts
// and pictures differ, and the build's name says where they are.
#include "CSheetWizard.h"
#include "CWizardPlugin.h"
#include "SecondGenerationPages.h"

namespace {
std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    return CSheetWizard::Create(app, drive, secondgen::kFourteenPageSheet, secondgen::kFourteenPageFactories);
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{PVN_WIZARD_NAME, {secondgen::kUnknownDataTypeText}, &CreateSheet};
    return plugin;
}
