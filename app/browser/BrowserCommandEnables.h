#pragma once
// Which of the browser's commands are enabled, from the document's state. The
// other browser commands (Parameter Subset, Open All Parameters, Compare, Print,
// Search Parameters) are always enabled.
struct BrowserDocState {
    bool online = false;
    bool connectionBlocked = true;   // another document holds the drive connection
};

struct BrowserEnables {
    bool upload = false;
    bool uploadAll = false;
    bool download = false;
    bool downloadAll = false;
};

// Upload and Upload All while the document holds the connection; Download and
// Download All while it holds the connection and is offline.
BrowserEnables BrowserCommandEnables(const BrowserDocState& state);
