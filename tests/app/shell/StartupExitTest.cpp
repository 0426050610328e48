// Start-up and exit of the program: settings first, the language library, the
// frame, the document steps; at exit the settings file and the texts still stored.
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <filesystem>

#include "CControlPanelSettings.h"
#include "CErrorStorage.h"
#include "CIdentificationSettings.h"
#include "CSAPBackupRestoreFileManager.h"
#include "CIconStatusBar.h"
#include "GPrintSetup.h"
#include "IPrintPrompt.h"
#include "ShellFixture.h"
#include "StartupProbe.h"

namespace {

using StartupAndExit = ShellFixture;

// Drops carriage returns and empty lines, so that settings files compare by content alone:
// "\r\n[A]\r\n\r\nx=1\r\n" becomes "[A]\nx=1\n".
std::string Lines(std::string text) {
    std::string lines;
    for (char c : text)
        if (c != '\r' && !(c == '\n' && (lines.empty() || lines.back() == '\n'))) lines += c;
    return lines;
}

// Passing null leaves the scratch folder without cpvn2.ini. The start mode then defaults to
// online, and since the scripted online start fails, the offline document follows.
TEST_F(StartupAndExit, WithoutASettingsFileTheUserIsToldAndExitWritesTheDefaultsUsed) {
    CMainFrame* started = Start(nullptr);
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    EXPECT_NE(m_prompt->Messages()[0].Find(L"The Configuration file (cpvn2.ini) for Parvane 2 not found."), -1);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.windowTitle(), "Parvane 2");
    EXPECT_EQ(m_app->steps, (std::vector<std::string>{"online", "offline, force online offered"}));
    EXPECT_FALSE(m_settings.Exists("cpvn2.ini")) << "nothing reaches the disk before the exit";

    EXPECT_EQ(Exit(), 0);
    // The default working directory is the process's current one, so the expected text is built
    // from it.
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(Lines(m_settings.Read("cpvn2.ini")),
              "[Language]\nResource=pvneng.dll\n[Environment]\nWorkingDirectory=" + cwd +
                  "\n[Startup]\nStartInOnlineMode=1\n");
}

// /dde skips the online start even in online mode, and a file is opened even in offline mode. In
// the last row -x is ignored, b.pvp is tried and, as onlineResult is false, the offline document
// follows.
TEST_F(StartupAndExit, TheDocumentStepsFollowTheStartModeAndTheLaunch) {
    struct Case {
        const char* ini;
        QStringList arguments;
        bool onlineResult;
        std::vector<std::string> steps;
    } cases[] = {
        {"[Startup]\nStartInOnlineMode=1\n", {}, true, {"online"}},
        {"[Startup]\nStartInOnlineMode=1\n", {}, false, {"online", "offline, force online offered"}},
        {"[Startup]\nStartInOnlineMode=0\n", {}, true, {"offline, force online offered"}},
        {"[Startup]\nStartInOnlineMode=1\n", {"/dde"}, true, {"offline, force online offered"}},
        // A parameter file on the command line is opened in place of the online start.
        {"[Startup]\nStartInOnlineMode=1\n", {"file.pvp"}, true, {"open file.pvp"}},
        {"[Startup]\nStartInOnlineMode=0\n", {"-x", "/tmp/b.pvp"}, false,
         {"open b.pvp", "offline, force online offered"}},
    };
    for (const Case& c : cases) {
        MakeApp(c.ini);
        // Start() would run InitInstance at once; the arguments and the scripted result must be in
        // place before it, so the steps are made separately here.
        m_app->arguments = c.arguments;
        m_app->onlineResult = c.onlineResult;
        EXPECT_TRUE(m_app->InitInstance());
        EXPECT_EQ(m_app->steps, c.steps) << c.ini << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(m_prompt->Messages().empty());
        // MakeApp builds the new application before its assignment releases the old one. Without
        // this reset two application objects would exist at the same time.
        m_app.reset();
        guitest::ProcessEvents();
    }
}

