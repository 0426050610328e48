/*
 * Folds each answered status read into dated facts under one lock, and keeps a second copy that
 * later failures leave alone.
 */
#include "CDrivePicture.h"

void CDrivePicture::StatusRead(const Reading& reading, Clock::time_point now) {
    std::lock_guard lock(m_lock);
    See(m_facts.running, reading.running, now);
    See(m_facts.fault, reading.fault, now);
    // A standing drive whose status word does not show the direction tells none.
    if (reading.running || reading.directionShown) See(m_facts.reverse, reading.reverse, now);
    else m_facts.reverse.known = false;
    if (reading.pcControl) See(m_facts.pcControl, *reading.pcControl, now);
    else m_facts.pcControl.known = false;
    // Without a reference in the read, the former one stays known with its older moment, so
    // KnownAt lets it lapse by age.
    if (reading.reference) See(m_facts.reference, *reading.reference, now);
    m_lastShown = m_facts;
}

// Clears only the known flags; values and moments stay, and m_lastShown is not touched, so
// LastShown still answers.
void CDrivePicture::StatusUnknown() {
    std::lock_guard lock(m_lock);
    m_facts.pcControl.known = false;
    m_facts.running.known = false;
    m_facts.reverse.known = false;
    m_facts.fault.known = false;
    m_facts.reference.known = false;
}

CDrivePicture::Facts CDrivePicture::Now() const {
    std::lock_guard lock(m_lock);
    return m_facts;
}

CDrivePicture::Facts CDrivePicture::LastShown() const {
    std::lock_guard lock(m_lock);
    return m_lastShown;
}
