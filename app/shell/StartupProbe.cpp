#include "StartupProbe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

bool MainWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits("QMainWindow")) return true;
    return false;
}

// A window shown modally at start runs its own event loop, which quitting does
// not end: it is closed, and the start-up goes on into the main loop, which the
// request, repeated, then ends.
void QuitSoon() {
    auto* again = new QTimer(qApp);
    QObject::connect(again, &QTimer::timeout, qApp, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        else QCoreApplication::quit();
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, again, [again] {
        again->stop();
        again->deleteLater();
    });
    again->start(0);
}

void ReportWhenIdle() {
    QTimer::singleShot(0, qApp, [] {
        if (!MainWindowShown()) {
            ReportWhenIdle();
            return;
        }
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        QuitSoon();
    });
}

} // namespace

void StartupProbe::ArmIfRequested() {
    if (std::getenv("PVN2_EXIT_WHEN_IDLE")) ReportWhenIdle();
}
