/*
 * Decides what a drive's backup or restore may do, as functions that keep no state, so the dialog
 * supplies every fact. In a restore, OfferedSubsets narrows the choice first; then the directory
 * read, through FindImage, tells the drive's interface. That leads either to InterfaceMismatchText
 * or to RestoreFileType.
 */
#include "BackupRules.h"

#include "AppTexts.h"

namespace BackupRules {

namespace {
constexpr UINT kUnableToRestore = 14078, kTargetNew = 14079, kTargetOld = 14080, kFileNew = 14081,
               kFileOld = 14082;
constexpr BYTE kApplicationDownload = 1;
constexpr int kDC = 2;
constexpr WORD kOldLayoutModels[] = {876, 936};

// File types of the subsets 0 to 5 by interface and layout.
constexpr BYTE kOldInterfaceTypes[kSubsetCount] = {1, 2, 5, 6, 7, 8};
constexpr BYTE kNewLayoutTypes[kSubsetCount] = {3, 4, 5, 6, 7, 8};
constexpr BYTE kOldLayoutTypes[kSubsetCount] = {1, 1, 5, 6, 7, 8};
} // namespace

std::optional<FileLocation> FindImage(WORD storage, WORD count, const std::vector<WORD>& entries) {
    // A list of the wrong length is rejected whole, even if it holds an image entry. Otherwise
    // entry 0x0203 gives file number 2, type 3.
    if (entries.size() != count) return std::nullopt;
    for (WORD entry : entries)
        if ((entry & 0xFF) == kImageType) return FileLocation{storage, static_cast<BYTE>(entry >> 8), kImageType};
    return std::nullopt;
}

std::array<bool, kSubsetCount> OfferedSubsets(const std::function<bool(BYTE)>& inFile, bool newLayoutFile,
                                              int driveType, WORD driveModel) {
    bool oldLayoutModel = false;
    for (WORD model : kOldLayoutModels) oldLayoutModel = oldLayoutModel || driveModel == model;
    std::array<bool, kSubsetCount> offered{};
    for (BYTE subset = 0; subset < kSubsetCount; ++subset) {
        offered[subset] = inFile(subset);
        if (subset == kApplicationDownload && !newLayoutFile && driveType == kDC && oldLayoutModel)
            offered[subset] = false;
    }
    return offered;
}

// Subset 1 becomes type 2 on an old interface, else 4 for a new layout or 1 for an old one. An old
// interface ignores the layout, as the dialog turns new-layout files away beforehand.
BYTE RestoreFileType(BYTE subset, bool newInterfaceDrive, bool newLayoutFile) {
    if (subset >= kSubsetCount) return 0;
    if (!newInterfaceDrive) return kOldInterfaceTypes[subset];
    return newLayoutFile ? kNewLayoutTypes[subset] : kOldLayoutTypes[subset];
}

CString InterfaceMismatchText(bool newInterfaceDrive, bool newLayoutFile) {
    return AppTexts::Load(kUnableToRestore) + AppTexts::Load(newInterfaceDrive ? kTargetNew : kTargetOld) +
           AppTexts::Load(newLayoutFile ? kFileNew : kFileOld);
}

CString WithBackupExtension(const CString& name) {
    // An empty name stays empty, so the dialog can still ask for a file.
    if (name.IsEmpty() || name.Right(4).CompareNoCase(L".var") == 0) return name;
    return name + L".var";
}

CString PercentText(int position, int lower, int upper) {
    const int span = upper - lower;
    int percent = span == 0 ? 0 : (position - lower) * 100 / span;
    // Past the end the figure wraps, 150 becoming 50, but exactly 100 is kept so a full bar
    // doesn't read 0.
    if (percent != 100) percent %= 100;
    return CString::FormatC(L"%d%c", percent, L'%');
}

bool MayBackUpOrRestore(const DriveAccess& drive) {
    if (drive.monitoring || drive.connectionBlocked) return false;
    // Only the flag for the drive's kind is read, because MayStart fills in just that one.
    return drive.sapDrive ? !drive.remote : !drive.local;
}

} // namespace BackupRules
