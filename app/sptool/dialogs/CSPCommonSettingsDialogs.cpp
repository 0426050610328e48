/*
 * Builds all the dialogs at construction, before there is a drive, and afterwards reaches them by
 * their enumerator. One table ties dialogs to menu commands and also drives the construction; a
 * second sets the order in which they receive the drive. Commands, parameter requests and printing
 * all go through Get, so they work on the same objects. The drive pointer is kept here too, and it
 * must be dropped through Abandon when the drive goes.
 */
#include "CSPCommonSettingsDialogs.h"

#include "CSPAnalogInputsDlg.h"
#include "CSPAnalogOutputsDlg.h"
#include "CSPCommandsReferencesDlg.h"
#include "CSPGeneralSettingsDlg.h"
#include "CSPPositionCountersDlg.h"
#include "CSPPrintCommonDlg.h"
#include "CSPRampDlg.h"
#include "CSPRelayOutputsDlg.h"
#include "CSPSupervisionDlg.h"
#include "CSPTimedFunctionsDlg.h"
#include "CSPTimerCounterDlg.h"
#include "CSPTriggeringConditionsDlg.h"
#include "SPProgrammeShape.h"

namespace {
using Entry = CSPCommonSettingsDialogs::Entry;
// A new dialog needs an entry here, one in kTargetOrder, a case in Make and a larger kCount.
// Without the entry its slot in m_dialogs would stay null, and Abandon and SetPleaseWait call
// through every slot without a test.
constexpr Entry kEntries[] = {
    {SPCommonDialog::GeneralSettings, 32879},
    {SPCommonDialog::CommandsAndReferences, 32880},
    {SPCommonDialog::Ramp, 32881},
    {SPCommonDialog::RelayAndDigitalOutputs, 32882},
    {SPCommonDialog::AnalogOutputs, 32883},
    {SPCommonDialog::AnalogInputs, 32884},
    {SPCommonDialog::TriggeringConditions, 32885},
    {SPCommonDialog::TimedFunctions, 32886},
    {SPCommonDialog::Supervision, 32887},
    {SPCommonDialog::TimerAndCounter, 32888},
    {SPCommonDialog::CountersForPositionControl, CSPCommonSettingsDialogs::kPositionCountersCommand},
};
// The order in which the dialogs are given the drive.
constexpr SPCommonDialog kTargetOrder[] = {
    SPCommonDialog::AnalogOutputs,   SPCommonDialog::GeneralSettings,      SPCommonDialog::CommandsAndReferences,
    SPCommonDialog::Ramp,            SPCommonDialog::RelayAndDigitalOutputs, SPCommonDialog::AnalogInputs,
    SPCommonDialog::TriggeringConditions, SPCommonDialog::TimedFunctions, SPCommonDialog::Supervision,
    SPCommonDialog::TimerAndCounter, SPCommonDialog::CountersForPositionControl,
};

// The enumerator's value is the index into m_dialogs, so the values must stay distinct and below
// kCount.
std::size_t Slot(SPCommonDialog dialog) { return static_cast<std::size_t>(dialog); }

std::unique_ptr<CSPCommonSettingsDlg> Make(SPCommonDialog dialog, ISPPrompt& prompt) {
    switch (dialog) {
    case SPCommonDialog::CommandsAndReferences: return std::make_unique<CSPCommandsReferencesDlg>(prompt);
    case SPCommonDialog::Ramp: return std::make_unique<CSPRampDlg>(prompt);
    case SPCommonDialog::RelayAndDigitalOutputs: return std::make_unique<CSPRelayOutputsDlg>(prompt);
    case SPCommonDialog::AnalogOutputs: return std::make_unique<CSPAnalogOutputsDlg>(prompt);
    case SPCommonDialog::AnalogInputs: return std::make_unique<CSPAnalogInputsDlg>(prompt);
    case SPCommonDialog::TimedFunctions: return std::make_unique<CSPTimedFunctionsDlg>(prompt);
    case SPCommonDialog::Supervision: return std::make_unique<CSPSupervisionDlg>(prompt);
    case SPCommonDialog::TimerAndCounter: return std::make_unique<CSPTimerCounterDlg>(prompt);
    case SPCommonDialog::CountersForPositionControl: return std::make_unique<CSPPositionCountersDlg>(prompt);
    case SPCommonDialog::GeneralSettings: return std::make_unique<CSPGeneralSettingsDlg>(prompt);
    case SPCommonDialog::TriggeringConditions: return std::make_unique<CSPTriggeringConditionsDlg>(prompt);
    }
    // No entry of kEntries gets here, since each has a case above; the constructor uses the result
    // without testing it for null.
    return nullptr;
}
} // namespace

