#pragma once
// Going online for a drive document: the build of the drive a scan found and
// its checks, the attach of a drive just built to a document, the rebuild of a
// document's drive against what is on the bus now, and the Online and Offline
// commands. The rebuild (of the Online command and a forced online start; a
// reconnection runs only its end, CompleteOnlineDrive) first identifies the
// drive on the bus quickly and compares the identification with the document's
// drive (CompareDrives); a changed drive the user accepts replaces the
// document's after a new scan and build. One the reconnection found again
// keeps the reference the user gave the drive before. The Online command then writes the
// values changed offline or reads the drive's (CGoOnlineDlg) and brings the
// views and panels up to date. The scan itself is DriveOnBus's (CBusScan).
// CDriveDoc's operations of the same names hand over to this class.
//
// The document keeps its drive and its connection: a drive built here goes to
// it through AdoptTarget, which tells every window and thread holding the old
// drive before it goes, and the document takes or leaves the serial connection
// (TakeFreeConnection, SetOnline). Every question, wait and progress box lets
// events through, so the user may close the document meanwhile: after each of
// them a step asks the document's open check (IParameterDocument::WatchOpen)
// and returns without touching the document once it closed; going offline also
// stops when the document's drive was replaced meanwhile.
//
// User-interface thread only; the reconnect worker scans and builds apart and
// hands the drive it built to CompleteOnlineDrive on this thread. No locks.
#include "WinTypes.h"

class CDriveBuilder;
class CDriveInfo;
class CTarget;
class CTargetDirector;
class IParameterDocument;

class CGoingOnline {
public:
    explicit CGoingOnline(IParameterDocument& document) : m_document(document) {}

    // Builds the drive a scan found and checks a large drive's application.
    static bool ConstructTarget(CTargetDirector* director);
    // -1 do not go online, 0 another drive is on the bus, 1 the same drive. The
    // identification on the bus first, the document's second; may ask the user.
    static int CompareDrives(CDriveInfo* bus, CDriveInfo* document);
    // The port is open, or a scan found a drive.
    static bool CheckConnection();
    // Hides the main frame's reconnect window (posted from another thread).
    static void HideReconnectWindow();

    // Takes the drive a scan found and the builder built into the document:
    // the connection unless a document online holds it, offline.
    bool AttachTarget(CTargetDirector* director, CDriveBuilder* builder);
    // Rebuilds the document's drive against what is on the bus now; true when the
    // document may go online. Changed: the drive was replaced by the one on the bus.
    bool BuildOnlineDrive(bool silent, bool& changed);
    // The end of a rebuild once the drive on the bus is built (by BuildOnlineDrive,
    // or by the reconnect worker): the large-drive check, the comparison with the
    // document's drive and, when the user accepts a changed drive, its replacement.
    bool CompleteOnlineDrive(CTargetDirector& director, CDriveBuilder& builder, bool silent, bool& changed);
    // The Online command.
    void GoOnline();
    // A document without a drive on the bus (opened offline) goes online only
    // when the drive on the bus is the same model, or the user accepts it.
    bool ForceOnline();
    // The Offline command: a drive in local control goes back to remote control
    // (LeaveLocalQuestion: the user may stop it first or stay online); a large or
    // SAP drive's unread parameters may be read first.
    void GoOffline();

private:
    bool AskChangedDrive(bool disableMainWindow);
    // The drive built anew takes from the one before what the user gave it.
    static void TakeUserReference(CTarget& built, CTarget* before);
    void DownloadChangedValues();
    void UploadForOnline();
    void RefreshViewsForOnline();
    void UpdateControlPanelForDrive();

    IParameterDocument& m_document;
};
