#pragma once
// Console commands that steer where a simulated drive takes its commands
// from: the control place of a register AC or panel-link drive switched at the
// drive, and a register AC drive's own bus watchdog, which lapses now or after
// a time of its own. Lines with other
// command words are not these commands' (Handles), and go to the simulator's
// other commands.
#include <string>

class CControlDriveSet;

class CControlPlaceCommands {
public:
    // Whether the line's command word is one of these.
    static bool Handles(const std::string& line);
    // Carries out one such line; false with the reason for a bad one.
    static bool Execute(CControlDriveSet& controls, const std::string& line, std::string& error);
    // The commands, one a line, with what they do.
    static const char* Help();
};
