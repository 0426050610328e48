#pragma once
// Placing small windows the way the program's boxes appear.
class QRect;
class QWidget;

namespace WindowPlacement {
// Centres the window on the application's main window (on the screen without one).
void CentreOnMainWindow(QWidget* window);
// The window's place inside the area: as large as fits, moved no further than
// needed to lie wholly inside (its top left corner kept where it can be).
QRect FitInside(const QRect& window, const QRect& area);
// The width a window needs for its title bar to show the whole title: the title
// in a bold face of the window's font, the window's icon and three buttons.
int TitleBarWidth(const QWidget& window);
// Widens the window's smallest width to TitleBarWidth, so that a small dialog
// shows its whole title (a window manager cuts a title that does not fit).
void FitTitle(QWidget& window);
} // namespace WindowPlacement
