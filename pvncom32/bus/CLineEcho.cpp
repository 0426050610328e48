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
        m_state = State::kNo;
        m_echoLess = 0;
    }
}

void CLineEcho::AnsweredLate(std::chrono::nanoseconds overWireTime) {
    m_lateness[m_lateAnswers++ % kLatenessKept] = std::max(overWireTime, std::chrono::nanoseconds{0});
}

std::chrono::nanoseconds CLineEcho::HandsBackAsLateAs() const {
    if (m_lateAnswers == 0) return {};
    const auto kept = m_lateness.begin() + static_cast<std::ptrdiff_t>(std::min(m_lateAnswers, kLatenessKept));
    return std::min<std::chrono::nanoseconds>(*std::min_element(m_lateness.begin(), kept), kLongestLatency);
}

void CLineEcho::Forget() {
    m_state = State::kUnknown;
    m_echoLess = 0;
    m_withoutWireTime = false;
    m_lateness.fill({});
    m_lateAnswers = 0;
}
