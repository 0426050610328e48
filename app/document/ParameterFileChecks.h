#pragma once
// What a parameter file going into an online document is checked by, beside
// its identity (ParameterSetIdentity): the kind of file, the kind of drive its
// set names, and the texts that report the checks.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class CParameter;

namespace parfilechecks {

// A file's value held against the drive's limits of its parameter before
// anything is written: the value as the drive reads its raw value (the drive's
// data type and resolution), against the drive's range (CParameter::GetTypedRange).
// Past it, a line of the question that names it (valuetext::RefusalText with
// the question's own words, 13063, where nothing is typed): the parameter,
// the file's value, the limits and the unit. Nothing for a value within
// them, and for what is no plain number (a list, a time, a hexadecimal value,
// a large drive's data), which the drive's own refusal guards.
std::optional<CString> PastDriveLimits(CParameter& onDrive, CParameter& inFile);

// The question that reports a version difference, on a large drive or another.
UINT OpenVersionQuestionId(bool largeDrive);

// A parameter backup file: the path ends in ".pvb", in any case.
bool IsBackupFile(const CString& path);
// A set name that marks a large drive: "mvr" together with "936" or "918", in any case.
bool IsLargeDriveName(const CString& name);

// Texts.
constexpr UINT kHandOffRefusal = 220;
constexpr UINT kLocalRefusal = 182;
constexpr UINT kOpenVersionQuestion = 13050;
constexpr UINT kOpenLargeVersionQuestion = 13051;
constexpr UINT kFileFamilyDiffers = 13054;
constexpr UINT kDownloaded = 13055;
constexpr UINT kDownloadFinishedWithErrors = 13056;
constexpr UINT kFileEmpty = 13080;                       // REPLACE: the path
constexpr UINT kFileIncomplete = 13081;                  // REPLACE: the path, REPLACE_LINE: the line's number
constexpr UINT kDownloadCompleteLinesQuestion = 13082;
constexpr UINT kNoValuesForDrive = 13083;                // REPLACE: the path
constexpr UINT kPastLimitsQuestion = 13060;              // REPLACE: the refusals
constexpr UINT kPastLimitsMore = 13061;                  // REPLACE: how many more the question does not list
constexpr UINT kPastLimitsReason = 13062;                // a report line's reason
constexpr UINT kPastLimitsValue = 13063;                 // one value of the question (REPLACEPARAM, REPLACETEXT, ...)
constexpr UINT kDownloadedCount = 13085;                 // REPLACE_WRITTEN of REPLACE_TOTAL
constexpr UINT kFileHoldsNoValue = 13086;                // a report line: REPLACE_NAME
constexpr UINT kFileLacksValue = 13087;                  // a report line: REPLACE_NAME
constexpr UINT kDownloadingIDRunResults = 14110;
constexpr UINT kDownloadingParameters = 245;

} // namespace parfilechecks
