#pragma once
// The drive on the bus as the drive document and its file and backup classes
// reach it before and beside a document: the scan with the program's settings,
// the large-drive check of a drive just built, and the reading of every group
// of a set. User-interface thread only; questions go to the program's prompt.
#include "WinTypes.h"

class CBusSettings;
class CParameterSet;
class CTargetDirector;

namespace DriveOnBus {

constexpr UINT kUploadingParameters = 244;
constexpr UINT kUploadError = 12044;

// The scan: the given settings first, then the automatic or the user's settings
// (CBusScan); true when a drive was found.
bool ScanBus(CTargetDirector* director, CBusSettings* settings, bool silent);
// False only when the user declines an unsupported large-drive application.
bool CheckLargeDrive(CTargetDirector* director);
// Reads every group of the set from the drive, creating the groups' parameters
// and value lists first where needed (behind the "Please wait..." box); stops
// at the first group that fails. True for no root.
bool UploadAllParameters(CParameterSet* root);

} // namespace DriveOnBus
