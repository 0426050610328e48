/*
 * Passes its template number on and builds no controls itself.
 */
#include "CPageOptionModules.h"

CPageOptionModules::CPageOptionModules() : CWizardPropertyPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageOptionModules::Create() { return std::make_unique<CPageOptionModules>(); }
