#pragma once
// The application object: owns the settings, the language library and the
// working directory, registers the three document templates, creates the main
// frame and carries the application's commands (New Online Drive, New Offline
// Drive, About). Start-up and exit follow a fixed order (InitInstance,
// ExitInstance); other windows reach it through Get().
#include <QLocale>
#include <memory>
#include <optional>

#include "CAppSettings.h"
#include "CCommandLineInfo.h"
#include "CHelpDisplay.h"
#include "CWinApp.h"
#include "IShellApp.h"
#include "LanguageLibrary.h"

class CDriveDoc;
class CMainFrame;
class CMessageSinkHandler;
class CUserPrintPrompt;
class CMultiDocTemplate;
class QTranslator;

class CMainApp : public CWinApp, public IShellApp {
public:
    // The prompt service (null: the Qt one) and the settings folder (empty: the
    // folder of the environment, CAppSettings::SettingsFolder).
    explicit CMainApp(std::unique_ptr<IUserPrompt> prompt = nullptr, const CString& settingsFolder = CString());
    ~CMainApp() override;

    static CMainApp* Get();

    bool InitInstance() override;
    int ExitInstance() override;

    // New Online Drive: the drive on the bus, else the New Parameter Document
    // dialog offering Force Online Mode. The result of the last step.
    bool OnNewOnlineDrive() override;
    void OnNewOfflineDrive();
    virtual bool OpenOnlineDocument();
    virtual bool NewOfflineDocument(bool forceOnline);
    bool CreateOfflineDocument(WORD driveClass, WORD model, const CString& parameterFile, bool forceOnline,
                               const CString& modelName);
    void OnAppAbout();

    // Loads the library the settings name, from the program's folder only.
    BOOL LoadLanguageLibrary();
    BOOL FreeLanguageLibrary();

    CAppSettings* GetSettings() override { return &m_settings; }
    CString GetWorkingDirectory() const override { return m_workingDirectory; }
    IUserPrompt& GetPrompt() override { return CWinApp::GetPrompt(); }
    const CString& GetHelpFilePath() const override { return CWinApp::GetHelpFilePath(); }
    void ShowReportedErrors() override;
    void SetNewDocument(CDriveDoc* document) override { m_newDocument = document; }
    CDriveDoc* GetNewDocument() const { return m_newDocument; }
    CMainFrame* GetMainFrame() const;
    CMultiDocTemplate* GetBrowserTemplate() const override { return m_browserTemplate; }
    CMultiDocTemplate* GetMonitorTemplate() const override { return m_monitorTemplate; }
    CMultiDocTemplate* GetSPToolTemplate() const override { return m_spTemplate; }

    // How help pages are shown (tests record them instead).
    void SetHelpOpener(CHelpDisplay::Opener opener) { m_helpOpener = std::move(opener); }
    const CHelpDisplay::Opener& GetHelpOpener() const override { return m_helpOpener; }

    // A parameter file name as the program opens it: an absolute path as it is,
    // any other name under the working directory.
    static CString ParameterFilePath(const CString& workingDirectory, const CString& name);
    // The help file of the language: PVN2HelpGerman.chm with "pvnger.dll"
    // (compared in lower case), else PVN2Help.chm, in the working directory.
    static CString HelpFilePath(const CString& workingDirectory, const CString& languageFile);
    // The file the language library is loaded from: the plain library name of
    // the setting, in lower case, in the program's own folder.
    static std::string LanguageLibraryPath(const CString& setting);

protected:
    // The command line after the program's name.
    virtual QStringList Arguments() const;

private:
    void RegisterTemplates();
    // A new document of the browser template (the document registers itself with
    // SetNewDocument); null, and the user told, when none was made.
    CDriveDoc* NewDriveDocument();
    void SetTextSource(const pvn::LanguageLibrary* library);

    CMultiDocTemplate* m_browserTemplate = nullptr;
    CMultiDocTemplate* m_monitorTemplate = nullptr;
    CMultiDocTemplate* m_spTemplate = nullptr;
    CDriveDoc* m_newDocument = nullptr;
    CAppSettings m_settings;
    // The program's own texts (English), used until the chosen library is loaded;
    // the chosen library is the same object when it is the same file.
    std::shared_ptr<const pvn::LanguageLibrary> m_ownTexts;
    std::shared_ptr<const pvn::LanguageLibrary> m_language;
    CString m_workingDirectory;
    CCommandLineInfo m_commandLine;
    std::unique_ptr<CMessageSinkHandler> m_messageHandler;
    // Printing asks and tells through the program's prompt service.
    std::unique_ptr<CUserPrintPrompt> m_printPrompt;
    void ReleasePrintPrompt();
    CHelpDisplay::Opener m_helpOpener;
    // Qt's own texts in the language library's language, while it is loaded.
    std::unique_ptr<QTranslator> m_qtTexts;
    // Qt's default locale before the program made it its language's.
    std::optional<QLocale> m_previousLocale;
};
