#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "CMDIFrameWnd.h"
#include "CWinApp.h"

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
