#include "CPcRun.h"

void CPcRun::Saw(bool local, bool running) {
    if (!running) {
        m_running = false;
        m_stopStands = false;
        return;
    }
    if (local) m_running = true;
}

void CPcRun::Started() { m_stopStands = false; }

void CPcRun::Stopped(CControlPanel::StopOutcome outcome) {
    if (outcome == CControlPanel::StopOutcome::kStopped) {
        m_running = false;
        m_stopStands = false;
        return;
    }
    m_stopStands = true;
}

void CPcRun::HandedBack() {
    m_running = false;
    m_stopStands = false;
}
