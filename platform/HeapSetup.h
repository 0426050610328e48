#pragma once
// How the C library's allocator serves this program, set once at its start
// before any thread begins.

namespace pvn {

// One heap for every thread. The allocator would otherwise give threads heaps
// of their own, each keeping the free memory of the most it ever held: a drive
// built on a reconnection's worker thread and dropped (the document keeps its
// drive) leaves its size in whichever heap that thread had, and over the
// session every heap comes to hold one. This program's threads spend their time
// waiting for the bus; they gain nothing from heaps of their own.
void SetUpHeap();

} // namespace pvn
