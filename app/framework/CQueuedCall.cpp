#include "CQueuedCall.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>

namespace {
std::mutex& HandOverLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

bool CQueuedCall::Post(QObject* receiver, std::function<void()> call) {
    if (!receiver || !call) return false;
    // The call may come due before the poster lets go: it then waits here,
    // after the poster has written all it carries.
    std::lock_guard lock(HandOverLock());
    return QMetaObject::invokeMethod(
        receiver,
        [call = std::move(call)] {
            { std::lock_guard handedOver(HandOverLock()); }
            call();
        },
        Qt::QueuedConnection);
}
