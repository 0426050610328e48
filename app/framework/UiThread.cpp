/*
 * Compares the calling thread with the application object's thread, queues calls to that object,
 * and reports use from other threads through a replaceable handler shared under one mutex.
 */
#include "UiThread.h"

#include "CQueuedCall.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

UiThread::ViolationHandler& Handler() {
    static UiThread::ViolationHandler handler;
    return handler;
}

} // namespace

bool UiThread::IsCurrent() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool UiThread::Post(Call call) { return CQueuedCall::Post(QCoreApplication::instance(), std::move(call)); }

void UiThread::Check(const char* where) {
    if (IsCurrent()) return;
    ViolationHandler handler;
    {
        // The handler is copied under the lock and called after it is released; a handler that
        // calls SetViolationHandler would otherwise deadlock on the non-recursive mutex.
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    if (handler) {
        handler(where);
        return;
    }
    std::fprintf(stderr, "pvn2: %s used off the user-interface thread\n", where);
    std::abort();
}

void UiThread::SetViolationHandler(ViolationHandler handler) {
    std::lock_guard lock(HandlerMutex());
    Handler() = std::move(handler);
}
