#pragma once
// The rules of the SAP drives' backup and restore, without windows: where the
// drive's backup image lies in its file directory, which subsets a backup file
// offers, which file type each subset is written as, and the texts that go with
// them.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

namespace BackupRules {

// The drive's directory status of a drive with the old download interface,
// which has no directory: storage 3, file number 1, the image as file type 1.
constexpr WORD kNoDirectory = 0x9005;
constexpr WORD kOldStorage = 3;
constexpr BYTE kOldFileNumber = 1;
constexpr BYTE kOldImageType = 1;
constexpr BYTE kImageType = 3;
// A transfer stopped by the user.
constexpr WORD kAborted = 0xFFFE;

constexpr BYTE kSubsetCount = 6;
constexpr BYTE kNoSubset = 6;

struct FileLocation {
    WORD storage = 0;
    BYTE fileNumber = 0;
    BYTE fileType = 0;
};

// The backup image's place among the directory's entries (file number in the
// high byte, file type in the low byte): the first entry of type 3, provided the
// list holds exactly as many entries as the count says.
std::optional<FileLocation> FindImage(WORD storage, WORD count, const std::vector<WORD>& entries);

// The subsets a restore offers: those the file holds, without the application
// download for an old-layout file on a DC drive of model 876 or 936.
std::array<bool, kSubsetCount> OfferedSubsets(const std::function<bool(BYTE)>& inFile, bool newLayoutFile,
                                              int driveType, WORD driveModel);

// The file type a subset is written as.
BYTE RestoreFileType(BYTE subset, bool newInterfaceDrive, bool newLayoutFile);

// The message for a file the drive cannot take (an old-interface drive and a
// new-layout file).
CString InterfaceMismatchText(bool newInterfaceDrive, bool newLayoutFile);

// A typed backup name gets ".var" unless it ends so (any letter case).
CString WithBackupExtension(const CString& name);

// The percentage of a position within the range, as the progress shows it.
CString PercentText(int position, int lower, int upper);

// What the Backup and Restore commands of the Tools menu go by, and the Backup
// dialog's start with them: a SAP drive under the PC's control, any other
// drive out of it, never while the document monitors or its connection is
// blocked.
struct DriveAccess {
    bool monitoring = false;
    bool connectionBlocked = false;
    bool sapDrive = false;
    bool remote = false;   // the drive shows itself under its own control
    bool local = false;    // the drive shows itself under the PC's control
};
bool MayBackUpOrRestore(const DriveAccess& drive);

} // namespace BackupRules
