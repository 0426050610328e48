#pragma once
// The first-generation wizard's sheet as data: its eighteen pages in sheet order
// (the page index is the position), the links of the guided run, the sections
// the start page offers, and the start page's check boxes. The plug-ins of the
// first generation share these tables; each brings its own page classes.
#include <array>
#include <span>

#include "CStartPage.h"
#include "CWizardSheet.h"
#include "WinTypes.h"

namespace firstgen {

constexpr int kPageCount = 18;

// Page indexes.
enum : int {
    kStartPage = 0,
    kLanguagePage = 1,
    kMotorPage = 2,
    kApplicationPage = 3,
    kOptionModulesPage = 4,
    kReference1Page = 5,
    kReference2Page = 6,
    kStartStopPage = 7,
    kConstantSpeedsPage = 8,
    kPIDControlPage = 9,
    kPIDSetPointPage = 10,
    kPIDFeedbackPage = 11,
    kProtectionsPage = 12,
    kLowNoisePage = 13,
    kTimedFunctionsPage = 14,
    kRelayOutputsPage = 15,
    kAnalogOutputsPage = 16,
    kPanelDisplayPage = 17,
};

// Values of 11.02, the external control places whose commands count: place 1
// only, place 2 only (any other value: both).
inline constexpr WORD kPlace1Only = 0;
inline constexpr WORD kPlace2Only = 7;

// Numbers of the plug-in's string table the sheet uses.
enum : UINT {
    kCaptionText = 1,   // the sheet's caption, the plug-in's own
    kTagText = 34,      // put in front of every page title, the plug-in's own
};

using PageRow = CWizardSheet::PageRow;
// In sheet order.
extern const std::array<PageRow, kPageCount> kPages;

// The guided run through all sections (the Option Modules page is not in it).
extern const std::span<const CWizardSheet::PageLinks> kGuidedRun;
// The sections by id: the id is the index of the section's first page.
extern const std::span<const CWizardSheet::Section> kSections;

// The start page's check boxes in their column, top to bottom.
using StartBox = StartPageBox;
constexpr std::size_t kStartBoxCount = 15;
extern const std::array<StartBox, kStartBoxCount> kStartBoxes;

} // namespace firstgen
