// Commands go to the active view, its document, the child frame, the main frame
// and the application, in that order; their menu and toolbar states come from the
// same route.
#include <QAction>
#include <gtest/gtest.h>

#include "FrameworkFixture.h"

using namespace frametest;

namespace {

// Each test opens one document, maps numbered commands at chosen levels of its route and sends
// them from the main frame, either directly, through a state query or through an action. SetUp
// opens the document first, because the view, document and child frame can only be on the route
// while a document is active. The handlers MapFrom registers write their level's name into a
// string owned by the test, so a test learns who ran a command by reading that string.
class CommandRouting : public FrameworkFixture {
protected:
    // Maps the command at every level from `first` on; each handler notes its level.
    void MapFrom(int first, UINT id, std::string& ranAt) {
        // The returned handler keeps a reference to the caller's string, so that string has to
        // live until the last command of the id is routed. The level is a pointer to a literal and
        // stays valid.
        auto note = [&ranAt](const char* level) { return [&ranAt, level] { ranAt = level; }; };
        TestDocument* document = m_document;
        // The checks cascade: with first = 2 the view and document get nothing, while the child
        // frame, main frame and application all get a handler. The extra handlers further down
        // show that the route stops at the first match.
        if (first <= 0) ViewOf(document)->MapCommand(id, note("view"));
        if (first <= 1) document->MapCommand(id, note("document"));
        if (first <= 2) FrameOf(document)->MapCommand(id, note("child frame"));
        if (first <= 3) m_app->Frame().MapCommand(id, note("main frame"));
        if (first <= 4) m_app->MapCommand(id, note("application"));
    }
    void SetUp() override { m_document = NewDocument(); }
    TestDocument* m_document = nullptr;
};

TEST_F(CommandRouting, TheFirstTargetOnTheRouteThatHandlesACommandRunsIt) {
    const char* expected[] = {"view", "document", "child frame", "main frame", "application"};
    for (int first = 0; first < 5; ++first) {
        // A new id for each round, because earlier mappings stay in place: with one shared id, the
        // view's handler from round 0 would still win in round 3.
        const UINT id = 40000 + first;
        std::string ranAt;
        MapFrom(first, id, ranAt);
        EXPECT_TRUE(m_app->Frame().RouteCommand(id));
        EXPECT_EQ(ranAt, expected[first]) << "command mapped from level " << first;
    }
    // No level maps this id, so the route runs to its end and reports false.
    EXPECT_FALSE(m_app->Frame().RouteCommand(40099));
}

TEST_F(CommandRouting, WithoutAnActiveWindowCommandsGoToTheFrameAndTheApplication) {
    std::string ranAt;
    MapFrom(0, 40010, ranAt);
    // The handlers at the view, document and child frame go out of reach with the document, so the
    // first one left on the route is the main frame's.
    m_document->OnCloseDocument();
    guitest::ProcessEvents();
    ASSERT_EQ(m_app->Frame().GetActiveDocument(), nullptr);
    EXPECT_TRUE(m_app->Frame().RouteCommand(40010));
    EXPECT_EQ(ranAt, "main frame");
}

TEST_F(CommandRouting, UpdateStateFollowsHandlersAndUpdateHandlers) {
    TestFrame& frame = m_app->Frame();
    frame.MapCommand(40020, [] {});                       // handled, no update handler
    frame.MapUpdate(40021, [](CCmdUI& ui) { ui.SetCheck(1); });   // update handler, no command
    frame.MapCommand(40022, [] {});
    ViewOf(m_document)->MapUpdate(40022, [](CCmdUI& ui) { ui.Enable(false); });   // view's rule wins
    m_document->MapUpdate(40023, [](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(L"Renamed");
    });
    struct Case {
        UINT id;
        bool enabled;
        // An empty value means that no update handler set a check, which differs from a check set
        // to false.
        std::optional<bool> checked;
    } cases[] = {{40020, true, std::nullopt}, {40021, false, true}, {40022, false, std::nullopt},
                 {40023, true, std::nullopt}, {40024, false, std::nullopt}};
    for (const Case& c : cases) {
        const CCmdUI state = frame.QueryCommand(c.id);
        EXPECT_EQ(state.Enabled(), std::optional<bool>(c.enabled)) << c.id;
        EXPECT_EQ(state.Checked(), c.checked) << c.id;
    }

    QAction* menu = frame.MakeCommandAction(40023, "Old", &frame);
    QAction* button = frame.MakeCommandAction(40023, "Old", &frame, CMDIFrameWnd::ActionKind::Toolbar);
    QAction* checked = frame.MakeCommandAction(40021, "Check", &frame);
    frame.UpdateCommandUI();
    EXPECT_EQ(menu->text(), "Renamed");
    EXPECT_EQ(button->text(), "Old") << "a toolbar button keeps its own text";
    EXPECT_TRUE(checked->isChecked());
    EXPECT_FALSE(checked->isEnabled());
}

TEST_F(CommandRouting, TriggeringAnActionRoutesItsCommand) {
    std::string ranAt;
    MapFrom(1, 40030, ranAt);
    QAction* action = m_app->Frame().MakeCommandAction(40030, "Run", &m_app->Frame());
    action->trigger();
    EXPECT_EQ(ranAt, "document");
}

} // namespace
