/*
 * Keeps one list of listener pointers for the whole program, without owning them, and hands a
 * going drive to the ones still in it.
 */
#include "CDriveGoingNotice.h"

#include <algorithm>

#include "IDriveGoingListener.h"
#include "UiThread.h"

std::vector<IDriveGoingListener*>& CDriveGoingNotice::Listeners() {
    static std::vector<IDriveGoingListener*> listeners;
    return listeners;
}

void CDriveGoingNotice::Register(IDriveGoingListener* listener) {
    PVN_CHECK_UI_THREAD();
    std::vector<IDriveGoingListener*>& listeners = Listeners();
    // Null and a repeated registration are dropped, so a listener is in the list once.
    if (listener && std::ranges::find(listeners, listener) == listeners.end()) listeners.push_back(listener);
}

void CDriveGoingNotice::Unregister(IDriveGoingListener* listener) {
    PVN_CHECK_UI_THREAD();
    std::erase(Listeners(), listener);
}

void CDriveGoingNotice::Tell(CTarget& drive) {
    PVN_CHECK_UI_THREAD();
    // A listener may close windows that unregister others while it is told.
    const std::vector<IDriveGoingListener*> told = Listeners();
    for (IDriveGoingListener* listener : told) {
        // Looked up afresh for each listener: if A's call unregisters B, B's copied pointer is
        // skipped.
        const std::vector<IDriveGoingListener*>& now = Listeners();
        if (std::ranges::find(now, listener) != now.end()) listener->OnDriveGoing(drive);
    }
}
