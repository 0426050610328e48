/*
 * Turns character counts into time on the wire.
 */
#include "CWireTime.h"

// 8 data bits, parity and one stop bit make 11 bits with the start bit; baud rate 0 becomes 1 to
// avoid dividing by zero.
CWireTime::CWireTime(unsigned long baudRate, unsigned dataBits, unsigned parity, unsigned stopBits)
    : m_baudRate(baudRate == 0 ? 1 : baudRate),
      m_bitsPerCharacter(1 + dataBits + (parity != 0 ? 1 : 0) + (stopBits >= 2 ? 2 : 1)) {}

CWireTime::Duration CWireTime::Characters(std::size_t count) const {
    const long double seconds = static_cast<long double>(count) * m_bitsPerCharacter / m_baudRate;
    return Duration(static_cast<Duration::rep>(seconds * 1e9L));
}

CWireTime::Duration CWireTime::FrameGap() const {
    // 11 bits at 19200 baud give about 2 ms.
    return Duration(static_cast<Duration::rep>(3.5L * m_bitsPerCharacter / m_baudRate * 1e9L));
}
