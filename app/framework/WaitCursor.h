#pragma once
// The wait cursor for as long as the object lives, while a long step runs on
// the user-interface thread.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
