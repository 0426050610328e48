// Documents, their frames and views: creation from a template, titles, closing
// by the last frame, refusing a new document, saving before closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "FrameworkFixture.h"
#include "MessageSink.h"

using namespace frametest;

namespace {

using DocumentFrames = FrameworkFixture;

// The tests create documents through a template, then activate, retitle or close their frames and
// compare window titles, view counts and the journal of calls the test classes keep. The fixture
// supplies the application, its template and a prompt whose answers are queued beforehand. Closing
// a document takes effect at once, but the checks that its subwindow and its template entry are
// gone come after a round of event processing.
TEST_F(DocumentFrames, ANewDocumentGetsAFrameAViewAndANumberedTitle) {
    TestDocument* first = NewDocument();
    TestDocument* second = NewDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTitle(), CString(L"Parameter Browser 1"));
    EXPECT_EQ(second->GetTitle(), CString(L"Parameter Browser 2"));
    EXPECT_EQ(m_app->Frame().GetActiveDocument(), second);
    EXPECT_EQ(FrameOf(second)->windowTitle(), "Parameter Browser 2");
    EXPECT_EQ(m_app->Frame().windowTitle(), "App - Parameter Browser 2");
    // The journal covers both creations: the second view has had its initial update before the
    // first is deactivated, and only then becomes active itself.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"new", "delete contents", "initial update", "activate", "new",
                                                   "delete contents", "initial update", "deactivate", "activate"}));
}

// Another program's window active: the application is inactive, no subwindow is
// active, yet a title changed meanwhile still names the document the main window
// shows.
TEST_F(DocumentFrames, ATitleChangedWhileAnotherProgramIsActiveStillNamesTheDocument) {
    TestDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // The event is sent straight to the area, so the test needs no second program and does not
    // depend on the window system.
    QCoreApplication::sendEvent(m_app->Frame().MdiArea(), &deactivate);
    ASSERT_EQ(m_app->Frame().MdiArea()->activeSubWindow(), nullptr) << "the area's own view of the other program";

    document->SetTitle(L"MVR612 - COM1");
    EXPECT_EQ(m_app->Frame().windowTitle(), "App - MVR612 - COM1");
}

TEST_F(DocumentFrames, ADocumentThatRefusesToBeNewLeavesNoFrame) {
    // A separate template, so the refusal can be set up without changing the application's own.
    // The flag has to be set in the factory, before the template asks the document to be new.
    CMultiDocTemplate refusing(
        129,
        [] {
            auto document = std::make_unique<TestDocument>();
            document->acceptNew = false;
            return document;
        },
        [] { return new TestChild; }, [] { return new TestView; });
    EXPECT_EQ(refusing.OpenDocumentFile(nullptr), nullptr);
    guitest::ProcessEvents();
    EXPECT_TRUE(refusing.GetDocuments().empty());
    EXPECT_TRUE(m_app->Frame().MdiArea()->subWindowList().isEmpty());
}

TEST_F(DocumentFrames, OnlyTheLastFrameOfADocumentClosesIt) {
    TestDocument* document = NewDocument();
    // A second frame on the same document, not a second document: the titles gain :1 and :2, and
    // lose the suffix again once one frame is left.
    auto* second = static_cast<CMDIChildWnd*>(m_app->Template().CreateNewFrame(document));
    m_app->Template().InitialUpdateFrame(second, document);
    guitest::ProcessEvents();
    EXPECT_EQ(FrameOf(document)->windowTitle(), "Parameter Browser 1:1");
    EXPECT_EQ(second->windowTitle(), "Parameter Browser 1:2");

    second->close();
    guitest::ProcessEvents();
    EXPECT_EQ(document->GetViews().size(), 1u);
    EXPECT_FALSE(document->IsClosed());
    EXPECT_EQ(FrameOf(document)->windowTitle(), "Parameter Browser 1");

    // Drops the entries from creation and from the second frame, so that the comparison below sees
    // the last close alone.
    Journal().clear();
    FrameOf(document)->close();
    // Checked before events are processed: the document is closed within the frame's close, not
    // later.
    EXPECT_TRUE(document->IsClosed());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactivate", "delete contents"}));
    guitest::ProcessEvents();
    EXPECT_TRUE(m_app->Template().GetDocuments().empty());
    EXPECT_TRUE(m_app->Frame().MdiArea()->subWindowList().isEmpty());
}

TEST_F(DocumentFrames, AModifiedDocumentAsksBeforeItsLastFrameCloses) {
    struct Case {
        int answer;
        bool closed;
        bool savePrompted;
    } cases[] = {{pvn::IDCANCEL, false, false}, {pvn::IDNO, true, false}, {pvn::IDYES, true, true}};
    for (const Case& c : cases) {
        TestDocument* document = NewDocument();
        // Read while the document is certainly open, since the expected question is built after
        // the close.
        const CString title = document->GetTitle();
        document->SetModifiedFlag(true);
        m_prompt->Clear();
        m_prompt->QueueAnswer(c.answer);
        // A file is queued for every answer, so a save prompt that wrongly appears after No or
        // Cancel would show up in the entries.
        m_prompt->QueueFile(CString(L"/tmp/saved.pvp"));
        FrameOf(document)->close();
        EXPECT_EQ(document->IsClosed(), c.closed) << c.answer;
        ASSERT_FALSE(m_prompt->Messages().empty());
        EXPECT_EQ(m_prompt->Messages().front(), CString(L"Save changes to ") + title + L"?");
        // The question itself is the first entry; a second one means the file prompt came up,
        // which is expected for Yes alone.
        const bool asked = m_prompt->Entries().size() > 1;
        EXPECT_EQ(asked, c.savePrompted) << c.answer;
        // After Cancel the document is still open, so it is closed here and the next round starts
        // without it.
        if (!c.closed) document->OnCloseDocument();
        guitest::ProcessEvents();
    }
}

} // namespace
