#pragma once
// The messages the sequence programming tool shows: a message box, and the
// WARNINGS REPORTED list. The signatures are the program's prompt service's, so
// that its implementation serves the tool as it stands; tests record the texts.
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class ISPPrompt {
public:
    // Mode of the WARNINGS REPORTED list that shows the error list.
    static constexpr int kErrorMode = 100;

    virtual ~ISPPrompt() = default;
    // A message box with an OK button and the icon (pvn::MB_ICON...).
    virtual void Tell(const CString& text, UINT icon) = 0;
    // The modal WARNINGS REPORTED dialog listing the lines.
    virtual void ShowWarnings(const std::vector<CString>& lines, int mode) = 0;
};
