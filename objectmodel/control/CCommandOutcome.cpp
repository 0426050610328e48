#include "CCommandOutcome.h"

namespace {

using Result = CCommandOutcome::Result;

// A command the status does not show: the drive ignored it under its remote
// control, or did not carry it out under the PC's.
Result NotShown(const CCommandOutcome::Look& after) { return after.pcControl ? Result::kNotDone : Result::kRemote; }

}   // namespace

CCommandOutcome::Result CCommandOutcome::Judge(Command command, bool answered, const Look& after) {
    if (!after.read) return Result::kUnknown;
    switch (command) {
    case Command::kStop:
        if (!after.running) return Result::kDone;
        if (!after.pcControl) return Result::kRemote;
        return answered ? Result::kUnderWay : Result::kUnknown;
    case Command::kStart: return after.running ? Result::kDone : NotShown(after);
    case Command::kForward:
    case Command::kReverse: {
        const bool shown = after.reverse == (command == Command::kReverse);
        if (shown || (!after.running && after.pcControl && !after.directionShown)) return Result::kDone;
        return NotShown(after);
    }
    case Command::kReset: return !after.fault ? Result::kDone : NotShown(after);
    case Command::kTakeControl: return after.pcControl ? Result::kDone : Result::kNotDone;
    }
    return Result::kUnknown;
}
