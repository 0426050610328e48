// The Stop while the user-interface thread is busy with work of its own in the
// libraries (behind a wait box, a progress box or the wait cursor): the work
// looks up where the bus would (before each transaction), and F12 or a box's
// Stop button sends the drive's stop command at once from another thread,
// while the work is still under way; the main window's Stop follows once it is
// done. Nothing else the user did meanwhile is taken, timers and the program's
// queued calls wait for the work's end, in their order; without a drive run
// from the PC, or outside busy work, nothing is looked at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BusyThread.h"
#include "CHeldDriveStop.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "UiThread.h"

namespace {

using namespace std::chrono_literals;

class BusyStop : public ::testing::Test {
protected:
    BusyStop() {
        CHeldDriveStop::Install({[this] { return running; },
                                 [this] { ++stops; },
                                 [this]() -> CHeldDriveStop::AtOnce {
                                     return {[this] {
                                                 sentOnOtherThread = !UiThread::IsCurrent();
                                                 sentDuringWork = working.load();
                                                 ++sent;
                                             },
                                             [this] {
                                                 ++followed;
                                                 followedDuringWork = working.load();
                                                 running = false;
                                             }};
                                 },
                                 {},
                                 {}});
        auto* layout = new QVBoxLayout(&box);
        layout->addWidget(edit);
        layout->addWidget(plain);
        QObject::connect(plain, &QPushButton::clicked, [this] { ++plainClicks; });
        // The toolbar's Stop: a tool button whose action is the Stop command.
        auto* stopAction = new QAction(QStringLiteral("Stop"), &box);
        stopAction->setProperty(Cmd::kCommandProperty, Cmd::Stop);
        QObject::connect(stopAction, &QAction::triggered, [this] { ++toolbarTriggers; });
        toolbarStop->setDefaultAction(stopAction);
        layout->addWidget(toolbarStop);
        box.show();
        guitest::ProcessEvents();
    }
    ~BusyStop() override {
        box.hide();
        CHeldDriveStop::Install({});
    }

    // Work of the user-interface thread in the libraries: the bus's look-up
    // before each of its transactions, each of which takes a few
    // milliseconds, until `done` or a bound; what happens first is given.
    void Work(const std::function<void()>& first, const std::function<bool()>& done) {
        const CHeldDriveStop::Busy busy;
        working = true;
        first();
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < until) {
            pvn::BusyThread::Pause();
            std::this_thread::sleep_for(2ms);
        }
        // The work goes on a little after.
        for (int transaction = 0; transaction < 5; ++transaction) {
            pvn::BusyThread::Pause();
            std::this_thread::sleep_for(CHeldDriveStop::kLookEvery);
        }
        working = false;
    }
    static void PostKey(QWidget* widget, int key) {
        const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    static void PostClick(QWidget* widget) {
        const QPointF at = QRectF(widget->rect()).center();
        const QPointF global = widget->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                widget,
                new QMouseEvent(type, at, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
    QPushButton* StopButton() { return box.findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName)); }

    bool running = true;
    int stops = 0;
    std::atomic<int> sent{0};
    std::atomic<bool> sentOnOtherThread{false};
    std::atomic<bool> sentDuringWork{false};
    std::atomic<bool> working{false};
    int followed = 0;
    bool followedDuringWork = false;
    int plainClicks = 0;
    int toolbarTriggers = 0;
    QDialog box;
    QLineEdit* edit = new QLineEdit;
    QPushButton* plain = new QPushButton(QStringLiteral("plain"));
    QToolButton* toolbarStop = new QToolButton;
};

// F12, the box's Stop button and the toolbar's Stop, each pressed while the
// work runs, among other keys, a click on another button, a timer and queued
// calls of the program.
TEST_F(BusyStop, TheStopGoesAtOnceWhileTheWorkRunsAndNothingElseActsInIt) {
    CHeldDriveStop::Fit(box);
    ASSERT_NE(StopButton(), nullptr);
    const struct {
        const char* name;
        std::function<void()> press;
    } ways[] = {
        {"F12", [&] { PostKey(edit, CHeldDriveStop::kKey); }},
        {"F12 twice",
         [&] {
             PostKey(edit, CHeldDriveStop::kKey);
             PostKey(edit, CHeldDriveStop::kKey);
         }},
        {"the Stop button", [&] { PostClick(StopButton()); }},
        {"the toolbar's Stop", [&] { PostClick(toolbarStop); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        running = true;
        sent = 0;
        followed = 0;
        stops = 0;
        plainClicks = 0;
        edit->clear();
        std::vector<std::string> calls;
        bool timerFired = false;
        bool timerDuringWork = false;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            timerFired = true;
            timerDuringWork = working;
        });
        Work(
            [&] {
                timer.start();
                UiThread::Post([&] { calls.push_back(working ? "first, during the work" : "first"); });
                PostKey(edit, Qt::Key_A);
                PostClick(plain);
                way.press();
                UiThread::Post([&] { calls.push_back(working ? "second, during the work" : "second"); });
            },
            [&] { return sent > 0; });
        EXPECT_EQ(sent, 1) << "one stop command, sent at once";
        EXPECT_TRUE(sentOnOtherThread);
        EXPECT_TRUE(sentDuringWork) << "while the work was under way";
        EXPECT_EQ(followed, 0) << "the Stop itself waits for the work's end";
        EXPECT_TRUE(guitest::PollUntil([&] { return followed == 1 && timerFired && calls.size() == 2; }));
        EXPECT_FALSE(followedDuringWork);
        EXPECT_FALSE(timerDuringWork) << "the timer came again after the work";
        EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "the queued calls in their order, after";
        EXPECT_TRUE(edit->text().isEmpty()) << "a key pressed meanwhile is dropped";
        EXPECT_EQ(plainClicks, 0) << "a click meanwhile is dropped";
        EXPECT_EQ(stops, 0) << "the Stop that follows is the one the busy Stop gave";
        EXPECT_EQ(toolbarTriggers, 0) << "the toolbar's action does not run in the middle of the work";
    }
}

// Without a drive run from the PC, or outside busy work, nothing is looked at:
// the key waits for the event loop, where it is the window's own.
TEST_F(BusyStop, NothingIsLookedAtWithoutADriveRunFromThePcOrOutsideBusyWork) {
    const struct {
        const char* name;
        bool running;
        bool busyWork;
    } cases[] = {
        {"no drive run from the PC", false, true},
        {"no busy work", true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        running = row.running;
        sent = 0;
        edit->clear();
        {
            std::optional<CHeldDriveStop::Busy> work;
            if (row.busyWork) work.emplace();
            PostKey(edit, Qt::Key_A);
            PostKey(edit, CHeldDriveStop::kKey);
            for (int transaction = 0; transaction < 10; ++transaction) {
                pvn::BusyThread::Pause();
                std::this_thread::sleep_for(CHeldDriveStop::kLookEvery);
            }
            EXPECT_TRUE(edit->text().isEmpty()) << "nothing was processed";
        }
        guitest::ProcessEvents();
        EXPECT_EQ(edit->text(), QStringLiteral("a")) << "the key reached the window afterwards";
        EXPECT_EQ(sent, 0);
        EXPECT_EQ(stops, row.running ? 1 : 0) << "F12 is the plain Stop in the event loop";
        stops = 0;
    }
}

// A window that counts the events it took.
class CountingWindow : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        ++events;
        return true;
    }
    int events = 0;
};

