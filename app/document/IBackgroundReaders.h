#pragma once
// The program's own readers of the drive that run in the background: the status
// panel's status updates and the parameter browsers' refresh threads. Work that
// needs the drive (or its port) for itself stops them and starts them again
// afterwards. The program's readers are those of a drive document
// (CDocumentReaders); tests give ones that record.
class CTarget;

class IBackgroundReaders {
public:
    virtual ~IBackgroundReaders() = default;
    // The status panel stops the drive's status updates / attaches it again
    // (listener, update rate, start).
    virtual void StopStatusUpdates(CTarget* drive) = 0;
    virtual void StartStatusUpdates(CTarget* drive) = 0;
    // Every parameter browser view of the document, and every view polling the drive.
    virtual void StopRefreshThreads() = 0;
    virtual void StartRefreshThreads() = 0;
};
