#pragma once
// What a drive command came to, judged from the drive's status read after the
// command, never from the write's answer alone: a drive under its remote
// control answers the PC's command word and does nothing with it, and a write
// whose answer was lost may have reached the drive all the same.
//
// The rule, command by command (the status "read" after the command; "PC
// control" is the status's bit that says the drive takes its commands from the
// bus):
//   Stop          done (stopped) when the status shows the drive standing;
//                 under way (stopping) when it shows it running under PC
//                 control and the drive answered the stop (it ramps down);
//                 remote when it shows it running under its remote control;
//                 unknown when no status was read, or it runs under PC control
//                 and the stop's answer did not come.
//   Start         done when the status shows it running; remote when it shows
//                 it standing under its remote control; not done when standing
//                 under PC control (a fault, a start the drive refused).
//   Forward,      done when the status shows the direction asked for; a
//   Reverse       standing drive under PC control whose status does not show
//                 its direction while it stands is done too; remote, not done
//                 as for Start.
//   Reset         done when the status shows no fault; remote, not done as for
//                 Start.
//   Take control  done when the status shows PC control; not done otherwise.
// Every command but Stop is unknown without a status read after it.
//
// A plain rule over plain values; any thread.
#include "PvnExport.h"

class PVNBO32_API CCommandOutcome {
public:
    enum class Command { kStart, kStop, kForward, kReverse, kReset, kTakeControl };
    enum class Result {
        kDone,       // the status shows what the command asked for
        kUnderWay,   // a Stop: the drive runs under PC control and took the stop; it ramps down
        kRemote,     // the drive is under its remote control and did not take the command
        kNotDone,    // under PC control, the status does not show what was asked for
        kUnknown,    // no status tells (no read after the command, or no answer to a Stop)
        kNotSent,    // no status tells, and the command never reached the wire
    };
    // A look at the drive's status after the command.
    struct Look {
        bool read = false;   // the status word was read after the command
        bool running = false;
        bool reverse = false;
        bool fault = false;
        bool pcControl = false;   // the drive takes its commands from the bus
        bool directionShown = false;   // the status shows the direction also while the drive stands
    };

    // answered: the drive answered the command's write (a Stop's only).
    static Result Judge(Command command, bool answered, const Look& after);
};
