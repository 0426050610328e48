#pragma once
// Reading the system's font configuration takes a few milliseconds. The program
// reads it on a thread of its own from the start of main, beside the rest of the
// start-up, and the main window waits for it before its first text is measured:
// a font asked for earlier would have the font library read the configuration a
// second time, on the UI thread.
#include <thread>

class CFontConfigReader {
public:
    // Starts reading; one reader at a time (main's).
    CFontConfigReader();
    // Waits for the reading to end.
    ~CFontConfigReader();
    CFontConfigReader(const CFontConfigReader&) = delete;
    CFontConfigReader& operator=(const CFontConfigReader&) = delete;

    // Waits until the configuration is read; returns at once when no reader runs
    // (tests) or it is read already. UI thread only.
    static void WaitUntilRead();

private:
    std::thread m_thread;
};
