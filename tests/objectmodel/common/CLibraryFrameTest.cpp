/*
 * Checks how texts and message boxes travel: texts are looked up by number in the language library
 * that CTarget's handle points to, and boxes go to the handler installed for the scope. The tests
 * install a recorder that stores each text and returns an answer, so the order of boxes can be
 * compared. On top of that path sit CHeldMessages, which delays boxes while it lives, and
 * CRepeatedMessageFilter, which drops texts already raised in the round before.
 */
#include "CErrorStorage.h"
#include "CHeldMessages.h"
#include "CLibraryFrame.h"
#include "CRepeatedMessageFilter.h"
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
    // The handle is static state shared by the tests, so this one sets the null it depends on
    // instead of assuming it.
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
    // Fetched before the handle moves to the other library, since LoadText reads whichever one is
    // set at the moment of the call.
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

// A part that holds a lock holds its boxes too: they appear once the outermost
// hold goes, in the order raised; a question is asked at once.
TEST_F(LibraryFrameTest, BoxesRaisedUnderAHoldAppearWhenTheOutermostHoldGoes) {
    CStringArray seen;
    pvn::ScopedMessageHandler recorder([&](const CString& text, const CString&, UINT style) {
        seen.push_back(text);
        return pvn::MessageSink::DefaultAnswer(style);
    });
    {
        CHeldMessages outer;
        CLibraryFrame::ShowMessage(L"first");
        {
            CHeldMessages inner;
            CLibraryFrame::ShowMessage(L"second", pvn::MB_OK | pvn::MB_ICONERROR);
            // The caller needs the answer before it can go on, so the question overtakes the two
            // boxes already held.
            EXPECT_EQ(CLibraryFrame::ShowMessage(L"Really?", pvn::MB_YESNO), pvn::IDYES);
            EXPECT_EQ(seen, CStringArray{L"Really?"});
        }
        // The inner hold has ended but the outer one still lives, so "second" stays back along
        // with "first".
        EXPECT_EQ(seen, CStringArray{L"Really?"});
        CHeldMessages taker;
        CLibraryFrame::ShowMessage(L"taken");
        // Take hands out just the text raised under this hold, not the two waiting in the outer
        // one, and the taken text never reaches the recorder.
        ASSERT_EQ(taker.Take().size(), 1u);
    }
    EXPECT_EQ(seen, (CStringArray{L"Really?", L"first", L"second"}));
}

// A condition that lasts tick after tick is raised once, and again after a tick without it.
TEST_F(LibraryFrameTest, ARepeatedTickMessageIsShownOnceUntilItsConditionClears) {
    CStringArray seen;
    pvn::ScopedMessageHandler recorder([&](const CString& text, const CString&, UINT style) {
        seen.push_back(text);
        return pvn::MessageSink::DefaultAnswer(style);
    });
    struct Round {
        std::vector<const wchar_t*> raised;
        CStringArray shown;
    };
    const Round rounds[] = {
        {{L"A"}, {L"A"}},
        {{L"A", L"A"}, {}},
        {{L"A", L"B"}, {L"B"}},
        {{}, {}},
        {{L"A", L"B"}, {L"A", L"B"}},
    };
    // One filter serves all rounds because it compares each round with the one before. In the
    // third round B is new while A persists; the empty fourth round must be passed in too, as it
    // makes the filter forget both, so the fifth shows A and B again.
    CRepeatedMessageFilter filter;
    for (std::size_t i = 0; i < std::size(rounds); ++i) {
        SCOPED_TRACE(i);
        seen.clear();
        std::vector<CHeldMessages::Message> round;
        for (const wchar_t* text : rounds[i].raised) round.push_back({text, pvn::MB_OK});
        filter.ShowNew(round);
        EXPECT_EQ(seen, rounds[i].shown);
    }
}
