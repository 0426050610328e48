#pragma once
// How the C library's allocator serves this program, set once at its start
// before any thread begins.

namespace pvn {

// One heap for every thread.
//
// The allocator would otherwise give threads heaps of their own, each keeping
// the free memory of the most it ever held: a drive built on a reconnection's
// worker thread and dropped, the samples of a monitor's thread, a refresh
// thread's reads. Over a session with outages, reconnections and monitors the
// heaps together held ever more (about 190 KiB more resident memory a minute in
// the soak's heavy profile; flat with one heap). This program's threads spend
// their time waiting for the bus; they gain nothing from heaps of their own.
//
// Everything else is left as the allocator sets it: fixed limits on trimming or
// on mapping large blocks on their own keep it from learning the size of the
// large blocks a program frees and asks for again (a view's drawing buffers, a
// file's text), which it then maps and faults in anew each time: opening a
// document's rows took three to five times as long under them.
void SetUpHeap();

} // namespace pvn
