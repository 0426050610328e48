/*
 * Keeps a drive, its subset group and the online and blocked flags in step, and routes commands to
 * the classes that do the work. The constructor maps each command to a lambda. Drive commands go
 * through RunDriveCommand, which builds a CDriveCommands for the call, while connecting,
 * refreshing, saving and loading go to helper objects that work on this document. A drive comes in
 * through AdoptTarget and leaves through ReleaseTarget, which first tells its holders and then
 * retires it. Questions and wizards let events through, so steps that follow them in the same
 * method must check an OpenWatch before touching a member.
 */
#include "CDriveDoc.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "AppTexts.h"
#include "CCollectingGroup.h"
#include "CCommunicationFacade.h"
#include "CDeferredRelease.h"
#include "CDocumentReaders.h"
#include "CDocumentRefresh.h"
#include "CDrive.h"
#include "CDriveGoingNotice.h"
#include "CDriveInfo.h"
#include "CDriveLostListener.h"
#include "CFrameCommandHost.h"
#include "CFrameWnd.h"
#include "CGoingOnline.h"
#include "CMDIChildWnd.h"
#include "CMultiDocTemplate.h"
#include "CParameterBackup.h"
#include "CParameterDocSave.h"
#include "CParameterFileLoad.h"
#include "CParameterSet.h"
#include "CRetiredTrees.h"
#include "CTarget.h"
#include "CView.h"
#include "CWaitCursor.h"
#include "CWinApp.h"
#include "CWizardLaunch.h"
#include "CommandIds.h"
#include "DocumentTexts.h"
#include "DriveDocRules.h"
#include "IBrowserView.h"
#include "IDriveGoingListener.h"
#include "IDriveStatusPanel.h"
#include "IDriveWindows.h"
#include "IMainFrame.h"
#include "IMonitoringView.h"
#include "IRunningProgram.h"
#include "ISPStateTextView.h"
#include "IUserPrompt.h"
#include "LeaveLocalQuestion.h"
#include "ProgramContext.h"
#include "UiThread.h"

namespace {

using namespace DocumentText;

// Compared with the "pvnTemplate" property of a frame's widget; a widget without that property
// yields 0 from toUInt and so does not match.
constexpr UINT kMonitorTemplate = 130;
// Values handed to the main frame: -1 serves for the drive state and the connection state alike, 2
// for the connection state.
constexpr int kConnectionStateOK = 2, kStateNotAvailable = -1;

using programcontext::Frame;
using programcontext::StatusPanel;

} // namespace

CDriveDoc::CDriveDoc() { MapCommands(); }

// Both calls return at once when their member is already null, so a document emptied by
// DeleteContents can be destroyed as well as one still holding a drive.
CDriveDoc::~CDriveDoc() {
    FreeSubsetGroup();
    ReleaseTarget();
}

IUserPrompt& CDriveDoc::Prompt() { return CWinApp::Current()->GetPrompt(); }

void CDriveDoc::MapCommands() {
    MapCommand(Cmd::OnlineButton, [this] { GoOnline(); });
    MapCommand(Cmd::OnlineMenu, [this] { GoOnline(); });
    MapCommand(Cmd::OfflineButton, [this] { GoOffline(); });
    MapCommand(Cmd::OfflineMenu, [this] { GoOffline(); });
    MapCommand(Cmd::Refresh, [this] { OnRefresh(); });
    MapCommand(Cmd::MonitorWindow, [this] { OnMonitorWindow(); });
    MapCommand(Cmd::MonitorSettings, [this] { IDriveWindows::Get().RunMonitorSettings(*this); });
    MapCommand(Cmd::SPTool, [this] { OnSPTool(); });
    MapCommand(Cmd::FileOpen, [this] { OnFileOpen(); });
    // Reads the flags anew each time a menu entry or button is updated, so a change of m_online or
    // m_connectionBlocked needs no separate notice to them. Each MapUpdate lambda keeps its own
    // copy of this one, which carries just the document pointer.
    const auto enables = [this] {
        DriveDocRules::CommandState state;
        state.online = m_online;
        state.holdsConnection = m_connectionBlocked == 0;
        state.spToolAvailable = Frame() && Frame()->IsSPToolAvailable();
        return DriveDocRules::DocumentCommandEnables(state);
    };
    MapUpdate(Cmd::OnlineMenu, [enables](CCmdUI& ui) { ui.Enable(enables().onlineMenu); });
    MapUpdate(Cmd::OfflineMenu, [enables](CCmdUI& ui) { ui.Enable(enables().offlineMenu); });
    MapUpdate(Cmd::OnlineButton, [enables](CCmdUI& ui) { ui.Enable(enables().onlineButton); });
    MapUpdate(Cmd::OfflineButton, [enables](CCmdUI& ui) { ui.Enable(enables().offlineButton); });
    MapUpdate(Cmd::Refresh, [enables](CCmdUI& ui) { ui.Enable(enables().refresh); });
    MapUpdate(Cmd::SPTool, [enables](CCmdUI& ui) { ui.Enable(enables().spTool); });
    MapDriveCommands();
}

