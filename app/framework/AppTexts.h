#pragma once
// The program's texts by number. Every window, menu and message text of the
// program comes from the language library the application loaded; before that
// (and in tests that load none) the lookups give empty texts.
#include <QString>

#include "CString.h"
#include "LanguageLibrary.h"
#include "WinTypes.h"

class AppTexts {
public:
    // The library texts are taken from; null for none. Not owned.
    static void SetLibrary(const pvn::LanguageLibrary* library);

    static CString Load(UINT id);
    static QString LoadQ(UINT id);
    // The text with every occurrence of the placeholder replaced.
    static CString LoadReplaced(UINT id, const CString& placeholder, const CString& value);
};
