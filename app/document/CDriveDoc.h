#pragma once
// The drive document: at most one drive (online or offline) with its parameter
// set and the document's own subset group, shown by the parameter browser, the
// signal monitor and the sequence programming tool. All three document templates
// make or reuse a CDriveDoc.
//
// Connection ownership: several documents may be open, but only one holds the
// serial connection (its connection-blocked flag is 0). Attaching a drive or
// going online takes it and blocks every other document of the template; only
// the holder can go online, refresh or open a monitor or the sequence
// programming tool, and only the holder's clearing shuts the communication
// library down. Closing the holder unblocks the others and enables New Online
// Drive again.
//
// Going online (the build of the drive a scan found and its checks, the attach
// of a drive just built, the rebuild against the bus and its end, the Online
// and Offline commands) is CGoingOnline's, the Refresh command
// CDocumentRefresh's: the operations of those names here hand over to them.
// They see the document as an IParameterDocument; a drive built goes to the
// document through AdoptTarget.
//
// Everything here runs on the user-interface thread. The bus scan runs its own
// worker behind a progress box (CBusScan); the reconnection after a lost drive
// runs the scan and the build on the main frame's reconnect worker and hands
// the built drive to CompleteOnlineDrive here.
#include <functional>
#include <memory>
#include <vector>

#include "CDocument.h"
#include "CDriveCommands.h"
#include "CPcRun.h"
#include "CString.h"
#include "DriveOnBus.h"
#include "IParameterDocument.h"
#include "SPBrowserFlags.h"
#include "WinTypes.h"

class CBusSettings;
class CCollectingGroup;
class CDriveBuilder;
class CFrameWnd;
class CParameterGroup;
class CParameterSet;
class CTarget;
class CTargetDirector;
class IBrowserView;
class IUserPrompt;

class CDriveDoc : public CDocument, public IParameterDocument {
public:
    // Whether the document is still open after a step that let events through
    // (a progress, wait or question box, a reconnection tick): the user may have
    // closed it meanwhile, and the object may be gone. Safe to ask either way.
    class OpenWatch {
    public:
        explicit OpenWatch(const CDriveDoc& document) : m_alive(document.m_alive), m_document(&document) {}
        bool IsOpen() const { return !m_alive.expired() && !m_document->IsClosed(); }
        // The document while it is open, else null.
        CDriveDoc* Get() const { return IsOpen() ? const_cast<CDriveDoc*>(m_document) : nullptr; }

    private:
        std::weak_ptr<const int> m_alive;
        const CDriveDoc* m_document;
    };

    static constexpr UINT kSubsetSelectionText = 12013;
    static constexpr UINT kUploadingParametersText = DriveOnBus::kUploadingParameters;
    static constexpr UINT kUploadErrorText = DriveOnBus::kUploadError;

    CDriveDoc();
    ~CDriveDoc() override;

    // Framework operations.
    void SetTitle(const CString& title) override;
    // The name given, without the port or "Offline" the title adds.
    CString GetBaseTitle() const override { return m_baseTitle; }
    bool OnNewDocument() override;
    void OnCloseDocument() override;
    bool CanCloseFrame(CFrameWnd* frame) override;
    bool SaveModified() override;
    void DeleteContents() override;
    // The file's parameter set into the document: a new document's drive is
    // built offline from it; an offline document takes its values; an online
    // one downloads it into the drive and is then identified anew. True when the
    // document shows a parameter set afterwards.
    bool OnOpenDocument(const CString& path) override;
    // Writes the parameter set to the file (online: read from the drive first).
    bool OnSaveDocument(const CString& path) override;
    // Open in Browser: a parameter document chosen by the user, into this document.
    void OnFileOpen();
    // The tree read from the file (read apart, CParameterFileLoad::ReadApart)
    // replaces the drive's: the windows and the subset group let go of the old
    // one first. Without a drive or a tree nothing changes and no window is told.
    bool LoadParameterFile(const CString& path, std::unique_ptr<CParameterSet> read) override;
    // An OpenWatch of the document as a check.
    std::function<bool()> WatchOpen() const override;
    // Tells every window and thread holding pointers into the drive (the
    // document's views, then the registered listeners, see IDriveGoingListener)
    // that it is about to be replaced or freed; they let go before this returns.
    void TellDriveGoing();

    CDocument& Document() override { return *this; }

