#include "ChangedValueDownload.h"

#include <algorithm>
#include <vector>

#include "AppTexts.h"
#include "BrowserRowTexts.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CParameterWrite.h"
#include "CommStatus.h"
#include "DocumentTexts.h"

namespace changedvalues {

namespace {

// The kinds a group's download never writes: the drive computes their values.
bool IsNeverWritten(const CParameter& parameter) {
    switch (parameter.GetType()) {
    case CParameter::kSignal:
    case CParameter::kZeroOnly:
    case CParameter::kHexadecimal:
    case CParameter::kTimeSignal:
    case CParameter::kZeroOnlyAlso: return true;
    default: return false;
    }
}

// The marked parameters of the groups read so far, in tree order; nothing is read.
void CollectMarked(CParameterSet& node, std::vector<CParameter*>& marked) {
    if (auto* parameter = dynamic_cast<CParameter*>(&node)) {
        if (parameter->IsModified()) marked.push_back(parameter);
        return;
    }
    if (auto* group = dynamic_cast<CParameterGroup*>(&node))
        for (const auto& child : group->Children()) CollectMarked(*child, marked);
}

void AppendLine(CString& text, const CString& line) {
    if (line.IsEmpty()) return;
    text += line;
    if (line.Right(1) != L"\n") text += L"\n";
}

// Whether the drive holds the value the parameter holds, asked by reading it back.
// The parameter keeps the value it held either way. A read that meets the drive
// gone sets driveGone.
bool DriveHoldsValue(CParameter& parameter, bool& driveGone, CString& failures) {
    const DWORD wanted = parameter.GetDWValue();
    if (parameter.DoUpload()) {
        const bool holds = parameter.GetDWValue() == wanted;
        parameter.SetDWValue(wanted, false);
        return holds;
    }
    const WORD code = parameter.TakeLastErrorCode();
    AppendLine(failures, parameter.GetLastError(0));
    parameter.SetDWValue(wanted, false);
    driveGone = pvn::comm::IsDriveLost(code);
    return false;
}

} // namespace

Outcome Download(CParameterSet& root) {
    Outcome outcome;
    const CParameterTreeLock::Guard lock;
    std::vector<CParameter*> marked;
    CollectMarked(root, marked);
    // Kinds the drive computes lose the mark at once; without anything else
    // marked nothing is written (a SAP drive is not even asked to inhibit its start).
    std::erase_if(marked, [](CParameter* parameter) {
        if (!IsNeverWritten(*parameter)) return false;
        parameter->SetModified(0);
        return true;
    });
    if (marked.empty()) return outcome;
    outcome.ran = true;
    const bool downloaded = root.DoDownload(true) != 0;
    const WORD code = root.TakeLastErrorCode();
    AppendLine(outcome.failures, root.GetLastError(0));
    // The download stops at a drive gone; what it had not written yet is not read back.
    bool driveGone = !downloaded && pvn::comm::IsDriveLost(code);
    for (CParameter* parameter : marked) {
        bool written = false;
        if (parameter->IsDriveDependent()) written = false;   // never written, see CParameter::DoDownload
        else if (downloaded) written = true;
        else if (!driveGone) written = DriveHoldsValue(*parameter, driveGone, outcome.failures);
        if (written) parameter->SetModified(0);
        else outcome.notWritten.push_back(parameter);
    }
    return outcome;
}

bool HoldsValuesToWrite(CParameterSet& root) {
    const CParameterTreeLock::Guard lock;
    std::vector<CParameter*> marked;
    CollectMarked(root, marked);
    return std::any_of(marked.begin(), marked.end(), [](CParameter* parameter) {
        return !IsNeverWritten(*parameter) && !parameter->IsDriveDependent();
    });
}

CString ReportText(const Outcome& outcome) {
    // A failed write the drive took after all is no failure.
    if (outcome.notWritten.empty()) return {};
    CString names;
    for (CParameter* parameter : outcome.notWritten) {
        const bool fullIndex = parameter->IsLargeDrive() || parameter->IsSAPDrive();
        AppendLine(names, browser::ParameterRowName(*parameter, fullIndex));
    }
    CString text = outcome.failures;
    AppendLine(text, AppTexts::LoadReplaced(DocumentText::kChangedNotWritten, L"REPLACE", names));
    return text;
}

bool WriteOne(CParameter& parameter, DWORD oldValue, CString& failure) {
    const CParameterTreeLock::Guard lock;
    const CParameterWrite write = CParameterWrite::Run(parameter, oldValue);
    failure = write.GetFailure();
    return write.IsWritten();
}

} // namespace changedvalues
