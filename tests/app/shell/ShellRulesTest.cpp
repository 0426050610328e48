// The application's rules on file names: parameter files, help files, the
// language library, and the command line.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "CCommandLineInfo.h"
#include "CMainApp.h"

namespace {

// A name is absolute only when it starts with a slash. Any other name is appended to the folder
// after one slash and is otherwise left alone. A backslash is neither a root nor a separator, so
// \drive.par under /work gives /work/\drive.par.
TEST(ShellRules, AParameterFileIsUsedAsIsOnlyWhenItsPathIsAbsolute) {
    struct Case {
        const wchar_t* name;
        const wchar_t* path;
    } cases[] = {
        {L"/data/drive.par", L"/data/drive.par"},
        {L"drive.par", L"/work/drive.par"},
        {L"sub/drive.par", L"/work/sub/drive.par"},
        {L"C:\\drive.par", L"/work/C:\\drive.par"},   // a drive letter means nothing here
        {L"\\drive.par", L"/work/\\drive.par"},
    };
    for (const Case& c : cases) EXPECT_EQ(CMainApp::ParameterFilePath(L"/work", c.name), CString(c.path)) << c.path;
}

// The whole name is compared, ignoring case: PVNGER.DLL selects the German help, while pvnger
// without its extension and libpvnger.so fall back to PVN2Help.chm.
TEST(ShellRules, TheGermanLibraryChoosesTheGermanHelp) {
    struct Case {
        const wchar_t* language;
        const wchar_t* help;
    } cases[] = {{L"pvneng.dll", L"/w/PVN2Help.chm"},
                 {L"pvnger.dll", L"/w/PVN2HelpGerman.chm"},
                 {L"PVNGER.DLL", L"/w/PVN2HelpGerman.chm"},
                 {L"pvnger", L"/w/PVN2Help.chm"},
                 {L"libpvnger.so", L"/w/PVN2Help.chm"}};
    for (const Case& c : cases) EXPECT_EQ(CMainApp::HelpFilePath(L"/w", c.language), CString(c.help)) << c.help;
}

// The folder part of the setting is dropped, so a settings file cannot have a library loaded from
// elsewhere: ../../elsewhere/pvnger.dll still ends up beside the program. The name is lower-cased
// and pvnger.dll becomes libpvnger.so; a name already in that form gets no second prefix.
TEST(ShellRules, TheLanguageLibraryComesFromTheProgramsFolderByPlainName) {
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    struct Case {
        const wchar_t* setting;
        const char* file;
    } cases[] = {{L"pvneng.dll", "libpvneng.so"},
                 {L"PVNGER.DLL", "libpvnger.so"},
                 {L"../../elsewhere/pvnger.dll", "libpvnger.so"},
                 {L"/usr/lib/libpvneng.so", "libpvneng.so"}};
    for (const Case& c : cases)
        EXPECT_EQ(CMainApp::LanguageLibraryPath(c.setting), folder + "/" + c.file) << c.file;
}

TEST(ShellRules, OnlyTheStandardSwitchesAreRead) {
    struct Case {
        QStringList arguments;
        CCommandLineInfo::ShellCommand command;
        const wchar_t* file;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, L""},
        {{"/dde"}, CCommandLineInfo::FileDDE, L""},
        {{"-DDE"}, CCommandLineInfo::FileDDE, L""},
        {{"a.pvp"}, CCommandLineInfo::FileOpen, L"a.pvp"},
        {{"/p", "a.pvp"}, CCommandLineInfo::FilePrint, L"a.pvp"},
        {{"-unknown"}, CCommandLineInfo::FileNew, L""},
        // An absolute path is a file, not a switch.
        {{"/home/user/a.pvp"}, CCommandLineInfo::FileOpen, L"/home/user/a.pvp"},
        {{"/dde", "/tmp/b.pvp"}, CCommandLineInfo::FileDDE, L"/tmp/b.pvp"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so that no command or file name carries over from the row
        // before.
        CCommandLineInfo info;
        info.ParseCommandLine(c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_strFileName, CString(c.file));
    }
}

} // namespace
