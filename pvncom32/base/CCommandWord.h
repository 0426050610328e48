#pragma once
// Marks the writes of a command word that acts on each write the drive gets
// (a bit that toggles a mode, a fault reset, a save): the bus sends such a
// write once, never again once the drive may have heard it, and reports it
// done only on the drive's answer, else not confirmed (kNotConfirmed): the
// caller tells its outcome from the drive's status. The mark belongs to the
// calling thread, as a Stop's does (CStopCommand), so the control panels'
// writes carry it through the layers between them and the bus without a
// parameter. A Stop's mark counts over it: a Stop is harmless twice. Begin
// and End nest.
#include "CommStatus.h"

class CCommandWord {
public:
    static void Begin();
    static void End();
    static bool OnThisThread();
    // The kind of the writes the calling thread makes now.
    static pvn::comm::WriteKind KindOnThisThread();
};
