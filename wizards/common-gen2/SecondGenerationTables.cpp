/*
 * Holds the wizard's course as constant tables of pages, links, sections and start boxes, gathered
 * in kFourteenPageSheet. A link entry reads page, previous page, next page. The guided table is
 * applied first and leaves gaps; one of three branch tables, picked by the kind BranchKindOfMacro
 * returns, then fills them. Page indexes, section ids and row positions refer to each other, so a
 * page that is inserted or moved has to be carried through all the tables.
 */
#include "SecondGenerationTables.h"

#include <array>

namespace secondgen {

int BranchKindOfMacro(int macro) {
    if (macro == 6) return kBranchPID;
    if (macro == 8) return kBranchTorque;
    return kBranchOther;
}

namespace {
constexpr int kKeep = CWizardSheet::kKeep;

constexpr PageRow kPages[] = {
    {kStartPage, 127, 2},
    {kLanguagePage, 116, 3},
    {kMotorPage, 118, 4},
    {kApplicationPage, 117, 5},
    {kOptionModulesPage, 119, 14},
    {kPIDControlPage, 120, 6},
    {kPIDSetPointPage, 122, 7},
    {kPIDFeedbackPage, 121, 8},
    {kSpeedControlEXT1Page, 124, 9},
    {kSpeedControlEXT2Page, 125, 10},
    {kStartStopPage, 126, 11},
    {kProtectionsPage, 123, 12},
    {kOutputSignalsPage, 110, 13},
    {kOutputSignals2Page, 7048, 40},
};

// Option Modules is not in the guided run; the branch sets what follows the
// application page and what precedes reference 2 and start/stop.
const CWizardSheet::PageLinks kGuided[] = {
    {kStartPage, kKeep, kLanguagePage},
    {kLanguagePage, kStartPage, kMotorPage},
    {kMotorPage, kLanguagePage, kApplicationPage},
    {kApplicationPage, kMotorPage, WIZ_PAGE_UNSET},
    {kPIDControlPage, kApplicationPage, kPIDSetPointPage},
    {kPIDSetPointPage, kPIDControlPage, kPIDFeedbackPage},
    {kPIDFeedbackPage, kPIDSetPointPage, kSpeedControlEXT2Page},
    {kSpeedControlEXT1Page, kApplicationPage, WIZ_PAGE_UNSET},
    {kSpeedControlEXT2Page, WIZ_PAGE_UNSET, kStartStopPage},
    {kStartStopPage, WIZ_PAGE_UNSET, kProtectionsPage},
    {kProtectionsPage, kStartStopPage, kOutputSignalsPage},
    {kOutputSignalsPage, kProtectionsPage, kOutputSignals2Page},
    {kOutputSignals2Page, kOutputSignalsPage, WIZ_PAGE_FINISH},
};

// The page order is 3, 8, 9, 10. The route sets both directions between these pages, so it can
// replace another route already in force. kKeep leaves a link alone: start/stop still goes on to
// protections, as kGuided set it.
const CWizardSheet::PageLinks kOther[] = {
    {kApplicationPage, kKeep, kSpeedControlEXT1Page},
    {kSpeedControlEXT1Page, kApplicationPage, kSpeedControlEXT2Page},
    {kSpeedControlEXT2Page, kSpeedControlEXT1Page, kStartStopPage},
    {kStartStopPage, kSpeedControlEXT2Page, kKeep},
};
// The page order is 3, 5, 6, 7, 9, 10; the links among the three PID pages come from kGuided.
const CWizardSheet::PageLinks kPID[] = {
    {kApplicationPage, kKeep, kPIDControlPage},
    {kPIDControlPage, kApplicationPage, kKeep},
    {kSpeedControlEXT2Page, kPIDFeedbackPage, kStartStopPage},
    {kStartStopPage, kSpeedControlEXT2Page, kKeep},
};
// The page order is 3, 9, 10, so no page leads to page 8.
const CWizardSheet::PageLinks kTorque[] = {
    {kApplicationPage, kKeep, kSpeedControlEXT2Page},
    {kSpeedControlEXT2Page, kApplicationPage, kStartStopPage},
    {kStartStopPage, kSpeedControlEXT2Page, kKeep},
};

// The ids skip 6 and 7 because section 5 covers pages 5 to 7 and takes the index of its first
// page.
const CWizardSheet::Section kSections[] = {
    {1, {kLanguagePage}},
    {2, {kMotorPage}},
    {3, {kApplicationPage}},
    {4, {kOptionModulesPage}},
    {5, {kPIDControlPage, kPIDSetPointPage, kPIDFeedbackPage}},
    {8, {kSpeedControlEXT1Page}},
    {9, {kSpeedControlEXT2Page}},
    {10, {kStartStopPage}},
    {11, {kProtectionsPage}},
    {12, {kOutputSignalsPage, kOutputSignals2Page}},
};

constexpr StartBox kBoxes[] = {
    {7020, "startUpAssistant", 0, true},
    {7021, "sectionLanguage", 1, true},
    {7022, "sectionMotorSetup", 2, true},
    {7023, "sectionApplication", 3, true},
    {7024, "sectionOptionModules", 4, false},
    {7025, "sectionPIDControl", 5, true},
    {7026, "sectionSpeedControlEXT1", 8, true},
    {7027, "sectionSpeedControlEXT2", 9, true},
    {7028, "sectionStartStop", 10, true},
    {7029, "sectionProtections", 11, true},
    {7030, "sectionOutputSignals", 12, true},
};
} // namespace

// The three branch tables have the same type, so swapping two would compile and misroute the run.
const SheetLayout kFourteenPageSheet{kPages, kGuided, kOther, kPID, kTorque, kSections, kApplicationPage, 3};

const std::span<const StartBox> kStartBoxes(kBoxes);

} // namespace secondgen
