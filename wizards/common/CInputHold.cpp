#include "CInputHold.h"

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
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
}   // namespace

// Drops the user's input to the held parts of one window (to all of it when
// none are given), but for the Stop key; once the hold ends, to the parts given
// back until they have been seen, and then it goes.
class CInputHold::InputDrop : public QObject {
public:
    InputDrop(QWidget* window, std::vector<QPointer<QWidget>> held) : m_window(window), m_held(std::move(held)) {
        qApp->installEventFilter(this);
    }
    ~InputDrop() override { qApp->removeEventFilter(this); }

    // The parts are live from now on: input to them counts after the time given,
    // and this drop deletes itself then (with the window, if that goes first).
    static void Linger(std::unique_ptr<InputDrop> drop, int milliseconds) {
        if (!drop->m_window || drop->m_held.empty() || milliseconds <= 0) return;
        drop->setParent(drop->m_window);
        drop->m_live.start();
        drop->m_liveFor = milliseconds;
        // The object's own timer goes with it: nothing of the plug-in's code is
        // left queued when the window, and the plug-in after it, go first.
        drop->startTimer(milliseconds);
        drop.release();
    }

protected:
    void timerEvent(QTimerEvent*) override { deleteLater(); }
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!m_window || !IsUserInput(*event)) return false;
        if (m_live.isValid() && (m_live.elapsed() >= m_liveFor || IsHelpKey(*event))) return false;
        if (const auto* key = dynamic_cast<const QKeyEvent*>(event); key && key->key() == kStopKey) return false;
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->window() != m_window) return false;
        if (m_held.empty()) return true;
        for (const QPointer<QWidget>& part : m_held)
            if (part && (part == widget || part->isAncestorOf(widget))) return true;
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::vector<QPointer<QWidget>> m_held;
    QElapsedTimer m_live;   // started when the parts were given back
    qint64 m_liveFor = 0;
};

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
    if (m_window) m_window->setProperty(kHeldProperty, std::max(0, m_window->property(kHeldProperty).toInt() - 1));
    InputDrop::Linger(std::move(m_filter), SeenAfter());
}
