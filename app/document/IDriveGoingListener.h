#pragma once
// What every window and thread holding pointers into a drive implements: the
// drive document tells it before that drive (and its parameter tree) is replaced
// or freed. The listener stops its threads and timers, ends its dialogs and lets
// go of every pointer into the drive before it returns; the drive is still whole
// while it is told. A window may close itself, but never deletes itself while a
// loop of its own (a modal dialog it runs) is on the stack.
//
// The document's own views are told as views of the document; windows and bars
// that are no view of it (the status panel, the drive control bar, the I/O
// mapping windows) register with CDriveGoingNotice and compare the drive.
// User-interface thread only.
class CTarget;

class IDriveGoingListener {
public:
    virtual ~IDriveGoingListener() = default;
    virtual void OnDriveGoing(CTarget& drive) = 0;
};
