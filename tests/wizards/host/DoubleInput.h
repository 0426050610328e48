#pragma once
// A user who clicks a page button twice (a double-click) or presses Return
// twice: the first press turns the page, the second comes 120 ms after the
// first, on whatever is on show then. The second must act on nothing: the page
// that came is the one the run stays on, and nothing is written after the turn.
//
// The second press is a queued event, as the window system delivers it, at
// 120 ms by a timer that runs whenever the event loop does: during the turn (a
// page read while the sheet waits) or right after it, when the page that came
// was read at once. Whether the second press counts depends on how long the
// page was live when it came, never on how fast the machine turned the page:
// the test sets the double-click time (the time a page must be live before a
// press counts) far beyond any turn. The second Return goes to the control
// that has the keyboard, or to the window itself, as when none has it.
//
// A busy user-interface thread handles a press late: the second Return made
// while the first turned the page, stamped then by the window system, reaches
// the page only once it has been live for the double-click time (set short
// for this); it was made before the page was seen and acts on nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>

#include "CSheetDriver.h"
#include "CWizardHost.h"

namespace doubleinput {

enum class Second { Click, Return, ReturnToTheWindow, LateReturn };

constexpr int kApart = 120;          // milliseconds between the two presses
constexpr int kSeenAfter = 20000;    // the double-click time set while a test runs
constexpr int kLateSeenAfter = 50;   // the same for the late Return

// Now as window systems stamp their input: milliseconds of the monotonic clock.
inline std::int64_t StampNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sets the double-click time for a scope.
class SeenAfter {
public:
    explicit SeenAfter(int milliseconds = kSeenAfter)
        : m_before(QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(milliseconds);
    }
    ~SeenAfter() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_before); }
    SeenAfter(const SeenAfter&) = delete;
    SeenAfter& operator=(const SeenAfter&) = delete;

private:
    int m_before;
};

// The user looks at the page that came before using a key or the mouse on
// it: a page takes them only once it has been live for the double-click time.
inline void SeeThePage() {
    std::this_thread::sleep_for(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    QCoreApplication::processEvents();
}

// The button of that name on show in the sheet (each page has its own).
inline QPushButton* Shown(QWidget* sheet, const char* name) {
    for (QPushButton* button : sheet->findChildren<QPushButton*>(name))
        if (button->isVisible()) return button;
    return nullptr;
}

// stamp: the moment the window system stamped the press with (0: none).
inline void PostSecond(QWidget* sheet, const char* button, Second second, std::int64_t stamp = 0) {
    if (second != Second::Click) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == sheet && second != Second::ReturnToTheWindow ? focus : sheet;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* key = new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r");
            key->setTimestamp(static_cast<ulong>(stamp) & 0xFFFFFFFFu);
            QCoreApplication::postEvent(target, key);
        }
        return;
    }
    QPushButton* shown = Shown(sheet, button);
    if (!shown) return;
    const QPointF centre = QPointF(shown->rect().center());
    // The second click of a double-click comes as a double-click event.
    for (QEvent::Type type : {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            shown, new QMouseEvent(type, centre, shown->mapToGlobal(centre), Qt::LeftButton,
                                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier));
}

// One turn: the button pressed, the second press at 120 ms, then everything
// it caused. What went wrong, empty when the turn went one page and wrote
// nothing after it.
inline std::string Turn(CWizardHost& host, CSheetDriver& sheet, const char* button, Second second) {
    const int from = sheet.ActivePage();
    QWidget* window = sheet.Sheet();
    bool posted = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (window && window->isVisible()) PostSecond(window, button, second);
        posted = true;
    });
    const bool late = second == Second::LateReturn;
    if (!late) timer.start(kApart);
    const std::int64_t pressed = StampNow();
    if (!sheet.Press(button)) return "page " + std::to_string(from) + ": " + button + " could not be pressed";
    const int to = sheet.ActivePage();
    const bool open = sheet.IsOpen();
    const std::size_t written = host.Writes().size();
    if (late) {
        // The page is live; the second press comes once it has been for the
        // double-click time, made as the first was.
        const std::int64_t live = StampNow();
        const int seenAfter = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        while (StampNow() <= live + seenAfter) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (window && window->isVisible()) PostSecond(window, button, second, pressed);
        posted = true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!posted && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::string wrong;
    if (!posted) wrong += " the second press never came;";
    if (open && (!sheet.IsOpen() || sheet.ActivePage() != to))
        wrong += " the second press went on to " + std::to_string(sheet.IsOpen() ? sheet.ActivePage() : -1) + ";";
    const std::vector<CRecordedWrite> writes = host.Writes();
    if (writes.size() > written) wrong += " written after the turn:";
    for (std::size_t i = written; i < writes.size(); ++i) wrong += " " + std::to_string(writes[i].parameter);
    if (wrong.empty()) return wrong;
    return "page " + std::to_string(from) + " -> " + std::to_string(to) + " by " + button + ":" + wrong;
}

