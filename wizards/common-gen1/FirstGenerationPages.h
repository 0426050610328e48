#pragma once
// The first-generation sheet's pages as a plug-in hands them to CSheetWizard:
// one factory per page index. The full set makes every page on its full table;
// a model with fewer parameters starts from it and replaces the factories of
// the pages whose tables it reduces.
#include "CSheetWizard.h"

namespace firstgen {

const CSheetWizard::PageFactories& FullPages();

} // namespace firstgen
