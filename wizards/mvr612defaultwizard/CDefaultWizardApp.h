#pragma once
// The default wizard's run: a plain three-page sheet (motor data, application
// macro, finish) on the drive. Nothing reaches the drive before Finish; the run's
// result is always 0, finished or cancelled.
#include "CString.h"

class CTarget;
class CWizardApp;

class CDefaultWizardApp {
public:
    enum : unsigned { kSheetCaptionText = 1 };

    explicit CDefaultWizardApp(CWizardApp& run) : m_run(run) {}

    // Builds the sheet with its three pages and runs it modally.
    void RunWizardSheet(CTarget* drive);

private:
    CWizardApp& m_run;
};
