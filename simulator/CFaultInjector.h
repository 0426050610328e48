#pragma once
// Faults the simulated bus injects, per node: the next requests to the node
// go unanswered (lost on the way: the drive never takes them), are carried
// out but their answer is lost on the way back, get a corrupted CRC, come
// late, get an exception answer, come with a pause in the middle of the
// answer, come after stray bytes (what a transceiver leaves as it switches its
// driver on) and a silence, or trickle in byte by byte with a pause between
// each two. A fault may be kept for the
// requests of one function (a write), which other requests pass untouched.
// A drive that is gone stays silent until it is brought back. Thread-safe.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class CFaultInjector {
public:
    enum class Kind { NoAnswer, BadCrc, Slow, Exception, Gap, Stray, Trickle, AnswerLost };
    static constexpr int kForever = -1;

    struct Fault {
        Kind kind = Kind::NoAnswer;
        int count = 1;                              // requests it applies to, or kForever
        std::chrono::milliseconds delay{0};         // Slow: added to the answer time; Gap, Trickle: the pause
        std::uint8_t exceptionCode = 0;             // Exception: the code answered
        std::uint8_t function = 0;                  // the requests' function code; 0: any request
        std::vector<std::uint8_t>
            stray{};   // Stray: sent as the request has come, `delay` before the answer's due time
    };

    // Queues a fault behind those already queued for the node.
    void Add(std::uint16_t node, const Fault& fault);
    void Gone(std::uint16_t node) { Add(node, {.kind = Kind::NoAnswer, .count = kForever}); }
    void Clear(std::uint16_t node);
    // Whether a fault of the kind is still queued for the node: requests to
    // come will meet it.
    bool Holds(std::uint16_t node, Kind kind);
    void ClearAll();
    // The fault for the next request to the node with the function code, used
    // up by one; none while the first fault queued is kept for another function.
    std::optional<Fault> Take(std::uint16_t node, std::uint8_t function);

private:
    std::mutex m_lock;
    std::map<std::uint16_t, std::deque<Fault>> m_faults;
};
