/*
 * Holds at most one answer together with the moment it arrives. Send asks the drive at once and
 * stores what it says, WaitForInput moves the clock to the arrival, and Read hands the bytes out
 * from then on, in pieces where the buffer is small.
 */
#include "CSimulatorLine.h"

#include <algorithm>

#include "CModbusCrc.h"

namespace drivesim {

CSimulatorLine::CSimulatorLine(unsigned long baudRate, Drive drive) : m_wire(baudRate), m_drive(std::move(drive)) {}

void CSimulatorLine::MoveTo(Clock::time_point moment) { m_now = std::max(m_now, moment); }

bool CSimulatorLine::WaitForInput(Clock::time_point until) {
    if (!m_answer.empty() && m_answerComes <= until) {
        MoveTo(m_answerComes);
        return true;
    }
    MoveTo(until);
    return false;
}

long CSimulatorLine::Read(BYTE* buffer, std::size_t most) {
    if (m_answer.empty() || m_now < m_answerComes) return 0;
    const std::size_t count = std::min(most, m_answer.size());
    std::copy_n(m_answer.begin(), count, buffer);
    m_answer.erase(m_answer.begin(), m_answer.begin() + static_cast<long>(count));
    return static_cast<long>(count);
}

// The request takes its time on the wire; an answer the master did not
// read before it sent again is gone.
WORD CSimulatorLine::Send(const std::vector<BYTE>& request) {
    m_answer.clear();
    // The request comes without its CRC, so two bytes are added to its time on the wire.
    MoveTo(m_now + m_wire.Frame(request.size() + 2));
    std::optional<Frame> answer = m_drive(request, m_now);
    if (!answer || answer->empty()) return 0;
    CModbusCrc::Append(*answer);
    // Worked out after the CRC is appended, so the answer's size already includes it.
    m_answerComes = m_now + m_wire.FrameGap() + m_wire.Frame(answer->size());
    m_answer.assign(answer->begin(), answer->end());
    return 0;
}

}   // namespace drivesim
