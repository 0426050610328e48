#pragma once
// The parameter browser's Print command: with a drive it asks whether to print
// every parameter or the groups only and takes the drive's parameter file for
// the footer (none for a drive parameter file); without a drive it prints all,
// without a file name. Then a parameter list job prints; for an online drive it
// reads the drive's values as it prints them.
class CParameterSet;
class CTarget;
class IParameterPrintView;
class IPrintPrompt;

class CParameterPrintCommand {
public:
    // The job's result (GPrintJob::Result); -1 when there is no parameter set.
    static int Execute(CParameterSet* parameterSet, CTarget* drive, IParameterPrintView* view, IPrintPrompt& prompt,
                       bool online = false);
};
