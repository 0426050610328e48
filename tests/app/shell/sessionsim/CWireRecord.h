#pragma once
// The request frames the simulated bus received, each with the moment it came
// off the wire, for the session simulation's invariants: which commands
// reached a drive, and when. Records from the simulator's thread; read from
// any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class CDriveSimulator;

class CWireRecord {
public:
    using Clock = std::chrono::steady_clock;
    using Frame = std::vector<std::uint8_t>;
    using Match = std::function<bool(const Frame&)>;

    // Observes the simulator's requests while it lives.
    explicit CWireRecord(CDriveSimulator& simulator);
    ~CWireRecord();
    CWireRecord(const CWireRecord&) = delete;
    CWireRecord& operator=(const CWireRecord&) = delete;

    // Also told of each frame, on the simulator's thread, after it was recorded.
    void OnFrame(std::function<void(const Frame&)> call);

    // The frames that match, received at or after the moment.
    int Count(const Match& match, Clock::time_point from = {}) const;
    // The first of them.
    std::optional<Clock::time_point> First(const Match& match, Clock::time_point from = {}) const;
    // The last of them.
    std::optional<Clock::time_point> Last(const Match& match, Clock::time_point from = {}) const;

private:
    struct Entry {
        Clock::time_point at;
        Frame frame;
    };

    CDriveSimulator& m_simulator;
    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
    std::function<void(const Frame&)> m_call;
};
