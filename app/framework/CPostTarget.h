#pragma once
// A mailbox to one object of the user-interface thread, the stand-in for posting
// a window message. Library threads (timer listeners, workers) hold it by shared
// pointer and post copies of their data; they never wait. Once the owner detaches
// it (before the object goes away, or as soon as what the calls use goes), posts
// are refused, and every call already queued carries the mailbox's guard and is
// dropped when it comes due: a late listener tick never reaches a window that is
// closing, whatever the order of the events in the queue.
#include <atomic>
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
    // Owner's thread: no further posts are accepted, and calls already queued
    // are dropped when they come due.
    void Detach();

private:
    mutable std::mutex m_mutex;
    QObject* m_receiver;
    // Shared with every queued call: false once detached.
    std::shared_ptr<std::atomic<bool>> m_open = std::make_shared<std::atomic<bool>>(true);
};