void CDriveDoc::MapDriveCommands() {
    MapCommand(Cmd::Start, [this] { OnStart(); });
    MapCommand(Cmd::Stop, [this] { OnStop(); });
    MapCommand(Cmd::Reset, [this] { OnReset(); });
    MapCommand(Cmd::Forward, [this] { OnForward(); });
    MapCommand(Cmd::Reverse, [this] { OnReverse(); });
    MapCommand(Cmd::ContactorOff, [this] { OnContactorOff(); });
    MapCommand(Cmd::ContactorOn, [this] { OnContactorOn(); });
    MapCommand(Cmd::SetReference, [this] { OnSetReference(); });
    MapCommand(Cmd::RunStepFunction, [this] { OnRunStepFunction(); });
    MapCommand(Cmd::StepFunctionSettings, [this] { OnStepFunctionSettings(); });
    MapCommand(Cmd::LocalMode, [this] { OnLocalMode(); });
    MapCommand(Cmd::Auto, [this] { OnLocalMode(); });
    MapCommand(Cmd::LaunchWizard, [this] { OnLaunchWizard(); });
}

// Null is accepted and leaves a document without a drive but with an empty subset group. The
// online and blocked flags are not touched here: TakeFreeConnection or SetOnline settles the
// connection separately.
void CDriveDoc::AdoptTarget(std::unique_ptr<CTarget> target) {
    // The views, the status panel and the control bar let the old drive go first.
    ReleaseTarget();
    m_target = std::move(target);
    // The old subset group listed parameters of the tree that went.
    MakeSubsetGroup();
}

// Accessors

CParameterSet* CDriveDoc::GetParameterSet() const {
    // Stays null without a drive; the target fills it in by reference otherwise. Callers have to
    // test the result.
    CParameterSet* root = nullptr;
    if (m_target) m_target->GetParameterSet(root);
    return root;
}

void CDriveDoc::SetSubsetGroup(std::unique_ptr<CCollectingGroup> group) {
    if (!group) return;
    group->SetTarget(m_target.get());
    FreeSubsetGroup();
    m_subsetGroup = std::move(group);
}

void CDriveDoc::FreeSubsetGroup() {
    if (!m_subsetGroup) return;
    // Emptied before it is retired: the group lives on until the deferred release, while the
    // parameters it lists belong to the drive's tree, which may be gone by then.
    m_subsetGroup->RemoveAll();
    // A browser row may still point at the group: it goes with the retired objects.
    CDeferredRelease::Retire(std::move(m_subsetGroup));
}

void CDriveDoc::MakeSubsetGroup() {
    FreeSubsetGroup();
    m_subsetGroup = std::make_unique<CCollectingGroup>(AppTexts::Load(kSubsetSelectionText),
                                                       m_target && m_target->IsLargeDrive());
    m_subsetGroup->SetTarget(m_target.get());
}

// Reduces whatever the drive reports to the three answers callers know: 1 and 2 pass through, a
// reported 3 becomes 0, and so does a missing drive or missing drive information.
int CDriveDoc::GetDriveType() const {
    CDriveInfo* info = m_target ? m_target->GetDriveInfo() : nullptr;
    const int type = info ? info->GetType() : 0;
    return type == 1 || type == 2 ? type : 0;
}

