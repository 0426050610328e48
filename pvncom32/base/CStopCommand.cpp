/*
 * Keeps a depth per thread, so an inner End leaves the outer mark standing.
 */
#include "CStopCommand.h"

namespace {
thread_local int t_openStops = 0;
}

void CStopCommand::Begin() { ++t_openStops; }
void CStopCommand::End() {
    if (t_openStops > 0) --t_openStops;
}
bool CStopCommand::OnThisThread() { return t_openStops > 0; }
