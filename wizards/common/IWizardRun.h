#pragma once
// What a wizard's sheet, pages and dialogs use of the run they belong to
// (CWizardApp): its name, prompt, texts and tools, its pictures, and the drive's
// re-identification. The sheet holds the run through this view, so it needs
// nothing of how a run starts or which plug-in it is.
#include <QPixmap>

#include "CString.h"
#include "WinTypes.h"

class CParameterBinding;
class CTarget;
class CWizardStringTable;
class IWizardPrompt;

class IWizardRun {
public:
    virtual const CString& GetName() const = 0;
    virtual IWizardPrompt& Prompt() const = 0;
    virtual const CWizardStringTable& Texts() const = 0;
    virtual CParameterBinding& Tools() = 0;
    // A picture of the plug-in's resources by number.
    virtual QPixmap LoadBitmap(UINT id) const = 0;
    // Rebuilds the drive's identification and parameter set; FALSE after a
    // failure (told to the user), when the caller closes the wizard.
    virtual BOOL ReidentifyDrive(CTarget* drive) = 0;
    // The drive's structure changed and the run ends without reading it again:
    // the program identifies the drive anew once the wizard has closed.
    virtual void LeaveReidentificationToProgram() = 0;

protected:
    ~IWizardRun() = default;
};
