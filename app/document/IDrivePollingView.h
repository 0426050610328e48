#pragma once
// A view of the drive document that reads the drive on a thread of its own
// (the sequence programming tool's active-state read): paused, with a running
// read waited for, while something needs the drive for itself, as the browsers'
// refresh threads are (CDocumentReaders).
class IDrivePollingView {
public:
    virtual ~IDrivePollingView() = default;
    virtual void PausePolling() = 0;
    virtual void ResumePolling() = 0;
};