// A snapshot of plain pointers, good until events are let through, since a listed document may
// close then. Without a template the list is empty and this document counts as the only one, which
// makes OnCloseDocument hide the status panel.
std::vector<CDriveDoc*> CDriveDoc::OtherDocuments() const {
    std::vector<CDriveDoc*> others;
    if (!GetDocTemplate()) return others;
    for (CDocument* document : GetDocTemplate()->GetDocuments())
        if (auto* drive = dynamic_cast<CDriveDoc*>(document); drive && drive != this) others.push_back(drive);
    return others;
}

// Needs both conditions: a document with flag 0 that is offline does not count. Among the others a
// closed one is passed over even if its flags still say online.
CDriveDoc* CDriveDoc::OnlineConnectionHolder() const {
    if (m_connectionBlocked == 0 && m_online) return const_cast<CDriveDoc*>(this);
    for (CDriveDoc* other : OtherDocuments())
        if (other->m_connectionBlocked == 0 && other->m_online && !other->IsClosed()) return other;
    return nullptr;
}

CDriveDoc* CDriveDoc::HolderOfLocalDrive() const {
    CDriveDoc* holder = OnlineConnectionHolder();
    return holder && holder->m_target && holder->m_target->IsLocal() ? holder : nullptr;
}

// The caller's own flag is left alone, which is why SetOnline clears it separately. With 0 the
// others all become free at once: of three documents, closing the holder leaves two with flag 0,
// until one of them attaches a drive or goes online and blocks the other.
void CDriveDoc::BlockOtherDocuments(int blocked) {
    for (CDriveDoc* other : OtherDocuments()) other->SetConnectionBlocked(blocked);
    if (IMainFrame* frame = Frame()) frame->SetNewOnlineEnabled(blocked == 0 ? 1 : 0);
}

bool CDriveDoc::IsMonitoring() const {
    for (CView* view : GetViews())
        if (auto* monitor = dynamic_cast<const IMonitoringView*>(view)) return monitor->IsMonitoring();
    return false;
}

bool CDriveDoc::HasSPView() const {
    for (CView* view : GetViews())
        if (dynamic_cast<ISPStateTextView*>(view)) return true;
    return false;
}


std::vector<IBrowserView*> CDriveDoc::BrowserViews() const {
    std::vector<IBrowserView*> views;
    for (CView* view : GetViews())
        if (auto* browser = dynamic_cast<IBrowserView*>(view)) views.push_back(browser);
    return views;
}

void CDriveDoc::UpdateBrowserViews() {
    const CWaitCursor wait;
    for (IBrowserView* view : BrowserViews()) view->LoadParameterTree();
}

void CDriveDoc::RefreshBrowserTexts() {
    const CWaitCursor wait;
    for (IBrowserView* view : BrowserViews()) view->RefreshItemTexts();
}

std::function<bool()> CDriveDoc::WatchOpen() const {
    // The watch is captured by value and holds a weak pointer and an address, not the document
    // itself. The check may therefore outlive the document: IsOpen tests the weak pointer first
    // and does not follow the address once it has expired.
    return [watch = OpenWatch(*this)] { return watch.IsOpen(); };
}

int CDriveDoc::GetTypeFromText(const CString& text) { return DriveDocRules::GetTypeFromText(text); }

int CDriveDoc::GetNumberFromText(const CString& text) { return DriveDocRules::GetNumberFromText(text); }

// Life cycle

void CDriveDoc::SetTitle(const CString& title) {
    // The plain name is kept apart from the title shown, so ApplyTitle starts from it each time
    // and its additions do not pile up.
    m_baseTitle = title;
    ApplyTitle();
}

void CDriveDoc::ApplyTitle() {
    DriveDocRules::TitleState state;
    state.online = m_online;
    state.portOpen = CCommunicationFacade::IsPortOpened();
    // The bus settings are asked for the port number just when the port is open; otherwise the
    // title rules get 0.
    state.port = state.portOpen ? CCommunicationFacade::GetBusSettings().GetCommPort() : 0;
    state.hasDrive = m_target != nullptr;
    state.hasFile = !GetPathName().IsEmpty();
    // The base class is named on purpose. The document's own SetTitle would store the composed
    // title as the base name and call ApplyTitle again, without end.
    CDocument::SetTitle(
        DriveDocRules::DocumentTitle(m_baseTitle, state, AppTexts::Load(kUsingCom), AppTexts::Load(kOfflineTitle)));
}

