#pragma once
// A thread that keeps its user waiting in a long piece of work (the program's
// user-interface thread behind a wait box) may look at what the user does
// meanwhile: the libraries call Pause at points of such work where the thread
// holds no port (the bus: before each transaction), and Pause runs the handler
// set for the calling thread. A handler only looks and hands over: it calls
// nothing of the libraries, and Pause never runs it inside itself. Threads
// without a handler (every thread of the libraries) pass at once.
#include <functional>

namespace pvn {

class BusyThread {
public:
    using Handler = std::function<void()>;

    // The calling thread's handler for as long as the object lives; the one
    // set before comes back after it.
    class Scope {
    public:
        explicit Scope(Handler handler);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Handler m_previous;
    };

    // Runs the calling thread's handler, if it has one and is not running it already.
    static void Pause();
};

}   // namespace pvn
