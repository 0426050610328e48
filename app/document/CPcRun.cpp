/*
 * Folds looks at the drive and the user's commands into a run flag and a shared Stop token; a
 * drive seen standing clears both.
 */
#include "CPcRun.h"

void CPcRun::Saw(bool local, bool running) {
    if (!running) {
        m_running = false;
        EndStop();
        return;
    }
    // Running without local control leaves the flag as it was, so an earlier run from the PC still
    // counts.
    if (local) m_running = true;
}

void CPcRun::Look(const CDrivePicture::Facts& facts, CDrivePicture::Clock::time_point now,
                  CDrivePicture::Clock::duration maxAge, bool heldLocal, bool wizardOpen) {
    if (!facts.running.KnownAt(now, maxAge)) return;
    const bool placeShown = facts.pcControl.KnownAt(now, maxAge);
    const bool fromPc = wizardOpen || (placeShown ? facts.pcControl.value : heldLocal);
    Saw(fromPc, facts.running.value);
}

void CPcRun::Started() { EndStop(); }

void CPcRun::Stopped(CControlPanel::StopOutcome outcome) {
    if (outcome == CControlPanel::StopOutcome::kStopped) {
        m_running = false;
        EndStop();
        return;
    }
    // A repeated Stop not confirmed keeps the standing token, so that threads already holding it
    // still see this Stop end.
    if (!StopStands()) m_stop = std::make_shared<std::atomic<bool>>(true);
}

void CPcRun::StopWithdrawn() { EndStop(); }

void CPcRun::HandedBack() {
    m_running = false;
    EndStop();
}

// A worker that holds the token learns it at once; a later Stop gets a new one.
void CPcRun::EndStop() {
    if (m_stop) m_stop->store(false);
    m_stop.reset();
}