bool CDriveDoc::OnNewDocument() {
    if (IMainFrame* frame = Frame()) frame->ShowStatusPanel(true);
    if (!CDocument::OnNewDocument()) {
        if (IMainFrame* frame = Frame()) frame->ShowStatusPanel(false);
        return false;
    }
    IDriveWindows::Get().SetNewDocument(this);
    SetTitle(AppTexts::Load(kDrive) + L" " + AppTexts::Load(kNotAvailable));
    return true;
}

void CDriveDoc::TellDriveGoing() {
    PVN_CHECK_UI_THREAD();
    if (!m_target) return;
    CTarget& drive = *m_target;
    // A view told may close its frame, which takes views out of the list.
    const std::vector<CView*> views = GetViews();
    for (CView* view : views) {
        // The copied pointer is compared with the live list before it is followed: a view told
        // earlier may have closed this one's frame, and the view may be freed with it.
        if (std::ranges::find(GetViews(), view) == GetViews().end()) continue;
        if (auto* listener = dynamic_cast<IDriveGoingListener*>(view)) listener->OnDriveGoing(drive);
    }
    CDriveGoingNotice::Tell(drive);
}

void CDriveDoc::ReleaseTarget() {
    if (!m_target) return;
    // Every window and thread lets go of the drive before it goes.
    TellDriveGoing();
    // Retired, not freed: a step further up the stack, a posted call or a
    // worker may still hold the drive or its tree. It fails every operation from
    // now on and is freed from the outermost event loop.
    std::unique_ptr<CTarget> retired = std::move(m_target);
    // m_target is already null here, so code reached from the retirement sees a document without a
    // drive. Retire belongs to CDrive; a target of another class goes to the deferred release
    // without it.
    if (auto* drive = dynamic_cast<CDrive*>(retired.get())) drive->Retire();
    CDeferredRelease::Retire(std::move(retired));
}

void CDriveDoc::DeleteContents() {
    // A blocked document skips the panel, the frame states and DeInit, because those belong to the
    // document that has the connection; clearing them here would cut that one off.
    const bool holder = m_connectionBlocked == 0;
    if (holder) {
        if (IDriveStatusPanel* panel = StatusPanel()) {
            panel->Detach();
            panel->EnablePanel(false);
        }
        if (IMainFrame* frame = Frame()) {
            frame->SetDriveState(kStateNotAvailable);
            frame->SetConnectionState(kStateNotAvailable);
        }
    }
    // The group goes before the drive, because its members are parameters of the drive's tree.
    FreeSubsetGroup();
    if (m_target) {
        // The drive's parts stop using the bus before the port closes.
        ReleaseTarget();
        if (holder) CCommunicationFacade::DeInit();
    }
    CDocument::DeleteContents();
}

void CDriveDoc::OnCloseDocument() {
    // A second close request does nothing, so the steps below run once for a document.
    if (IsClosed()) return;
    // Control is handed back while the connection still stands. CanCloseFrame merely asks, and
    // stops the drive if the user wants that; the return to remote control happens here.
    if (m_target && m_online && m_target->IsLocal()) m_target->SetRemoteMode();
    // This question needs four things: offline, a parameter set, changed values and a file name. A
    // document that was not yet saved to a file gets no question here, as there is no path to
    // write to.
    if (!m_online && GetParameterSet() && m_valuesModified && !GetPathName().IsEmpty() &&
        Prompt().Ask(AppTexts::Load(kSaveChanges), pvn::MB_YESNO | pvn::MB_ICONQUESTION) == pvn::IDYES)
        OnSaveDocument(GetPathName());
    for (CView* view : GetViews())
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()); frame && !frame->isEnabled())
            frame->showMinimized();
    if (OtherDocuments().empty())
        if (IMainFrame* frame = Frame()) frame->ShowStatusPanel(false);
    // Comes before the base class closes the document, because the object may be gone after that;
    // nothing of it is used afterwards.
    if (m_connectionBlocked == 0) BlockOtherDocuments(0);
    CDocument::OnCloseDocument();
}

