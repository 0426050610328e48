#pragma once
// The browser's refresh thread: every interval it reads from the drive the
// values the browser shows that follow the drive, then tells the view, which
// rewrites its rows on the user-interface thread.
//
// A pass visits the groups whose children exist. A parameter of a type above 1
// (a signal), or one whose value is not read (drive dependent: a failed read, a
// write whose outcome is not known), whose row is on screen (its updated mark is
// clear) makes the pass read its whole group once; a subset parameter on screen
// is read on its own,
// except while the document monitors. Nothing is read offline, but each pass
// still tells the view. Reads take the parameter tree lock group by group.
//
// Start and Stop run on the user-interface thread; Stop asks the thread to end
// and waits for it (it ends at the next group or parameter, or during its
// sleep). While paused (an editor is open, or its value is being written) the
// passes read nothing and tell nothing. An interval below 50 ms is taken as
// 50 ms, so the thread never keeps the bus busy in a loop.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CParameterSet;

// What the refresh thread needs of its view. Called on the refresh thread: the
// answers must be safe to give from there and PostRefresh must not wait.
class IBrowserRefreshClient {
public:
    virtual ~IBrowserRefreshClient() = default;
    // The parameter set to read; the same object for the thread's whole life.
    virtual CParameterSet* RefreshRoot() = 0;
    virtual bool RefreshOnline() = 0;
    virtual bool RefreshMonitoring() = 0;
    // New values were read: the view rewrites its values on its own thread.
    virtual void PostRefresh() = 0;
};

class CBrowserTimer {
public:
    static constexpr unsigned kMinimumInterval = 50;

    // Nothing runs yet.
    CBrowserTimer(unsigned interval, IBrowserRefreshClient* client);
    // Stops the thread.
    ~CBrowserTimer();
    CBrowserTimer(const CBrowserTimer&) = delete;
    CBrowserTimer& operator=(const CBrowserTimer&) = delete;

    // Starts a new thread, also after a Stop; nothing when one runs.
    void Start();
    // Ends the thread and waits for it; nothing when none runs.
    void Stop();
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    bool IsRunning() const { return m_running; }
    bool IsStopped() const { return m_stopped; }
    unsigned GetInterval() const { return m_interval; }

private:
    void Run();
    // Waits for the interval; false when a stop came.
    bool SleepInterval();
    // One pass; true when it told the view.
    bool RefreshParameters();
    bool GoesOn() const { return m_running && !m_paused; }

    unsigned m_interval;
    IBrowserRefreshClient* m_client;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};
    bool m_stopped = false;
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};
