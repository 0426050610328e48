/*
 * Checks the path of a message box from the caller to an installed handler and the answer back. A
 * handler is in force as long as its scoped object lives; without one, a default answer that
 * depends on the style is returned. The second test checks which calls carry the MB_NOWAIT mark
 * when they reach the handler.
 */
#include "MessageSink.h"

#include <gtest/gtest.h>

#include <optional>

using namespace pvn;

TEST(MessageSink, InstalledHandlerSeesTheBoxAndAnswers) {
    CString seenText, seenCaption;
    UINT seenStyle = 0;
    {
        // The handler answers IDNO because the default for this box is IDYES, so the result shows
        // who answered. It writes to locals by reference, which must outlive it; the inner block
        // ends it first.
        ScopedMessageHandler handler([&](const CString& text, const CString& caption, UINT style) {
            seenText = text;
            seenCaption = caption;
            seenStyle = style;
            return static_cast<int>(IDNO);
        });
        EXPECT_EQ(MessageSink::Show(L"Really?", L"pvn2", MB_YESNO), IDNO);
    }
    EXPECT_EQ(seenText, CString(L"Really?"));
    EXPECT_EQ(seenCaption, CString(L"pvn2"));
    EXPECT_EQ(seenStyle, static_cast<UINT>(MB_YESNO));
    // Handler gone: the default answer comes back.
    EXPECT_EQ(MessageSink::Show(L"Really?", L"pvn2", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageSink::Show(L"Done"), IDOK);
}

// A box that asks nothing never holds up a thread that must not wait (a timer
// thread) nor a caller that posts it: the handler sees MB_NOWAIT and returns.
TEST(MessageSink, BoxesThatAskNothingAreMarkedNotToWaitOnNoWaitThreadsAndWhenPosted) {
    struct Case {
        const char* name;
        bool noWaitThread;
        bool post;
        UINT style;
        bool marked;
    };
    const Case cases[] = {
        {"plain thread, OK box", false, false, MB_OK | MB_ICONERROR, false},
        {"no-wait thread, OK box", true, false, MB_OK | MB_ICONERROR, true},
        {"no-wait thread, question", true, false, MB_YESNO, false},
        {"posted from a plain thread", false, true, MB_OK, true},
    };
    UINT seenStyle = 0;
    ScopedMessageHandler handler([&](const CString&, const CString&, UINT style) {
        seenStyle = style;
        return MessageSink::DefaultAnswer(style);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker is built only for rows that need it and is destroyed at the end of each turn,
        // so the thread is unmarked again for the next row.
        std::optional<MessageSink::NoWaitThread> noWait;
        if (c.noWaitThread) noWait.emplace();
        EXPECT_EQ(MessageSink::IsNoWaitThread(), c.noWaitThread);
        // The style is read right after this call, so the test relies on the handler having run by
        // the time Post returns.
        if (c.post) MessageSink::Post(L"text", L"caption", c.style);
        else MessageSink::Show(L"text", L"caption", c.style);
        EXPECT_EQ((seenStyle & MB_NOWAIT) != 0, c.marked);
        // With the mark masked out, the rest of the style must arrive unchanged.
        EXPECT_EQ(seenStyle & ~static_cast<UINT>(MB_NOWAIT), c.style);
    }
    EXPECT_FALSE(MessageSink::IsNoWaitThread());
}
