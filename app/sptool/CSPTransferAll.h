#pragma once
// The frame's commands "Upload All SP Parameters" and "Download All SP
// Parameters": after a connection check, behind a please-wait box, the parameters
// of the common-settings dialogs (in a fixed order) and then groups 84 and 85 are
// read from or written to the drive, forced whatever the online flag says. Failures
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
    // The drive document's connection check.
    virtual bool CheckConnection() = 0;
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
    bool UploadAll(CTarget* target);
    bool DownloadAll(CTarget* target);

private:
    CSPParameterList CollectDialogParameters();
    bool Finish(bool transferred);

    ISPTransferHost& m_host;
    ISPPrompt& m_prompt;
};
