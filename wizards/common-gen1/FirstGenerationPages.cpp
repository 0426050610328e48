/*
 * Hands out one shared, constant list of page factories; a factory's place in it is the index of
 * the page it makes. The list has to stay in step with the sheet's page table, with eighteen
 * entries in the same order, since nothing but its place ties a factory to its page.
 */
#include "FirstGenerationPages.h"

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

namespace firstgen {

// In the order of the sheet's page table.
const CSheetWizard::PageFactories& FullPages() {
    // Built on the first call and kept until the program ends; a caller that needs other factories
    // changes a copy.
    static const CSheetWizard::PageFactories pages = {
        &CPageWizard::Create,        &CPageLanguage::Create,        &CPageMotor::Create,
        &CPageApplication::Create,   &CPageOptionModules::Create,   &CPageReference1::Create,
        &CPageReference2::Create,    &CPageStartStop::Create,       &CPageConstantSpeeds::Create,
        &CPagePIDControl::Create,    &CPagePIDSetPoint::Create,     &CPagePIDFeedback::Create,
        &CPageProtections::Create,   &CPageLowNoiseSetup::Create,   &CPageTimedFunctions::Create,
        &CPageOutputSignals::Create, &CPageOutputSignalsAO::Create, &CPagePanelDisplay::Create,
    };
    return pages;
}

} // namespace firstgen
