#pragma once
// Counts the request frames the calling thread put on the wire, so that a
// caller can tell a command that reached the drive's line from one the bus
// refused before it (a drive declared lost, a port that did not open): the
// count moves only when a frame went out. The count belongs to the calling
// thread, which runs its bus operations itself.
class CFramesSent {
public:
    static void Note();
    static unsigned long OnThisThread();
};
