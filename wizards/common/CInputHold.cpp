#include "CInputHold.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QWindow>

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
}   // namespace

// Drops the user's input to one window and everything in it.
class CInputHold::InputDrop : public QObject {
public:
    explicit InputDrop(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputDrop() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!m_window || !IsUserInput(*event)) return false;
        if (auto* widget = qobject_cast<QWidget*>(target)) return widget->window() == m_window;
        if (auto* window = qobject_cast<QWindow*>(target)) return window == m_window->windowHandle();
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

CInputHold::CInputHold(QWidget* window, QWidget* content) : m_window(window), m_content(content) {
    if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    m_filter = std::make_unique<InputDrop>(window);
    // Holds may nest (a page step inside a page turn): the property counts them.
    window->setProperty(kHeldProperty, window->property(kHeldProperty).toInt() + 1);
    // Greying takes the keyboard off the control that has it; it goes back after.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window) m_focus = focus;
    if (m_content) {
        m_contentWasEnabled = m_content->isEnabled();
        m_content->setEnabled(false);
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
    if (m_content && m_contentWasEnabled) m_content->setEnabled(true);
    if (m_focus && m_window && !m_window->focusWidget() && m_focus->isVisible() && m_focus->isEnabled())
        m_focus->setFocus(Qt::OtherFocusReason);
    if (m_window) m_window->setProperty(kHeldProperty, std::max(0, m_window->property(kHeldProperty).toInt() - 1));
    m_filter.reset();
}
