#pragma once
// The user-interface thread: handing work to it from any thread, and the check
// that windows and the prompt service are only used on it.
#include <functional>

class UiThread {
public:
    using Call = std::function<void()>;
    using ViolationHandler = std::function<void(const char* where)>;

    // True on the thread that runs the application's event loop. Without an
    // application object every thread counts as the UI thread.
    static bool IsCurrent();

    // Runs the call on the UI thread later (queued, never waits). Returns false
    // when there is no application object to run it.
    static bool Post(Call call);

    // The debug check: when the calling thread is not the UI thread, the
    // violation handler runs (by default it reports where and aborts). Builds
    // without assertions skip the check.
    static void Check(const char* where);
    // Replaces the violation handler (tests record violations); an empty one
    // restores the default.
    static void SetViolationHandler(ViolationHandler handler);
};

#ifdef NDEBUG
#define PVN_CHECK_UI_THREAD() ((void)0)
#else
#define PVN_CHECK_UI_THREAD() UiThread::Check(__func__)
#endif
