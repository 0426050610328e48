#pragma once
// The drive found on the bus and built as the program builds it, for tests
// against the in-process simulator.
#include <chrono>
#include <memory>
#include <string>

#include "CBusSettings.h"
#include "CDriveBuilder.h"
#include "CString.h"
#include "CTarget.h"
#include "CTargetDirector.h"

// The drive found on the bus with these settings and built from the drive files
// in the folder. A scan asks each node once, and an in-process simulator whose
// thread waited past the time-out for a core on a busy machine is not found:
// scan and construction are repeated until the limit. Null, with the last
// attempt's error in `error`, when none succeeded.
inline std::unique_ptr<CTarget> BuildDriveOnBus(const CString& driveFolder, const CBusSettings& settings,
                                               std::string& error,
                                               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        CDriveBuilder builder(driveFolder);
        CTargetDirector director(&builder);
        CBusSettings attempt = settings;
        if (director.ScanBus(&attempt) && director.Construct()) {
            error.clear();
            return std::unique_ptr<CTarget>(builder.GetTarget());
        }
        error = director.GetErrorMessage().ToUtf8() + builder.GetErrorMessage().ToUtf8();
    } while (std::chrono::steady_clock::now() < end);
    return nullptr;
}
