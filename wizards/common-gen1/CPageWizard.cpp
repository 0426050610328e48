/*
 * Ticking the assistant box disables the section boxes, clearing it enables them; OnSectionCheck
 * runs last, so AnyTicked(0) has the final say on Proceed.
 */
#include "CPageWizard.h"

#include "FirstGenerationTables.h"
#include "IWizardField.h"

CPageWizard::CPageWizard() : CStartPage(firstgen::kStartBoxes, {2, 12, 0, false}) {}

std::unique_ptr<CWizardPropertyPage> CPageWizard::Create() { return std::make_unique<CPageWizard>(); }

void CPageWizard::OnSectionCheck() { EnableProceed(AnyTicked(0)); }

void CPageWizard::OnStartUpAssistant() {
    const bool guided = Assistant() && Assistant()->IsChecked();
    EnableProceed(guided);
    EnableSectionBoxes(!guided);
    OnSectionCheck();
}
