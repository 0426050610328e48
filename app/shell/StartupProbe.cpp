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

void ReportWhenIdle() {
    QTimer::singleShot(0, qApp, [] {
        if (!MainWindowShown()) {
            ReportWhenIdle();
            return;
        }
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace

void StartupProbe::ArmIfRequested() {
    if (std::getenv("PVN2_EXIT_WHEN_IDLE")) ReportWhenIdle();
}
