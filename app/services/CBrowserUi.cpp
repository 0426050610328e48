/*
 * Gives the browser its prompts, error reports, confirmations and wait indicators, by default
 * through the running program. Callers go through Current, which prefers an installed object, so a
 * replacement can override single services and inherit the others. Wait indicators are returned as
 * owned objects and end when the caller releases them.
 */
#include "CBrowserUi.h"

#include "CErrorStorage.h"
#include "IRunningProgram.h"
#include "CPleaseWaitDlg.h"
#include "CWaitCursor.h"
#include "CWarningsReportedDlg.h"
#include "CWinApp.h"
#include "ScriptedPrompt.h"

namespace {
// Not owned: whoever installs an object must call Install with null before destroying it, or
// Current returns a dangling reference.
CBrowserUi* g_installed = nullptr;

class WaitBox : public CBrowserUi::Wait {
public:
    explicit WaitBox(const CString& text) { m_box.Show(text); }
    ~WaitBox() override { m_box.Close(); }
    void SetText(const CString& text) override { m_box.SetText(text); }

private:
    CPleaseWaitDlg m_box;
};

class WaitCursorOnly : public CBrowserUi::Wait {
    CWaitCursor m_cursor;
};
} // namespace

CBrowserUi& CBrowserUi::Current() {
    static CBrowserUi program;
    return g_installed ? *g_installed : program;
}

void CBrowserUi::Install(CBrowserUi* ui) { g_installed = ui; }

IUserPrompt& CBrowserUi::Prompt() {
    if (CWinApp* app = CWinApp::Current()) return app->GetPrompt();
    // Without an application nothing is shown: the answers are those of an
    // unattended box.
    static ScriptedPrompt unattended;
    return unattended;
}

void CBrowserUi::ShowReportedErrors() {
    IRunningProgram& program = IRunningProgram::Get();
    // When the running program reports the errors itself, nothing is left to do. Without a main
    // window, or when it declines, the stored lists go to the prompt here.
    if (program.GetMainWindow() && program.ShowReportedErrors()) return;
    if (CErrorStorage::IsWarning()) CWarningsReportedDlg::ReportStored(Prompt(), CWarningsReportedDlg::kWarningsMode);
    if (CErrorStorage::IsError()) CWarningsReportedDlg::ReportStored(Prompt(), CWarningsReportedDlg::kErrorsMode);
}

bool CBrowserUi::ConfirmAction(UINT questionId) {
    return IRunningProgram::Get().ConfirmAction(questionId);
}

std::unique_ptr<CBrowserUi::Wait> CBrowserUi::ShowWaitBox(const CString& text) { return std::make_unique<WaitBox>(text); }

std::unique_ptr<CBrowserUi::Wait> CBrowserUi::WaitCursor() { return std::make_unique<WaitCursorOnly>(); }

void CBrowserUi::PostReidentify() { IRunningProgram::Get().PostReidentify(); }