bool CDriveDoc::CanCloseFrame(CFrameWnd* frame) {
    // Monitor and sequence programming windows may always close.
    QWidget* window = frame ? frame->GetFrameWidget() : nullptr;
    if (window && window->property("pvnTemplate").toUInt() == kMonitorTemplate) return true;
    // No question is needed unless the PC holds an online drive in local control.
    if (!m_target || !m_online || !m_target->IsLocal()) return true;
    // The question lets events through: the document may close, or its drive be replaced, meanwhile.
    const OpenWatch watch(*this);
    // Kept for comparison and not followed. A drive replaced during the question is retired, not
    // freed, while this call is on the stack, so a new drive cannot turn up at the same address.
    const CTarget* drive = m_target.get();
    const LeaveLocalQuestion::Answer answer =
        LeaveLocalQuestion::Ask(Prompt(), *m_target, LeaveLocalQuestion::CloseBrowser());
    // An answer about a drive that has since been replaced does not count, and the frame stays.
    // The watch is asked before m_target is read, since the document itself may be gone.
    if (answer == LeaveLocalQuestion::Answer::Stay || !watch.IsOpen() || m_target.get() != drive) return false;
    if (answer == LeaveLocalQuestion::Answer::StopFirst) LeaveLocalQuestion::StopDrive(*m_target);
    return true;
}

bool CDriveDoc::SaveModified() {
    CParameterSet* root = GetParameterSet();
    // The flag is worked out anew from the tree on each call. Online, or without a tree, it is
    // cleared, so changed parameters are put to the base class as unsaved for an offline document
    // alone.
    SetModifiedFlag(root && root->IsModified() && !m_online);
    return CDocument::SaveModified();
}

// Online and offline state

void CDriveDoc::SetOnline(bool online) {
    PVN_CHECK_UI_THREAD();
    IMainFrame* frame = Frame();
    IDriveStatusPanel* panel = StatusPanel();
    if (online) {
        if (panel) panel->AttachTarget(m_target.get(), programcontext::StatusUpdateRate());
        if (m_target) {
            m_target->AddDriveListener(CDriveLostListener::Shared());
            if (frame) m_target->SetSAPNoticeListener(frame->GetSAPNoticeListener());
        }
        if (frame) frame->SetConnectionState(kConnectionStateOK);
        // Skips this document, so its own flag is cleared in the next step. After both, this
        // document has 0 and the others of the template have 1.
        BlockOtherDocuments(1);
        m_connectionBlocked = 0;
        if (panel) panel->EnablePanel(true);
    } else if (m_connectionBlocked == 0) {
        // Reached by a document with flag 0. A blocked one going offline leaves the panel and the
        // connection state as they are, since they show another document's connection. The flag
        // stays 0, so this document can go online again.
        if (panel) panel->DetachTarget(m_target.get());
        if (frame) frame->SetConnectionState(kStateNotAvailable);
    }
    // Disabled on both paths, as a document that went offline keeps its claim on the connection.
    // Within this class, BlockOtherDocuments(0) enables it again, for instance when the holder
    // closes.
    if (frame) frame->SetNewOnlineEnabled(0);
    // Has to be set before ApplyTitle, which reads it. The switch on CParameterSet that follows is
    // static and thus not tied to this document's tree.
    m_online = online;
    CParameterSet::SetOnline(online);
    // Offline the document no longer uses the port: its title (and the main
    // window's) stops naming it, and names the document offline instead.
    ApplyTitle();
    UpdateAllViews(nullptr, kOnlineChangedHint);
}

// Refresh

void CDriveDoc::OnRefresh() { CDocumentRefresh(*this, m_refreshRunning).Run(); }

// Upload of all parameters

bool CDriveDoc::UploadAllParameters(CParameterSet* root) { return DriveOnBus::UploadAllParameters(root); }

// Drive commands

void CDriveDoc::RunDriveCommand(void (CDriveCommands::*command)(const CDriveCommands::Drive&)) {
    PVN_CHECK_UI_THREAD();
    // The host and the commands object last for this one call. What has to survive from one
    // command to the next is in m_pcRun, which the host gets by pointer. No member is used after
    // the command returns, because its questions let events through and the document may have
    // closed.
    CFrameCommandHost host(Prompt(), &m_pcRun);
    CDriveCommands commands(host);
    (commands.*command)(CommandDrive());
}

