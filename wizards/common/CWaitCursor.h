#pragma once
// The wait cursor for as long as the object lives, while drive reads and writes
// run on the user-interface thread. Nothing happens without a GUI application
// (the rules' tests run without one), nor on any other thread than the
// user-interface thread.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown = false;
};
