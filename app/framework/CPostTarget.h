#pragma once
// A mailbox to one object of the user-interface thread, the stand-in for posting
// a window message. Library threads (timer listeners, workers) hold it by shared
// pointer and post copies of their data; they never wait. Once the owner detaches
// it (before the object goes away), posts are dropped, so a late listener tick
// never reaches a destroyed window.
#include <functional>
#include <memory>
#include <mutex>

class QObject;

class CPostTarget {
public:
    explicit CPostTarget(QObject* receiver);
    static std::shared_ptr<CPostTarget> Make(QObject* receiver) { return std::make_shared<CPostTarget>(receiver); }

    // Any thread: queues the call to run on the receiver's thread; false when the
    // target has been detached.
    bool Post(std::function<void()> call);
    // Owner's thread: no further posts are accepted. Calls already queued are
    // dropped by Qt when the receiver is destroyed.
    void Detach();
    bool IsAttached() const;

private:
    mutable std::mutex m_mutex;
    QObject* m_receiver;
};
