/*
 * Checks how language libraries are named, loaded and asked for texts. A setting is first turned
 * into a file name, the file is loaded, and texts are then fetched by number; a missing file,
 * number or handle gives an empty text, not a failure. Besides libraries on disk, a table in
 * memory can serve as the source. The last test reads the raw string tables of both shipped
 * libraries and compares their numbers.
 */
#include "LanguageLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

using pvn::LanguageLibrary;

// The extension is recognised in either case, but the name keeps its letters: "PVNGER.DLL" becomes
// "libPVNGER.so", a different file from "libpvnger.so" on a case-sensitive file system. A name
// already in library form passes unchanged.
TEST(LanguageLibrary, LibraryFileNameFromSettingNames) {
    struct Case { const wchar_t* setting; const char* file; };
    const Case cases[] = {
        {L"pvneng", "libpvneng.so"},
        {L"pvneng.dll", "libpvneng.so"},
        {L"PVNGER.DLL", "libPVNGER.so"},
        {L"libpvnger.so", "libpvnger.so"},
        {L"../../x/pvneng.dll", "libpvneng.so"},  // a folder in the setting is dropped
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageLibrary::LibraryFileName(c.setting), c.file) << c.file;
}

// One rule for every part that picks German texts by the library's name.
TEST(LanguageLibrary, TheGermanLibraryIsKnownByItsSettingAndItsFileName) {
    // The comparison is exact, so capitals or a missing extension make the answer false, even for
    // a setting that the file name rule above accepts.
    struct Case { const wchar_t* name; bool german; };
    const Case cases[] = {
        {L"pvnger.dll", true}, {L"libpvnger.so", true}, {L"PVNGER.DLL", false},
        {L"pvnger", false},    {L"pvneng.dll", false},  {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageLibrary::IsGermanLibraryName(c.name), c.german) << CString(c.name).ToUtf8();
}

TEST(LanguageLibrary, LoadsBothShippedLibraries) {
    for (const char* name : {"libpvneng.so", "libpvnger.so"}) {
        LanguageLibrary library;
        ASSERT_TRUE(library.Load(std::string(PVN_BIN_DIR) + "/" + name)) << library.ErrorText().ToUtf8();
        EXPECT_FALSE(library.LoadString(43).IsEmpty()) << name;
        EXPECT_TRUE(library.LoadString(999999).IsEmpty()) << name;
    }
}

TEST(LanguageLibrary, MissingLibraryGivesTheLoaderText) {
    LanguageLibrary library;
    EXPECT_FALSE(library.Load("/nonexistent/libpvnxx.so"));
    // Only the file name is looked for, as the rest of the loader's wording depends on the system.
    EXPECT_NE(library.ErrorText().Find(L"libpvnxx.so"), -1);
    EXPECT_TRUE(library.LoadString(43).IsEmpty());
}

TEST(LanguageLibrary, NoHandleMeansEmptyTexts) {
    EXPECT_TRUE(pvn::LoadResourceString(nullptr, 43).IsEmpty());
    // Table texts are UTF-8: the bytes C3 A4 must come back as the single character U+00E4. The
    // table is declared before the library and so outlives it.
    const PvnStringEntry table[] = {{7, "seven \xC3\xA4"}};
    LanguageLibrary library;
    library.LoadFromTable(table, 1);
    EXPECT_EQ(pvn::LoadResourceString(&library, 7), CString(L"seven \u00E4"));
}

// Texts are added by several hands in one file per concern: a number used twice
// would make one of them unreachable, and a text only one language has would show
// as an empty string in the other.
TEST(LanguageLibrary, ShippedTablesHaveUniqueNumbersAndTheSameNumbersInBothLanguages) {
    std::map<std::string, std::set<unsigned>> numbers;
    for (const char* name : {"libpvneng.so", "libpvnger.so"}) {
        pvn::SharedLibrary library;
        ASSERT_TRUE(library.Load(std::string(PVN_BIN_DIR) + "/" + name));
        // The symbol comes back without a type, so this cast must match the real signature of the
        // exported function; the compiler cannot check it.
        auto getTable = reinterpret_cast<PvnGetStringTableFn>(library.Symbol("pvnGetStringTable"));
        ASSERT_NE(getTable, nullptr);
        unsigned count = 0;
        const PvnStringEntry* table = getTable(&count);
        // insert reports false in its second member when the number is already in the set, which
        // exposes a duplicate. The set holds copies of the numbers, so nothing refers to the table
        // after this turn of the loop.
        for (unsigned i = 0; i < count; ++i)
            EXPECT_TRUE(numbers[name].insert(table[i].id).second) << name << ": text " << table[i].id << " twice";
    }
    std::vector<unsigned> onlyOne;
    // set_symmetric_difference needs sorted ranges, which std::set provides. It keeps what is in
    // exactly one of them: {1, 2, 3} and {2, 3, 4} would leave 1 and 4.
    std::set_symmetric_difference(numbers["libpvneng.so"].begin(), numbers["libpvneng.so"].end(),
                                  numbers["libpvnger.so"].begin(), numbers["libpvnger.so"].end(),
                                  std::back_inserter(onlyOne));
    // Each number is reported as its own failure, so one run lists every gap.
    for (unsigned id : onlyOne) ADD_FAILURE() << "text " << id << " is in one language only";
}
