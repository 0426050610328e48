// A value list kept in one text: entries come back as they went in, whatever
// characters they hold.
#include "CValueList.h"

#include <gtest/gtest.h>

namespace {

CStringArray Entries(const CValueList& list) {
    CStringArray entries;
    for (std::size_t i = 0; i < list.size(); ++i) entries.emplace_back(list[i]);
    return entries;
}

TEST(ValueListTest, SplitTextsGiveTheirEntriesInOrder) {
    struct Case {
        const wchar_t* text;
        CStringArray entries;
    };
    const Case cases[] = {
        {L"", {L""}},
        {L"OFF", {L"OFF"}},
        {L"OFF\tON\tAUTO\tREMOTE", {L"OFF", L"ON", L"AUTO", L"REMOTE"}},
        {L"\t", {L"", L""}},
        {L"#excl#\tA\t\t#excl#", {L"#excl#", L"A", L"", L"#excl#"}},
        {L"\u00c4nderung\t\u20ac", {L"\u00c4nderung", L"\u20ac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        const CValueList list = CValueList::Split(c.text, L'\t');
        EXPECT_EQ(list.size(), c.entries.size());
        EXPECT_EQ(Entries(list), c.entries);
        EXPECT_EQ(list.ToArray(), c.entries);
    }
}

TEST(ValueListTest, EntriesKeepEveryCharacterAndTheListItsLength) {
    const CStringArray entries{L"a\tb", CString(std::wstring(L"nul\0inside", 10)), L"", std::wstring(300, L'x')};
    CValueList list(entries);
    EXPECT_EQ(list.ToArray(), entries);
    EXPECT_EQ(Entries(list), entries);
    EXPECT_EQ(list[entries.size()], std::wstring_view());

    const CValueList copy = list;
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list[0], std::wstring_view());
    EXPECT_EQ(copy.ToArray(), entries);
    EXPECT_TRUE(CValueList(CStringArray{}).empty());
}

}   // namespace
