// What the Tools menu offers of a drive model's external applications, and how
// an application's text becomes a program and its arguments.
#include <gtest/gtest.h>

#include <memory>

#include "AppTexts.h"
#include "CDriveInfo.h"
#include "CExternalApplication.h"
#include "GuiTestSupport.h"

namespace {

struct Application {
    const wchar_t* path;
    const wchar_t* description;
    const wchar_t* availability;
};

// An empty path skips its setter, so the slot stays as a new CDriveInfo has it, while description
// and availability are set even when empty. The caller owns the result.
std::unique_ptr<CDriveInfo> WithApplications(const Application& first, const Application& second) {
    auto made = std::make_unique<CDriveInfo>(CString());
    CDriveInfo& info = *made;
    if (*first.path) info.SetExtApp1(first.path);
    info.SetExtApp1Description(first.description);
    info.SetExtAvailable1(first.availability);
    if (*second.path) info.SetExtApp2(second.path);
    info.SetExtApp2Description(second.description);
    info.SetExtAvailable2(second.availability);
    return made;
}

} // namespace

// The English texts have to stay loaded for the whole test, because the "No application" rows
// compare with them.
TEST(ExternalApplications, TheMenuItemsFollowTheDefinitionTheFileAndTheDocumentsState) {
    const guitest::ScopedTexts texts(guitest::English());
    // Stands in for the file system, so the outcome does not depend on what is installed: every
    // path but "/gone/tool" exists.
    const auto exists = [](const CString& path) { return path != L"/gone/tool"; };
    struct Case {
        const char* what;
        Application app;
        bool online;
        // The description stays in the menu when the application is not available; offline, an
        // "Online" application still reads "Log" and only `available` turns false.
        const wchar_t* text;
        // Needs a path, an existing file and a fitting online state. The condition is matched
        // exactly: "online" in small letters restricts nothing, so that row is available with the
        // document offline.
        bool available;
    } cases[] = {
        {"none", {L"", L"", L""}, true, L"No application 1", false},
        {"always", {L"/opt/log", L"Drive event log", L"Always"}, true, L"Drive event log", true},
        {"always, offline", {L"/opt/log", L"Drive event log", L"Always"}, false, L"Drive event log", true},
        {"online only, document online", {L"/opt/log", L"Log", L"Online"}, true, L"Log", true},
        {"online only, document offline", {L"/opt/log", L"Log", L"Online"}, false, L"Log", false},
        {"offline only, document online", {L"/opt/log", L"Log", L"Offline"}, true, L"Log", false},
        {"offline only, document offline", {L"/opt/log", L"Log", L"Offline"}, false, L"Log", true},
        {"the condition's letter case matters", {L"/opt/log", L"Log", L"online"}, false, L"Log", true},
        {"the file is missing", {L"/gone/tool", L"Tool", L"Always"}, true, L"Tool", false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CDriveInfo> made = WithApplications(c.app, {L"", L"", L""});
        // Only a reference: `made` has to live until both items are read.
        const CDriveInfo& info = *made;
        const CExternalApplication::MenuItem first = CExternalApplication::Item(1, info, c.online, exists);
        EXPECT_EQ(first.text, CString(c.text)) << c.what;
        EXPECT_EQ(first.available, c.available) << c.what;
        // The second slot is left empty in every row, so anything it shows beyond its own "No
        // application" text would have leaked from the first.
        const CExternalApplication::MenuItem second = CExternalApplication::Item(2, info, c.online, exists);
        EXPECT_EQ(second.text, CString(L"No application 2")) << c.what;
        EXPECT_FALSE(second.available) << c.what;
    }
}

TEST(ExternalApplications, AnApplicationRunsAsProgramAndArgumentsWithoutAShell) {
    // Knows a single file, whose name contains spaces. A text that names a file as a whole is the
    // program without arguments; the other rows are split at their spaces.
    const auto isFile = [](const CString& path) { return path == L"/opt/My Tools/log tool"; };
    struct Case {
        const wchar_t* text;
        const char* program;
        // Quotes group words and are dropped, so "two words" arrives as one argument. Shell
        // characters have no meaning: the semicolon stays part of the program name "/opt/log;",
        // and "$(reboot)" is passed on as plain text.
        QStringList arguments;
    } cases[] = {
        {L"/opt/My Tools/log tool", "/opt/My Tools/log tool", {}},
        {L"/opt/log --port 1", "/opt/log", {"--port", "1"}},
        {L"/opt/log \"two words\"", "/opt/log", {"two words"}},
        {L"/opt/log; rm -rf /", "/opt/log;", {"rm", "-rf", "/"}},
        {L"/opt/log $(reboot)", "/opt/log", {"$(reboot)"}},
    };
    for (const Case& c : cases) {
        const CExternalApplication::Command command = CExternalApplication::CommandOf(c.text, isFile);
        EXPECT_EQ(command.program.toStdString(), c.program);
        // Compared as a list, so one argument holding a space differs from two arguments.
        EXPECT_EQ(command.arguments, c.arguments) << command.program.toStdString();
    }
}
