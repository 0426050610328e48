// The hold of a wizard's window while it works with the drive: the held part is
// grey and takes no click or key, also none that was queued while it was held;
// the Stop key and the rest of the window (the program's Stop button in every
// box) keep working; the part comes back as it was, and takes input made once
// it has been live for a double-click's time, judged by the moment the event
// says it was made, however late it is handled.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QVBoxLayout>

#include "CInputHold.h"
#include "CWizardHost.h"
#include "QueuedClick.h"

namespace {
// Counts the presses of a key that reach a widget.
class KeyCount : public QObject {
public:
    KeyCount(QWidget* widget, int key) : m_key(key) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == m_key) ++count;
        return false;
    }

private:
    int m_key;
};
}   // namespace

TEST(InputHold, TheHeldPartTakesNothingTheStopKeyAndTheRestOfTheWindowDo) {
    CWizardHost::Application();
    QDialog window;
    auto* pages = new QWidget(&window);
    auto* next = new QPushButton("Next", pages);
    auto* disabledBefore = new QPushButton("Back", pages);
    disabledBefore->setEnabled(false);
    auto* stop = new QPushButton("Stop", &window);
    (new QVBoxLayout(&window))->addWidget(pages);
    window.layout()->addWidget(stop);
    window.show();
    int nextClicks = 0;
    int stopClicks = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++nextClicks; });
    QObject::connect(stop, &QPushButton::clicked, [&] { ++stopClicks; });
    KeyCount stopKeys(next, CInputHold::kStopKey);
    KeyCount enterKeys(next, Qt::Key_Return);
    next->setFocus();

    {
        CInputHold hold(&window, pages);
        EXPECT_TRUE(CInputHold::IsHeld(&window));
        EXPECT_FALSE(next->isEnabled());
        EXPECT_TRUE(stop->isEnabled());
        // Queued while held: a click on Next, one on Stop, Enter and F12 on Next.
        PostClick(next);
        PostClick(stop);
        for (const int key : {int(Qt::Key_Return), CInputHold::kStopKey})
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(next, new QKeyEvent(type, key, Qt::NoModifier));
        hold.Release();
        EXPECT_FALSE(CInputHold::IsHeld(&window));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(0, nextClicks);
    EXPECT_EQ(0, enterKeys.count);
    EXPECT_EQ(1, stopClicks);
    EXPECT_EQ(1, stopKeys.count);
    // The part is back as it was.
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(disabledBefore->isEnabled());
    std::this_thread::sleep_for(std::chrono::milliseconds(CInputHold::SeenAfter()));
    PostClick(next);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, nextClicks);
}

// The second click of a double-click, or a second Return, that comes as the part
// is given back is meant for what was there before: the part takes it only once
// it has been live for the double-click time.
TEST(InputHold, APartGivenBackTakesInputOnlyOnceItHasBeenSeen) {
    CWizardHost::Application();
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    QDialog window;
    auto* pages = new QWidget(&window);
    auto* next = new QPushButton("Next", pages);
    (new QVBoxLayout(&window))->addWidget(pages);
    window.show();
    int clicks = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++clicks; });
    KeyCount enterKeys(next, Qt::Key_Return);
    next->setFocus();
    struct Case {
        int seenAfter;   // milliseconds
        bool waited;     // the part was live that long before the click
        int taken;
    };
    // A time the test waits out, then one no run of it reaches.
    for (const Case c : {Case{50, true, 1}, Case{600000, false, 0}}) {
        SCOPED_TRACE(c.seenAfter);
        hints->setMouseDoubleClickInterval(c.seenAfter);
        clicks = enterKeys.count = 0;
        CInputHold(&window, pages).Release();
        EXPECT_FALSE(CInputHold::IsHeld(&window));
        EXPECT_TRUE(next->isEnabled()) << "live at once";
        if (c.waited) std::this_thread::sleep_for(std::chrono::milliseconds(c.seenAfter));
        PostClick(next);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(next, new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::processEvents();
        EXPECT_EQ(c.taken, enterKeys.count);
        EXPECT_EQ(2 * c.taken, clicks) << "the click, and Return on the dialog's button";
    }
    hints->setMouseDoubleClickInterval(interval);
}

