// The hold of a wizard's window while it works with the drive: the held part is
// grey and takes no click or key, also none that was queued while it was held;
// the Stop key and the rest of the window (the program's Stop button in every
// box) keep working; the part comes back as it was, and takes input once it has
// been live for a double-click's time.
#include <gtest/gtest.h>

#include <chrono>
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
