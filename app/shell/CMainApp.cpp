#include "CMainApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <QTranslator>

#include "AppTexts.h"
#include "CAboutDlg.h"
#include "CBrowserFrame.h"
#include "CBrowserListView.h"
#include "CBusFrameLog.h"
#include "CCommunicationFacade.h"
#include "CControlPanelSettings.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveReconnection.h"
#include "CErrorStorage.h"
#include "CIdentificationSettings.h"
#include "CLibraryFrame.h"
#include "CMDIChildWnd.h"
#include "CMainFrame.h"
#include "CMessageSinkHandler.h"
#include "CMonitorFrame.h"
#include "CMonitorView.h"
#include "CMultiDocTemplate.h"
#include "CNewParameterDocDlg.h"
#include "COutageQuietPrompt.h"
#include "CRunningProgram.h"
#include "CSAPBackupRestoreFileManager.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "CUserPrintPrompt.h"
#include "CWarningsReportedDlg.h"
#include "CommandIds.h"
#include "GPrintSetup.h"
#include "IUserPrompt.h"
#include "QtText.h"
#include "QtTranslation.h"
#include "QtUserPrompt.h"
#include "ShellIcons.h"
#include "ShellTexts.h"

Q_LOGGING_CATEGORY(lcMainApp, "pvn2.app", QtInfoMsg)

// Qt resources of a static library are registered by name from outside any namespace.
static void InitShellResources() { Q_INIT_RESOURCE(Shell); }

namespace {

constexpr UINT kBrowserTemplate = 129;
constexpr UINT kDocumentTemplate = 130;
const char* const kOwnTexts = "pvneng";

std::string OwnTextsPath() { return CMainApp::LanguageLibraryPath(CString::FromUtf8(kOwnTexts)); }

std::shared_ptr<const pvn::LanguageLibrary> LoadOwnTexts() {
    auto texts = std::make_shared<pvn::LanguageLibrary>();
    if (!texts->Load(OwnTextsPath())) return nullptr;
    return texts;
}

// A template of drive documents with its frame and view: 129 the parameter
// browser, 130 the signal monitor (its frame with the toolbar and numeric bars)
// and the sequence programming tool (its own top-level window around the state
// diagram).
template <class Frame, class View>
std::unique_ptr<CMultiDocTemplate> MakeTemplate(UINT resourceId) {
    return std::make_unique<CMultiDocTemplate>(
        resourceId, [] { return std::make_unique<CDriveDoc>(); }, [] { return new Frame; }, [] { return new View; });
}

} // namespace

namespace {
// The prompt the program asks and tells through: the one given (the Qt one
// without), quiet about operations that met the drive not answering while the
// reconnection is open.
std::unique_ptr<IUserPrompt> QuietDuringOutages(std::unique_ptr<IUserPrompt> prompt) {
    if (!prompt)
        prompt = std::make_unique<QtUserPrompt>(
            []() -> QWidget* {
                CWinApp* app = CWinApp::Current();
                return app ? app->GetMainWnd() : nullptr;
            },
            &CWarningsReportedDlg::Run);
    // Quiet only while the reconnection window shows: a drive declared lost whose
    // reconnection has not opened yet tells the user nothing else, so a failed
    // operation's own box is still shown then.
    return std::make_unique<COutageQuietPrompt>(std::move(prompt), [] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->Reconnection().IsRunning();
    });
}
} // namespace

CMainApp::CMainApp(std::unique_ptr<IUserPrompt> prompt, const CString& settingsFolder)
    : CWinApp(QuietDuringOutages(std::move(prompt))),
      m_settings(settingsFolder.IsEmpty() ? CAppSettings::SettingsFolder() : settingsFolder),
      m_ownTexts(LoadOwnTexts()) {
    InitShellResources();
    CRunningProgram::InstallOnce();
    SetTextSource(m_ownTexts.get());
    // A report from a status or watchdog thread of the drive not answering,
    // whose drive answered again before the report's turn came, is not shown.
    m_messageHandler = std::make_unique<CMessageSinkHandler>(GetPrompt(), CMessageSinkHandler::kDefaultQuietPeriod,
                                                             &COutageQuietPrompt::ReportsClearedFault);
    // The object model keeps its own settings in the same file.
    CSAPBackupRestoreFileManager::SetSettingsDirectory(m_settings.GetFolder());
    CIdentificationSettings::SetSettingsDirectory(m_settings.GetFolder());
    CControlPanelSettings::SetSettingsDirectory(m_settings.GetFolder());
    MapCommand(Cmd::FileNew, [this] { OnNewOnlineDrive(); });
    MapCommand(Cmd::NewOfflineDrive, [this] { OnNewOfflineDrive(); });
    MapCommand(Cmd::AppAbout, [this] { OnAppAbout(); });
}

