#pragma once
// The pages of the fourteen-page sheet, one factory per page index. Models whose
// sheet is that one with some pages changed or left out start from this table.
#include "CSheetWizard.h"
#include "SecondGenerationTables.h"

namespace secondgen {

extern const CSheetWizard::PageFactory kFourteenPageFactories[kFourteenPageCount];

} // namespace secondgen
