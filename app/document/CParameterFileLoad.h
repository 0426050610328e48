#pragma once
// A parameter file into a drive document. Opening builds a new document's drive
// offline from the file; an offline document takes the file's values; an online
// document checks that the file is of its drive's family and versions and
// downloads it, after which the drive is identified anew.
#include "CString.h"

class CDriveDoc;
class CTarget;
class IUserPrompt;

class CParameterFileLoad {
public:
    // The document's open step (File Open of a new document, Open in Browser);
    // true when the document shows a parameter set afterwards.
    static bool OpenDocument(CDriveDoc& document, const CString& path);
    // A large drive's backup (opened or restored): the parts the user picks in "Restore parameters",
    // the ID run results first, then the user data, each behind its box; false
    // when one failed or the user cancelled.
    static bool DownloadChosenParts(CTarget& drive);
    // A drive in local control refuses, with the Hand/Off or the Local-mode text.
    static bool RefusedInLocalMode(CTarget* drive, IUserPrompt& prompt);

private:
    static bool BuildFromFile(CDriveDoc& document, const CString& path);
};
