#pragma once
// The parameters of the tool's common-settings dialogs, for those who print or
// move them and need nothing else of the dialogs.
#include "CSPTransferAll.h"

class ISPDialogParameters {
public:
    virtual ~ISPDialogParameters() = default;
    // Appends the dialog's parameters in the dialog's order, loading it first when
    // one is still missing.
    virtual void CollectParameters(SPCommonDialog dialog, CSPParameterList& list) = 0;
    // The tool's programme uses the extended layout: only then has it position counters.
    virtual bool IsExtendedLayout() const = 0;
};
