#pragma once
// Where a wizard's messages and questions go. The plug-in shows Qt message boxes
// (CQtWizardPrompt) unless a host hands it one of its own through the plug-in's
// SetWizardPrompt export, as the test host does to answer them from a script.
// Header only: a host and a plug-in each build it, and only its table of virtual
// operations crosses the library boundary.
#include "CString.h"
#include "WinTypes.h"

class QWidget;

class IWizardPrompt {
public:
    virtual ~IWizardPrompt() = default;
    // One message box: the text, its caption, the style (pvn::MessageBoxStyle
    // bits: buttons and icon) and the window it belongs to (may be null).
    // Returns the button pressed (pvn::MessageBoxAnswer).
    virtual int Show(const CString& text, const CString& caption, UINT style, QWidget* owner) = 0;
};
