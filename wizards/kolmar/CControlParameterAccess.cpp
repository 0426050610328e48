/*
 * Carries out each register access with a fresh CControlParameter and returns that transfer's
 * status.
 */
#include "CControlParameterAccess.h"

#include "CControlParameter.h"

WORD CControlParameterAccess::Read(WORD reg, WORD& value) {
    CControlParameter access;
    access.SetRegister(reg);
    const WORD status = access.Upload();
    // Copied out whatever the status, so callers check the status first.
    value = access.GetValue();
    return status;
}

WORD CControlParameterAccess::Write(WORD reg, WORD value) {
    CControlParameter access;
    access.SetRegister(reg);
    access.SetValue(value);
    return access.Download();
}
