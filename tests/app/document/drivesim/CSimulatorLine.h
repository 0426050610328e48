#pragma once
// A serial line to one simulated drive, in virtual time, as the port the bus
// runs over (ILinePort): each request takes its time on the wire at the baud
// rate, goes to the drive (which answers it, or not: the drive decides what
// the line loses), and the answer comes whole after the frame gap and its own
// time on the wire. The clock moves only as the master waits, sleeps and
// sends, or as the world moves it on.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "CWireTime.h"
#include "ILinePort.h"

namespace drivesim {

class CSimulatorLine : public ILinePort {
public:
    using Frame = std::vector<BYTE>;
    // The drive's answer (node, function and data, without the CRC) to a
    // request (the same, without the CRC) at the moment; none: nothing came.
    using Drive = std::function<std::optional<Frame>(const Frame& request, Clock::time_point at)>;

    CSimulatorLine(unsigned long baudRate, Drive drive);

    // The world's clock moves on to the moment (never back).
    void MoveTo(Clock::time_point moment);

    Clock::time_point Now() const override { return m_now; }
    bool WaitForInput(Clock::time_point until) override;
    long Read(BYTE* buffer, std::size_t most) override;
    WORD Send(const std::vector<BYTE>& request) override;
    void SleepUntil(Clock::time_point moment) override { MoveTo(moment); }
    bool IsOpen() const override { return true; }
    void Close() override {}

private:
    CWireTime m_wire;
    Drive m_drive;
    Clock::time_point m_now{};
    std::deque<BYTE> m_answer;
    Clock::time_point m_answerComes{};
};

}   // namespace drivesim
