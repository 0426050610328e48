#pragma once
// Objects that a window, a posted call, a timer or a worker may still reach when
// their owner lets them go (a drive that was replaced or closed, with its
// parameter tree; a closed document): the owner retires them here instead of
// freeing them. They are freed once control is back in the outermost event loop
// with no step running that may still hold a pointer to them: no command, no
// modal dialog or nested event loop, no box that lets events through. Until
// then their memory stays whole, so a stale pointer reaches an object that has
// let go of everything (a retired drive fails every operation as a drive that
// does not answer), never freed memory.
//
// A step that keeps raw pointers across a loop that processes events holds the
// release (Hold): every command, and every place that processes events itself
// (ProcessEvents here, used by the please-wait and progress boxes). Nested
// event loops (modal dialogs) are seen by their loop level. Without an
// application object nothing can be posted or nested: objects are freed at once.
// User-interface thread only.
#include <QEventLoop>
#include <cstddef>
#include <memory>

class CDeferredRelease {
public:
    template <class T>
    static void Retire(std::unique_ptr<T> object) {
        if (!object) return;
        Retire(Owned(object.release(), [](void* gone) { delete static_cast<T*>(gone); }));
    }

    // While one lives nothing retired is freed; the last one to go asks for a
    // release from the event loop.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Processes pending events (as QCoreApplication::processEvents) without
    // freeing anything retired meanwhile.
    static void ProcessEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

    // Frees what is retired when control is in the outermost event loop and
    // nothing holds the release; true when nothing is left retired.
    static bool ReleaseIfIdle();
    // Frees everything retired, whatever holds it (the program's end).
    static void ReleaseAll();
    static std::size_t RetiredCount();
    static bool IsHeld();

    // The event loop level that counts as the outermost: 0 (tests process
    // events themselves) unless the program's main loop runs (1).
    static void SetOutermostLoopLevel(int level);

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    static void Retire(Owned object);
    static void Schedule(int delayMs);
};
