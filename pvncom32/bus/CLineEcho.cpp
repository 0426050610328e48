#include "CLineEcho.h"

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

void CLineEcho::Forget() {
    m_state = State::kUnknown;
    m_echoLess = 0;
    m_withoutWireTime = false;
}
