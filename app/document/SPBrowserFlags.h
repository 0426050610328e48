#pragma once
// Requests the sequence programming tool leaves for the parameter browser; the
// next browser view that gains the focus consumes both. User-interface thread only.
//   BrowserRefreshPending: the tool's frame lost the focus, values may have changed.
//   BrowserReloadPending: a written parameter changes others; the tree must be re-read.
inline int BrowserRefreshPending = 0;
inline int BrowserReloadPending = 0;
