#pragma once
// Requests the sequence programming tool leaves for the parameter browser of its
// own document; that document's next browser view that gains the focus consumes
// both. Each drive document holds its own (CDriveDoc::BrowserFlags), so a tool
// never makes another document's browser refresh or reload. User-interface
// thread only.
//   refreshPending: the tool's frame lost the focus, values may have changed.
//   reloadPending: a written parameter changes others; the tree must be re-read.
struct SPBrowserFlags {
    int refreshPending = 0;
    int reloadPending = 0;
};
