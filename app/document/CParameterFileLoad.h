#pragma once
// A parameter file into a drive document, and a parameter backup file into the
// drive on the bus. Opening builds a new document's drive offline from the
// file; an offline document takes the file's values; an online document checks
// that the file is of its drive's family and versions and downloads it, after
// which the drive is identified anew. Restoring builds a drive object of its own
// from the bus, loads the backup into it and downloads it.
#include "CString.h"

class CDriveDoc;
class CTarget;
class IUserPrompt;

class CParameterFileLoad {
public:
    // The document's open step (File Open of a new document, Open in Browser);
    // true when the document shows a parameter set afterwards.
    static bool OpenDocument(CDriveDoc& document, const CString& path);
    // The restore of a backup file into the drive on the bus; true when every
    // download it attempted succeeded. It owns the drive object it builds.
    static bool RestoreFile(const CString& path);
    // A large drive's backup: the parts the user picks in "Restore parameters",
    // the ID run results first, then the user data, each behind its box; false
    // when one failed or the user cancelled.
    static bool DownloadChosenParts(CTarget& drive);
    // A drive in local control refuses, with the Hand/Off or the Local-mode text.
    static bool RefusedInLocalMode(CTarget* drive, IUserPrompt& prompt);

private:
    static bool BuildFromFile(CDriveDoc& document, const CString& path);
};
