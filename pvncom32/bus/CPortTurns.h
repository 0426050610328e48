#pragma once
// Whose turn it is at the port. The operations of a Stop go first; every
// other operation goes in the order it came to the port, so a thread that
// releases the port and asks for it again at once queues behind the threads
// that waited meanwhile: a status read waits for the transaction on the wire,
// never for a whole upload sent back to back.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CPortTurns {
public:
    // Waits for the caller's turn and returns the port locked.
    std::unique_lock<std::mutex> Take(std::mutex& port, bool stop);

    // How many operations wait for the port: the Stops, and the others.
    unsigned StopsWaiting() const;
    unsigned OthersWaiting() const;

private:
    std::unique_lock<std::mutex> TakeForStop(std::mutex& port);
    std::unique_lock<std::mutex> TakeInTurn(std::mutex& port);

    // Lock order: the port before m_lock; nobody waits for the port holding m_lock.
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    unsigned m_stopsWaiting = 0;
    std::uint64_t m_nextTurn = 0;   // the turn the next operation to come draws
    std::uint64_t m_serving = 0;    // the turn that may take the port now
};
