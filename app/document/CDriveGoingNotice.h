#pragma once
// The listeners of "this drive is going" that are no view of a drive document:
// each registers while it may hold a drive and is told of every drive that goes,
// whichever document holds it; it compares the drive with its own.
// User-interface thread only.
#include <vector>

class CTarget;
class IDriveGoingListener;

class CDriveGoingNotice {
public:
    static void Register(IDriveGoingListener* listener);
    static void Unregister(IDriveGoingListener* listener);
    // Every registered listener, also one registered while others are told;
    // one unregistered meanwhile is not told any more.
    static void Tell(CTarget& drive);

private:
    static std::vector<IDriveGoingListener*>& Listeners();
};
