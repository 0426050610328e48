// Names of files and folders between wide text and the file system, beyond
// ASCII, under the classic C++ locale the program runs with: the round trip,
// the working folder and the file name part.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PathText.h"

namespace {

using pvn::PathText;

// German, CJK and emoji characters, spaces and quotes.
const wchar_t* const kNames[] = {L"Pr\u00fcfstand", L"Gr\u00f6\u00dfe", L"\u6F22\u5B57", L"\U0001F600",
                                 L"a b 'c' \"d\"", L"plain"};

TEST(PathText, NamesReachTheFileSystemAsUtf8AndComeBackAsWritten) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("pvn_pathtext_" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    for (const wchar_t* name : kNames) {
        const CString folder = PathText::FromPath(base) + L"/" + name;
        const std::filesystem::path path = PathText::ToPath(folder);
        EXPECT_EQ(path.native(), base.native() + "/" + CString(name).ToUtf8());
        ASSERT_TRUE(std::filesystem::create_directory(path));
        std::ofstream(PathText::ToPath(folder + L"/" + name + L".pvp")) << "x";
        EXPECT_EQ(PathText::FileName(folder + L"/" + name + L".pvp"), CString(name) + L".pvp");
        for (const auto& entry : std::filesystem::directory_iterator(path))
            EXPECT_EQ(PathText::FromPath(entry.path().filename()), CString(name) + L".pvp");
    }
    std::filesystem::remove_all(base);
}

TEST(PathText, TheWorkingFolderComesBackAsWritten) {
    const std::filesystem::path before = std::filesystem::current_path();
    const CString folder = PathText::FromPath(std::filesystem::temp_directory_path()) +
                           CString::FormatC(L"/pvn_cwd_%d_", static_cast<int>(::getpid())) + kNames[1] + kNames[2] +
                           kNames[3] + kNames[4];
    ASSERT_TRUE(std::filesystem::create_directory(PathText::ToPath(folder)));
    std::filesystem::current_path(PathText::ToPath(folder));
    const CString current = PathText::CurrentFolder();
    std::filesystem::current_path(before);
    std::filesystem::remove(PathText::ToPath(folder));
    EXPECT_EQ(current, folder);
}

} // namespace
