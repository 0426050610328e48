#include "ChangedValueDownload.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "AppTexts.h"
#include "BrowserRowTexts.h"
#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CParameterWrite.h"
#include "CommStatus.h"
#include "DocumentTexts.h"
#include "LostDrive.h"
#include "ValueText.h"

namespace changedvalues {

namespace {

using namespace DocumentText;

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

CString StatusText(WORD status) { return CCommunicationFacade::GetErrorMessage(status, false); }

// A text's lines as one line: its sentences one after the other.
CString OneLine(CString text) {
    text.Replace(L"\r", L"");
    text.Replace(L"\n", L" ");
    text.Trim();
    return text;
}

// What a read back of a value whose write failed found.
enum class ReadBack { Holds, HoldsOther, NotRead };

// Reads the parameter back and compares with the value it holds; the parameter
// keeps the value it held either way. A read that meets the drive gone sets driveGone.
ReadBack ReadBackValue(CParameter& parameter, bool& driveGone) {
    const DWORD wanted = parameter.GetDWValue();
    if (parameter.DoUpload()) {
        const bool holds = parameter.GetDWValue() == wanted;
        parameter.SetDWValue(wanted, false);
        return holds ? ReadBack::Holds : ReadBack::HoldsOther;
    }
    const WORD code = parameter.TakeLastErrorCode();
    parameter.GetLastError(0);   // the write's own status says why
    parameter.SetDWValue(wanted, false);
    driveGone = pvn::comm::IsDriveLost(code);
    return ReadBack::NotRead;
}

// Statuses of a value refused before anything went to the bus: nothing to read back.
bool NeverSent(WORD status) {
    return status == CControlParameter::kValueTooLarge || status == pvn::comm::kNotSupported;
}

bool IsRefusal(WORD status) { return NeverSent(status) || pvn::comm::IsDriveRefusal(status); }

// The numbered text with the named placeholders replaced in one pass: a
// replacement is never searched for placeholders again.
CString FillIn(const CString& text, std::initializer_list<std::pair<const wchar_t*, CString>> values) {
    CString out;
    for (int at = 0; at < text.GetLength();) {
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            const CString name(placeholder);
            if (text.Mid(at, name.GetLength()) != name) continue;
            out += value;
            at += name.GetLength();
            replaced = true;
            break;
        }
        if (!replaced) out += text.Mid(at++, 1);
    }
    return out;
}

CString LineWithReason(UINT textId, CParameter& parameter, const CString& reason) {
    CString line = FillIn(AppTexts::Load(textId), {{L"REPLACE_NAME", NameOf(parameter)},
                                                   {L"REPLACE_VALUE", ValueOf(parameter)},
                                                   {L"REPLACE_REASON", OneLine(reason)}});
    line.Trim();
    return line;
}

// A value refused: by the drive, or before the bus.
CString RefusedLine(CParameter& parameter, WORD status, const DriveLimits& driveLimits) {
    return RefusedLine(parameter, StatusText(status), driveLimits);
}

}   // namespace

CString RefusedLine(CParameter& parameter, const CString& reason, const DriveLimits& driveLimits) {
    std::optional<QuotedLimits> drive = driveLimits ? driveLimits(parameter) : std::nullopt;
    const QuotedLimits limits = drive ? *drive : LimitsOf(parameter);
    if (!limits.any) return LineWithReason(kValueNotWritten, parameter, reason);
    const CString suffix = limits.unit.IsEmpty() ? CString() : L" " + limits.unit;
    CString line = FillIn(AppTexts::Load(kValueRefused), {{L"REPLACE_NAME", NameOf(parameter)},
                                                          {L"REPLACE_VALUE", ValueOf(parameter)},
                                                          {L"REPLACE_REASON", OneLine(reason)},
                                                          {L"REPLACE_MIN", limits.minimum},
                                                          {L"REPLACE_MAX", limits.maximum + suffix}});
    line.Trim();
    return line;
}

QuotedLimits LimitsOf(CParameter& parameter) {
    QuotedLimits limits;
    const double minimum = parameter.GetMinValue(), maximum = parameter.GetMaxValue();
    if (parameter.IsValueList() || minimum >= maximum) return limits;
    const int decimals = valuetext::DecimalsOf(parameter.GetResolution());
    limits.minimum = browser::MinText(parameter, decimals);
    limits.maximum = browser::MaxText(parameter, decimals);
    limits.unit = parameter.GetUnit();
    limits.unit.Trim();
    limits.any = true;
    return limits;
}

