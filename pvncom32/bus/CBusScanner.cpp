/*
 * Asks each node in the settings' range for one register and collects those whose drive answers.
 * Scan windows are counted under m_windowLock: the first one opened clears an old cancel and puts
 * the bus into scanning mode, the last one closed undoes both. A scan opens its own window, so it
 * may run alone or inside a caller's.
 */
#include "CBusScanner.h"

#include "CommStatus.h"

using namespace pvn::comm;

void CBusScanner::BeginScans() {
    std::lock_guard lock(m_windowLock);
    if (m_openWindows++ > 0) return;
    m_cancel = false;
    m_bus.SetScanning(true);
}

void CBusScanner::EndScans() {
    std::lock_guard lock(m_windowLock);
    if (m_openWindows == 0 || --m_openWindows > 0) return;
    m_cancel = false;
    m_bus.SetScanning(false);
}

void CBusScanner::Cancel() {
    std::lock_guard lock(m_windowLock);
    if (m_openWindows > 0) m_cancel = true;
}

std::vector<WORD> CBusScanner::Scan(bool firstOnly) {
    BeginScans();
    // Closes the window on every way out, an exception included; left open, it would keep the bus
    // in scanning mode.
    struct WindowEnd {
        CBusScanner& scanner;
        ~WindowEnd() { scanner.EndScans(); }
    } windowEnd{*this};
    std::vector<WORD> found;
    const CBusSettings settings = m_bus.Settings();
    for (unsigned node = settings.GetFirstNode(); node <= settings.GetLastNode() && !m_cancel; ++node) {
        const Probe probe = ProbeNode(static_cast<WORD>(node));
        // Ends the scan but keeps the nodes found so far.
        if (probe == Probe::BusFailed) break;
        if (probe == Probe::Present) {
            found.push_back(static_cast<WORD>(node));
            if (firstOnly) break;
        }
    }
    return found;
}

CBusScanner::Probe CBusScanner::ProbeNode(WORD node) {
    WORD value = 0;
    const WORD status = m_bus.Run(node, [&](CRtuTransport& port) {
        return port.ReadHoldingRegisters(static_cast<BYTE>(node), kProbeRegister, 1, &value);
    });
    // A wrong answer is a valid frame of the node all the same: a drive answered.
    if (status == kOk || IsDriveRefusal(status) || status == kBadAnswer) return Probe::Present;
    if (status == kNoAnswer || status == kBadCrc) return Probe::Absent;
    return Probe::BusFailed;
}
