#pragma once
// A USB adapter's latency timer: what the line brings the master is handed to
// it only so long after it came off the wire, every byte alike (the echo and
// the drive's answers), in the order it came. Without a latency the bytes
// pass at once. The latency may change from any thread; the bytes are handed
// on by a thread of its own, started with the first byte held.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CLateHandBack {
public:
    using Clock = std::chrono::steady_clock;
    // Writes bytes to the master; false where the line failed.
    using Writer = std::function<bool(const std::uint8_t* data, std::size_t length)>;

    explicit CLateHandBack(Writer writer) : m_writer(std::move(writer)) {}
    ~CLateHandBack() { Stop(); }
    CLateHandBack(const CLateHandBack&) = delete;
    CLateHandBack& operator=(const CLateHandBack&) = delete;

    void SetLatency(std::chrono::microseconds latency);
    // Takes the bytes to hand on once the latency is over: false where there
    // is none (the caller writes them at once).
    bool Hold(const std::uint8_t* data, std::size_t length);
    // Drops what is held and ends the thread.
    void Stop();

private:
    struct Held {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };
    void Run(std::stop_token stop);

    Writer m_writer;
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    std::chrono::microseconds m_latency{0};
    std::deque<Held> m_held;
    std::jthread m_thread;
};
