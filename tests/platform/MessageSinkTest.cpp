#include "MessageSink.h"

#include <gtest/gtest.h>

using namespace pvn;

TEST(MessageSink, InstalledHandlerSeesTheBoxAndAnswers) {
    CString seenText, seenCaption;
    UINT seenStyle = 0;
    {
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
