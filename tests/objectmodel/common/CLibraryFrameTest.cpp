#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CTarget.h"
#include "MessageSink.h"

#include <gtest/gtest.h>

namespace {
class LibraryFrameTest : public ::testing::Test {
protected:
    void TearDown() override { CTarget::SetResourceHandle(nullptr); }
};
} // namespace

TEST_F(LibraryFrameTest, TextsAreEmptyUntilTheHandleIsSet) {
    CTarget::SetResourceHandle(nullptr);
    EXPECT_TRUE(CLibraryFrame::LoadText(43).IsEmpty());

    pvn::LanguageLibrary english;
    ASSERT_TRUE(english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << english.ErrorText().ToUtf8();
    CTarget::SetResourceHandle(&english);
    EXPECT_EQ(CLibraryFrame::LoadText(43), english.LoadString(43));
    EXPECT_FALSE(CLibraryFrame::LoadText(43).IsEmpty());
    EXPECT_TRUE(CLibraryFrame::LoadText(999999).IsEmpty());
}

TEST_F(LibraryFrameTest, LanguageFollowsTheHandle) {
    pvn::LanguageLibrary english, german;
    ASSERT_TRUE(english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so"));
    ASSERT_TRUE(german.Load(std::string(PVN_BIN_DIR) + "/libpvnger.so"));
    CTarget::SetResourceHandle(&german);
    const CString germanText = CLibraryFrame::LoadText(43);
    CTarget::SetResourceHandle(&english);
    EXPECT_NE(germanText, CLibraryFrame::LoadText(43));
}

TEST_F(LibraryFrameTest, PlaceholdersReplacedAtEveryOccurrence) {
    const PvnStringEntry table[] = {{3, "Invalid version line on line REPLACELINE (REPLACELINE)"},
                                    {8, "Parameter REPLACE1 of REPLACE2"}};
    pvn::LanguageLibrary library;
    library.LoadFromTable(table, 2);
    CTarget::SetResourceHandle(&library);
    EXPECT_EQ(CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(3), L"REPLACELINE", L"12"),
              CString(L"Invalid version line on line 12 (12)"));
    // REPLACE1 must not be eaten by a plain REPLACE replacement done first.
    CString text = CLibraryFrame::LoadText(8);
    text = CLibraryFrame::ReplaceAll(text, L"REPLACE1", L"1.01");
    text = CLibraryFrame::ReplaceAll(text, L"REPLACE2", L"group");
    EXPECT_EQ(text, CString(L"Parameter 1.01 of group"));
}

TEST_F(LibraryFrameTest, MessagesGoThroughTheSink) {
    CString seen;
    pvn::ScopedMessageHandler recorder([&](const CString& text, const CString&, UINT) {
        seen = text;
        return static_cast<int>(pvn::IDOK);
    });
    EXPECT_EQ(CLibraryFrame::ShowMessage(L"Not implemented here!"), pvn::IDOK);
    EXPECT_EQ(seen, CString(L"Not implemented here!"));
}
