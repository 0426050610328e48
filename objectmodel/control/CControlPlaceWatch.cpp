#include "CControlPlaceWatch.h"

bool CControlPlaceWatch::StatusRead(bool pcControl, std::atomic<bool>& localMode) {
    if (pcControl) {
        m_controlShown = true;
        return false;
    }
    if (!m_controlShown.exchange(false)) return false;
    if (!localMode.exchange(false)) return false;
    m_lost = true;
    return true;
}
