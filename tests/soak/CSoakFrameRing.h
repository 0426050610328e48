#pragma once
// The bus's last frames, for the message of a write or read that went wrong:
// what was sent and received around it, and what the reader made of each.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "IFrameTrace.h"

class CSoakFrameRing : public IFrameTrace {
public:
    explicit CSoakFrameRing(Clock::time_point origin) : m_origin(origin) {}
    void Traced(const Record& record) override;
    // The frames kept, one a line: milliseconds since the origin, verdict, bytes.
    std::string Text() const;

private:
    static constexpr std::size_t kKept = 48;
    Clock::time_point m_origin;
    mutable std::mutex m_lock;
    std::deque<Record> m_records;
};