CString NameOf(CParameter& parameter) {
    // The browser's index of the row, and one blank as in a sentence (the row's
    // column keeps its two).
    const bool fullIndex = parameter.IsLargeDrive() || parameter.IsSAPDrive();
    return (fullIndex ? parameter.GetFQParameterIndex() : parameter.GetIndex()) + L" " + parameter.GetName();
}

CString ValueOf(CParameter& parameter) {
    CString value = parameter.GetStringValue();
    value.Trim();
    CString unit = parameter.GetUnit();
    unit.Trim();
    if (!parameter.IsValueList() && !unit.IsEmpty()) value += L" " + unit;
    return value;
}

CString LineOf(UINT textId, CParameter& parameter) { return LineWithReason(textId, parameter, CString()); }

Outcome Download(CParameterSet& root, const DriveLimits& driveLimits) {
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
    root.GetLastError(0);   // each value's own status says what became of it
    // What every write of the download met, and what ended the download early:
    // the drive lost at a write, or a refused start inhibit before any. A value
    // the download never sent has no write result.
    std::unordered_map<const CParameter*, WORD> statuses;
    WORD lost = pvn::comm::kOk;
    if (auto* group = dynamic_cast<CParameterGroup*>(&root)) {
        for (const CParameterGroup::WriteResult& result : group->GetWriteResults())
            statuses.emplace(result.parameter, result.status);
        lost = group->GetLostStatus();
        outcome.failure = OneLine(group->GetDownloadFailure());
    }
    // A write that met no answer, or that the drive did not confirm, may have
    // been taken all the same: what the drive holds is read back, unless the
    // port failed. The first read back that meets the drive gone ends the
    // reading. A download that lost the drive sent nothing after the frame it
    // lost it at: the values of that frame are each told, those after it counted.
    bool driveGone = !downloaded && code == pvn::comm::kPortError;
    for (CParameter* parameter : marked) {
        bool written = false;
        CString line;
        if (parameter->IsDriveDependent()) {   // never written, see CParameter::DoDownload
            line = LineOf(kValueNotRead, *parameter);
        } else if (downloaded) {
            written = true;
        } else if (const auto found = statuses.find(parameter); found == statuses.end()) {
            if (lost != pvn::comm::kOk) ++outcome.notReached;   // told in the one line
            else line = LineWithReason(kValueNotReached, *parameter, outcome.failure);
        } else if (const WORD status = found->second; status == pvn::comm::kOk) {
            written = true;
        } else if (NeverSent(status) || driveGone) {
            // A value the drive refused was not taken, read back or not.
            line = IsRefusal(status) ? RefusedLine(*parameter, status, driveLimits)
                                     : LineWithReason(kValueNotKnown, *parameter, StatusText(status));
        } else {
            switch (ReadBackValue(*parameter, driveGone)) {
            case ReadBack::Holds: written = true; break;   // taken after all: it went as asked
            case ReadBack::HoldsOther:
                line = IsRefusal(status) ? RefusedLine(*parameter, status, driveLimits)
                                         : LineWithReason(kValueNotWritten, *parameter, StatusText(status));
                break;
            case ReadBack::NotRead:
                line = IsRefusal(status) ? RefusedLine(*parameter, status, driveLimits)
                                         : LineWithReason(kValueNotKnown, *parameter, StatusText(status));
                break;
            }
        }
        if (written) {
            parameter->SetModified(0);
            ++outcome.written;
        } else {
            outcome.notWritten.push_back(parameter);
            outcome.lines.push_back(line);
        }
    }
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
    for (CParameter* parameter : parameters) AppendLine(names, NameOf(*parameter));
    return names;
}

CString RestLine(const Outcome& outcome) {
    return outcome.notReached == 0 ? CString() : lostdrive::RestNotWrittenText(outcome.notReached);
}

CString ReportText(const Outcome& outcome) {
    // A failed write the drive took after all is no failure.
    if (outcome.notWritten.empty() && outcome.failure.IsEmpty()) return {};
    CString text;
    AppendLine(text, outcome.failure);
    if (outcome.notWritten.empty()) return text;
    CString lines;
    for (const CString& line : outcome.lines) AppendLine(lines, line);
    AppendLine(lines, RestLine(outcome));
    lines.TrimRight(L"\n");
    AppendLine(text, AppTexts::LoadReplaced(kChangedNotWritten, L"REPLACE", lines));
    return text;
}

bool WriteOne(CParameter& parameter, DWORD oldValue, CString& failure) {
    const CParameterTreeLock::Guard lock;
    const CParameterWrite write = CParameterWrite::Run(parameter, oldValue);
    failure = write.GetFailure();
    return write.IsWritten();
}

} // namespace changedvalues
