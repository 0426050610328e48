#pragma once
// The guard of the drives' parameter trees between the user-interface thread and
// the browsers' refresh threads. A refresh thread holds it while it reads one
// group (or one subset parameter) into the parameter objects; the user-interface
// thread holds it while it reads values and flags of the tree into the rows,
// changes them (an edit and its download, the shown marks, a structure reload)
// or reads the drive into the tree. So no value is written on one thread while
// the other reads it.
//
// The user-interface thread may take it again while it holds it. It never waits
// for a refresh thread while it holds it; a refresh thread only tries for it,
// again after short pauses, and gives up when it is asked to stop, so stopping a
// thread never waits for the lock.
#include <chrono>
#include <mutex>
#include <thread>

class CParameterTreeLock {
public:
    using Mutex = std::recursive_mutex;
    static Mutex& Get();

    // For a worker thread: tries for the lock, again after short pauses, while
    // goesOn() holds. The lock returned is not owned when the thread was asked to
    // stop first.
    template <class GoesOn>
    static std::unique_lock<Mutex> TryWhile(GoesOn goesOn) {
        std::unique_lock<Mutex> lock(Get(), std::defer_lock);
        while (goesOn() && !lock.try_lock()) std::this_thread::sleep_for(kRetry);
        return lock;
    }

    // Blocking, for the user-interface thread.
    class Guard {
    public:
        Guard() : m_lock(Get()) {}

    private:
        std::unique_lock<Mutex> m_lock;
    };

private:
    static constexpr std::chrono::milliseconds kRetry{2};
};
