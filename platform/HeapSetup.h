#pragma once
// How the C library's allocator serves this program, set once at its start
// before any thread begins.

namespace pvn {

// One heap for every thread, which keeps what it was given back, and frees that
// are merged as they happen.
//
// Threads: the allocator would otherwise give threads heaps of their own, each
// keeping the free memory of the most it ever held: a drive built on a
// reconnection's worker thread and dropped (the document keeps its drive) leaves
// its size in whichever heap that thread had, and over the session every heap
// comes to hold one. This program's threads spend their time waiting for the
// bus; they gain nothing from heaps of their own.
//
// Keeping: a parameter tree is some hundred thousand small blocks (a node, its
// index and name, its value list), about eight times the bytes of the file it
// was read from. Left to itself, the allocator gives the heap's top back to the
// system whenever what lies there happens to be free, and raises the size from
// which blocks are mapped on their own to the largest one freed; whether a second
// read of a file faults its tree's pages in again then depends on what was freed
// before it (a factor of six at 10 MB). Fixed limits make it the same every time:
// the heap keeps up to 256 MB free at its top, once, as its one heap keeps at
// most the most it held; blocks of 1 MB and more (a whole file's text, a
// monitor's sample store) are mapped on their own and given back when freed.
//
// Merging: small blocks freed are normally parked unmerged and merged in one
// burst at the next request for a large block; after a tree was dropped, that
// burst (as long as dropping the tree took) fell on whatever asked next, a file
// read or a window's first paint. Without the parking each free merges its
// block at once, and dropping a tree costs what it costs where it happens.
void SetUpHeap();

} // namespace pvn