    // The drive and its parts; null without a drive.
    CTarget* GetTarget() const override { return m_target.get(); }
    // Takes the drive object (the attach step's core; tests attach a drive they
    // built). The views let go of the old drive first; the old drive and subset
    // group are retired (CDeferredRelease: a retired drive fails every operation
    // and is freed from the outermost event loop); a new empty subset group is
    // made, a large drive's when the drive is one.
    void AdoptTarget(std::unique_ptr<CTarget> target) override;
    CParameterSet* GetParameterSet() const override;
    // The parameters chosen for the subset view ("Subset Selection"); members
    // belong to the drive's tree. Null is ignored; the new group gets the
    // document's drive, the old one is emptied (its members stay the tree's) and freed.
    CCollectingGroup* GetSubsetGroup() const { return m_subsetGroup.get(); }
    void SetSubsetGroup(std::unique_ptr<CCollectingGroup> group);
    bool IsOnline() const override { return m_online; }
    // The online/offline switch of the document's state: the status panel,
    // the listeners, the status bar and the other documents follow; the views
    // hear of it through OnUpdate with kOnlineChangedHint.
    void SetOnline(bool online) override;
    static constexpr long kOnlineChangedHint = 1;
    // What the document's sequence programming tool asks of its browser.
    SPBrowserFlags& BrowserFlags() { return m_browserFlags; }
    // 1 AC, 2 DC, 0 other; callers call it only with a drive attached.
    int GetDriveType() const override;
    int IsConnectionBlocked() const override { return m_connectionBlocked; }
    void SetConnectionBlocked(int blocked) { m_connectionBlocked = blocked; }
    // Every other document of the template gets the flag; New Online Drive is
    // enabled exactly when it is 0.
    void BlockOtherDocuments(int blocked);
    // A drive just attached: the document takes the connection and blocks the
    // others, unless a document online holds it (this one included): then it is
    // blocked itself. New Online Drive stays as it is.
    void TakeFreeConnection() override;
    // The document of this one's template that holds the connection and is
    // online, this one included; null when there is none.
    CDriveDoc* OnlineConnectionHolder() const;
    // That document while the program holds its drive in Local (or Hand).
    CDriveDoc* HolderOfLocalDrive() const;
    // Whether the program runs the document's drive (kept across its replacement).
    CPcRun& PcRun() { return m_pcRun; }
    // The document's drive as the drive commands take it, with the way to the
    // drive the document holds later (after a question, which lets events through).
    CDriveCommands::Drive CommandDrive();
    void SetValuesModified(bool modified) override { m_valuesModified = modified; }
    bool AreValuesModified() const { return m_valuesModified; }
    // True when one of the document's views is a monitor view that is monitoring.
    bool IsMonitoring() const;
    // True when one of the document's views is a sequence programming view.
    bool HasSPView() const;
    // The parameter browser views of the document.
    std::vector<IBrowserView*> BrowserViews() const override;
    // Every browser view builds its rows again / rewrites its texts (wait cursor).
    void UpdateBrowserViews() override;
    void RefreshBrowserTexts();

    static int GetTypeFromText(const CString& text);
    static int GetNumberFromText(const CString& text);
    // Reads every group of the set from the drive, creating the groups' parameters
    // and value lists first where needed (behind the "Please wait..." box); stops
    // at the first group that fails. True for no root.
    static bool UploadAllParameters(CParameterSet* root);

    // Going online (CGoingOnline does the work; the scan DriveOnBus). The scan:
    // the given settings first, then the automatic or the user's settings
    // (CBusScan); true when a drive was found.
    static bool ScanBus(CTargetDirector* director, CBusSettings* settings, bool silent);
    // Builds the drive found and checks a large drive's application.
    static bool ConstructTarget(CTargetDirector* director);
    // The port is open, or a scan found a drive.
    static bool CheckConnection();
    // Takes the drive a scan found and the builder built: the connection, offline.
    bool AttachTarget(CTargetDirector* director, CDriveBuilder* builder) override;
    // The end of a rebuild against the bus once the drive on the bus is built
    // (by the reconnect worker): the large-drive check, the comparison with the
    // document's drive and, when the user accepts a changed drive, its replacement.
    bool CompleteOnlineDrive(CTargetDirector& director, CDriveBuilder& builder, bool silent, bool& changed);
    // The Online and Offline commands.
    void GoOnline();
    void GoOffline();
    // A document without a drive on the bus (opened offline) goes online only
    // when the drive on the bus is the same model, or the user accepts it.
    bool ForceOnline();
    // Hides the main frame's reconnect window.
    static void HideReconnectWindow();

    // Backs the drive on the bus up to a parameter backup file; restores one into
    // the drive on the bus (CParameterBackup).
    bool BackupParameterFile(const CString& path);
    static bool RestoreParameterFile(const CString& path, bool runningAgreed = false);

    // Commands of the document (Refresh: CDocumentRefresh).
    void OnRefresh();
    void OnMonitorWindow();
    void OnSPTool();

    // The commands that run the drive (CDriveCommands does the work).
    void OnStart();
    void OnStop();
    // The PC lost the control of the drive it held: the user is told once.
    void TellLostControl();
    void OnReset();
    void OnForward();
    void OnReverse();
    void OnContactorOff();
    void OnContactorOn();
    void OnSetReference();
    void OnRunStepFunction();
    void OnStepFunctionSettings();
    // Local Mode, and Auto on the HVAC family.
    void OnLocalMode();
    // Launch Wizard (also the status panel's Wizard button).
    void OnLaunchWizard();
    // A wizard runs on the drive: its pages may run the drive from the PC.
    bool IsWizardOpen() const { return m_wizardOpen; }
    // The drive was reported lost while a wizard works on its drive object: the
    // search, which replaces that object, comes once the wizard is closed.
    void NoteDriveLostInWizard() { m_driveLostInWizard = true; }

private:
    void MapCommands();
    void MapDriveCommands();
    void RunDriveCommand(void (CDriveCommands::*command)(const CDriveCommands::Drive&));
    // The application's prompt service.
    static IUserPrompt& Prompt();
    // The drive goes: every window and thread holding it lets it go first.
    void ReleaseTarget();
    void FreeSubsetGroup();
    void MakeSubsetGroup();
    std::vector<CDriveDoc*> OtherDocuments() const;
    // The title given (m_baseTitle) with what it says of the connection now.
    void ApplyTitle();

    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
    int m_connectionBlocked = 1;
    bool m_online = false;
    CPcRun m_pcRun;
    SPBrowserFlags m_browserFlags;
    std::unique_ptr<CTarget> m_target;
    std::unique_ptr<CCollectingGroup> m_subsetGroup;
    bool m_refreshRunning = false;
    bool m_wizardOpen = false;   // a wizard runs on the drive: local control is not taken meanwhile
    bool m_driveLostInWizard = false;
    bool m_valuesModified = false;
    CString m_baseTitle;
};
