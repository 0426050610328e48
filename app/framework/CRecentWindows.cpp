/*
 * Keeps a short list of weak pointers to windows, refreshed at each change of Qt's focus window,
 * and searches it from the newest on.
 */
#include "CRecentWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>

CRecentWindows::CRecentWindows() : m_watch(std::make_unique<QObject>()) {
    if (!qApp) return;
    Remember();
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, m_watch.get(), [this] { Remember(); });
}

CRecentWindows::~CRecentWindows() = default;

void CRecentWindows::Remember() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return;
    // Dropping the window's old place first keeps it in the list once: A, B, C becomes C, A, B
    // when C is activated.
    std::erase_if(m_recent, [active](const QPointer<QWidget>& window) { return !window || window == active; });
    m_recent.insert(m_recent.begin(), active);
    if (m_recent.size() > kKept) m_recent.resize(kKept);
}

QWidget* CRecentWindows::Latest(const std::function<QWidget*(QWidget*)>& take) const {
    for (const QPointer<QWidget>& window : m_recent)
        if (window && window->isVisible())
            if (QWidget* taken = take(window)) return taken;
    return nullptr;
}
