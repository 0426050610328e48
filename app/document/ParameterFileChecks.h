#pragma once
// The checks a parameter file goes through before its values go into a drive:
// whether the file belongs to the drive's product family, whether its versions
// are the drive's, and the texts that say so. Plain functions over the texts
// that name a parameter set.
#include "CString.h"
#include "WinTypes.h"

class CParameterSet;
class CParameterGroup;

namespace parfilechecks {

// What a parameter set belongs to: its root's name (the drive definition name),
// OS version and HW version. "n/a" stands for a version that was not read.
struct SetIdentity {
    CString name;
    CString osVersion;
    CString hwVersion;
};
// The identity of the set's root; three empty texts without a set.
SetIdentity IdentityOf(CParameterSet* set);

// Another product family: the names differ.
bool FamilyDiffers(const SetIdentity& drive, const SetIdentity& file);
// Of the same family, the versions differ or one of the HW versions was not read.
bool VersionsDiffer(const SetIdentity& drive, const SetIdentity& file);

// Which question reports a version difference: opening into an online document
// or restoring into the drive on the bus, on a large drive or another.
enum class Path { Open, Restore };
UINT VersionQuestionId(Path path, bool largeDrive);
// The question's text with the file's and the drive's identities in place.
CString VersionQuestion(const CString& text, const SetIdentity& drive, const SetIdentity& file);

// A parameter backup file: the path ends in ".pvb", in any case.
bool IsBackupFile(const CString& path);
// A set name that marks a large drive: "mvr" together with "936" or "918", in any case.
bool IsLargeDriveName(const CString& name);

// Texts.
constexpr UINT kHandOffRefusal = 220;
constexpr UINT kLocalRefusal = 182;
constexpr UINT kOpenVersionQuestion = 13050;
constexpr UINT kOpenLargeVersionQuestion = 13051;
constexpr UINT kRestoreVersionQuestion = 13052;
constexpr UINT kRestoreLargeVersionQuestion = 13053;
constexpr UINT kFileFamilyDiffers = 13054;
constexpr UINT kDownloaded = 13055;
constexpr UINT kDownloadFinishedWithErrors = 13056;
constexpr UINT kDownloadingIDRunResults = 13057;
constexpr UINT kDownloadingParameters = 245;
constexpr UINT kBackupFamilyDiffers = 13058;
constexpr UINT kRestoreCompleted = 13059;
constexpr UINT kRestoreBuildFailed = 13065;

} // namespace parfilechecks
