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

// A list owns its block: a copy has entries of its own, an assignment gives up
// what the list held, and a list moved from is empty.
TEST(ValueListTest, CopiesAndMovesLeaveEachListItsOwnEntries) {
    const CStringArray first{L"OFF", L"ON"}, second{L"A", L"B", L"C"};
    CValueList a(first), b(second);
    b = a;
    a = CValueList::Split(L"X\tY", L'\t');
    EXPECT_EQ(b.ToArray(), first);
    EXPECT_EQ(a.ToArray(), (CStringArray{L"X", L"Y"}));

    const CValueList& same = b;
    b = same;
    EXPECT_EQ(b.ToArray(), first);

    CValueList moved(std::move(a));
    EXPECT_EQ(moved.ToArray(), (CStringArray{L"X", L"Y"}));
    EXPECT_TRUE(a.empty());   // NOLINT(bugprone-use-after-move): a moved list is empty
    b = std::move(moved);
    EXPECT_EQ(b.ToArray(), (CStringArray{L"X", L"Y"}));
    b = CValueList();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.size(), 0u);
}

}   // namespace