CDriveCommands::Drive CDriveDoc::CommandDrive() {
    CDriveCommands::Drive drive{m_target.get(), m_target ? GetDriveType() : 0, m_online, m_wizardOpen};
    // Each call goes through CommandDrive again, so target, type, online and wizard flags are
    // those of that moment, and the result carries a fresh function of its own. A closed document
    // gives an empty Drive: null target, type 0, offline.
    drive.now = [watch = OpenWatch(*this)]() -> CDriveCommands::Drive {
        CDriveDoc* document = watch.Get();
        return document ? document->CommandDrive() : CDriveCommands::Drive{};
    };
    return drive;
}

void CDriveDoc::OnStart() { RunDriveCommand(&CDriveCommands::OnStart); }
void CDriveDoc::OnStop() {
    // Stop reaches the drive the program holds in Local from whichever document is active.
    if (m_connectionBlocked)
        if (CDriveDoc* holder = HolderOfLocalDrive(); holder && holder != this) {
            // The holder has flag 0, so its own OnStop skips this branch and the call goes one
            // step deep. When no document holds a drive in local control, the command falls
            // through to this document's own drive.
            holder->OnStop();
            return;
        }
    RunDriveCommand(&CDriveCommands::OnStop);
}
void CDriveDoc::TellLostControl() { RunDriveCommand(&CDriveCommands::TellLostControl); }
void CDriveDoc::OnReset() { RunDriveCommand(&CDriveCommands::OnReset); }
void CDriveDoc::OnForward() { RunDriveCommand(&CDriveCommands::OnForward); }
void CDriveDoc::OnReverse() { RunDriveCommand(&CDriveCommands::OnReverse); }
void CDriveDoc::OnContactorOff() { RunDriveCommand(&CDriveCommands::OnContactorOff); }
void CDriveDoc::OnContactorOn() { RunDriveCommand(&CDriveCommands::OnContactorOn); }
void CDriveDoc::OnSetReference() { RunDriveCommand(&CDriveCommands::OnSetReference); }
void CDriveDoc::OnRunStepFunction() { RunDriveCommand(&CDriveCommands::OnRunStepFunction); }
void CDriveDoc::OnStepFunctionSettings() { RunDriveCommand(&CDriveCommands::OnStepFunctionSettings); }
void CDriveDoc::OnLocalMode() {
    if (Frame()) RunDriveCommand(&CDriveCommands::OnLocalMode);
}

void CDriveDoc::OnLaunchWizard() {
    PVN_CHECK_UI_THREAD();
    CDocumentReaders readers(*this);
    CWizardLaunch launch(
        readers, Prompt(), [] { IRunningProgram::Get().PostReidentify(); },
        [this] {
            for (CView* view : GetViews())
                if (auto* browser = dynamic_cast<IBrowserView*>(view)) {
                    browser->UpdateItemImages();
                    browser->RefreshValues(true, false);
                }
        });
    // The wizard was started on a drive in remote control, and counts on it while it runs.
    m_wizardOpen = true;
    const OpenWatch watch(*this);
    launch.Launch({m_online, m_target.get(), HasSPView()});
    // If the document closed while the wizard ran, m_wizardOpen must not even be cleared: the
    // object may no longer exist.
    if (!watch.IsOpen()) return;
    m_wizardOpen = false;
    // A loss noted during the wizard is reported now. The flag is read and cleared in one step, so
    // one note leads to one report, and m_wizardOpen is already false, so the listener finds no
    // wizard open on this document.
    if (std::exchange(m_driveLostInWizard, false)) CDriveLostListener::Shared()->DriveLost();
}

// Backup and restore

bool CDriveDoc::BackupParameterFile(const CString& path) { return CParameterBackup(Prompt()).Backup(path); }

bool CDriveDoc::RestoreParameterFile(const CString& path, bool runningAgreed) {
    return CParameterBackup(Prompt()).Restore(path, runningAgreed);
}

// Parameter files

bool CDriveDoc::OnOpenDocument(const CString& path) { return CParameterFileLoad::OpenDocument(*this, path); }

bool CDriveDoc::OnSaveDocument(const CString& path) { return CParameterDocSave::SaveDocument(*this, path); }

void CDriveDoc::OnFileOpen() { CParameterDocSave::OpenInBrowser(*this); }

