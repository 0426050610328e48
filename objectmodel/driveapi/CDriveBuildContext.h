#pragma once
// What a drive builder's steps share while they construct one drive: the drive
// under construction, its identification, its open definition file and the
// builder's accumulated error text. The builder owns the context; the steps
// borrow it and hand the parts they create back to the builder, which gives
// them to the drive.
#include "CString.h"
#include "WinTypes.h"

class CTarget;
class CDriveInfo;
class CIniFile;

struct CDriveBuildContext {
    CTarget* target = nullptr;           // the drive under construction (not owned)
    CDriveInfo* driveInfo = nullptr;     // its identification (owned by the drive)
    CIniFile* definitionFile = nullptr;  // the drive's open definition file (owned by the builder)
    CString definitionDirectory;         // folder of the definition files
    CString errorText;                   // the builder's error text, returned by GetErrorMessage
};
