// The second-generation wizard of the MVR265 drives. The application macro is
// chosen on the Language page, so there is no application page and the route of
// the guided run branches behind the motor page; the start page has no
// application box, and the protections and speed control pages are the reduced
// variants of this model. The same source makes the English build
// (MVR265Wizard) and the German one (MVR265WizardGerman); only their texts and
// pictures differ, and the build's name says where they are.
#include "CPageLanguageAndApplication.h"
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
using secondgen::PageRow;
using secondgen::StartBox;
using Links = CWizardSheet::PageLinks;
constexpr int kKeep = CWizardSheet::kKeep;

enum : int {
    kStartPage = 0,
    kLanguagePage = 1,   // language and application macro
    kMotorPage = 2,
    kOptionModulesPage = 3,
    kPIDControlPage = 4,
    kPIDSetPointPage = 5,
    kPIDFeedbackPage = 6,
    kSpeedControlEXT1Page = 7,
    kSpeedControlEXT2Page = 8,
    kStartStopPage = 9,
    kProtectionsPage = 10,
    kOutputSignalsPage = 11,
    kOutputSignals2Page = 12,
    kPageCount = 13,
};

constexpr PageRow kPages[kPageCount] = {
    {kStartPage, 127, 2},         {kLanguagePage, 116, 3},         {kMotorPage, 118, 4},
    {kOptionModulesPage, 119, 14}, {kPIDControlPage, 120, 6},      {kPIDSetPointPage, 122, 7},
    {kPIDFeedbackPage, 121, 8},   {kSpeedControlEXT1Page, 124, 9}, {kSpeedControlEXT2Page, 125, 10},
    {kStartStopPage, 126, 11},    {kProtectionsPage, 123, 12},     {kOutputSignalsPage, 110, 13},
    {kOutputSignals2Page, 7048, 40},
};

// Option Modules is not in the guided run; the macro sets what follows the
// motor page and what precedes reference 2.
const Links kGuided[] = {
    {kStartPage, kKeep, kLanguagePage},
    {kLanguagePage, kStartPage, kMotorPage},
    {kMotorPage, kLanguagePage, WIZ_PAGE_UNSET},
    {kPIDControlPage, kMotorPage, kPIDSetPointPage},
    {kPIDSetPointPage, kPIDControlPage, kPIDFeedbackPage},
    {kPIDFeedbackPage, kPIDSetPointPage, kSpeedControlEXT2Page},
    {kSpeedControlEXT1Page, kMotorPage, WIZ_PAGE_UNSET},
    {kSpeedControlEXT2Page, WIZ_PAGE_UNSET, kStartStopPage},
    {kStartStopPage, kSpeedControlEXT2Page, kProtectionsPage},
    {kProtectionsPage, kStartStopPage, kOutputSignalsPage},
    {kOutputSignalsPage, kProtectionsPage, kOutputSignals2Page},
    {kOutputSignals2Page, kOutputSignalsPage, WIZ_PAGE_FINISH},
};

const Links kBranchOther[] = {
    {kMotorPage, kKeep, kSpeedControlEXT1Page},
    {kSpeedControlEXT1Page, kMotorPage, kSpeedControlEXT2Page},
    {kSpeedControlEXT2Page, kSpeedControlEXT1Page, kStartStopPage},
    {kStartStopPage, kSpeedControlEXT2Page, kKeep},
};
const Links kBranchPID[] = {
    {kMotorPage, kKeep, kPIDControlPage},
    {kPIDControlPage, kMotorPage, kKeep},
    {kSpeedControlEXT2Page, kPIDFeedbackPage, kKeep},
};
const Links kBranchTorque[] = {
    {kMotorPage, kKeep, kSpeedControlEXT2Page},
    {kSpeedControlEXT2Page, kMotorPage, kStartStopPage},
    {kStartStopPage, kSpeedControlEXT2Page, kKeep},
};

const CWizardSheet::Section kSections[] = {
    {1, {kLanguagePage}},
    {2, {kMotorPage}},
    {3, {kOptionModulesPage}},
    {4, {kPIDControlPage, kPIDSetPointPage, kPIDFeedbackPage}},
    {7, {kSpeedControlEXT1Page}},
    {8, {kSpeedControlEXT2Page}},
    {9, {kStartStopPage}},
    {10, {kProtectionsPage}},
    {11, {kOutputSignalsPage, kOutputSignals2Page}},
};

// The language page routes the run; chosen as section 1 it does not.
const secondgen::SheetLayout kSheet{kPages,   kGuided,         kBranchOther, kBranchPID, kBranchTorque,
                                    kSections, kLanguagePage, 1};

// The start page's boxes: no application box; Option Modules is never usable.
constexpr StartBox kStartBoxes[] = {
    {7020, "startUpAssistant", 0, true},
    {7021, "sectionLanguage", 1, true},
    {7022, "sectionMotorSetup", 2, true},
    {7024, "sectionOptionModules", 3, false},
    {7025, "sectionPIDControl", 4, true},
    {7026, "sectionSpeedControlEXT1", 7, true},
    {7027, "sectionSpeedControlEXT2", 8, true},
    {7028, "sectionStartStop", 9, true},
    {7029, "sectionProtections", 10, true},
    {7030, "sectionOutputSignals", 11, true},
};

// The reduced pages of this model: no maximum torque, no speed limits, and
// reference 2 without the torque rows.
template <class Page>
std::unique_ptr<CWizardPropertyPage> Reduced() {
    return std::make_unique<Page>(Page::Rows(false));
}

const CSheetWizard::PageFactory kFactories[kPageCount] = {
    [] { return std::unique_ptr<CWizardPropertyPage>(std::make_unique<CPageWizard>(kStartBoxes)); },
    &CPageLanguageAndApplication::Create,
    &CPageMotor::Create,
    &CPageOptionModules::Create,
    &CPagePIDControl::Create,
    &CPagePIDSetPoint::Create,
    &CPagePIDFeedback::Create,
    &Reduced<CPageSpeedControlEXT1>,
    &Reduced<CPageSpeedControlEXT2>,
    &CPageStartStop::Create,
    &Reduced<CPageProtections>,
    &CPageOutputSignals::Create,
    &CPageOutputSignals2::Create,
};

std::unique_ptr<CWizardSheet> CreateSheet(CWizardApp& app, CTarget* drive) {
    return CSheetWizard::Create(app, drive, kSheet, kFactories);
}
} // namespace

const CWizardPlugin& ThisWizardPlugin() {
    static const CWizardPlugin plugin{PVN_WIZARD_NAME, {secondgen::kUnknownDataTypeText}, &CreateSheet};
    return plugin;
}
