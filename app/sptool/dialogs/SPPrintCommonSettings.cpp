/*
 * Prints the parameters of the picked dialogs through a temporary tree. SPPrintCommonSettings has
 * the tree built, refreshes it from the drive when online, then gives it to the print job. One
 * table, kPrintOrder, links each dialog to its choice and title, and both the check for an empty
 * selection and the building walk it. A unique_ptr owns the tree, which is gone when the function
 * returns.
 */
#include "SPPrintCommonSettings.h"

#include "CLibraryFrame.h"
#include "CSPCommonPrintJob.h"
#include "CSPPrintGroup.h"
#include "CWaitCursor.h"
#include "SPParameterBinding.h"
#include "SPProgrammeShape.h"
#include "SPTextIds.h"

namespace {
// The print order, with the choice and the title of each dialog.
struct PrintedDialog {
    SPCommonDialog dialog;
    // A pointer to member lets one loop test the choices of whichever selection it is given.
    int SPPrintSelection::*choice;
    UINT title;
};
// The first nine titles count down from kSPControlTitle, Ramp being minus 2, so those text ids
// must stay consecutive. A choice without an entry here would count as not picked.
constexpr PrintedDialog kPrintOrder[] = {
    {SPCommonDialog::GeneralSettings, &SPPrintSelection::spControl, sptext::kSPControlTitle},
    {SPCommonDialog::CommandsAndReferences, &SPPrintSelection::commands, sptext::kSPControlTitle - 1},
    {SPCommonDialog::Ramp, &SPPrintSelection::ramp, sptext::kSPControlTitle - 2},
    {SPCommonDialog::RelayAndDigitalOutputs, &SPPrintSelection::relay, sptext::kSPControlTitle - 3},
    {SPCommonDialog::AnalogOutputs, &SPPrintSelection::analogOutputs, sptext::kSPControlTitle - 4},
    {SPCommonDialog::AnalogInputs, &SPPrintSelection::analogInputs, sptext::kSPControlTitle - 5},
    {SPCommonDialog::TriggeringConditions, &SPPrintSelection::triggering, sptext::kSPControlTitle - 6},
    {SPCommonDialog::TimedFunctions, &SPPrintSelection::timedFunctions, sptext::kSPControlTitle - 7},
    {SPCommonDialog::Supervision, &SPPrintSelection::supervision, sptext::kSPControlTitle - 8},
    {SPCommonDialog::TimerAndCounter, &SPPrintSelection::timerAndCounter, sptext::kTimerAndCounterTitle},
    {SPCommonDialog::CountersForPositionControl, &SPPrintSelection::positionCounters, sptext::kPositionCountersTitle},
};

bool Picked(const SPPrintSelection& selection, const PrintedDialog& printed, const ISPDialogParameters& dialogs) {
    if (!(selection.*printed.choice)) return false;
    // The layout is asked only for the position counters; other picked dialogs pass at once.
    return printed.dialog != SPCommonDialog::CountersForPositionControl || dialogs.IsExtendedLayout();
}

// Makes a root without a parent, apart from the drive's tree; a null root group gives an empty
// name and index.
std::unique_ptr<CParameterGroup> MakePrintRoot(CTarget* target) {
    CParameterGroup* driveRoot = SPGetRootGroup(target);
    auto root = std::make_unique<CParameterGroup>(nullptr, driveRoot ? driveRoot->GetName() : CString(),
                                                  driveRoot ? driveRoot->GetIndex() : CString(), 0, 0, false);
    if (driveRoot) root->SetOsVersion(driveRoot->GetOsVersion());
    return root;
}

// Reads the printed parameters group after group and stops at the first failure;
// its error text, empty when all were read.
CString UploadPrintTree(CParameterGroup& root) {
    for (const auto& group : root.Children())
        if (!group->DoUpload()) return SPGetErrorText(group.get());
    return CString();
}
} // namespace

bool SPPrintSelection::Any() const {
    for (const PrintedDialog& printed : kPrintOrder)
        if (this->*printed.choice) return true;
    return false;
}

std::unique_ptr<CParameterGroup> SPBuildCommonPrintTree(const SPPrintSelection& selection,
                                                        ISPDialogParameters& dialogs, CTarget* target) {
    auto root = MakePrintRoot(target);
    for (const PrintedDialog& printed : kPrintOrder) {
        // Skipping before the collecting keeps an unpicked dialog from being loaded just for this.
        if (!Picked(selection, printed, dialogs)) continue;
        // CollectParameters appends, so each group needs a fresh list.
        CSPParameterList parameters;
        dialogs.CollectParameters(printed.dialog, parameters);
        root->AddChild(std::make_unique<CSPPrintGroup>(root.get(), CLibraryFrame::LoadText(printed.title), parameters));
    }
    return root;
}

int SPPrintCommonSettings(const SPPrintSelection& selection, ISPDialogParameters& dialogs, CTarget* target,
                          bool online, ISPPrompt& prompt, IPrintPrompt* printPrompt) {
    if (!selection.Any()) return -1;
    std::unique_ptr<CParameterGroup> root;
    CString error;
    {
        // The wait cursor while the tree is made and read; the printer dialog that
        // follows has the normal one.
        CWaitCursor wait;
        root = SPBuildCommonPrintTree(selection, dialogs, target);
        if (online) error = UploadPrintTree(*root);
    }
    // Reported outside the block above, once the wait cursor is gone; a failed read does not end
    // the run.
    if (!error.IsEmpty()) SPReportError(prompt, error);
    if (!target) return -1;
    // The job gets a bare pointer; root is declared earlier and is therefore destroyed after the
    // job.
    CSPCommonPrintJob job(root.get(), true, GParameterTableJob::FooterFileName(target), target, nullptr);
    if (printPrompt) job.SetPrompt(printPrompt);
    return job.Print();
}
