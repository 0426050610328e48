#pragma once
// The bytes read off the serial line and not yet taken, each with the moment
// it came, and what frames they hold. A frame's length follows from its
// function code and byte count (CRtuFrames::AnswerLength), so a whole frame
// never waits for silence; a copy of the request is read to the request's
// length. No answer comes from the broadcast address (0): bytes that begin
// with it begin none. Bytes beyond kMostHeld (a line that babbles between requests) are
// dropped, oldest first. Not thread-safe: one per port.
#include <chrono>
#include <cstddef>
#include <vector>

#include "ISerialInput.h"
#include "WinTypes.h"

class CHeldBytes {
public:
    using Clock = ISerialInput::Clock;
    using Frame = std::vector<BYTE>;
    static constexpr std::size_t kLongestFrame = 256;
    static constexpr std::size_t kMostHeld = 4 * kLongestFrame;

    enum class Shape {
        kNeedMore,      // too few bytes yet to tell, or to make the frame they begin
        kWhole,         // a whole frame with a good CRC, or a copy of the request
        kWholeOrCopy,   // a whole frame with a good CRC that also begins the request
        kBad,           // a whole frame with a bad CRC (length set), or one that can be none (length 0)
    };
    struct Parse {
        Shape shape = Shape::kNeedMore;
        std::size_t length = 0;
    };

    // Reads what comes by `until`: 1 something came, 0 silence, -1 the line failed.
    int ReadMore(ISerialInput& line, Clock::time_point until);
    // Takes in what waits on the line now, without waiting: how many bytes; -1 when the line failed.
    long TakePending(ISerialInput& line);
    // As TakePending, the bytes noted as come at `at`.
    long TakePendingAt(ISerialInput& line, Clock::time_point at);

    bool Empty() const { return m_bytes.empty(); }
    std::size_t Size() const { return m_bytes.size(); }
    BYTE Front() const { return m_bytes.front(); }
    Clock::time_point FirstCame() const { return m_at.front(); }
    Clock::time_point LastCame() const { return m_at.back(); }
    // When the byte at the offset came (was read off the line).
    Clock::time_point CameAt(std::size_t offset) const { return m_at[offset]; }
    // When the last byte read off the line came, whether taken since or not.
    Clock::time_point LastArrival() const { return m_lastArrival; }
    // The frame the bytes begin with, as far as they tell. While they are the
    // request's it may be the line's echo, read to the request's length; where
    // a whole answer is also the start of the request (rare: its CRC must
    // fit), a byte that follows at once continues the echo, silence ends it.
    Parse AtStart(const Frame& request) const;
    // The first offset from 1 on where a whole frame lies (of the request's
    // node only, when asked); 0 when none.
    std::size_t WholeFurtherOn(const Frame& request, bool requestsNodeOnly = false) const;
    // Whether, from offset 1 on, the bytes held may begin an answer to the
    // request (its node and function) that is not whole yet.
    bool AnswerBeginsFurtherOn(const Frame& request) const;
    // Takes the first bytes off: the frame, or bytes that formed none.
    Frame Take(std::size_t count);
    // Forgets the bytes and when the last came: the port opened anew may run
    // on a clock of its own.
    void Clear();

private:
    // Length of a whole frame with a good CRC (or a copy of the request) at the offset; 0 when none.
    std::size_t WholeAt(std::size_t offset, const Frame& request) const;
    bool StartsLike(std::size_t offset, const Frame& request) const;

    std::vector<BYTE> m_bytes;
    std::vector<Clock::time_point> m_at;
    Clock::time_point m_lastArrival{};
};