// At each look of busy work the shell's picture of the drive follows it, also
// while no drive runs from the PC; only a look that showed something new lets
// the windows take their events (a repaint). (The window system's input stays
// queued for the event loop then: Qt holds it back from such a look.)
TEST_F(BusyStop, TheDrivesPictureFollowsAtEachLookOfBusyWork) {
    CountingWindow window;
    running = false;
    int follows = 0;
    bool somethingNew = false;
    CHeldDriveStop::Install({[this] { return running; },
                             [this] { ++stops; },
                             {},
                             [&] {
                                 ++follows;
                                 return somethingNew;
                             },
                             {}});
    {
        const CHeldDriveStop::Busy work;
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(shown ? "something new shown" : "nothing new");
            somethingNew = shown;
            follows = 0;
            QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
            for (int transaction = 0; transaction < 5; ++transaction) {
                pvn::BusyThread::Pause();
                std::this_thread::sleep_for(CHeldDriveStop::kLookEvery);
            }
            EXPECT_GE(follows, 2) << "the picture follows at each look";
            EXPECT_EQ(window.events, shown ? 2 : 0);
        }
    }
    EXPECT_EQ(stops, 0);
}

// The events of the last look that offered the Stop showed the drive standing,
// and what they changed waits to be drawn: the look after takes the events once
// more, and the looks after it do not.
TEST_F(BusyStop, TheLookAfterTheLastOfferOfTheStopTakesTheEventsOnceMore) {
    CountingWindow window;
    CHeldDriveStop::Install({[this] { return running; }, [this] { ++stops; }, {}, [] { return false; }, {}});
    const auto transactions = [] {
        for (int transaction = 0; transaction < 5; ++transaction) {
            pvn::BusyThread::Pause();
            std::this_thread::sleep_for(CHeldDriveStop::kLookEvery);
        }
    };
    {
        const CHeldDriveStop::Busy work;
        QMetaObject::invokeMethod(
            &window,
            [&] {
                running = false;
                QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
            },
            Qt::QueuedConnection);
        transactions();
        EXPECT_FALSE(running) << "a look that offered the Stop took the events";
        EXPECT_EQ(window.events, 1) << "the look after it took them once more";
        QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
        transactions();
        EXPECT_EQ(window.events, 1) << "and no look after that";
    }
    guitest::ProcessEvents();
    EXPECT_EQ(window.events, 2);
    EXPECT_EQ(stops, 0);
}

}   // namespace
