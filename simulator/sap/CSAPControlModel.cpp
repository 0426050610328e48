/*
 * Turns command words into run, direction and control flags, from which the status word and the
 * actual reference are built on request. Both public Apply methods go through ApplyCommand, which
 * keeps just the word itself and the loss of control when the control bit is missing. Nothing here
 * locks, so the owner has to serialise calls.
 */
#include "CSAPControlModel.h"

#include <algorithm>

void CSAPControlModel::ApplyCommand(DWORD command) {
    m_lastCommand = command;
    m_remote = (command & m_bits.control) != 0;
    if (!m_remote) return;
    if ((command & m_bits.reset) && m_fault != 0) m_fault = 0;
    // Stop wins when both bits are set. Reset has been handled already, so reset and start in one
    // word can clear a fault and start the drive.
    if ((command & m_bits.stop)) m_running = false;
    else if ((command & m_bits.start) && m_fault == 0 && !m_inhibit) m_running = true;
    m_reverse = (command & m_bits.reverse) != 0;
}

void CSAPControlModel::ApplyControlWord(DWORD controlWord) {
    // The drive grants the start inhibit only while it stands still.
    m_inhibit = (controlWord & kStartInhibitRequest) && !m_running && !m_inhibitRefused;
    ApplyCommand(controlWord & ~kStartInhibitRequest);
}

void CSAPControlModel::ApplyReferenceMessage(DWORD command, std::int32_t reference1, std::int32_t reference2) {
    ApplyCommand(command);
    m_reference = m_percent ? reference2 : reference1;
}

DWORD CSAPControlModel::StatusWord(bool noticePending) const {
    DWORD status = m_bits.readyStatus;
    if (m_running) status |= m_bits.runningStatus;
    if (m_fault) status |= m_bits.faultStatus;
    if (m_alarm) status |= m_bits.warningStatus;
    if (m_remote) status |= m_bits.remoteStatus;
    if (m_maintenance) status |= m_bits.maintenanceStatus;
    if (m_reverse) status |= kReverseStatus;
    if (m_percent) status |= kPercentReference;
    if (m_rpm) status |= kRpmReference;
    if (noticePending) status |= kNoticePending;
    if (m_inhibit) status |= kStartInhibitGranted;
    return status;
}

std::int32_t CSAPControlModel::ActualReference() const {
    if (!m_running) return 0;
    const std::int32_t reference = std::clamp(m_reference, m_minimum, m_maximum);
    return m_reverse ? -reference : reference;
}
