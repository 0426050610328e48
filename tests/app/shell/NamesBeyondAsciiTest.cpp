// The program itself where folder names go beyond ASCII and the settings file's
// code page (German, CJK and emoji characters, spaces and quotes): in such a
// working folder, with such a settings folder or home, it starts, goes idle and
// exits writing its settings, and the next start reads them back as written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "CChildProcess.h"
#include "GuiTestSupport.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kOddName = "Pr\u00fcfstand Gr\u00f6\u00dfe \u6F22\u5B57 \U0001F600 'q\" x";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// An environment variable set (or removed) while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        Put(value);
    }
    ~ScopedVariable() { Put(m_old); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Put(const std::optional<std::string>& value) {
        if (value) setenv(m_name, value->c_str(), 1);
        else unsetenv(m_name);
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

// The program started in the folder until it reports idle and ends: its exit
// code, or -2 when it did not start or never got idle.
int RunProgram(const fs::path& workingFolder) {
    const ScopedVariable idle("PVN2_EXIT_WHEN_IDLE", "1");
    const fs::path before = fs::current_path();
    fs::current_path(workingFolder);
    CChildProcess program;
    const bool started = program.Start({std::string(PVN_BIN_DIR) + "/pvn2"});
    fs::current_path(before);
    std::string line;
    while (started && program.ReadLine(line, 120s))
        if (line == "idle") {
            std::string rest;
            return program.Wait(rest, 120s);
        }
    return -2;
}

TEST(NamesBeyondAscii, TheProgramStartsAndExitsWritingItsSettingsAndReadsThemBack) {
    struct Case {
        const char* where;
        bool configVariable;   // else the settings live below HOME
    };
    const Case cases[] = {{"settings folder named by PVN2_CONFIG_DIR", true}, {"settings folder below HOME", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        guitest::TempFolder scratch;
        const fs::path base = fs::path(scratch.Path()) / kOddName;
        const fs::path working = base / ("work " + kOddName);
        const fs::path home = base / ("home " + kOddName);
        const fs::path settings = c.configVariable ? base / ("config " + kOddName) : home / ".config" / "pvn2";
        for (const fs::path& folder : {working, home, settings}) fs::create_directories(folder);
        guitest::TempFolder ports;
        const ScopedVariable portsFolder("PVN2_PORTS", ports.Path());
        const ScopedVariable config("PVN2_CONFIG_DIR",
                                    c.configVariable ? std::optional<std::string>(settings.string()) : std::nullopt);
        const ScopedVariable xdg("XDG_CONFIG_HOME", std::nullopt);
        const ScopedVariable homeVariable("HOME", home.string());
        const std::string file = (settings / "cpvn2.ini").string();
        {   // a file of the 8-bit form, as older versions wrote it
            std::FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fputs("[Startup]\r\nStartInOnlineMode=0\r\n[Notes]\r\nOwner=M\xfcller\r\n", out);
            std::fclose(out);
        }

        ASSERT_EQ(RunProgram(working), 0);
        const auto read = [&file] {
            std::string text;
            if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
                char chunk[4096];
                for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
                std::fclose(in);
            }
            return text;
        };
        const std::string written = read();
        EXPECT_EQ(written.substr(0, 3), kUtf8Mark) << "the working folder does not fit the 8-bit form";
        EXPECT_NE(written.find("\r\nWorkingDirectory=" + working.string() + "\r\n"), std::string::npos) << written;
        EXPECT_NE(written.find("\r\nOwner=M\xC3\xBCller\r\n"), std::string::npos) << "the old file was read";

        // The next start reads the folder back as written and keeps it.
        ASSERT_EQ(RunProgram(working), 0);
        EXPECT_EQ(read(), written);
    }
}

} // namespace
