#pragma once
// What makes one plug-in build: its name (the file name without ".so", also the
// folder of its resources and the caption of its tool messages), how its texts
// are read, and how it builds its sheet. Each plug-in defines
// ThisWizardPlugin(); the shared entry points (WizardEntry.cpp, compiled into
// every plug-in) run the wizard it describes.
#include <memory>

#include "CParameterBinding.h"

#include "CWizardSheet.h"

class CTarget;
class CWizardApp;

struct CWizardPlugin {
    const char* name;
    CParameterBinding::Options binding;
    // The sheet with its pages for the drive, ready to run.
    std::unique_ptr<CWizardSheet> (*createSheet)(CWizardApp& app, CTarget* drive);
};

const CWizardPlugin& ThisWizardPlugin();
