#pragma once
// The second-generation wizard's sheets as data. A sheet layout gives the pages
// in sheet order (the page index is the position) with their templates and
// title strings, the links of the guided run, the routes behind the page that
// chooses the application macro, and the sections the start page offers. The
// fourteen-page sheet of MVR296 and MVR297 is kFourteenPageSheet; other models
// bring layouts of their own and use the same sheet, start page and pages.
#include <span>

#include "CStartPage.h"
#include "CWizardSheet.h"
#include "WinTypes.h"

namespace secondgen {

// Page indexes of the fourteen-page sheet.
enum : int {
    kStartPage = 0,
    kLanguagePage = 1,
    kMotorPage = 2,
    kApplicationPage = 3,
    kOptionModulesPage = 4,
    kPIDControlPage = 5,
    kPIDSetPointPage = 6,
    kPIDFeedbackPage = 7,
    kSpeedControlEXT1Page = 8,
    kSpeedControlEXT2Page = 9,
    kStartStopPage = 10,
    kProtectionsPage = 11,
    kOutputSignalsPage = 12,
    kOutputSignals2Page = 13,
    kFourteenPageCount = 14,
};

// Numbers of the plug-in's string table the sheet and its pages use.
enum : UINT {
    kCaptionText = 1,     // the sheet's caption, the model's own
    kNotFoundText = 16,   // "Parameter REPLACE was not found in the drive's parameters. ..."
    kMacroChangeQuestion = 17,
    kControlModeQuestion = 22,
    kLanguageQuestion = 23,
    kControlModeUnknownText = 33,
    kVectorText = 34,
    kSpeedText = 35,
    kTorqueText = 36,
    kScalarText = 37,
    kUnknownDataTypeText = 38,
    kTagText = 39,   // put in front of every page title, the model's own
};

// The routes behind the page that chooses the application macro.
enum BranchKind : int {
    kBranchOther = 0,   // reference 1, reference 2, start/stop ...
    kBranchPID = 1,     // the three PID pages, reference 2, start/stop ...
    kBranchTorque = 2,  // reference 2, start/stop ...
};
// The route an application macro value leads to: 6 the PID pages, 8 torque
// control, every other value the other route.
int BranchKindOfMacro(int macro);

using PageRow = CWizardSheet::PageRow;

struct SheetLayout {
    std::span<const PageRow> pages;
    // The guided run; the links behind the branching page stay unset until
    // a branch is applied.
    std::span<const CWizardSheet::PageLinks> guidedRun;
    std::span<const CWizardSheet::PageLinks> branchOther;
    std::span<const CWizardSheet::PageLinks> branchPID;
    std::span<const CWizardSheet::PageLinks> branchTorque;
    // The sections by id: the id is the index of the section's first page.
    std::span<const CWizardSheet::Section> sections;
    // The page whose macro choice routes the guided run, and its section id:
    // chosen as a section, it does not route.
    int branchingPage;
    WORD branchingSection;
};

extern const SheetLayout kFourteenPageSheet;

// A check box of the start page, top to bottom.
using StartBox = StartPageBox;
extern const std::span<const StartBox> kStartBoxes;

} // namespace secondgen
