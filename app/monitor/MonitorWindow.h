#pragma once
// The drive document's monitor commands, for the document to call: the monitor
// window (at most one per document) and the Monitoring Settings dialog when no
// monitor view takes the command itself.
class CDriveDoc;
class CMonitorView;

namespace MonitorWindow {
// The document's monitor view, or null.
CMonitorView* FindView(const CDriveDoc& document);
// Brings the document's monitor window to the top, or opens a new one through the
// monitor's document template. The document checks first that it holds the
// connection. Null when no window could be made.
CMonitorView* Open(CDriveDoc& document);
// The Monitoring Settings dialog for the document's drive. With a monitor window
// open the window runs it, so that its signals, receivers and chart follow the
// new settings; otherwise the dialog gets only the drive.
void RunSettings(CDriveDoc& document);
} // namespace MonitorWindow
