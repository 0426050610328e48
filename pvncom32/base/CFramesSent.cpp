/*
 * Counts per thread without locking; compare readings from the same thread only.
 */
#include "CFramesSent.h"

namespace {
thread_local unsigned long t_framesSent = 0;
}

void CFramesSent::Note() { ++t_framesSent; }
unsigned long CFramesSent::OnThisThread() { return t_framesSent; }
