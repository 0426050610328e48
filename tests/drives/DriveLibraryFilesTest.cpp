// The sample drive library in drives/ read through the object model's own readers:
// every file loads without an error, and every parameter that the program, the
// wizards, the DC drive's wizard table and the sequence programming tool address
// by number (drives/referenced-parameters.tsv) exists in its drive with the data
// type they expect.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CParFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTextFile.h"
#include "LanguageLibrary.h"

namespace fs = std::filesystem;

namespace {
const fs::path kLibrary = PVN_DRIVES_DIR;

// Parts of the folder that are not drive data.
bool IsNotData(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    return first == "README.md" || first == "apps" || first == "tools";
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::wstring_view> Split(std::wstring_view line, wchar_t separator) {
    std::vector<std::wstring_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::wstring_view::npos ? end : end - start));
        if (end == std::wstring_view::npos) return fields;
        start = end + 1;
    }
}

bool IsNumber(std::wstring_view text) {
    if (!text.empty() && text[0] == L'-') text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring_view::npos;
}

CString Wide(const fs::path& path) { return CString::FromUtf8(path.string()); }

// All lines of a text file through the object model's text file; false when it cannot be opened.
bool ReadLines(const fs::path& path, std::vector<CString>& lines, CString& error) {
    CTextFile file;
    if (!file.Open(Wide(path), CTextFile::modeRead | CTextFile::typeText, &error)) return false;
    for (CString line; file.ReadString(line, true);) lines.push_back(line);
    file.Close();
    return true;
}

// The problems of a drive text file: records of the types the drive texts read
// need a numeric key (and value), and a text in the first language column.
std::string DriveTextProblems(const fs::path& path) {
    static const std::set<std::wstring_view> kTypes = {L"GRN", L"GRNH", L"PAN", L"PANH", L"VAN",
                                                        L"FAN", L"UNN", L"ALN", L"NON"};
    constexpr std::size_t kFirstText = 6;
    std::vector<CString> lines;
    CString error;
    if (!ReadLines(path, lines, error)) return "cannot be opened: " + error.ToUtf8();
    std::string problems;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::vector<std::wstring_view> fields = Split(lines[n].str(), L'\t');
        if (!kTypes.count(fields[0])) continue;
        const bool valueText = fields[0] == L"VAN";
        const bool complete = fields.size() > kFirstText && IsNumber(fields[1]) && (!valueText || IsNumber(fields[2])) &&
                              !fields[kFirstText].empty();
        if (!complete) problems += " line " + std::to_string(n + 1);
    }
    return problems;
}

class CEnglishTexts {
public:
    CEnglishTexts() {
        loaded = english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so");
        CLibraryFrame::SetResourceHandle(loaded ? &english : nullptr);
    }
    ~CEnglishTexts() { CLibraryFrame::SetResourceHandle(nullptr); }
    pvn::LanguageLibrary english;
    bool loaded = false;
};
} // namespace

class DriveLibraryFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_texts.loaded) << m_texts.english.ErrorText().ToUtf8(); }

    // The parameter table of a file, read once.
    CParameterGroup* Table(const std::string& relative) {
        auto& root = m_tables[relative];
        if (!root) {
            root = std::make_unique<CParameterGroup>(nullptr);
            CParFile file(Wide(kLibrary / relative));
            EXPECT_TRUE(file.ReadFile(root.get(), true)) << relative;
            EXPECT_EQ(CString(), file.GetErrorMessage()) << relative;
        }
        return root.get();
    }

    CEnglishTexts m_texts;
    std::map<std::string, std::unique_ptr<CParameterGroup>> m_tables;
};

TEST_F(DriveLibraryFiles, EveryFileLoadsThroughTheProgramsReaders) {
    std::map<std::string, int> kinds;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kLibrary)) {
        const fs::path relative = fs::relative(entry.path(), kLibrary);
        if (entry.is_directory() || IsNotData(relative)) continue;
        const std::string name = relative.string();
        const std::string extension = Lower(entry.path().extension().string());
        if (extension == ".ini" || extension == ".bck") {
            // Definition files (also under the names the program forms) and backup definitions.
            CIniFile ini(Wide(entry.path()));
            EXPECT_TRUE(ini.ReadFile()) << name << ": " << ini.m_errorText.ToUtf8();
            EXPECT_GT(ini.GetNumKeys(), 0) << name;
        } else if (extension == ".par") {
            EXPECT_FALSE(Table(name)->Children().empty()) << name;
        } else if (extension == ".txt") {
            EXPECT_EQ("", DriveTextProblems(entry.path())) << name;
        } else if (extension == ".tsv") {
            std::vector<CString> lines;
            CString error;
            EXPECT_TRUE(ReadLines(entry.path(), lines, error)) << name << ": " << error.ToUtf8();
        } else {
            ADD_FAILURE() << name << ": a file of no known kind";
        }
        ++kinds[extension];
    }
    EXPECT_GE(kinds[".ini"], 20);
    EXPECT_GE(kinds[".par"], 30);
    EXPECT_GE(kinds[".txt"], 10);
    EXPECT_EQ(4, kinds[".bck"]);
}

TEST_F(DriveLibraryFiles, EveryReferencedParameterExistsWithItsDataType) {
    std::vector<CString> rows;
    CString error;
    ASSERT_TRUE(ReadLines(kLibrary / "referenced-parameters.tsv", rows, error)) << error.ToUtf8();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(CString(L"file\tparameter\tdata_type\tused_by"), rows[0]);
    std::size_t checked = 0;
    for (std::size_t n = 1; n < rows.size(); ++n) {
        const std::vector<std::wstring_view> fields = Split(rows[n].str(), L'\t');
        ASSERT_EQ(4u, fields.size()) << "row " << n + 1;
        const std::string file = CString(fields[0]).ToUtf8();
        const int reg = CIniFile::ParseInt(fields[1]);
        const std::string where = file + " " + std::to_string(reg) + " (" + CString(fields[3]).ToUtf8() + ")";
        ASSERT_TRUE(IsNumber(fields[1]) && reg > 0 && reg <= 0xFFFF) << where;
        auto* parameter = dynamic_cast<CParameter*>(Table(file)->FindChild(static_cast<WORD>(reg)));
        if (!parameter) {
            ADD_FAILURE() << where << ": missing";
            continue;
        }
        EXPECT_EQ(CIniFile::ParseInt(fields[2]), parameter->GetDataType()) << where;
        ++checked;
    }
    EXPECT_GT(checked, 1000u);
}
