#pragma once
// What makes one plug-in build: its name (the file name without ".so", also the
// folder of its resources and the caption of its tool messages), how its texts
// are read, and how it builds its sheet (or runs a sheet of its own). Each
// plug-in defines ThisWizardPlugin(); the shared entry points (WizardEntry.cpp,
// compiled into every plug-in) run the wizard it describes.
#include <memory>

#include "CParameterBinding.h"
#include "WizardConstants.h"

class CTarget;
class CWizardApp;
class CWizardSheet;

struct CWizardPlugin {
    const char* name;
    CParameterBinding::Options binding;
    // The sheet with its pages for the drive, ready to run.
    std::unique_ptr<CWizardSheet> (*createSheet)(CWizardApp& app, CTarget* drive);
    // A plug-in whose sheet is no CWizardSheet (a plain QWizard) runs it here
    // instead of createSheet; the run's result code stays the app's.
    void (*runSheet)(CWizardApp& app, CTarget* drive) = nullptr;
    // What RunWizard gives without a drive (it shows nothing then).
    int resultWithoutDrive = WIZ_RESULT_NO_TARGET;
};

const CWizardPlugin& ThisWizardPlugin();
