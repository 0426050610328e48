#pragma once
// Printing the parameters behind the common-settings dialogs the user picked, as
// one list titled "SP Common Parameters": a temporary tree of one group per picked
// dialog (in a fixed order, whatever the order of the choices) holding the drive's
// own parameters, read from the drive first while the tool is online, printed by
// the tool's print job, then freed without touching the drive's tree. Nothing is
// written to the drive.
#include <memory>

#include "ISPDialogParameters.h"
#include "ISPPrompt.h"

class CParameterGroup;
class CTarget;
class IPrintPrompt;

// The choices of the dialog "Print common settings", in its declaration order;
// nonzero is chosen.
struct SPPrintSelection {
    int timerAndCounter = 0;
    int supervision = 0;
    int timedFunctions = 0;
    int triggering = 0;
    int analogInputs = 0;
    int analogOutputs = 0;
    int ramp = 0;
    int relay = 0;
    int commands = 0;
    int spControl = 0;
    int positionCounters = 0;

    bool Any() const;
};

// The print root (named after the drive's root group, with its software version)
// with one group per picked dialog; the position counters only in the extended
// layout. Dialogs never opened find their parameters now.
std::unique_ptr<CParameterGroup> SPBuildCommonPrintTree(const SPPrintSelection& selection,
                                                        ISPDialogParameters& dialogs, CTarget* target);

// The frame's command after the dialog's "Print": nothing when no choice is made;
// otherwise the tree, while the tool is online (online) its upload (a failure is shown in WARNINGS REPORTED
// and the values in memory are printed), and with a drive the print job with the
// printer dialog (printPrompt null: the program's). The job's result, -1 when
// nothing was printed.
int SPPrintCommonSettings(const SPPrintSelection& selection, ISPDialogParameters& dialogs, CTarget* target,
                          bool online, ISPPrompt& prompt, IPrintPrompt* printPrompt = nullptr);
