/*
 * Gathers evidence about the line from the frames its caller reports: whether it echoes, whether
 * it has wire time and the least lateness of an answer. Forget drops all of it together.
 */
#include "CLineEcho.h"

#include <algorithm>

void CLineEcho::Copied() {
    m_state = State::kYes;
    m_echoLess = 0;
}

void CLineEcho::AnsweredWithoutCopy() {
    if (m_state == State::kUnknown) {
        m_state = State::kNo;
    } else if (m_state == State::kYes && ++m_echoLess >= kEchoLessAnswers) {
        // The answers must come in a row: Copied sets the count back to zero.
        m_state = State::kNo;
        m_echoLess = 0;
    }
}

void CLineEcho::AnsweredLate(std::chrono::nanoseconds overWireTime) {
    // An answer sooner than its wire time counts as not late at all.
    const std::chrono::nanoseconds lateness = std::max(overWireTime, std::chrono::nanoseconds{0});
    m_leastLateness = m_leastLateness ? std::min(*m_leastLateness, lateness) : lateness;
}

std::chrono::nanoseconds CLineEcho::HandsBackAsLateAs() const {
    if (!m_leastLateness) return kLongestLatency;
    return std::min<std::chrono::nanoseconds>(*m_leastLateness, kLongestLatency);
}

void CLineEcho::Forget() {
    m_state = State::kUnknown;
    m_echoLess = 0;
    m_withoutWireTime = false;
    m_leastLateness.reset();
}
