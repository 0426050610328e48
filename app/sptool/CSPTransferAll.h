#pragma once
// The frame's commands "Upload All SP Parameters" and "Download All SP
// Parameters": after a connection check, behind a please-wait box, the parameters
// of the common-settings dialogs (in a fixed order) and then groups 84 and 85 are
// read from or written to the drive, forced whether the tool is online or not. Failures
// are collected and shown in WARNINGS REPORTED at the end.
#include "CString.h"
#include "ISPPrompt.h"
#include "SPParameterTransfer.h"

class CTarget;

// The tool's eleven common-settings dialogs. The first nine take part in the
// transfers, in this order; the general settings and triggering conditions
// dialogs take no part: their parameters lie in group 84.
enum class SPCommonDialog {
    CommandsAndReferences,
    Ramp,
    RelayAndDigitalOutputs,
    AnalogOutputs,
    AnalogInputs,
    TimedFunctions,
    Supervision,
    TimerAndCounter,
    CountersForPositionControl,
    GeneralSettings,
    TriggeringConditions,
};

// What the frame does for the commands.
class ISPTransferHost {
public:
    virtual ~ISPTransferHost() = default;
    // The drive document's connection check. It may scan the bus behind a
    // progress box, which lets events through.
    virtual bool CheckConnection() = 0;
    // The drive the frame holds now; null once it has let its drive go.
    virtual CTarget* CurrentTarget() = 0;
    virtual void ShowPleaseWait(const CString& text, bool ownedByFrame) = 0;
    virtual void ClosePleaseWait() = 0;
    // Appends the dialog's parameters to the list.
    virtual void CollectParameters(SPCommonDialog dialog, CSPParameterList& list) = 0;
    virtual void TakeFocus() = 0;
};

class CSPTransferAll {
public:
    CSPTransferAll(ISPTransferHost& host, ISPPrompt& prompt) : m_host(host), m_prompt(prompt) {}

    // True when the dialogs' parameters and groups 84 and 85 were all transferred.
    // A drive that went (or was replaced) during the connection check or while
    // the please-wait box let events through is left alone: nothing more is
    // transferred and nothing is said, as its window closes.
    bool UploadAll(CTarget* target);
    bool DownloadAll(CTarget* target);

private:
    // The connection check, with its message when no drive answers; false also
    // when the frame no longer holds the drive.
    bool Connected(CTarget* target);
    // After a step that let events through: true while the frame still holds
    // the drive; otherwise the box closes and the command ends.
    bool StillHeld(CTarget* target);
    CSPParameterList CollectDialogParameters();
    bool Finish(bool transferred);

    ISPTransferHost& m_host;
    ISPPrompt& m_prompt;
};
