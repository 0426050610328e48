// The plug-ins' text tables: reading them, their errors, layout texts shared by
// every template, and a check of every table the wizards carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <QString>

#include "CWizardStringTable.h"
#include "WizardTestSupport.h"

using wizardtest::ReadFile;

// One parse mixes what the format allows: CRLF and LF line ends, a blank line, a comment, a tab or
// a space after the key, spaces after the closing quote, and a last line without a line end. In
// the C++ literals "\\n" reaches the parser as a backslash and an n, so the parser does the
// unescaping.
TEST(WizardStringTable, EntriesAreReadWithTheirEscapes) {
    CWizardStringTable table;
    CString error;
    ASSERT_TRUE(table.Parse("# a comment\r\n\n"
                            "15 \"For parameter REPLACE given value was invalid.\\nPlease input valid value.\"\r\n"
                            "34 \"[Tag] \"  \n"
                            "40\t\"a \\\"quoted\\\" back\\\\slash\\ttab\"\n"
                            "127/7020 \"Start-Up Assistant\"\n"
                            "0/7034 \"Next >\"\n"
                            "118/7034 \"Weiter >\"\n"
                            "127/heading \"WELCOME \xC3\x9C\"",
                            L"table", error))
        << error.ToUtf8();
    EXPECT_EQ(CString(L"For parameter REPLACE given value was invalid.\nPlease input valid value."),
              table.LoadString(15));
    EXPECT_EQ(CString(L"[Tag] "), table.LoadString(34));
    EXPECT_EQ(CString(L"a \"quoted\" back\\slash\ttab"), table.LoadString(40));
    // No line gives string 16; a missing string reads as empty text and is no error.
    EXPECT_EQ(CString(), table.LoadString(16));
    EXPECT_EQ(CString(L"Start-Up Assistant"), table.TemplateText(127, "7020"));
    // The table has no 127/7034, so the entry under template 0 answers. Template 118 has its own
    // 7034, and that one wins over the shared text.
    EXPECT_EQ(CString(L"Next >"), table.TemplateText(127, "7034"));   // shared by every template
    EXPECT_EQ(CString(L"Weiter >"), table.TemplateText(118, "7034"));
    EXPECT_EQ(CString(L"WELCOME \u00DC"), table.TemplateText(127, "heading"));
    EXPECT_EQ(CString(), table.TemplateText(127, "7031"));
    EXPECT_FALSE(table.HasTemplateText(127, "7031"));
}

// Each content must fail with exactly this message: the name handed to Parse, the line counted
// from 1, then the reason.
TEST(WizardStringTable, FaultyLinesAreRefusedWithTheirPlace) {
    struct Case {
        const char* content;
        const char* error;
    };
    const Case cases[] = {
        {"1 \"one\"\n2 one\n", "table, line 2: the text is not one quoted text"},
        {"1 \"one\"\n1 \"again\"\n", "table, line 2: string 1 is given twice"},
        {"127/7020 \"a\"\n127/7020 \"b\"\n", "table, line 2: layout text 127/7020 is given twice"},
        {"x1 \"a\"\n", "table, line 1: \"x1\" is neither a number nor template/control"},
        {"127/ \"a\"\n", "table, line 1: \"127/\" is neither a number nor template/control"},
        {"1 \"a\\q\"\n", "table, line 1: the text is not one quoted text"},
        {"1 \"a\" b\"\n", "table, line 1: the text is not one quoted text"},
        {"17\n", "table, line 1: no text"},
        {"99999999999 \"a\"\n", "table, line 1: \"99999999999\" is neither a number nor template/control"},
    };
    for (const Case& c : cases) {
        CWizardStringTable table;
        CString error;
        EXPECT_FALSE(table.Parse(c.content, L"table", error)) << c.content;
        EXPECT_EQ(CString::FromUtf8(c.error), error);
    }
}

TEST(WizardStringTable, AFolderIsReadInNameOrderAndAnEntryInTwoFilesIsRefused) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pvnwizardtexts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The files are written against their name order. Each stream is a temporary that closes at
    // the end of its statement, so the text is on disk before LoadFolder reads it.
    std::ofstream(folder / "20-own.txt") << "1 \"Own Wizard\"\n";
    std::ofstream(folder / "10-shared.txt") << "31 \"Finish\"\n";
    CWizardStringTable table;
    CString error;
    EXPECT_TRUE(table.LoadFolder(QString::fromStdString(folder.string()), error)) << error.ToUtf8();
    // Ids come out ascending, not in reading order: 31 stands in the file whose name sorts first,
    // 1 in the later one.
    EXPECT_EQ((std::vector<UINT>{1, 31}), table.StringIds());

    std::ofstream(folder / "30-again.txt") << "31 \"Fertig\"\n";
    CWizardStringTable twice;
    EXPECT_FALSE(twice.LoadFolder(QString::fromStdString(folder.string()), error));
    // Blaming 30-again.txt, not 10-shared.txt, shows that the later name was read second. Find
    // lets other text, such as a path, stand before the file name.
    EXPECT_NE(-1, error.Find(L"30-again.txt, line 1: string 31 is given twice"));
    std::filesystem::remove_all(folder);

    // The folder has just been removed, so the same path now checks that a missing folder is a
    // failure and not an empty table.
    CWizardStringTable none;
    EXPECT_FALSE(none.LoadFolder(QString::fromStdString(folder.string()), error));
}

TEST(WizardStringTable, PlaceholdersAreReplacedEverywhere) {
    EXPECT_EQ(CString(L"a 12 b 12"), CWizardStringTable::Replace(L"a REPLACE b REPLACE", L"REPLACE", L"12"));
}

// Every table of the wizards reads, and the languages of one table hold the same entries.
TEST(WizardStringTable, EveryTableTheWizardsCarryReads) {
    std::vector<std::filesystem::path> files;
    for (const char* root : {"/wizards", "/tests/wizards"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PVN_SOURCE_DIR) + root))
            if (entry.path().extension() == ".txt" &&
                (entry.path().parent_path().filename() == "texts" || entry.path().parent_path().filename() == "plugin"))
                files.push_back(entry.path());
    // Without this the loop below would pass without checking anything if no folder matched.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        CWizardStringTable table;
        CString error;
        EXPECT_TRUE(table.Parse(ReadFile(file.string()), CString::FromUtf8(file.string()), error)) << error.ToUtf8();
        const std::string name = file.filename().string();
        // The stem before the ending leads to the partner: "pages.eng.txt" gives "pages" and so
        // "pages.ger.txt". Files with another ending, or without a German partner, are only
        // parsed.
        const std::size_t english = name.rfind(".eng.txt");
        if (english == std::string::npos) continue;
        const auto german = file.parent_path() / (name.substr(0, english) + ".ger.txt");
        if (!std::filesystem::exists(german)) continue;
        CWizardStringTable other;
        EXPECT_TRUE(other.Parse(ReadFile(german.string()), L"german", error)) << error.ToUtf8();
        // Ids and layout keys are compared, not the texts, so an entry added to one language alone
        // fails here.
        EXPECT_EQ(table.StringIds(), other.StringIds());
        EXPECT_EQ(table.TemplateKeys(), other.TemplateKeys());
    }
}
