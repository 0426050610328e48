#include "COutageQuietPrompt.h"

#include "CCommunicationFacade.h"
#include "CommStatus.h"

namespace {
constexpr UINT kButtonsMask = 0xF;
} // namespace

COutageQuietPrompt::COutageQuietPrompt(std::unique_ptr<IUserPrompt> inner, QuietFunction quiet)
    : m_inner(std::move(inner)), m_quiet(std::move(quiet)) {}

bool COutageQuietPrompt::ReportsDriveNotAnswering(const CString& text) {
    for (const WORD status : {pvn::comm::kNoAnswer, pvn::comm::kBadCrc, pvn::comm::kPortError}) {
        const CString said = CCommunicationFacade::GetErrorMessage(status, false);
        if (!said.IsEmpty() && text.Find(said) >= 0) return true;
    }
    return false;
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
