#pragma once
// The application object's frame: its document templates, its main window, its
// prompt service and printer, and the standard File New, File Open and Print
// Setup commands. One instance exists at a time (Current); the program derives
// its application class from it.
#include <memory>
#include <vector>

#include "CCmdTarget.h"
#include "CString.h"
#include "IUserPrompt.h"

class CDocument;
class CMDIFrameWnd;
class CMultiDocTemplate;
class QPrinter;

class CWinApp : public CCmdTarget {
public:
    // Takes the prompt service; null gives the Qt one.
    explicit CWinApp(std::unique_ptr<IUserPrompt> prompt = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static CWinApp* Current();

    virtual bool InitInstance();
    virtual int ExitInstance();
    // Start-up, the event loop, the main window's end and the exit, in that order;
    // returns ExitInstance's result.
    int Run();

    void AddDocTemplate(std::unique_ptr<CMultiDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CMultiDocTemplate>>& GetDocTemplates() const { return m_templates; }

    // File New: a new document of the first template.
    virtual void OnFileNew();
    // File Open: a file chosen with the first template's filter, then opened.
    virtual void OnFileOpen();
    virtual CDocument* OpenDocumentFile(const CString& path);
    // Print Setup: the printer set-up dialog on the application's printer.
    virtual void OnFilePrintSetup();

    bool SaveAllModified();
    void CloseAllDocuments();

    CMDIFrameWnd* GetMainWnd() const { return m_mainWnd.get(); }
    void SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame);
    // Destroys the main window (before ExitInstance).
    void DestroyMainWnd();

    IUserPrompt& GetPrompt() { return *m_prompt; }
    // The printer every print job and Print Setup share; made on first use.
    QPrinter& GetPrinter();

    const CString& GetHelpFilePath() const { return m_helpFilePath; }
    void SetHelpFilePath(const CString& path) { m_helpFilePath = path; }

private:
    std::unique_ptr<IUserPrompt> m_prompt;
    std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
    std::unique_ptr<CMDIFrameWnd> m_mainWnd;
    std::unique_ptr<QPrinter> m_printer;
    CString m_helpFilePath;
};
