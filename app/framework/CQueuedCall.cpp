#include "CQueuedCall.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <deque>
#include <mutex>
#include <utility>

namespace {
std::mutex& HandOverLock() {
    static std::mutex lock;
    return lock;
}

// The calls held on the user-interface thread, and the holds that live there.
struct Held {
    QPointer<QObject> receiver;
    std::function<void()> call;
};
int g_holds = 0;
std::deque<Held> g_held;

bool OnUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// In their order; a call may hold again, and what is left waits for that hold.
void RunHeld() {
    while (g_holds == 0 && !g_held.empty()) {
        Held next = std::move(g_held.front());
        g_held.pop_front();
        if (next.receiver) next.call();
    }
}

void Run(const QPointer<QObject>& receiver, std::function<void()>& call) {
    // A call that comes due while calls are held goes behind them.
    if (OnUiThread() && (g_holds > 0 || !g_held.empty())) {
        g_held.push_back({receiver, std::move(call)});
        RunHeld();
        return;
    }
    call();
}
} // namespace

bool CQueuedCall::Post(QObject* receiver, std::function<void()> call) {
    if (!receiver || !call) return false;
    // The call may come due before the poster lets go: it then waits here,
    // after the poster has written all it carries.
    std::lock_guard lock(HandOverLock());
    return QMetaObject::invokeMethod(
        receiver,
        [guard = QPointer<QObject>(receiver), call = std::move(call)]() mutable {
            { std::lock_guard handedOver(HandOverLock()); }
            Run(guard, call);
        },
        Qt::QueuedConnection);
}

CQueuedCall::Hold::Hold() { ++g_holds; }

CQueuedCall::Hold::~Hold() {
    if (--g_holds > 0 || g_held.empty()) return;
    // Back in an event loop, not here: the holder is still in its work.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { RunHeld(); }, Qt::QueuedConnection);
}
