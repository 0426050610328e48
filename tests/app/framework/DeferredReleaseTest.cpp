// Retired objects are freed only from the outermost event loop with nothing
// holding the release: never in the step that retired them, never while a
// command runs, in a box that processes events or in a nested (modal) loop;
// and they are freed once that step has returned and events are processed.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "CCmdTarget.h"
#include "CDeferredRelease.h"
#include "GuiTestSupport.h"

namespace {

// Tells the test when it is freed.
struct Watched {
    explicit Watched(bool& freed) : m_freed(freed) {}
    ~Watched() { m_freed = true; }
    bool& m_freed;
};

class Commands : public CCmdTarget {
public:
    using CCmdTarget::MapCommand;
};

struct Step {
    const char* name;
    // Runs the step: retire is called inside it, then events are let through.
    std::function<void(const std::function<void()>& retire)> run;
};

class DeferredRelease : public ::testing::TestWithParam<Step> {
protected:
    void TearDown() override { CDeferredRelease::ReleaseAll(); }
};

TEST_P(DeferredRelease, AnObjectRetiredInAStepThatLetsEventsThroughOutlivesTheStep) {
    bool freed = false;
    bool freedInStep = true;
    GetParam().run([&] { CDeferredRelease::Retire(std::make_unique<Watched>(freed)); });
    freedInStep = freed;
    EXPECT_FALSE(freedInStep) << GetParam().name;
    EXPECT_TRUE(guitest::PollUntil([&] { return freed; })) << GetParam().name;
    EXPECT_EQ(CDeferredRelease::RetiredCount(), 0u);
}

const Step kSteps[] = {
    {"plain", [](const std::function<void()>& retire) { retire(); }},
    {"a box processing events",
     [](const std::function<void()>& retire) {
         retire();
         for (int round = 0; round < 5; ++round) CDeferredRelease::ProcessEvents();
     }},
    {"a command",
     [](const std::function<void()>& retire) {
         Commands commands;
         commands.MapCommand(1, [&] {
             retire();
             for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
         });
         commands.OnCmdMsg(1, nullptr);
     }},
    {"a hold",
     [](const std::function<void()>& retire) {
         const CDeferredRelease::Hold hold;
         retire();
         QCoreApplication::processEvents();
     }},
    {"a nested loop",
     [](const std::function<void()>& retire) {
         QEventLoop modal;
         QTimer::singleShot(0, [&] { retire(); });
         // Longer than a retry of the release: the loop goes on processing meanwhile.
         QTimer::singleShot(200, &modal, &QEventLoop::quit);
         modal.exec();
     }},
};

INSTANTIATE_TEST_SUITE_P(Steps, DeferredRelease, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<Step>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST(DeferredReleaseAtTheEnd, EverythingStillRetiredGoesWithTheProgram) {
    bool freed = false;
    {
        const CDeferredRelease::Hold hold;
        CDeferredRelease::Retire(std::make_unique<Watched>(freed));
        CDeferredRelease::ReleaseAll();
    }
    EXPECT_TRUE(freed);
}

} // namespace