// Window systems stamp input in milliseconds of the steady clock, cut to 32
// bits; a stamp that cannot be of that clock tells nothing.
TEST(InputHold, AnEventsStampTellsWhenItWasMadeOnlyOnTheSteadyClock) {
    constexpr std::int64_t kNow = 5'000'000'000;   // past 2^32 ms: the stamp has wrapped
    const auto stamp = [](std::int64_t moment) { return static_cast<std::uint64_t>(moment) & 0xFFFFFFFFu; };
    struct Case {
        const char* name;
        std::uint64_t timestamp;
        std::optional<std::int64_t> made;
    };
    const Case cases[] = {
        {"none", 0, std::nullopt},
        {"just now", stamp(kNow), kNow},
        {"a while ago", stamp(kNow - 1500), kNow - 1500},
        {"uncut", static_cast<std::uint64_t>(kNow - 20), kNow - 20},
        {"as old as trusted", stamp(kNow - CInputHold::kStampTrusted), kNow - CInputHold::kStampTrusted},
        {"older", stamp(kNow - CInputHold::kStampTrusted - 1), std::nullopt},
        {"ahead of now", stamp(kNow + 5), std::nullopt},
        {"another clock's count since start", 4711, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.made, CInputHold::MadeAt(c.timestamp, kNow)) << c.name;
    // Across the wrap of the 32 bits.
    EXPECT_EQ(std::int64_t{0x1'0000'0010} - 0x30, CInputHold::MadeAt(0xFFFF'FFE0u, 0x1'0000'0010));
}

// A Return or click made on a part before it had been live for the
// double-click time is dropped also when a busy user-interface thread handles
// it only later; one made after that time counts; one without a stamp counts by
// the moment it is handled. Return to the window itself (no control has the
// keyboard) presses the page's default button: it is judged as the part's.
TEST(InputHold, InputIsJudgedByTheMomentItWasMadeHoweverLateItIsHandled) {
    CWizardHost::Application();
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    QDialog window;
    auto* pages = new QWidget(&window);
    auto* next = new QPushButton("Next", pages);
    next->setDefault(true);
    (new QVBoxLayout(&window))->addWidget(pages);
    window.show();
    int clicks = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++clicks; });
    enum class Made { Unstamped, BeforeLive, OnceSeen };
    enum class Input { ReturnOnTheButton, ReturnToTheWindow, Click };
    struct Case {
        const char* name;
        Input input;
        Made made;
        int seenAfter;   // ms; the input is handled once the part has been live that long, or at once
        bool handledLate;
        int taken;
    };
    constexpr int kShort = 40;
    constexpr int kNever = 600000;   // a time no run of the test reaches
    const Case cases[] = {
        {"Return made while held", Input::ReturnOnTheButton, Made::BeforeLive, kShort, true, 0},
        {"Return made once seen", Input::ReturnOnTheButton, Made::OnceSeen, kShort, true, 1},
        {"Return without a stamp", Input::ReturnOnTheButton, Made::Unstamped, kShort, true, 1},
        {"Return to the window made while held", Input::ReturnToTheWindow, Made::BeforeLive, kShort, true, 0},
        {"Return to the window made once seen", Input::ReturnToTheWindow, Made::OnceSeen, kShort, true, 1},
        {"Return to the window without a stamp, at once", Input::ReturnToTheWindow, Made::Unstamped, kNever, false, 0},
        {"click made while held", Input::Click, Made::BeforeLive, kShort, true, 0},
        {"click made once seen", Input::Click, Made::OnceSeen, kShort, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hints->setMouseDoubleClickInterval(c.seenAfter);
        clicks = 0;
        next->setFocus();
        const std::int64_t before = CInputHold::Now();
        CInputHold(&window, pages).Release();
        const std::int64_t live = CInputHold::Now();
        if (c.handledLate)
            while (CInputHold::Now() <= live + c.seenAfter) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::int64_t moment = c.made == Made::BeforeLive ? before : live + c.seenAfter;
        const ulong stamp = c.made == Made::Unstamped ? 0 : static_cast<ulong>(moment) & 0xFFFFFFFFu;
        if (c.input == Input::Click) {
            PostClick(next, stamp);
        } else {
            QWidget* target = c.input == Input::ReturnToTheWindow ? static_cast<QWidget*>(&window) : next;
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                auto* key = new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r");
                key->setTimestamp(stamp);
                QCoreApplication::postEvent(target, key);
            }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(c.taken, clicks);
    }
    hints->setMouseDoubleClickInterval(interval);
}
