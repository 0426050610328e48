#pragma once
// A drive's commissioning wizard plug-in, loaded for one call and unloaded when
// the object goes. The plug-in is a shared library in the definition folder,
// named by the drive's definition file, that exports
//     extern "C" int RunWizard(CTarget* drive);
// Only a plain file name in the definition folder is loaded: a name with a path
// in it is refused, so a definition file cannot make the program run code from
// elsewhere. A name ending ".dll" (files written for the Windows program) means
// the ".so" of the same name.
#include "CString.h"
#include "SharedLibrary.h"

class CDriveInfo;
class CTarget;

class CWizardLibrary {
public:
    using RunWizardFunction = int (*)(CTarget*);

    // Loads the wizard of the drive and finds its entry point. The error text for
    // the user; empty on success.
    CString Open(const CDriveInfo* info);
    // Runs the wizard on the drive (after a successful Open) and returns its result.
    int Run(CTarget* drive) const;

    // The file to load for a wizard entry of the definition file, or empty when
    // the entry is not a plain file name.
    static CString PluginFileName(const CString& wizardFile);

private:
    CString LoadFailure(const CString& path, const CString& reason) const;

    pvn::SharedLibrary m_library;
    RunWizardFunction m_runWizard = nullptr;
};
