#pragma once
// A call queued through Qt's event queue to run on a receiver's thread. Qt hands
// the call from the posting thread to the receiving one under locks of its own,
// which ThreadSanitizer does not see: to it, the receiving thread reads what the
// poster wrote with nothing in between. It reports that (a report it is told to
// suppress for Qt's code), and a report stops every thread of the process while
// its stacks are looked up, for seconds on a busy machine: long enough for the
// bus to count an answer as lost. Here the hand-over holds a lock of our own,
// which it sees: the poster holds it while it queues the call, and the call
// takes it before it touches what it carries.
//
// While a Hold lives on the user-interface thread (the thread looks at the
// user's Stop in the middle of a piece of work of its own, CHeldDriveStop), the
// calls that come due there wait, in their order, and run once the last hold
// has gone and the thread is back in an event loop; a call whose receiver went
// meanwhile is dropped, as Qt drops it.
#include <functional>

class QObject;

class CQueuedCall {
public:
    // Any thread: queues the call to run on the receiver's thread. False when it
    // could not be queued (no receiver, no call).
    static bool Post(QObject* receiver, std::function<void()> call);

    // User-interface thread only.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
};
