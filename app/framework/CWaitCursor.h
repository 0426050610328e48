#pragma once
// The wait cursor for as long as the object lives: a step that keeps the user
// waiting on the user-interface thread (a bus read, a build, a download).
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
