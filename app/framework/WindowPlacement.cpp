#include "WindowPlacement.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "CMDIFrameWnd.h"
#include "CWinApp.h"

#include <algorithm>

void WindowPlacement::CentreOnMainWindow(QWidget* window) {
    if (!window) return;
    QRect area;
    const CWinApp* app = CWinApp::Current();
    const QWidget* main = app ? app->GetMainWnd() : nullptr;
    if (main && main->isVisible()) area = main->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    if (!area.isValid()) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

QRect WindowPlacement::FitInside(const QRect& window, const QRect& area) {
    QRect fitted(window.topLeft(), window.size().boundedTo(area.size()));
    if (fitted.right() > area.right()) fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left()) fitted.moveLeft(area.left());
    if (fitted.top() < area.top()) fitted.moveTop(area.top());
    return fitted;
}

int WindowPlacement::TitleBarWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A title bar's icon and buttons are about square to the bar, which is a
    // line of the title's font and a margin high; the bar has a margin at each end.
    const int square = metrics.height() + 10;
    constexpr int kSquares = 4;   // the icon and three buttons
    constexpr int kEnds = 2 * 12;
    return metrics.horizontalAdvance(window.windowTitle()) + kSquares * square + kEnds;
}

void WindowPlacement::FitTitle(QWidget& window) {
    const int needed = TitleBarWidth(window);
    window.setMinimumWidth(std::max(window.minimumWidth(), needed));
    if (window.width() < needed) window.resize(needed, window.height());
}
