#pragma once
// The windows a drive document opens above its own folder: the monitor window and
// the Monitoring Settings dialog. The shell installs them when it starts; until
// then each command does nothing.
class CDriveDoc;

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
};
