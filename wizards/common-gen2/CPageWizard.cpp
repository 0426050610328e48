/*
 * Offers two ways on: the guided assistant, which enables proceeding and greys the section boxes,
 * or the boxes themselves, where a tick enables it.
 */
#include "CPageWizard.h"

#include "IWizardField.h"

CPageWizard::CPageWizard(std::span<const secondgen::StartBox> boxes) : CStartPage(boxes, {3, 14, 16, true}) {}

std::unique_ptr<CWizardPropertyPage> CPageWizard::Create() { return std::make_unique<CPageWizard>(); }

void CPageWizard::OnStartUpAssistant() {
    const bool guided = Assistant() && Assistant()->IsChecked();
    EnableProceed(guided);
    EnableSectionBoxes(!guided);
}

void CPageWizard::OnSectionCheck() { EnableProceed(AnyTicked(1)); }