TEST_F(StartupAndExit, AGermanStartShowsGermanMenusAndChoosesTheGermanHelp) {
    CMainFrame* started = Start("[Startup]\nStartInOnlineMode=0\n[Language]\nResource=PVNGER.DLL\n");
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    QStringList titles;
    for (QAction* menu : frame.menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&Datei", "&Ansicht", "&Optionen", "&Hilfe"}));
    // The folder differs from run to run, so only the last 19 characters, the slash and the file
    // name, are compared.
    EXPECT_EQ(m_app->GetHelpFilePath().Right(19), CString(L"/PVN2HelpGerman.chm"));
    EXPECT_EQ(frame.GetStatusBar()->PaneText(CIconStatusBar::kConnectionPane), "Verbindung k. A.");
    guitest::SaveSnapshot(&frame, "main_window_german");
}

// Settings refused for their ranges are told in the program's language, the
// one the same file names.
TEST_F(StartupAndExit, RefusedSettingsAreToldInTheProgramsLanguage) {
    struct Case {
        const char* language;
        const wchar_t* start;
        const wchar_t* line;
    } cases[] = {
        {"pvneng.dll", L"These settings in ", L"[SPTool] UpdateRate=70000 is not within 0 to 65535; 100 is used."},
        {"pvnger.dll", L"Diese Einstellungen in ",
         L"[SPTool] UpdateRate=70000 liegt nicht zwischen 0 und 65535; verwendet wird 100."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // 70000 lies above the limit of 65535. Merely cut to 16 bits it would pass as 4464, so the
        // refusal has to come before any narrowing.
        const std::string ini = std::string("[Startup]\nStartInOnlineMode=0\n[Language]\nResource=") + c.language +
                                "\n[SPTool]\nUpdateRate=70000\n";
        MakeApp(ini.c_str());
        EXPECT_TRUE(m_app->InitInstance());
        ASSERT_EQ(m_prompt->Messages().size(), 1u);
        const CString told = m_prompt->Messages()[0];
        // Only the beginning and the end of the message are compared; the text between them is
        // left open.
        EXPECT_EQ(told.Left(CString(c.start).GetLength()), CString(c.start)) << told.ToUtf8();
        EXPECT_EQ(told.Right(CString(c.line).GetLength()), CString(c.line)) << told.ToUtf8();
        m_app.reset();
        guitest::ProcessEvents();
    }
}

// InitInstance is called directly because Start() would itself fail the test when the program does
// not start.
TEST_F(StartupAndExit, ALanguageLibraryThatDoesNotLoadStopsTheStart) {
    MakeApp("[Language]\nResource=pvnxx.dll\n");
    EXPECT_FALSE(m_app->InitInstance());
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    const CString message = m_prompt->Messages()[0];
    // The message names the library file that was looked for and ends with the setting as written,
    // on a line of its own: a newline and nine characters make the ten compared.
    EXPECT_NE(message.Find(L"libpvnxx.so"), -1) << message.ToUtf8();
    EXPECT_EQ(message.Right(10), CString(L"\npvnxx.dll"));
    // The mask keeps the icon bits of the style and drops the button bits.
    EXPECT_EQ(m_prompt->Entries()[0].style & 0xF0, UINT(pvn::MB_ICONERROR));
    EXPECT_EQ(m_app->GetMainWnd(), nullptr) << "no window before the language is there";
    EXPECT_TRUE(m_app->steps.empty());
}

TEST_F(StartupAndExit, TextsStillStoredAtExitAreShownOneBoxEachErrorsFirst) {
    ASSERT_TRUE(Start());
    // The warning is stored first, so the order expected below can only come from the exit showing
    // errors before warnings.
    CErrorStorage::AddWarning(L"warning one");
    CErrorStorage::AddError(L"error one");
    CErrorStorage::AddError(L"error two");
    // Forgets what was told during start-up, so that only the boxes of the exit are counted.
    m_prompt->Clear();
    Exit();
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{L"error one", L"error two", L"warning one"}));
    // The store is static and outlives the application object; texts left in it would turn up in a
    // later exit.
    EXPECT_FALSE(CErrorStorage::IsError());
    EXPECT_FALSE(CErrorStorage::IsWarning());
}

