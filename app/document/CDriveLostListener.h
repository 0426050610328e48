#pragma once
// Told by a drive's status thread that the drive stopped answering: it posts the
// drive-lost message to the main frame, when there is one, and returns. It holds
// nothing of the frame, so a drive may keep it for as long as the drive lives.
#include "IDriveLostListener.h"

class CDriveLostListener : public IDriveLostListener {
public:
    // The one listener every online drive is given; never destroyed, since a drive
    // may keep it until the very end of the program.
    static CDriveLostListener* Shared();

    void DriveLost() override;
};
