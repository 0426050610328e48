#pragma once
// What the simulated drive carried out, as the drive counts it: every write it
// took, by register and value (the simulator's write observer, on its thread),
// and the command words the soak sent, each with a value of its own and the
// status the bus reported. At the end it tells how many command words the
// drive carried out twice and how many were reported done that it never
// carried out. Thread-safe.
#include <map>
#include <mutex>
#include <utility>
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

    // Counts the drive's writes from now on (its write observer).
    void Observe(CSimulatedDrive& drive);
    // How often the drive took the value into the register.
    int Taken(WORD reg, WORD value) const;
    void CommandSent(WORD reg, WORD value, WORD status);
    CommandFigures Commands() const;

private:
    struct Command {
        WORD reg;
        WORD value;
        WORD status;
    };
    mutable std::mutex m_lock;
    std::map<std::pair<WORD, WORD>, int> m_taken;
    std::vector<Command> m_commands;
};