TEST_F(StartupAndExit, AnEmptyStoreShowsNothingAtExit) {
    ASSERT_TRUE(Start());
    m_prompt->Clear();
    Exit();
    EXPECT_TRUE(m_prompt->Entries().empty());
}

TEST_F(StartupAndExit, PrintingSpeaksThroughTheProgramsPromptWhileTheProgramRuns) {
    ASSERT_TRUE(Start());
    m_prompt->Clear();
    GPrintSetup::Prompt().Tell(L"printer message", pvn::MB_ICONERROR);
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{L"printer message"});
    // Kept only to compare addresses after the exit; it must not be dereferenced then.
    IPrintPrompt* whileRunning = &GPrintSetup::Prompt();
    Exit();
    EXPECT_NE(&GPrintSetup::Prompt(), whileRunning) << "the program's printing prompt goes with it";
}

// The start-up benchmark ends each run through the probe; a question shown at
// start must not keep the program running after "idle".
TEST(StartupProbe, EndsTheProgramAlsoWhenADialogIsShownAtStart) {
    // The variable is needed only while ArmIfRequested runs. It is removed right after, so that
    // nothing later in this process arms the probe through it.
    qputenv("PVN2_EXIT_WHEN_IDLE", "1");
    QMainWindow window;
    StartupProbe::ArmIfRequested();
    qunsetenv("PVN2_EXIT_WHEN_IDLE");
    window.show();
    QDialog question(&window);
    EXPECT_EQ(question.exec(), QDialog::Rejected) << "the probe ends the dialog's loop";
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::quit();
    });
    // If the probe does not end the main loop, the guard does so after ten seconds, and the flag
    // tells the two endings apart.
    guard.start(10000);
    QCoreApplication::exec();
    EXPECT_FALSE(stuck) << "the main loop ends as well";
}

// A box shown before the main window is closed too, and a program whose main
// window never shows ends at the deadline, saying so by its exit code.
TEST(StartupProbe, ClosesABoxShownBeforeTheMainWindowAndEndsAtItsDeadline) {
    // The deadline of 60 seconds lies well beyond the guard's 10, so the exit code 0 below must
    // come from the program becoming idle and not from the deadline.
    StartupProbe::Arm(std::chrono::seconds(60));
    QDialog early;
    EXPECT_EQ(early.exec(), QDialog::Rejected) << "the probe ends the box's loop";
    QMainWindow window;
    window.show();
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
        stuck = true;
        // A code other than 0, so an end forced by the guard also fails the check of the exit
        // code.
        QCoreApplication::exit(-1);
    });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(stuck);
    // The window object still exists, but hidden it no longer counts as a shown main window for
    // the second run.
    window.hide();

    // Here the deadline comes long before the guard: 200 milliseconds against 10 seconds.
    StartupProbe::Arm(std::chrono::milliseconds(200));
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), StartupProbe::kNotIdleExitCode) << "no main window: the deadline ends it";
    EXPECT_FALSE(stuck);
}

} // namespace

// Making the application object is enough to set the folder for all three classes; InitInstance is
// not run.
TEST_F(StartupAndExit, TheObjectModelReadsTheProgramsOneSettingsFile) {
    MakeApp();
    const CString folder = m_settings.PathC();
    EXPECT_EQ(CIdentificationSettings::GetSettingsDirectory(), folder);
    EXPECT_EQ(CControlPanelSettings::GetSettingsDirectory(), folder);
    EXPECT_EQ(CSAPBackupRestoreFileManager::GetSettingsDirectory(), folder);
    // Replaces the file MakeApp wrote. The objects made below must read it from the disk to give
    // 57600 and 0x1111.
    m_settings.Write("cpvn2.ini", "[BusSettings]\nSAPSpeed=57600\n[ServiceAccess]\nControlBusOnCode=0x1111\n");
    EXPECT_EQ(CIdentificationSettings(CString::FromUtf8(PVN_DRIVES_DIR)).GetSAPSpeed(), 57600u);
    EXPECT_EQ(CControlPanelSettings(CString::FromUtf8(PVN_DRIVES_DIR)).GetServiceCodes().busControlOn, 0x1111);
}
