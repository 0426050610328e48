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
} // namespace WindowPlacement
