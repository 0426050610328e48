/*
 * Gathers the Create functions of the fourteen pages in one table, from which a sheet makes its
 * pages.
 */
#include "SecondGenerationPages.h"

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

namespace secondgen {

// The position is the page index, so the order must follow the enum from kStartPage to
// kOutputSignals2Page. An extra entry fails to compile, but a missing one would leave a null
// pointer at the end.
const CSheetWizard::PageFactory kFourteenPageFactories[kFourteenPageCount] = {
    &CPageWizard::Create,           &CPageLanguage::Create,         &CPageMotor::Create,
    &CPageApplication::Create,      &CPageOptionModules::Create,    &CPagePIDControl::Create,
    &CPagePIDSetPoint::Create,      &CPagePIDFeedback::Create,      &CPageSpeedControlEXT1::Create,
    &CPageSpeedControlEXT2::Create, &CPageStartStop::Create,        &CPageProtections::Create,
    &CPageOutputSignals::Create,    &CPageOutputSignals2::Create,
};

} // namespace secondgen
