/*
 * Runs the program from start-up to exit and passes file commands to the first document template.
 * Run calls InitInstance, enters Qt's event loop, then destroys the main window before
 * ExitInstance. File Open and Print Setup, mapped in the constructor, call virtual methods, so a
 * derived class changes them by overriding; their dialogs go through the prompt service.
 */
#include "CWinApp.h"

#include <QApplication>
#include <QPrinter>

#include "AppTexts.h"
#include "CDeferredRelease.h"
#include "CDocument.h"
#include "CMDIFrameWnd.h"
#include "CMultiDocTemplate.h"
#include "CommandIds.h"
#include "FrameworkTexts.h"
#include "IUserPrompt.h"
#include "QtUserPrompt.h"

namespace {
CWinApp* g_current = nullptr;
} // namespace

CWinApp::CWinApp(std::unique_ptr<IUserPrompt> prompt) : m_prompt(std::move(prompt)) {
    // The main window is looked up at each call, since none is set yet while the constructor runs.
    if (!m_prompt) m_prompt = std::make_unique<QtUserPrompt>([this]() -> QWidget* { return m_mainWnd.get(); });
    g_current = this;
    MapCommand(Cmd::FileOpen, [this] { OnFileOpen(); });
    MapCommand(Cmd::FilePrintSetup, [this] { OnFilePrintSetup(); });
    MapCommand(Cmd::AppExit, [this] {
        if (m_mainWnd) m_mainWnd->close();
    });
}

CWinApp::~CWinApp() {
    // Frames before documents: the views leave their documents as they go.
    m_mainWnd.reset();
    m_templates.clear();
    // What was retired and not yet freed goes with the program.
    CDeferredRelease::ReleaseAll();
    // An instance made later has taken the pointer over; it is then left alone.
    if (g_current == this) g_current = nullptr;
}

CWinApp* CWinApp::Current() { return g_current; }

bool CWinApp::InitInstance() { return true; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
    bool started = false;
    {
        // Start-up is one step: nothing retired during it is freed before it ends.
        const CDeferredRelease::Hold hold;
        started = InitInstance();
    }
    // A failed start skips the event loop and returns 1, whatever ExitInstance gives.
    if (!started) {
        DestroyMainWnd();
        ExitInstance();
        return 1;
    }
    CDeferredRelease::SetOutermostLoopLevel(1);
    QApplication::exec();
    CDeferredRelease::SetOutermostLoopLevel(0);
    DestroyMainWnd();
    CDeferredRelease::ReleaseAll();
    return ExitInstance();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CMultiDocTemplate> docTemplate) {
    m_templates.push_back(std::move(docTemplate));
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    if (m_templates.empty()) return;
    const CMultiDocTemplate& first = *m_templates.front();
    FileChoice choice;
    const CString filterName = first.GetDocString(CMultiDocTemplate::filterName);
    const CString extension = first.GetDocString(CMultiDocTemplate::filterExt);
    // A name "Drives" with extension ".pvb" gives "Drives|*.pvb|All Files (*.*)|*||"; an empty
    // name leaves just the all-files entry.
    if (!filterName.IsEmpty()) choice.filter = filterName + L"|*" + extension + L"|";
    choice.filter += AppTexts::Load(FrameworkTexts::kAllFilesFilter) + L"|*||";
    choice.defaultExtension = extension;
    const std::optional<CString> path = GetPrompt().ChooseFile(choice);
    if (path) OpenDocumentFile(*path);
}

CDocument* CWinApp::OpenDocumentFile(const CString& path) {
    // Null when no template has been added. The path goes as a pointer because File New passes
    // null in its place.
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(&path);
}

void CWinApp::OnFilePrintSetup() { GetPrompt().ChoosePrinter(GetPrinter(), PrintDialogKind::Setup); }

bool CWinApp::SaveAllModified() {
    // Stops at the first template that returns false, so the later ones are not asked.
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified()) return false;
    return true;
}

void CWinApp::CloseAllDocuments() {
    for (const auto& docTemplate : m_templates) docTemplate->CloseAllDocuments();
}

void CWinApp::SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame) { m_mainWnd = std::move(frame); }

void CWinApp::DestroyMainWnd() { m_mainWnd.reset(); }

QPrinter& CWinApp::GetPrinter() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}
