#pragma once
// Placing small windows the way the program's boxes appear.
class QWidget;

namespace WindowPlacement {
// Centres the window on the application's main window (on the screen without one).
void CentreOnMainWindow(QWidget* window);
} // namespace WindowPlacement
