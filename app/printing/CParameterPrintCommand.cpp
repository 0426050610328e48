/*
 * Settles how much to print and which file name the footer gets, then runs one job and returns its
 * result.
 */
#include "CParameterPrintCommand.h"

#include "CParameterPrintJob.h"
#include "IPrintPrompt.h"
#include "PrintTexts.h"

int CParameterPrintCommand::Execute(CParameterSet* parameterSet, CTarget* drive, IParameterPrintView* view,
                                    IPrintPrompt& prompt, bool online) {
    if (!parameterSet) return -1;
    bool all = true;
    CString fileName;
    if (drive) {
        // Yes is the default; any other answer prints the group lines only.
        all = prompt.Ask(PrintText(PrintTexts::kPrintAllQuestion), pvn::MB_YESNO | pvn::MB_ICONQUESTION, pvn::IDYES) ==
              pvn::IDYES;
        fileName = GParameterTableJob::FooterFileName(drive);
    }
    CParameterPrintJob job(parameterSet, all, fileName, drive, view);
    job.SetPrompt(&prompt);
    // Without a drive the online flag has no effect.
    job.SetReadsDriveValues(online && drive);
    return job.Print();
}
