#include "CInputHold.h"

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QStyleHints>

namespace {
bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

// Help acts on no page: it is taken as soon as the page is live.
bool IsHelpKey(const QEvent& event) {
    const auto* key = dynamic_cast<const QKeyEvent*>(&event);
    return key && key->key() == Qt::Key_F1;
}

bool IsStopKey(const QEvent& event) {
    const auto* key = dynamic_cast<const QKeyEvent*>(&event);
    return key && key->key() == CInputHold::kStopKey;
}

// Whether input to the widget acts on the part: the part or what is in it, or
// a widget holding it (Return to the window presses the page's default button).
bool ActsOn(const QWidget* part, const QWidget* widget) {
    return part && (part == widget || part->isAncestorOf(widget) || widget->isAncestorOf(part));
}

// The widget of the window the user's input goes to; null for other windows'.
QWidget* InputTo(QObject* target, const QWidget* window) {
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && widget->window() == window ? widget : nullptr;
}
}   // namespace

// Drops the user's input to the held parts of one window (to all of it when
// none are given) while the hold lasts, but for the Stop key.
class CInputHold::InputDrop : public QObject {
public:
    InputDrop(QWidget* window, std::vector<QPointer<QWidget>> held) : m_window(window), m_held(std::move(held)) {
        qApp->installEventFilter(this);
    }
    ~InputDrop() override { qApp->removeEventFilter(this); }
    const std::vector<QPointer<QWidget>>& Held() const { return m_held; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!m_window || !IsUserInput(*event) || IsStopKey(*event)) return false;
        const QWidget* widget = InputTo(target, m_window);
        if (!widget) return false;
        if (m_held.empty()) return true;
        return std::any_of(m_held.begin(), m_held.end(), [widget](const auto& part) { return ActsOn(part, widget); });
    }

private:
    QPointer<QWidget> m_window;
    std::vector<QPointer<QWidget>> m_held;
};

// The parts of one window given back, each with the moment it came live: a key
// or click made on one before it had been live for SeenAfter is dropped,
// whenever it is handled. One per window, a child of it, so that nothing of
// the plug-in's code stays behind when the window goes.
class CInputHold::LiveParts : public QObject {
public:
    static LiveParts* Of(QWidget* window) {
        for (QObject* child : window->children())
            if (auto* parts = dynamic_cast<LiveParts*>(child)) return parts;
        return new LiveParts(window);
    }
    ~LiveParts() override { qApp->removeEventFilter(this); }

    void GivenBack(const std::vector<QPointer<QWidget>>& parts, std::int64_t at) {
        for (const QPointer<QWidget>& part : parts) {
            if (!part) continue;
            auto known =
                std::find_if(m_live.begin(), m_live.end(), [&](const Live& live) { return live.part == part; });
            if (known == m_live.end()) m_live.push_back({part, at});
            else known->since = at;
        }
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!IsUserInput(*event) || IsStopKey(*event) || IsHelpKey(*event)) return false;
        const QWidget* widget = InputTo(target, m_window);
        if (!widget) return false;
        const std::int64_t now = Now();
        // A shortcut event carries no stamp: it is judged as it is handled.
        const auto* input = dynamic_cast<const QInputEvent*>(event);
        const std::int64_t made = MadeAt(input ? input->timestamp() : 0, now).value_or(now);
        const std::int64_t seenAfter = SeenAfter();
        return std::any_of(m_live.begin(), m_live.end(), [&](const Live& live) {
            return made < live.since + seenAfter && ActsOn(live.part, widget);
        });
    }

private:
    explicit LiveParts(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

    struct Live {
        QPointer<QWidget> part;
        std::int64_t since;   // ms, the clock of MadeAt
    };
    QWidget* m_window;
    std::vector<Live> m_live;
};

std::int64_t CInputHold::Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<std::int64_t> CInputHold::MadeAt(std::uint64_t timestamp, std::int64_t now) {
    if (timestamp == 0) return std::nullopt;
    // The stamp is cut to 32 bits: its age is the difference in that width.
    const auto age = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) - timestamp);
    if (age > kStampTrusted) return std::nullopt;
    return now - age;
}

int CInputHold::SeenAfter() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

CInputHold::CInputHold(QWidget* window, std::vector<QWidget*> held) : m_window(window) {
    if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    std::vector<QPointer<QWidget>> parts;
    for (QWidget* part : held)
        if (part) parts.emplace_back(part);
    m_filter = std::make_unique<InputDrop>(window, parts);
    // Holds may nest (a page step inside a page turn): the property counts them.
    window->setProperty(kHeldProperty, window->property(kHeldProperty).toInt() + 1);
    // Greying takes the keyboard off the control that has it; it goes back after.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window) m_focus = focus;
    for (const QPointer<QWidget>& part : parts) {
        m_held.push_back({part, part->isEnabled()});
        part->setEnabled(false);
    }
    Repaint();
}

CInputHold::~CInputHold() { Release(); }

bool CInputHold::IsHeld(const QWidget* window) { return window && window->property(kHeldProperty).toInt() > 0; }

void CInputHold::Repaint() {
    if (!m_filter || !m_window || !m_window->isVisible()) return;
    if (QLayout* layout = m_window->layout()) layout->activate();
    m_window->repaint();
}

void CInputHold::Release() {
    if (!m_filter) return;
    // What the user did while the window was held is taken out of the queue
    // while the filter still drops it. Timers wait for the event loop: nothing
    // else runs here while the content is still grey.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    for (const HeldPart& part : m_held)
        if (part.widget && part.wasEnabled) part.widget->setEnabled(true);
    if (m_focus && m_window && !m_window->focusWidget() && m_focus->isVisible() && m_focus->isEnabled())
        m_focus->setFocus(Qt::OtherFocusReason);
    // The parts are drawn live before their moment is taken: the user sees them
    // then, also when the work that follows keeps the user-interface thread.
    Repaint();
    if (m_window) m_window->setProperty(kHeldProperty, std::max(0, m_window->property(kHeldProperty).toInt() - 1));
    // Input made from now on counts once the parts have been live a while.
    if (m_window && !m_filter->Held().empty() && SeenAfter() > 0)
        LiveParts::Of(m_window)->GivenBack(m_filter->Held(), Now());
    m_filter.reset();
}
