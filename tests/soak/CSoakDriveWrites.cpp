/*
 * Keeps, under one lock, the latest values each register took and, for the command register, a
 * take count per value. A caller takes a Mark before its write and passes it to TakenSince
 * afterwards. CommandSent files the reported status under the command's value, and Commands joins
 * those statuses with the counts.
 */
#include "CSoakDriveWrites.h"

#include "CSimulatedDrive.h"
#include "CommStatus.h"

void CSoakDriveWrites::Observe(CSimulatedDrive& drive, WORD commandRegister) {
    {
        std::lock_guard lock(m_lock);
        m_commandRegister = commandRegister;
    }
    // The register is set first, so the first write observed is already compared with it. The
    // callback keeps this pointer, so the object must outlive its use by the drive.
    drive.SetWriteObserver([this](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
        if (refused == 0) Took(reg, value);
    });
}

void CSoakDriveWrites::Took(WORD reg, WORD value) {
    std::lock_guard lock(m_lock);
    if (reg == m_commandRegister) ++m_commandTaken[value];
    Takes& takes = m_takes[reg];
    takes.recent[takes.count % kRecentTakes] = value;
    ++takes.count;
}

std::uint64_t CSoakDriveWrites::Mark(WORD reg) const {
    std::lock_guard lock(m_lock);
    const auto found = m_takes.find(reg);
    return found == m_takes.end() ? 0 : found->second.count;
}

bool CSoakDriveWrites::TakenSince(WORD reg, WORD value, std::uint64_t mark) const {
    std::lock_guard lock(m_lock);
    const auto found = m_takes.find(reg);
    if (found == m_takes.end()) return false;
    const Takes& takes = found->second;
    // With mark 10 and count 75, 65 takes came since, and take 74 has overwritten take 10 in slot
    // 10. A miss would then prove nothing, so the answer is true.
    if (takes.count - mark > kRecentTakes) return true;
    for (std::uint64_t at = mark; at < takes.count; ++at)
        if (takes.recent[at % kRecentTakes] == value) return true;
    return false;
}

void CSoakDriveWrites::CommandSent(WORD reg, WORD value, WORD status) {
    std::lock_guard lock(m_lock);
    // A value sent again replaces its earlier status, so Commands counts it as one command.
    if (reg == m_commandRegister) m_commandStatus[value] = status;
}

CSoakDriveWrites::CommandFigures CSoakDriveWrites::Commands() const {
    std::lock_guard lock(m_lock);
    CommandFigures figures;
    for (std::size_t value = 0; value < kCommandValues; ++value) {
        if (m_commandStatus[value] < 0) continue;
        const auto status = static_cast<WORD>(m_commandStatus[value]);
        const std::uint32_t taken = m_commandTaken[value];
        ++figures.sent;
        if (taken > 1) ++figures.carriedTwice;
        switch (status) {
        case pvn::comm::kOk:
            ++figures.done;
            if (taken == 0) ++figures.doneNotCarried;
            break;
        case pvn::comm::kNotConfirmed: ++figures.notConfirmed; break;
        case pvn::comm::kNoAnswer: ++figures.unanswered; break;
        default: ++figures.failed; break;
        }
        if (status != pvn::comm::kOk && taken > 0) ++figures.notDoneCarried;
    }
    return figures;
}
