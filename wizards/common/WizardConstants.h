#pragma once
// Numbers every first- and second-generation wizard shares: what RunWizard
// returns, how the sheet ends, and the two page index values that name no page.

#include "WinTypes.h"

// The Boolean results of the wizard's operations.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Results of RunWizard.
enum : int {
    WIZ_RESULT_NONE = 0,               // finished, cancelled or closed; no re-identification
    WIZ_RESULT_REIDENTIFIED = 1,       // the last re-identification of the run succeeded
    WIZ_RESULT_NO_TARGET = 2,          // no drive given; nothing shown
    WIZ_RESULT_REIDENTIFY_FAILED = 3,  // the last re-identification failed; the wizard closed
};

// Codes the sheet ends with.
enum : int {
    WIZ_END_FINISH = 1,   // Next on the last page, its values saved
    WIZ_END_CANCEL = 2,   // Cancel on any page, or the window closed
};

// Page indexes that are no page: the index is not linked yet, or Next ends the run.
enum : int {
    WIZ_PAGE_UNSET = 32,
    WIZ_PAGE_FINISH = 111,
};