std::span<const Entry> CSPCommonSettingsDialogs::Entries() { return kEntries; }

std::optional<SPCommonDialog> CSPCommonSettingsDialogs::DialogForCommand(UINT command) {
    for (const Entry& entry : kEntries)
        if (entry.command == command) return entry.dialog;
    return std::nullopt;
}

// Any command other than 59147 counts as enabled, even one that opens no dialog. The layout is
// asked at each call, so the answer follows a later detection.
bool CSPCommonSettingsDialogs::IsCommandEnabled(UINT command) const {
    return command != kPositionCountersCommand || IsExtendedLayout();
}

// The tool and the prompt are held by reference, and the tool's address goes to each dialog, so
// both must outlive this object.
CSPCommonSettingsDialogs::CSPCommonSettingsDialogs(const SPToolState& tool, ISPPrompt& prompt)
    : m_tool(tool), m_prompt(prompt) {
    for (const Entry& entry : kEntries) {
        m_dialogs[Slot(entry.dialog)] = Make(entry.dialog, prompt);
        m_dialogs[Slot(entry.dialog)]->SetTool(&tool);
    }
}

CSPCommonSettingsDialogs::~CSPCommonSettingsDialogs() = default;

void CSPCommonSettingsDialogs::SetTarget(CTarget* target) {
    // Kept here as well because printing tests and passes on the drive itself, not through a
    // dialog.
    m_target = target;
    for (SPCommonDialog dialog : kTargetOrder) Get(dialog).SetTarget(target);
}

void CSPCommonSettingsDialogs::Abandon() {
    // With this null, a print choice still open at that moment ends with -1 instead of using the
    // departed drive.
    m_target = nullptr;
    for (auto& dialog : m_dialogs) dialog->LetGo();
}

CSPCommonSettingsDlg& CSPCommonSettingsDialogs::Get(SPCommonDialog dialog) { return *m_dialogs.at(Slot(dialog)); }

bool CSPCommonSettingsDialogs::OnCommand(UINT command, QWidget* parent) {
    const std::optional<SPCommonDialog> dialog = DialogForCommand(command);
    if (!dialog) return false;
    // The dialog's own result is dropped: true tells the caller that a dialog ran, not how it was
    // closed.
    Get(*dialog).DoModal(parent);
    return true;
}

void CSPCommonSettingsDialogs::CollectParameters(SPCommonDialog dialog, CSPParameterList& list) {
    Get(dialog).CollectParameters(list);
}

void CSPCommonSettingsDialogs::SetPleaseWait(ISPPleaseWait* box) {
    for (auto& dialog : m_dialogs) dialog->SetPleaseWait(box);
}

int CSPCommonSettingsDialogs::OnPrintCommonSettings(QWidget* parent, IPrintPrompt* printPrompt) {
    CSPPrintCommonDlg dialog(IsExtendedLayout(), parent);
    // The drive may have gone while the choice was open.
    if (dialog.exec() != QDialog::Accepted || !m_target) return -1;
    // This object is passed as the source of parameters, so dialogs never opened can still load
    // theirs through CollectParameters.
    return SPPrintCommonSettings(dialog.GetSelection(), *this, m_target, m_tool.IsOnline(), m_prompt, printPrompt);
}
