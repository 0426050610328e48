/*
 * Surrounds each test with known state: set-up empties the folder, loads and registers the texts
 * and clears the error lists before the body runs, and tear-down undoes this afterwards. The
 * registered library and the lists are static state reached through CTarget and CErrorStorage, so
 * whatever one test left there would reach the next.
 */
#pragma once
// Shared fixtures of the file tests: a scratch folder per test, the English
// language library as the source of numbered texts, and whole-file helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CErrorStorage.h"
#include "CString.h"
#include "CTarget.h"
#include "LanguageLibrary.h"

namespace pvntest {

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline CString Wide(const std::filesystem::path& path) { return CString::FromUtf8(path.string()); }

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would otherwise create nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        m_dir = std::filesystem::temp_directory_path() / ("pvn_files_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << m_english.ErrorText().ToUtf8();
        CTarget::SetResourceHandle(&m_english);
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
    }
    void TearDown() override {
        // Must come before the fixture is destroyed, since the registered pointer refers to its
        // member m_english.
        CTarget::SetResourceHandle(nullptr);
        CErrorStorage::ClearErrorArray();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path Path(const std::string& name) const { return m_dir / name; }
    CString WidePath(const std::string& name) const { return Wide(Path(name)); }
    // The names in the scratch folder, to show that no temporary file is left behind.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) names.push_back(entry.path().filename());
        // Directory iteration has no fixed order, so sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_dir;
    pvn::LanguageLibrary m_english;
};

} // namespace pvntest