CMainApp::~CMainApp() {
    if (m_previousLocale) QLocale::setDefault(*m_previousLocale);
    ReleasePrintPrompt();
    m_messageHandler.reset();
    DestroyMainWnd();
    SetTextSource(nullptr);
}

CMainApp* CMainApp::Get() { return dynamic_cast<CMainApp*>(CWinApp::Current()); }

CMainFrame* CMainApp::GetMainFrame() const { return static_cast<CMainFrame*>(GetMainWnd()); }

void CMainApp::SetTextSource(const pvn::LanguageLibrary* library) {
    AppTexts::SetLibrary(library);
    CTarget::SetResourceHandle(library);
    CCommunicationFacade::SetResourceHandle(library);
}

bool CMainApp::InitInstance() {
    // Values the settings refuse are told once the language is there, in it.
    if (!m_settings.Load(GetPrompt(), false)) return false;
    if (!LoadLanguageLibrary()) return false;
    SetTextSource(m_language.get());
    m_qtTexts = QtTranslation::Install(m_settings.GetLanguageFile());
    m_settings.TellRefusedSettings(GetPrompt());
    if (!m_previousLocale) m_previousLocale = QLocale();
    QLocale::setDefault(QtTranslation::LocaleOf(m_settings.GetLanguageFile()));
    m_workingDirectory = m_settings.GetWorkingDirectory();
    RegisterTemplates();

    CBusFrameLog::InstallWhereSwitchedOn();
    SetMainWnd(std::make_unique<CMainFrame>(m_settings, GetPrompt()));
    if (!GetMainFrame()->LoadFrame()) return false;
    m_printPrompt = std::make_unique<CUserPrintPrompt>(GetPrompt(), GetMainFrame());
    GPrintSetup::SetPrompt(m_printPrompt.get());

    CString language = m_settings.GetLanguageFile();
    language.MakeLower();
    SetHelpFilePath(HelpFilePath(m_workingDirectory, language));
    CDriveBuilder::SetLanguageResourceFile(language);

    m_commandLine.ParseCommandLine(Arguments());
    QApplication::setWindowIcon(ShellIcons::Icon("app"));
    GetMainFrame()->showMaximized();

    // A parameter file named on the command line is opened in place of the
    // online start, as the desktop's "open with" would have it.
    bool opened = false;
    if (m_commandLine.m_nShellCommand == CCommandLineInfo::FileOpen && !m_commandLine.m_strFileName.IsEmpty())
        opened = OpenDocumentFile(FromQString(QFileInfo(ToQString(m_commandLine.m_strFileName)).absoluteFilePath())) != nullptr;
    else if (m_settings.GetStartInOnlineMode() != 0 && m_commandLine.m_nShellCommand != CCommandLineInfo::FileDDE)
        opened = OpenOnlineDocument();
    // The user may close the window while the start-up scan runs: the program then ends.
    if (GetMainFrame()->IsClosed()) {
        CloseAllDocuments();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }
    if (!opened) NewOfflineDocument(true);
    return true;
}

void CMainApp::ReleasePrintPrompt() {
    // A test may have put its own in place meanwhile; that one stays.
    if (m_printPrompt && &GPrintSetup::Prompt() == m_printPrompt.get()) GPrintSetup::SetPrompt(nullptr);
    m_printPrompt.reset();
}

int CMainApp::ExitInstance() {
    ReleasePrintPrompt();
    CCommunicationFacade::DeInit();
    CBusFrameLog::Uninstall();
    m_settings.Save();
    for (const CString& error : CErrorStorage::TakeErrors()) GetPrompt().Tell(error);
    for (const CString& warning : CErrorStorage::TakeWarnings()) GetPrompt().Tell(warning);
    FreeLanguageLibrary();
    return CWinApp::ExitInstance();
}

QStringList CMainApp::Arguments() const { return QCoreApplication::arguments().mid(1); }

void CMainApp::RegisterTemplates() {
    auto browser = MakeTemplate<CBrowserFrame, CBrowserListView>(kBrowserTemplate);
    auto monitor = MakeTemplate<CMonitorFrame, CMonitorView>(kDocumentTemplate);
    auto sequence = MakeTemplate<CSPFrameWnd, CSPFormView>(kDocumentTemplate);
    m_browserTemplate = browser.get();
    m_monitorTemplate = monitor.get();
    m_spTemplate = sequence.get();
    AddDocTemplate(std::move(browser));
    AddDocTemplate(std::move(monitor));
    AddDocTemplate(std::move(sequence));
}

std::string CMainApp::LanguageLibraryPath(const CString& setting) {
    // The setting names the library as the Windows program did, where file names
    // ignore case: "PVNGER.DLL" is libpvnger.so.
    CString name = setting;
    name.MakeLower();
    const QString folder = QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(QString::fromStdString(pvn::LanguageLibrary::LibraryFileName(name))).toStdString();
}

