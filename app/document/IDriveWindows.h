#pragma once
// The windows a drive document opens above its own folder: the monitor window,
// the Monitoring Settings dialog and a new online drive's document. The shell installs them when it starts; until
// then each command does nothing.
class CDriveDoc;
class IParameterDocument;

class IDriveWindows {
public:
    // The installed windows, else ones that open nothing.
    static IDriveWindows& Get();
    static void Install(IDriveWindows* windows);

    virtual ~IDriveWindows() = default;
    // Brings the document's monitor window to the top, or opens a new one.
    virtual void OpenMonitor(CDriveDoc& document) = 0;
    // The Monitoring Settings dialog for the document's drive (its monitor window
    // runs it when one is open).
    virtual void RunMonitorSettings(CDriveDoc& document) = 0;
    // Opens a document of the drive on the bus, else a new offline one.
    virtual void OpenNewOnlineDrive() = 0;
    // A document made from the drive template tells the application it is the new one.
    virtual void SetNewDocument(CDriveDoc* document) = 0;
    // Before a step that closes the document's monitor window and identifies the
    // drive anew (a parameter file loaded online): a trace no file holds is asked
    // about, as exit asks, and saved when the user says so; false when the user
    // keeps everything as it is (or the trace could not be saved).
    virtual bool KeepTracesBeforeReidentifying(IParameterDocument& document) = 0;
};
