/*
 * Holds the constant tables that describe the first-generation sheet: pages, guided links,
 * sections and start page boxes. The tables refer to each other by number only, through page
 * indexes and section ids, so a page that is moved or added has to be followed through all of
 * them.
 */
#include "FirstGenerationTables.h"

namespace firstgen {

// A row's position has to equal the page index in its first column, because the index is used as
// the position.
const std::array<PageRow, kPageCount> kPages = {{
    {kStartPage, 127, 2},
    {kLanguagePage, 116, 3},
    {kMotorPage, 118, 4},
    {kApplicationPage, 117, 5},
    {kOptionModulesPage, 119, 14},
    {kReference1Page, 7014, 23},
    {kReference2Page, 7015, 24},
    {kStartStopPage, 126, 11},
    {kConstantSpeedsPage, 7013, 25},
    {kPIDControlPage, 120, 6},
    {kPIDSetPointPage, 122, 7},
    {kPIDFeedbackPage, 121, 8},
    {kProtectionsPage, 123, 12},
    {kLowNoisePage, 7018, 26},
    {kTimedFunctionsPage, 7019, 27},
    {kRelayOutputsPage, 110, 13},
    {kAnalogOutputsPage, 7021, 29},
    {kPanelDisplayPage, 7023, 28},
}};

namespace {
// Lets the links below use the name bare; the start page's row has it where the other rows name
// the page before.
constexpr int kKeep = CWizardSheet::kKeep;

// Pages of the guided run re-link parts of it from drive values as they are saved.
const CWizardSheet::PageLinks kGuidedLinks[] = {
    {kStartPage, kKeep, kLanguagePage},
    {kLanguagePage, kStartPage, kMotorPage},
    {kMotorPage, kLanguagePage, kApplicationPage},
    {kApplicationPage, kMotorPage, kReference1Page},
    {kReference1Page, kApplicationPage, kReference2Page},
    {kReference2Page, kReference1Page, kStartStopPage},
    {kStartStopPage, kReference2Page, kConstantSpeedsPage},
    {kConstantSpeedsPage, kStartStopPage, kPIDControlPage},
    {kPIDControlPage, kConstantSpeedsPage, kPIDSetPointPage},
    {kPIDSetPointPage, kPIDControlPage, kPIDFeedbackPage},
    {kPIDFeedbackPage, kPIDSetPointPage, kProtectionsPage},
    {kProtectionsPage, kPIDFeedbackPage, kLowNoisePage},
    {kLowNoisePage, kProtectionsPage, kTimedFunctionsPage},
    {kTimedFunctionsPage, kLowNoisePage, kRelayOutputsPage},
    {kRelayOutputsPage, kTimedFunctionsPage, kAnalogOutputsPage},
    {kAnalogOutputsPage, kRelayOutputsPage, kPanelDisplayPage},
    {kPanelDisplayPage, kAnalogOutputsPage, WIZ_PAGE_FINISH},
};

// The ids have gaps because a section takes up as many indexes as it has pages: section 9 covers
// pages 9 to 11, so the next id is 12, and section 15 covers 15 and 16, so the next is 17.
const CWizardSheet::Section kSectionList[] = {
    {1, {kLanguagePage}},
    {2, {kMotorPage}},
    {3, {kApplicationPage}},
    {4, {kOptionModulesPage}},
    {5, {kReference1Page}},
    {6, {kReference2Page}},
    {7, {kStartStopPage}},
    {8, {kConstantSpeedsPage}},
    {9, {kPIDControlPage, kPIDSetPointPage, kPIDFeedbackPage}},
    {12, {kProtectionsPage}},
    {13, {kLowNoisePage}},
    {14, {kTimedFunctionsPage}},
    {15, {kRelayOutputsPage, kAnalogOutputsPage}},
    {17, {kPanelDisplayPage}},
};
} // namespace

// The spans only point at the arrays above, which live as long as the program, and take their
// length from them.
const std::span<const CWizardSheet::PageLinks> kGuidedRun(kGuidedLinks);
const std::span<const CWizardSheet::Section> kSections(kSectionList);

// The third column is the id of a section in kSectionList, except for the first box, whose 0 has
// no section there. A row too many does not compile, but one too few would leave an empty box at
// the end.
const std::array<StartBox, kStartBoxCount> kStartBoxes = {{
    {7020, "startUpAssistant", 0, true},
    {7021, "sectionLanguage", 1, true},
    {7022, "sectionMotorSetup", 2, true},
    {7023, "sectionApplication", 3, true},
    {7024, "sectionOptionModules", 4, false},
    {11004, "sectionReference1", 5, true},
    {11005, "sectionReference2", 6, true},
    {7028, "sectionStartStop", 7, true},
    {11006, "sectionConstantSpeeds", 8, true},
    {7025, "sectionPIDControl", 9, true},
    {7029, "sectionProtections", 12, true},
    {11007, "sectionLowNoise", 13, true},
    {11008, "sectionTimedFunctions", 14, true},
    {7030, "sectionOutputSignals", 15, true},
    {11009, "sectionPanelDisplay", 17, true},
}};

} // namespace firstgen