BOOL CMainApp::LoadLanguageLibrary() {
    if (m_language) FreeLanguageLibrary();
    const CString name = m_settings.GetLanguageFile();
    const std::string path = LanguageLibraryPath(name);
    if (m_ownTexts && path == OwnTextsPath()) {
        m_language = m_ownTexts;   // loaded already
        return true;
    }
    auto library = std::make_shared<pvn::LanguageLibrary>();
    if (!library->Load(path)) {
        GetPrompt().Tell(library->ErrorText() + L"\n" + name, pvn::MB_ICONERROR);
        return false;
    }
    m_language = std::move(library);
    return true;
}

BOOL CMainApp::FreeLanguageLibrary() {
    if (!m_language) return false;
    // Nothing may look texts up in a library that is gone.
    SetTextSource(m_ownTexts.get());
    m_qtTexts.reset();
    m_language.reset();
    return true;
}

CString CMainApp::HelpFilePath(const CString& workingDirectory, const CString& languageFile) {
    CString lower = languageFile;
    lower.MakeLower();
    return workingDirectory + (lower == L"pvnger.dll" ? L"/PVN2HelpGerman.chm" : L"/PVN2Help.chm");
}

CString CMainApp::ParameterFilePath(const CString& workingDirectory, const CString& name) {
    if (QDir::isAbsolutePath(ToQString(name))) return name;
    return workingDirectory + L"/" + name;
}

void CMainApp::ShowReportedErrors() {
    if (CMainFrame* frame = GetMainFrame()) frame->ShowReportedErrors();
}

bool CMainApp::OnNewOnlineDrive() {
    if (OpenOnlineDocument()) return true;
    return NewOfflineDocument(true);
}

void CMainApp::OnNewOfflineDrive() { NewOfflineDocument(false); }

bool CMainApp::OpenOnlineDocument() {
    CDriveBuilder builder(m_workingDirectory);
    CTargetDirector director(&builder);
    if (!CDriveDoc::ScanBus(&director, nullptr, false)) return false;
    // A window closed during the scan takes no document.
    if (CMainFrame* frame = GetMainFrame(); !frame || frame->IsClosed()) return false;
    CDriveDoc* document = NewDriveDocument();
    if (!document) return false;
    if (!document->AttachTarget(&director, &builder)) {
        document->OnCloseDocument();
        CString error = builder.GetErrorMessage();
        if (error.IsEmpty()) error = director.GetErrorMessage();
        if (!error.IsEmpty()) GetPrompt().Tell(error);
        m_newDocument = nullptr;
        return false;
    }
    document->SetOnline(true);
    document->UpdateBrowserViews();
    m_newDocument = nullptr;
    return true;
}

CDriveDoc* CMainApp::NewDriveDocument() {
    OnFileNew();
    if (!m_newDocument) GetPrompt().Tell(AppTexts::Load(ShellText::kNoNewDocument));
    return m_newDocument;
}

bool CMainApp::NewOfflineDocument(bool forceOnline) {
    CNewParameterDocDlg dialog(nullptr, &m_settings, &GetPrompt());
    dialog.SetForceOnline(forceOnline);
    if (dialog.DoModal() != pvn::IDOK) return false;
    return CreateOfflineDocument(dialog.GetDriveClass(), dialog.GetModelNumber(), dialog.GetParameterFileName(),
                                 dialog.GetForceOnline(), dialog.GetModelName());
}

bool CMainApp::CreateOfflineDocument(WORD driveClass, WORD model, const CString& parameterFile, bool forceOnline,
                                     const CString& modelName) {
    std::unique_ptr<CDriveBuilder> builder =
        driveClass == 0 && model == 0
            ? std::make_unique<CDriveBuilder>(m_workingDirectory)
            : std::make_unique<CDriveBuilder>(driveClass, model, m_workingDirectory, modelName);
    CTargetDirector director(builder.get());
    CDriveDoc* document = NewDriveDocument();
    if (!document) return false;
    if (!document->AttachTarget(&director, builder.get())) {
        document->OnCloseDocument();
        GetPrompt().Tell(builder->GetErrorMessage());
        m_newDocument = nullptr;
        return false;
    }
    if (CTarget* target = document->GetTarget()) target->LoadParameterSet(ParameterFilePath(m_workingDirectory, parameterFile));
    // Forced online, the document goes online only with the drive of its model on
    // the bus, or with another one the user accepted in its place.
    if (forceOnline) document->ForceOnline();
    else document->SetOnline(false);
    document->UpdateBrowserViews();
    m_newDocument = nullptr;
    return true;
}

void CMainApp::OnAppAbout() {
    CAboutDlg about(GetMainWnd());
    about.exec();
}
