#pragma once
// The drive found on the bus and built as the program builds it, for tests
// against the in-process simulator.
#include <chrono>
#include <memory>
#include <string>

#include "CBusSettings.h"
#include "CDriveBuilder.h"
#include "CErrorStorage.h"
#include "CString.h"
#include "CTarget.h"
#include "CTargetDirector.h"

// Puts the program's error and warning lists back as they were.
inline void RestoreErrorLists(const CStringArray& errors, const CStringArray& warnings) {
    CErrorStorage::ClearErrorArray();
    for (const CString& text : errors) CErrorStorage::AddError(text);
    CErrorStorage::ClearWarningArray();
    for (const CString& text : warnings) CErrorStorage::AddWarning(text);
}

// The drive found on the bus with these settings and built from the drive files
// in the folder. A scan asks each node once, and an in-process simulator whose
// thread waited past the time-out for a core on a busy machine is not found:
// scan and construction are repeated until the limit. An attempt that failed
// and is repeated leaves nothing in the program's error lists, so that a drive
// built at the second attempt leaves them as one built at the first (a window
// opened on it shows what they hold). Null, with the last attempt's error in
// `error` and in the lists, when none succeeded.
inline std::unique_ptr<CTarget> BuildDriveOnBus(const CString& driveFolder, const CBusSettings& settings,
                                               std::string& error,
                                               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    const CStringArray errors = CErrorStorage::GetErrorArray();
    const CStringArray warnings = CErrorStorage::GetWarningArray();
    for (;;) {
        CDriveBuilder builder(driveFolder);
        CTargetDirector director(&builder);
        CBusSettings attempt = settings;
        if (director.ScanBus(&attempt) && director.Construct()) {
            error.clear();
            return std::unique_ptr<CTarget>(builder.GetTarget());
        }
        error = director.GetErrorMessage().ToUtf8() + builder.GetErrorMessage().ToUtf8();
        if (std::chrono::steady_clock::now() >= end) return nullptr;
        RestoreErrorLists(errors, warnings);
    }
}
