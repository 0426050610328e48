#include "CPortTurns.h"

std::unique_lock<std::mutex> CPortTurns::Take(std::mutex& port, bool stop) {
    return stop ? TakeForStop(port) : TakeInTurn(port);
}

std::unique_lock<std::mutex> CPortTurns::TakeForStop(std::mutex& port) {
    {
        std::lock_guard lock(m_lock);
        ++m_stopsWaiting;
    }
    std::unique_lock taken(port);
    {
        std::lock_guard lock(m_lock);
        --m_stopsWaiting;
    }
    m_changed.notify_all();
    return taken;
}

std::unique_lock<std::mutex> CPortTurns::TakeInTurn(std::mutex& port) {
    std::unique_lock lock(m_lock);
    const std::uint64_t turn = m_nextTurn++;
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopsWaiting == 0 && m_serving == turn; });
        // Only this thread is admitted, so it meets at the port no other
        // ordinary operation: the one releasing it queues behind.
        lock.unlock();
        std::unique_lock taken(port);
        lock.lock();
        if (m_stopsWaiting == 0) {
            ++m_serving;
            lock.unlock();
            m_changed.notify_all();
            return taken;
        }
        // A Stop came while this one waited for the port: it goes first, and
        // this one keeps its turn.
    }
}

unsigned CPortTurns::StopsWaiting() const {
    std::lock_guard lock(m_lock);
    return m_stopsWaiting;
}

unsigned CPortTurns::OthersWaiting() const {
    std::lock_guard lock(m_lock);
    return static_cast<unsigned>(m_nextTurn - m_serving);
}
