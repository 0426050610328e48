#include "CControlPlaceWatch.h"

// The loss is marked before the local mode ends, so that whoever sees the
// local mode ended by it sees the loss too.
bool CControlPlaceWatch::StatusRead(bool pcControl, std::atomic<bool>& localMode) {
    if (pcControl) {
        m_controlShown = true;
        return false;
    }
    if (!m_controlShown.exchange(false) || !localMode) return false;
    m_left = true;
    if (!localMode.exchange(false)) return false;
    m_lost = true;
    return true;
}
