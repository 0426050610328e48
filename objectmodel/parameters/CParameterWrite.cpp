#include "CParameterWrite.h"

#include "CControlParameter.h"
#include "CParameter.h"
#include "CommStatus.h"

namespace {

// Statuses of a write that never went to the bus: the parameter refused it
// without a status of the bus (a signal), or the object model did (a value
// above 16 bits). Every other failure may have left a request on the line.
bool NeverSent(WORD status) {
    return status == pvn::comm::kOk || status == CControlParameter::kValueTooLarge;
}

} // namespace

CParameterWrite CParameterWrite::Run(CParameter& parameter, DWORD oldValue) {
    const bool wasNotRead = parameter.IsDriveDependent();
    parameter.SetDriveDependent(false);   // the value to be written, not one left from a failed read
    if (parameter.DoDownload(false)) return {Outcome::Written, pvn::comm::kOk, CString()};
    const DWORD written = parameter.GetDWValue();
    const WORD status = parameter.TakeLastErrorCode();
    CString failure = parameter.GetLastError(0);
    if (NeverSent(status)) {
        parameter.SetDWValue(oldValue, false);
        parameter.SetDriveDependent(wasNotRead);
        return {Outcome::NotSent, status, std::move(failure)};
    }
    if (!pvn::comm::IsDriveLost(status)) {
        if (parameter.DoUpload()) {   // the parameter holds the drive's value now
            if (parameter.GetDWValue() == written) return {Outcome::TakenAfterAll, status, CString()};
            return {Outcome::NotTaken, status, std::move(failure)};
        }
        parameter.TakeLastErrorCode();
        parameter.GetLastError(0);   // the write's failure says enough
    }
    parameter.SetDWValue(oldValue, false);
    parameter.SetDriveDependent(true);
    if (CParameterSet* group = parameter.GetParent()) group->SetUpdated(false);
    return {Outcome::Unknown, status, std::move(failure)};
}
