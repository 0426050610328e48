#include "COutageQuietPrompt.h"

#include "CCommunicationFacade.h"
#include "CommStatus.h"

namespace {
constexpr UINT kButtonsMask = 0xF;
} // namespace

COutageQuietPrompt::COutageQuietPrompt(std::unique_ptr<IUserPrompt> inner, QuietFunction quiet)
    : m_inner(std::move(inner)), m_quiet(std::move(quiet)) {}

namespace {

// A line that names a value before the reason ("1202  CONST SPEED 1: 40 Hz did
// not reach the drive. The drive does not answer ...") tells what became of the
// user's value: it is not a report of the outage alone.
bool SaysDriveNotAnswering(const CString& line) {
    for (const WORD status : {pvn::comm::kNoAnswer, pvn::comm::kBadCrc, pvn::comm::kPortError}) {
        const CString said = CCommunicationFacade::GetErrorMessage(status, false);
        const int at = said.IsEmpty() ? -1 : line.Find(said);
        if (at >= 0 && line.Left(at).Find(L": ") < 0) return true;
    }
    return false;
}

} // namespace

// Line by line: a report that says anything else (which values were not
// written, a refusal, a heading of its own) is the user's to read.
bool COutageQuietPrompt::ReportsDriveNotAnswering(const CString& text) {
    bool reports = false;
    for (int start = 0; start <= text.GetLength();) {
        int end = text.Find(L'\n', start);
        if (end < 0) end = text.GetLength();
        CString line = text.Mid(start, end - start);
        start = end + 1;
        if (line.Trim().IsEmpty()) continue;
        if (!SaysDriveNotAnswering(line)) return false;
        reports = true;
    }
    return reports;
}

bool COutageQuietPrompt::ReportsClearedFault(const CString& text) {
    bool reportsFault = false;
    for (const WORD status : {pvn::comm::kNoAnswer, pvn::comm::kBadCrc, pvn::comm::kPortError}) {
        const CString said = CCommunicationFacade::GetErrorMessage(status, false);
        if (!said.IsEmpty() && text.Find(said) >= 0) reportsFault = true;
    }
    if (!reportsFault) return false;
    DWORD silentMs = 0;
    return CCommunicationFacade::GetUnansweredOperations(silentMs) == 0;
}

int COutageQuietPrompt::Ask(const CString& text, UINT style, int defaultButton, const CString& caption) {
    const bool question = (style & kButtonsMask) != pvn::MB_OK;
    if (!question && Quiet() && ReportsDriveNotAnswering(text)) {
        ++m_leftOut;
        return pvn::IDOK;
    }
    return m_inner->Ask(text, style, defaultButton, caption);
}

void COutageQuietPrompt::ShowWarnings(const CStringArray& lines, int mode) {
    if (!Quiet()) {
        m_inner->ShowWarnings(lines, mode);
        return;
    }
    CStringArray kept;
    for (const CString& line : lines) {
        if (ReportsDriveNotAnswering(line)) ++m_leftOut;
        else kept.push_back(line);
    }
    if (!kept.empty()) m_inner->ShowWarnings(kept, mode);
}

std::optional<CString> COutageQuietPrompt::ChooseFile(const FileChoice& choice) { return m_inner->ChooseFile(choice); }

bool COutageQuietPrompt::ChoosePrinter(QPrinter& printer, PrintDialogKind kind) {
    return m_inner->ChoosePrinter(printer, kind);
}

int COutageQuietPrompt::RunModal(QDialog& dialog) { return m_inner->RunModal(dialog); }