// Turns with the button until the run ends or the page no longer changes (the
// first page of a run for Back); the pages on show after each turn and what
// went wrong.
struct Walk {
    std::vector<int> pages;
    std::vector<std::string> wrong;
};

inline Walk TurnUntilTheEnd(CWizardHost& host, CSheetDriver& sheet, const char* button, Second second,
                            int stopAt = -1) {
    Walk walk;
    while (sheet.IsOpen() && sheet.ActivePage() != stopAt && walk.pages.size() < 30) {
        const int from = sheet.ActivePage();
        const std::string wrong = Turn(host, sheet, button, second);
        if (!wrong.empty()) walk.wrong.push_back(wrong);
        if (!sheet.IsOpen()) break;
        walk.pages.push_back(sheet.ActivePage());
        if (sheet.ActivePage() == from) break;
    }
    return walk;
}

}   // namespace doubleinput

namespace doubleinput {

// A run through chosen sections: the start page's boxes and the pages the run
// shows after Proceed, in order.
struct RunPlan {
    std::vector<const char*> sections;
    std::vector<int> pages;
};

// A way of pressing twice: the second press, its name, the double-click time
// it is tried with.
struct Way {
    Second second;
    const char* name;
    int seenAfter;
};
// The second press comes during the turn or right after it, to the page.
inline const std::vector<Way> kClickAndReturn = {
    {Second::Click, "double-click", kSeenAfter},
    {Second::Return, "double Return", kSeenAfter},
};
// The second Return reaches the window itself (no control has the keyboard),
// or, made during the turn, is handled only once the page has been seen.
inline const std::vector<Way> kToTheWindowAndLate = {
    {Second::ReturnToTheWindow, "double Return to the window", kSeenAfter},
    {Second::LateReturn, "double Return handled late", kLateSeenAfter},
};

// A way's name as a test's parameter name: its words joined, each capitalised.
inline std::string WayName(const ::testing::TestParamInfo<Way>& info) {
    std::string name;
    bool capital = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        capital = false;
    }
    return name;
}
inline void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

// Each way of pressing twice, in two runs one after the other (the second
// meets every page read once already): Proceed, Next to the last page, Back to
// the first, Next to the end and Finish, each press followed by a second one.
// What went wrong, empty when every turn went one page and wrote nothing after.
inline std::vector<std::string> TryEveryTurn(CWizardHost& host, CTarget& drive, const RunPlan& plan,
                                             const std::vector<Way>& ways) {
    std::vector<std::string> wrong;
    for (const Way& way : ways) {
        const Second second = way.second;
        const SeenAfter seen(way.seenAfter);
        for (int run = 1; run <= 2; ++run) {
            const std::string name = std::string(way.name) + ", run " + std::to_string(run) + ": ";
            auto note = [&](const std::vector<std::string>& lines) {
                for (const std::string& line : lines) wrong.push_back(name + line);
            };
            const CWizardHost::Outcome outcome = host.RunWizard(drive, [&](CSheetDriver& sheet) {
                for (const char* section : plan.sections)
                    if (!sheet.SetChecked(section)) wrong.push_back(name + "no section " + section);
                if (const std::string turn = Turn(host, sheet, "proceedButton", second); !turn.empty())
                    wrong.push_back(name + turn);
                if (sheet.ActivePage() != plan.pages.front()) {
                    wrong.push_back(name + "Proceed led to page " + std::to_string(sheet.ActivePage()));
                    return;
                }
                const Walk forward = TurnUntilTheEnd(host, sheet, "nextButton", second, plan.pages.back());
                note(forward.wrong);
                std::vector<int> shown{plan.pages.front()};
                shown.insert(shown.end(), forward.pages.begin(), forward.pages.end());
                if (shown != plan.pages) wrong.push_back(name + "Next did not show the run's pages one by one");
                note(TurnUntilTheEnd(host, sheet, "backButton", second, plan.pages.front()).wrong);
                note(TurnUntilTheEnd(host, sheet, "nextButton", second).wrong);
                if (sheet.IsOpen()) wrong.push_back(name + "Finish left the sheet open");
            });
            if (!outcome.shown) wrong.push_back(name + "no sheet");
        }
    }
    return wrong;
}

}   // namespace doubleinput
