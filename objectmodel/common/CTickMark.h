#pragma once
// Marks the calling thread as running a tick of one owner (a drive status, a
// drive monitor) for as long as the mark lives. A listener that the tick calls
// may start or stop its owner; the owner asks IsTicking so that it does not
// wait for the very thread it runs on. Marks nest, innermost last.
//
// Threads: each thread has marks of its own (thread-local); no lock.
class CTickMark {
public:
    explicit CTickMark(const void* owner);
    ~CTickMark();
    CTickMark(const CTickMark&) = delete;
    CTickMark& operator=(const CTickMark&) = delete;

    // True while a mark of the owner lives on the calling thread.
    static bool IsTicking(const void* owner);

private:
    const void* m_owner;
    const CTickMark* m_previous;
};