bool CDriveDoc::LoadParameterFile(const CString& path, std::unique_ptr<CParameterSet> read) {
    // The file was read (CParameterFileLoad::ReadApart): a file that could not be
    // read never gets here, and the tree, with every window showing it, stays.
    if (!m_target || !read) return false;
    // The drive object stays, but its tree is about to go. Windows that hold pointers into the
    // tree let go through the same notice as for a drive that goes.
    TellDriveGoing();
    // A refusal returns before the subset group is remade. On success the old group is emptied
    // further down while its parameters still exist, because the replaced tree is retired and not
    // freed at once.
    if (!m_target->TakeParameterSet(std::move(read), path)) return false;
    // The drive kept the tree that went: a step up the stack or a posted call may
    // still hold a pointer into it, so it is freed from the outermost event loop.
    if (auto* drive = dynamic_cast<CDrive*>(m_target.get())) CDeferredRelease::Retire(drive->TakeReplacedTrees());
    // The subset group listed parameters of the tree that went.
    MakeSubsetGroup();
    return true;
}

// Monitor and sequence programming windows

void CDriveDoc::OnMonitorWindow() {
    // Tests the blocked flag and not m_online: an offline document with flag 0 may open the
    // window, a blocked one gets the message.
    if (m_connectionBlocked) {
        Prompt().Tell(AppTexts::Load(kMonitorOfflineOnly));
        return;
    }
    IDriveWindows::Get().OpenMonitor(*this);
}

void CDriveDoc::OnSPTool() {
    if (m_connectionBlocked) {
        Prompt().Tell(AppTexts::Load(kSPToolOfflineOnly));
        return;
    }
    CParameterSet* root = GetParameterSet();
    if (!root) return;
    // Offline there is no drive to read missing parameters from, so the tree has to be complete
    // already. Online the tool opens without this check.
    if (!m_online && !root->IsAllInitialized()) {
        Prompt().Tell(AppTexts::Load(kSPToolNotUploaded), pvn::MB_ICONERROR);
        return;
    }
    for (CView* view : GetViews()) {
        // A sequence programming view that exists is brought to the front instead of opening a
        // second window. One without a parent frame cannot be activated, and the search goes on.
        if (!dynamic_cast<ISPStateTextView*>(view) || !view->GetParentFrame()) continue;
        view->GetParentFrame()->ActivateFrame();
        return;
    }
    CMultiDocTemplate* tool = IRunningProgram::Get().GetSPToolTemplate();
    if (!tool) return;
    if (CFrameWnd* frame = tool->CreateNewFrame(this)) tool->InitialUpdateFrame(frame, this);
}

// Going online (CGoingOnline)

bool CDriveDoc::ScanBus(CTargetDirector* director, CBusSettings* settings, bool silent) {
    return DriveOnBus::ScanBus(director, settings, silent);
}

bool CDriveDoc::ConstructTarget(CTargetDirector* director) { return CGoingOnline::ConstructTarget(director); }

bool CDriveDoc::CheckConnection() { return CGoingOnline::CheckConnection(); }

void CDriveDoc::HideReconnectWindow() { CGoingOnline::HideReconnectWindow(); }

// A CGoingOnline is made for the single call, here and in the operations below, so whatever must
// last between steps is kept in the document.
bool CDriveDoc::AttachTarget(CTargetDirector* director, CDriveBuilder* builder) {
    return CGoingOnline(*this).AttachTarget(director, builder);
}

void CDriveDoc::TakeFreeConnection() {
    // If document A is online with flag 0, a drive attached to B leaves B with 1. If A is offline
    // with flag 0, B takes the connection and A gets 1.
    if (OnlineConnectionHolder()) {
        m_connectionBlocked = 1;
        return;
    }
    m_connectionBlocked = 0;
    // The flags are set one by one because BlockOtherDocuments would also switch New Online Drive.
    for (CDriveDoc* other : OtherDocuments()) other->SetConnectionBlocked(1);
}

bool CDriveDoc::CompleteOnlineDrive(CTargetDirector& director, CDriveBuilder& builder, bool silent, bool& changed) {
    return CGoingOnline(*this).CompleteOnlineDrive(director, builder, silent, changed);
}

void CDriveDoc::GoOnline() { CGoingOnline(*this).GoOnline(); }

bool CDriveDoc::ForceOnline() { return CGoingOnline(*this).ForceOnline(); }

void CDriveDoc::GoOffline() { CGoingOnline(*this).GoOffline(); }
