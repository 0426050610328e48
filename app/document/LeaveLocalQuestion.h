#pragma once
// The question asked before the program lets a drive in local control go (the
// parameter browser closes, the document goes offline, the program ends): the
// drive then changes to remote control (Auto for the HVAC family). A stopped
// drive gets the place's Yes/No question. A running drive keeps running under
// its remote control, so its question says so and offers to stop it first:
// Yes stops it first, No leaves it running, Cancel keeps everything as it is.
// The box follows the drive: one that stops while it is open is asked about as
// a stopped drive, and the box keeps its Cancel.
// UI thread; the drive is read once (its status) before the question.
#include "WinTypes.h"

class CTarget;
class IUserPrompt;

namespace LeaveLocalQuestion {

enum class Answer { Stay, Leave, StopFirst };

// The texts of one place: stopped and running, for the drives in general and
// for the HVAC family (Hand/Off and Auto).
struct Texts {
    UINT local = 0;
    UINT handOff = 0;
    UINT localRunning = 0;
    UINT handOffRunning = 0;
};

// The document's places: closing the parameter browser, going offline.
Texts CloseBrowser();
Texts GoOffline();

// The drive's running state is read anew first; a drive that does not answer
// is taken as its last status showed it.
Answer Ask(IUserPrompt& prompt, CTarget& drive, const Texts& texts);
// Stops the drive (Off for the HVAC family) and reads its status again.
void StopDrive(CTarget& drive);

}   // namespace LeaveLocalQuestion
