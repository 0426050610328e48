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

constexpr UINT kWhileWriting = 57;   // " while writing register ", after the bus's text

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

// The download's failure text without the lines of the writes whose values the
// drive holds after all (read back), and for each of those what the read back
// found. A line names a write by its end: the text " while writing register "
// and the parameter's address.
CString SayWhatTheReadBackFound(const CString& failures, const std::vector<CParameter*>& takenAfterAll) {
    if (takenAfterAll.empty()) return failures;
    std::vector<CString> ends;
    for (CParameter* parameter : takenAfterAll)
        ends.push_back(AppTexts::Load(kWhileWriting) + parameter->GetTransferAddress());
    CString kept;
    for (int start = 0; start < failures.GetLength();) {
        int end = failures.Find(L'\n', start);
        if (end < 0) end = failures.GetLength();
        const CString line = failures.Mid(start, end - start);
        start = end + 1;
        CString bare = line;
        bare.TrimRight();
        const bool aboutTaken = std::any_of(ends.begin(), ends.end(), [&](const CString& named) {
            return bare.GetLength() >= named.GetLength() && bare.Right(named.GetLength()) == named;
        });
        if (!aboutTaken) AppendLine(kept, line);
    }
    for (CParameter* parameter : takenAfterAll) AppendLine(kept, CParameterWrite::TakenAfterAllText(*parameter));
    return kept;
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
        if (!parameter->IsComputedByDrive()) return false;
        parameter->SetModified(0);
        return true;
    });
    if (marked.empty()) return outcome;
    outcome.ran = true;
    const bool downloaded = root.DoDownload(true) != 0;
    const WORD code = root.TakeLastErrorCode();
    CString failures = root.GetLastError(0);
    // A write that met no answer may have been taken all the same: what the
    // drive holds is read back, unless the port failed. The first read back
    // that meets the drive gone ends the reading.
    bool driveGone = !downloaded && code == pvn::comm::kPortError;
    CString readBackFailures;
    std::vector<CParameter*> takenAfterAll;
    for (CParameter* parameter : marked) {
        bool written = false;
        if (parameter->IsDriveDependent()) written = false;   // never written, see CParameter::DoDownload
        else if (downloaded) written = true;
        else if (!driveGone && DriveHoldsValue(*parameter, driveGone, readBackFailures)) {
            written = true;
            takenAfterAll.push_back(parameter);
        }
        if (written) {
            parameter->SetModified(0);
            ++outcome.written;
        } else {
            outcome.notWritten.push_back(parameter);
        }
    }
    outcome.failures = SayWhatTheReadBackFound(failures, takenAfterAll);
    AppendLine(outcome.failures, readBackFailures);
    return outcome;
}

bool HoldsValuesToWrite(CParameterSet& root) {
    const CParameterTreeLock::Guard lock;
    std::vector<CParameter*> marked;
    CollectMarked(root, marked);
    return std::any_of(marked.begin(), marked.end(), [](CParameter* parameter) {
        return !parameter->IsComputedByDrive() && !parameter->IsDriveDependent();
    });
}

CString NamesOf(const std::vector<CParameter*>& parameters) {
    CString names;
    for (CParameter* parameter : parameters) {
        const bool fullIndex = parameter->IsLargeDrive() || parameter->IsSAPDrive();
        AppendLine(names, browser::ParameterRowName(*parameter, fullIndex));
    }
    return names;
}

CString ReportText(const Outcome& outcome) {
    // A failed write the drive took after all is no failure.
    if (outcome.notWritten.empty()) return {};
    CString text = outcome.failures;
    AppendLine(text, AppTexts::LoadReplaced(DocumentText::kChangedNotWritten, L"REPLACE", NamesOf(outcome.notWritten)));
    return text;
}

bool WriteOne(CParameter& parameter, DWORD oldValue, CString& failure) {
    const CParameterTreeLock::Guard lock;
    const CParameterWrite write = CParameterWrite::Run(parameter, oldValue);
    failure = write.GetFailure();
    return write.IsWritten();
}

} // namespace changedvalues
