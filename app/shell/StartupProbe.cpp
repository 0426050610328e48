#include "StartupProbe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPollMs = 5;

bool MainWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits("QMainWindow")) return true;
    return false;
}

// A window shown modally runs its own event loop, which quitting does not end:
// it is closed, and the start-up goes on into the main loop, which the request,
// repeated, then ends with the code.
void QuitSoon(int code) {
    auto* again = new QTimer(qApp);
    QObject::connect(again, &QTimer::timeout, qApp, [code] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        else QCoreApplication::exit(code);
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, again, [again] {
        again->stop();
        again->deleteLater();
    });
    again->start(0);
}

} // namespace

void StartupProbe::Arm(std::chrono::milliseconds deadline) {
    auto* poll = new QTimer(qApp);
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, started, deadline] {
        if (MainWindowShown()) {
            poll->stop();
            poll->deleteLater();
            std::fputs("idle\n", stdout);
            std::fflush(stdout);
            QuitSoon(0);
            return;
        }
        // A box shown before the main window (a question or a message at start)
        // holds the start-up in its own loop: it is closed as the user would.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        if (std::chrono::steady_clock::now() - started < deadline) return;
        poll->stop();
        poll->deleteLater();
        std::fprintf(stderr, "no main window within %lld ms\n", static_cast<long long>(deadline.count()));
        std::fflush(stderr);
        QuitSoon(kNotIdleExitCode);
    });
    poll->start(kPollMs);
}

void StartupProbe::ArmIfRequested() {
    if (std::getenv("PVN2_EXIT_WHEN_IDLE")) Arm(kDeadline);
}
