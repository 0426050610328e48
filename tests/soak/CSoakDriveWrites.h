#pragma once
// What the simulated drive carried out, as the drive counts it: the writes it
// took (the simulator's write observer, on its thread), and the command words
// the soak sent, each with a value of its own and the status the bus reported.
// At the end it tells how many command words the drive carried out twice and
// how many were reported done that it never carried out. Thread-safe.
//
// Its records keep the size they start with however long the soak runs, so that
// the soak's memory figures are the program's: for each register the last takes
// (a write is checked right after it), and for the command register a count and
// a status for each of its 65536 values (the soak's command values go round them).
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "WinTypes.h"

class CSimulatedDrive;

class CSoakDriveWrites {
public:
    struct CommandFigures {
        int sent = 0;
        int done = 0;
        int notConfirmed = 0;
        int unanswered = 0;
        int failed = 0;           // refused, or the port
        int carriedTwice = 0;     // the drive carried one out more than once
        int doneNotCarried = 0;   // reported done, never carried out
        int notDoneCarried = 0;   // reported not done, carried out (not confirmed, unanswered)
    };

    // Counts the drive's writes from now on (its write observer); the command
    // words go to commandRegister.
    void Observe(CSimulatedDrive& drive, WORD commandRegister);
    // The drive's takes of the register so far: a mark to ask from.
    std::uint64_t Mark(WORD reg) const;
    // Whether the drive took the value into the register since the mark; true
    // where more takes came since than are kept (the soak checks each write at once).
    bool TakenSince(WORD reg, WORD value, std::uint64_t mark) const;
    void CommandSent(WORD reg, WORD value, WORD status);
    CommandFigures Commands() const;

private:
    static constexpr std::size_t kRecentTakes = 64;
    struct Takes {
        std::uint64_t count = 0;
        std::array<WORD, kRecentTakes> recent{};   // by count modulo its size
    };
    static constexpr std::size_t kCommandValues = 0x10000;

    void Took(WORD reg, WORD value);

    mutable std::mutex m_lock;
    std::map<WORD, Takes> m_takes;   // one entry a register the drive was written
    WORD m_commandRegister = 0;
    std::vector<std::uint32_t> m_commandTaken = std::vector<std::uint32_t>(kCommandValues);
    std::vector<std::int32_t> m_commandStatus = std::vector<std::int32_t>(kCommandValues, -1);   // -1: not sent
};
