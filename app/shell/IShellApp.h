#pragma once
// The application as the main frame and the shell's parts around it see it: its
// settings, working directory, prompt service and help, the reported errors,
// New Online Drive, the document being made and the document templates. Get()
// is the running application, null without one. UI thread only.
#include "CHelpDisplay.h"
#include "CString.h"

class CAppSettings;
class CDriveDoc;
class CMultiDocTemplate;
class IUserPrompt;

class IShellApp {
public:
    static IShellApp* Get();

    virtual ~IShellApp() = default;

    virtual CAppSettings* GetSettings() = 0;
    virtual CString GetWorkingDirectory() const = 0;
    virtual IUserPrompt& GetPrompt() = 0;
    virtual const CString& GetHelpFilePath() const = 0;
    // How help pages are shown.
    virtual const CHelpDisplay::Opener& GetHelpOpener() const = 0;
    // Tells the stored errors and warnings.
    virtual void ShowReportedErrors() = 0;
    // New Online Drive; the result of its last step.
    virtual bool OnNewOnlineDrive() = 0;
    // The document a template is making, as it registers itself.
    virtual void SetNewDocument(CDriveDoc* document) = 0;
    virtual CMultiDocTemplate* GetBrowserTemplate() const = 0;
    virtual CMultiDocTemplate* GetMonitorTemplate() const = 0;
    virtual CMultiDocTemplate* GetSPToolTemplate() const = 0;
};
