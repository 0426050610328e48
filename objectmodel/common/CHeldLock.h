#pragma once
// A lock taken inside a hold of the message boxes (CHeldMessages): a box that
// asks nothing, raised while the lock is held, is shown once the lock has been
// released, so that no box is shown (or waited for) under the lock.
#include <mutex>

#include "CHeldMessages.h"

template <class Mutex>
class CHeldLock {
public:
    explicit CHeldLock(Mutex& mutex) : m_lock(mutex) {}
    // Releases the lock early; the held boxes are shown when the object goes.
    void Unlock() { m_lock.unlock(); }

private:
    CHeldMessages m_held;   // declared first: shows what it holds after the unlock
    std::unique_lock<Mutex> m_lock;
};
