#pragma once
// The wait cursor for as long as the object lives: a step that keeps the user
// waiting on the user-interface thread (a bus read, a build, a download). The
// step's work in the libraries looks up for the Stop meanwhile (CHeldDriveStop::Busy).
#include "CHeldDriveStop.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    const CHeldDriveStop::Busy m_busy;
};
