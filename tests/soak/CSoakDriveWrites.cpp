#include "CSoakDriveWrites.h"

#include "CSimulatedDrive.h"
#include "CommStatus.h"

void CSoakDriveWrites::Observe(CSimulatedDrive& drive) {
    drive.SetWriteObserver([this](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
        if (refused != 0) return;
        std::lock_guard lock(m_lock);
        ++m_taken[{reg, value}];
    });
}

int CSoakDriveWrites::Taken(WORD reg, WORD value) const {
    std::lock_guard lock(m_lock);
    const auto found = m_taken.find({reg, value});
    return found == m_taken.end() ? 0 : found->second;
}

void CSoakDriveWrites::CommandSent(WORD reg, WORD value, WORD status) {
    std::lock_guard lock(m_lock);
    m_commands.push_back({reg, value, status});
}

CSoakDriveWrites::CommandFigures CSoakDriveWrites::Commands() const {
    std::lock_guard lock(m_lock);
    CommandFigures figures;
    for (const Command& command : m_commands) {
        const auto found = m_taken.find({command.reg, command.value});
        const int taken = found == m_taken.end() ? 0 : found->second;
        ++figures.sent;
        if (taken > 1) ++figures.carriedTwice;
        switch (command.status) {
        case pvn::comm::kOk:
            ++figures.done;
            if (taken == 0) ++figures.doneNotCarried;
            break;
        case pvn::comm::kNotConfirmed: ++figures.notConfirmed; break;
        case pvn::comm::kNoAnswer: ++figures.unanswered; break;
        default: ++figures.failed; break;
        }
        if (command.status != pvn::comm::kOk && taken > 0) ++figures.notDoneCarried;
    }
    return figures;
}
