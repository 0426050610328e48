#pragma once
// A drive document's parameter set written to a parameter document (.pvp), and
// the document's own Open in Browser, which loads one into it. An online
// document reads the whole set from the drive first, so that the file holds the
// drive's present values, group by group behind the wait box of the reads, which
// names the group being read; the file is written under a temporary name and
// renamed, so a save that fails leaves the old file as it was.
#include "CString.h"
#include "WinTypes.h"

class IParameterDocument;

class CParameterDocSave {
public:
    // The document's save step; true when the file was written.
    static bool SaveDocument(IParameterDocument& document, const CString& path);
    // Open in Browser: the sequence programming tool closed first, the file
    // chosen, the online load confirmed, then the document's open step.
    static void OpenInBrowser(IParameterDocument& document);

    // Texts.
    static constexpr UINT kCloseSPTool = 423;
    static constexpr UINT kFileFilter = 158;
    static constexpr UINT kConfirmFileLoadOnline = 5049;

private:
    static bool UploadForSave(IParameterDocument& document);
};
