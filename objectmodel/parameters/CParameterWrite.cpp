#include "CParameterWrite.h"

#include "CControlParameter.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CommStatus.h"

namespace {

constexpr UINT kTakenAfterAll = 912;   // "... register REPLACE ... reading it back shows ... the value written."

// Statuses of a write that never went to the bus: the parameter refused it
// without a status of the bus (a signal), or the object model did (a value
// above 16 bits). Every other failure may have left a request on the line.
bool NeverSent(WORD status) {
    return status == pvn::comm::kOk || status == CControlParameter::kValueTooLarge;
}

} // namespace

CString CParameterWrite::TakenAfterAllText(const CParameter& parameter) {
    return CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kTakenAfterAll), L"REPLACE",
                                     parameter.GetTransferAddress()) +
           L"\n";
}

CString CParameterWrite::GetReport() const {
    return m_outcome == Outcome::TakenAfterAll ? m_readBack : m_failure;
}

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
    // A write that met no answer, or garbled ones, may have been taken all the
    // same (its answers lost or late); only a port that failed reads nothing.
    if (status != pvn::comm::kPortError) {
        if (parameter.DoUpload()) {   // the parameter holds the drive's value now
            if (parameter.GetDWValue() == written)
                return {Outcome::TakenAfterAll, status, CString(), TakenAfterAllText(parameter)};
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
