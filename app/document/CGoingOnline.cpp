/*
 * Moves a document's drive between offline and online, and attaches newly built drives. Going
 * online runs through BuildOnlineDrive (confirmation, quick identification, bus scan,
 * construction) into CompleteOnlineDrive, which compares identities and gives an accepted new
 * drive to the document; GoOnline then transfers values and refreshes the views. CompareDrives
 * steers both identifications. Questions and progress boxes let events run, so the online and
 * offline methods hold a WatchOpen check and ask it again after such steps. A silent build skips
 * the confirmation, the quick identification and the message about a failed scan.
 */
#include "CGoingOnline.h"

#include <functional>
#include <memory>

#include "AppTexts.h"
#include "CAppSettings.h"
#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CDriveBuilder.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CGoOnlineDlg.h"
#include "CMDIFrameWnd.h"
#include "CParameterSet.h"
#include "CPleaseWaitDlg.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "CWaitCursor.h"
#include "CWinApp.h"
#include "ChangedValueDownload.h"
#include "DocumentTexts.h"
#include "DriveDocRules.h"
#include "DriveOnBus.h"
#include "IBrowserView.h"
#include "IDriveControlBar.h"
#include "IDriveStatusPanel.h"
#include "IMainFrame.h"
#include "IParameterDocument.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"
#include "LeaveLocalQuestion.h"
#include "ProgramContext.h"
#include "UiThread.h"

namespace {

using namespace DocumentText;

// The registers a quick identification reads: type, model, serial high and low,
// OEM and HVAC flags.
constexpr const auto& kIdentifyRegisters = CDriveInfo::kIdentifyRegisters;

using programcontext::Frame;
using programcontext::Prompt;
using programcontext::Settings;
using programcontext::StatusPanel;
using programcontext::WorkingDirectory;

// The question's answer; the main window takes no input meanwhile when asked to.
int AskQuestion(IUserPrompt& prompt, UINT question, UINT buttons, bool disableMainWindow) {
    // Null when the window is to stay enabled or there is no main frame; both the disabling and
    // the enabling below are then skipped.
    IMainFrame* frame = disableMainWindow ? Frame() : nullptr;
    if (frame) frame->GetFrameWindow()->setEnabled(false);
    const int answer = prompt.Ask(AppTexts::Load(question), buttons | pvn::MB_ICONQUESTION);
    if (frame) frame->GetFrameWindow()->setEnabled(true);
    return answer;
}

DriveDocRules::Identity IdentityOf(CDriveInfo& info) {
    return {info.GetType(), info.GetDriveModel(), info.GetSoftwareVersion(), info.GetSerial()};
}

// Quick identification before a rebuild: what is on the bus now compared with
// the document's drive. Same drive: the document keeps its drive and nothing
// more is needed. A changed drive accepted: its settings are the ones to scan
// with first.
enum class QuickResult { Refused, Same, Scan };

QuickResult QuickIdentification(CDriveInfo& own, std::unique_ptr<CBusSettings>& firstSettings,
                                const std::function<bool()>& acceptChangedDrive) {
    // A panel link drive gets no quick look; it goes straight to the full scan.
    if (own.IsPanelLinkDrive()) return QuickResult::Scan;
    CDriveInfo onBus(WorkingDirectory());
    onBus.SetIdentifyRegisters(kIdentifyRegisters[0], kIdentifyRegisters[1], kIdentifyRegisters[2],
                               kIdentifyRegisters[3], kIdentifyRegisters[4], kIdentifyRegisters[5]);
    // No answer here is no refusal: the full scan may still find the drive.
    if (!onBus.IdentifyDrive()) return QuickResult::Scan;
    // The version is fetched before the comparison because it is part of the identity compared;
    // without one the user may have to be asked.
    onBus.FindAndSetVersionRegister();
    onBus.UploadVersion();
    switch (CGoingOnline::CompareDrives(&onBus, &own)) {
    case 1: return QuickResult::Same;
    case 0:
        if (!acceptChangedDrive()) return QuickResult::Refused;
        // Filled only for an accepted changed drive. In every other case it stays null, and
        // ScanBus gets no settings to begin with.
        firstSettings = std::make_unique<CBusSettings>(CCommunicationFacade::GetBusSettings());
        return QuickResult::Scan;
    default: return QuickResult::Refused;
    }
}

} // namespace

// The scan, the build and its checks

bool CGoingOnline::ConstructTarget(CTargetDirector* director) {
    if (!director) return false;
    {
        // The wait cursor lasts for the construction only and is gone before the large drive
        // check.
        const CWaitCursor wait;
        if (!director->Construct()) return false;
    }
    return DriveOnBus::CheckLargeDrive(director);
}

// Gives 1 for the same drive, 0 for a different one and -1 when there is nothing to compare or the
// user says no. Callers treat 0 as a drive the user may still accept and -1 as the end of the
// attempt.
int CGoingOnline::CompareDrives(CDriveInfo* bus, CDriveInfo* document) {
    DriveDocRules::Identity busIdentity, documentIdentity;
    if (bus) busIdentity = IdentityOf(*bus);
    if (document) documentIdentity = IdentityOf(*document);
    // An answer never gives 0. With no serial to compare, Yes gives 1 and the document keeps its
    // drive; No gives -1, and the changed-drive question is not asked.
    const auto ask = [](UINT question, bool disableMainWindow) {
        return AskQuestion(Prompt(), question, pvn::MB_YESNO, disableMainWindow) == pvn::IDYES ? 1 : -1;
    };
    switch (DriveDocRules::CompareIdentities(bus ? &busIdentity : nullptr, document ? &documentIdentity : nullptr)) {
    case DriveDocRules::Comparison::Missing: return -1;
    case DriveDocRules::Comparison::Different: return 0;
    case DriveDocRules::Comparison::AskNoVersion: return ask(kNoVersionQuestion, false);
    case DriveDocRules::Comparison::AskNoSerial: return ask(kNoSerialQuestion, true);
    case DriveDocRules::Comparison::Same: return 1;
    }
    return -1;
}

bool CGoingOnline::CheckConnection() {
    // An open port counts as a connection; no drive is asked. Otherwise the result is whether a
    // scan finds one, and this method constructs nothing from it.
    if (CCommunicationFacade::IsPortOpened()) return true;
    CDriveBuilder builder(WorkingDirectory());
    CTargetDirector director(&builder);
    return DriveOnBus::ScanBus(&director, nullptr, false);
}

void CGoingOnline::HideReconnectWindow() {
    // The frame is touched directly on the user-interface thread only. From another thread, or
    // without a frame, the request is posted instead.
    if (UiThread::IsCurrent() && Frame()) Frame()->OnHideReconnect();
    else IRunningProgram::Get().PostHideReconnect();
}

// Attaching a drive just built

bool CGoingOnline::AttachTarget(CTargetDirector* director, CDriveBuilder* builder) {
    if (!director || !builder) return false;
    // Set before Construct, so that the builder has the listener while it builds.
    if (IMainFrame* frame = Frame()) builder->SetSAPNoticeListener(frame->GetSAPNoticeListener());
    CPleaseWaitDlg wait;
    wait.ShowResourceText(kCreatingGroups);
    if (!director->Construct()) {
        wait.Close();
        // Until AdoptTarget the document does not own the built drive, so both failure paths must
        // delete it here.
        delete builder->GetTarget();
        if (IMainFrame* frame = Frame()) frame->ShowReportedErrors();
        return false;
    }
    // Saved as soon as construction succeeds, so the settings are kept even when the large drive
    // check below refuses the drive.
    if (CAppSettings* settings = Settings()) settings->SaveActiveBusSettings();
    if (!DriveOnBus::CheckLargeDrive(director)) {
        delete builder->GetTarget();
        return false;
    }
    wait.Close();
    if (IMainFrame* frame = Frame()) frame->GetFrameWindow()->update();
    // Ownership passes to the document here; from now on the drive is reached through the
    // document, not the builder.
    m_document.AdoptTarget(std::unique_ptr<CTarget>(builder->GetTarget()));
    // A document online keeps the connection: the drive attached beside it is
    // browsed offline, and the drive the program runs stays under its control.
    m_document.TakeFreeConnection();
    m_document.SetOnline(false);
    CTarget* target = m_document.GetTarget();
    CDriveInfo* info = target ? target->GetDriveInfo() : nullptr;
    if (info && info->IsSAPDrive()) {
        if (IMainFrame* frame = Frame()) frame->SetFirstNoticeRead();
        IRunningProgram::Get().PostPollNotices();
    }
    return true;
}

// Rebuilding the document's drive against the bus

bool CGoingOnline::AskChangedDrive(bool disableMainWindow) {
    return AskQuestion(Prompt(), kDriveChangedQuestion, pvn::MB_OKCANCEL, disableMainWindow) == pvn::IDOK;
}

// Returns true when the document has a drive to go online with: its own, or a new one it has
// adopted. The second case alone sets changed together with a true result.
bool CGoingOnline::BuildOnlineDrive(bool silent, bool& changed) {
    PVN_CHECK_UI_THREAD();
    changed = false;
    // Questions and the scan's progress box let events through: the document may close meanwhile.
    const std::function<bool()> isOpen = m_document.WatchOpen();
    std::unique_ptr<CBusSettings> firstSettings;
    if (!silent) {
        // Without a main frame there is no confirmation to ask for and the build goes on; a
        // refused one ends it before the bus is touched.
        if (IMainFrame* frame = Frame(); frame && !frame->ConfirmAction(188)) return false;
        if (!isOpen()) return false;
        CTarget* target = m_document.GetTarget();
        CDriveInfo* own = target ? target->GetDriveInfo() : nullptr;
        if (!own) return false;
        const QuickResult quick = QuickIdentification(*own, firstSettings, [this] { return AskChangedDrive(false); });
        if (!isOpen()) return false;
        switch (quick) {
        case QuickResult::Refused: return false;
        // The document's own drive answered: no scan or construction is needed, and changed stays
        // false.
        case QuickResult::Same: return true;
        case QuickResult::Scan: break;
        }
    }
    CDriveBuilder builder(WorkingDirectory());
    CTargetDirector director(&builder);
    const bool found = DriveOnBus::ScanBus(&director, firstSettings.get(), silent);
    if (!isOpen()) return false;
    if (!found) {
        if (!silent) Prompt().Tell(AppTexts::Load(kScanFailedOffline));
        return false;
    }
    // The lost connection is back, so the reconnect window goes before the construction starts.
    if (silent) HideReconnectWindow();
    {
        const CWaitCursor wait;
        if (!director.Construct()) return false;
    }
    // CompleteOnlineDrive takes the constructed drive out of the builder and owns it from there.
    return CompleteOnlineDrive(director, builder, silent, changed);
}

bool CGoingOnline::CompleteOnlineDrive(CTargetDirector& director, CDriveBuilder& builder, bool silent, bool& changed) {
    PVN_CHECK_UI_THREAD();
    changed = false;
    const std::function<bool()> isOpen = m_document.WatchOpen();
    // Owned before the first check, so each early return frees the built drive, also the one that
    // finds the document's own drive unchanged.
    std::unique_ptr<CTarget> built(builder.GetTarget());
    if (!DriveOnBus::CheckLargeDrive(&director) || !isOpen()) return false;
    CTarget* target = m_document.GetTarget();
    CDriveInfo* own = target ? target->GetDriveInfo() : nullptr;
    const int comparison = CompareDrives(built ? built->GetDriveInfo() : nullptr, own);
    if (!isOpen()) return false;
    switch (comparison) {
    case 1: return true;   // the document keeps its drive, which works again over the reopened port
    case 0: break;
    default: return false;
    }
    // Set before the question, so it stays true when the user refuses; GoOnline looks at it only
    // after a successful build.
    changed = true;
    const bool accepted = AskChangedDrive(true);
    if (!isOpen() || !accepted) return false;
    // The drive found again after its connection was lost and built anew
    // keeps the reference the user gave it (the drive before is not asked).
    if (silent) TakeUserReference(*built, target);
    // The sequence programming tool closes as its drive goes.
    m_document.AdoptTarget(std::move(built));
    if (m_document.IsConnectionBlocked() == 0 && !silent)
        if (IMainFrame* frame = Frame())
            if (IDriveControlBar* bar = frame->GetControlBar()) bar->SetTarget(m_document.GetTarget());
    return true;
}

void CGoingOnline::TakeUserReference(CTarget& built, CTarget* before) {
    CControlPanel* panel = built.GetControlPanel();
    // If either drive has no control panel, nothing is carried over.
    CControlPanel* panelBefore = before ? before->GetControlPanel() : nullptr;
    if (panel && panelBefore) panel->TakeUserReference(*panelBefore);
}

// The Online command

void CGoingOnline::UpdateControlPanelForDrive() {
    CTarget* target = m_document.GetTarget();
    if (IMainFrame* frame = Frame())
        frame->UpdateControlPanel(target && target->IsLocal() ? 2 : 1, m_document.GetDriveType());
}

void CGoingOnline::DownloadChangedValues() {
    CParameterSet* root = m_document.GetParameterSet();
    if (!root) return;
    changedvalues::Outcome outcome;
    {
        // The wait cursor ends with this block, before errors are shown.
        const CWaitCursor wait;
        outcome = changedvalues::Download(*root);
    }
    const CString report = changedvalues::ReportText(outcome);
    if (report.IsEmpty()) return;
    // Stored first, so the report is there when the frame shows the reported errors. An empty
    // report has already returned.
    CErrorStorage::AddError(report);
    if (IMainFrame* frame = Frame()) frame->ShowReportedErrors();
}

void CGoingOnline::UploadForOnline() {
    CParameterSet* root = m_document.GetParameterSet();
    if (!root) return;
    if (!root->IsAllInitialized()) DriveOnBus::UploadAllParameters(root);
    // Cleared whether or not an upload was needed.
    root->SetModified(0);
}

void CGoingOnline::RefreshViewsForOnline() {
    const CWaitCursor wait;
    m_document.UpdateBrowserViews();
    for (IBrowserView* view : m_document.BrowserViews()) {
        view->RefreshValues(true, true);
        view->UpdateItemImages();
    }
}

void CGoingOnline::GoOnline() {
    IMainFrame* frame = Frame();
    const std::function<bool()> isOpen = m_document.WatchOpen();
    bool changed = false;
    const bool built = BuildOnlineDrive(false, changed);
    // A document closed during the scan or a question is left alone.
    if (!isOpen()) return;
    // The build failed or was refused while the document stayed open: buttons and control panel go
    // to their offline state.
    if (!built) {
        if (frame) {
            frame->UpdateOnlineButtons(false, false);
            frame->UpdateControlPanel(0, m_document.GetDriveType());
        }
        return;
    }
    bool download = true;
    if (changed) Prompt().Tell(AppTexts::Load(kDriveChangedUpload), pvn::MB_ICONINFORMATION);
    else download = CGoOnlineDlg(Prompt()).DoModal() != pvn::IDOK;
    if (!isOpen()) return;
    m_document.SetOnline(true);
    if (frame) frame->UpdateOnlineButtons(true, false);
    if (download) DownloadChangedValues();
    else UploadForOnline();
    // The transfer may let events through, so the document is checked again before its views are
    // touched.
    if (!isOpen()) return;
    RefreshViewsForOnline();
    UpdateControlPanelForDrive();
    if (IDriveStatusPanel* panel = StatusPanel()) panel->EnablePanel(true);
}

// Runs the same build, with its questions, but transfers no values and leaves toolbar and views
// alone; only the document's online state follows the result.
bool CGoingOnline::ForceOnline() {
    const std::function<bool()> isOpen = m_document.WatchOpen();
    bool changed = false;
    const bool built = BuildOnlineDrive(false, changed);
    if (!isOpen()) return false;
    if (!built) {
        m_document.SetOnline(false);
        return false;
    }
    m_document.SetOnline(true);
    return true;
}

// The Offline command

void CGoingOnline::GoOffline() {
    CTarget* drive = m_document.GetTarget();
    if (!drive) return;
    IMainFrame* frame = Frame();
    // Used where the user chooses to stay, to set the frame's buttons to online again.
    const auto stayOnline = [frame] {
        if (frame) frame->UpdateOnlineButtons(true, false);
    };
    // Questions and the upload's wait box let events through: the document may
    // close, or its drive be replaced, meanwhile.
    const std::function<bool()> isOpen = m_document.WatchOpen();
    // An open document is not enough: if another drive has taken this one's place, the answers
    // given no longer apply to it.
    const auto drivePresent = [&] { return isOpen() && m_document.GetTarget() == drive; };
    bool stopFirst = false;
    if (drive->IsLocal()) {
        const LeaveLocalQuestion::Answer answer =
            LeaveLocalQuestion::Ask(Prompt(), *drive, LeaveLocalQuestion::GoOffline());
        if (answer == LeaveLocalQuestion::Answer::Stay) {
            stayOnline();
            return;
        }
        if (!drivePresent()) return;
        // Only remembered here. If the user chooses to stop first but then cancels the upload
        // question, the method returns with the drive online and no stop sent.
        stopFirst = answer == LeaveLocalQuestion::Answer::StopFirst;
    }
    CParameterSet* root = m_document.GetParameterSet();
    // Asked only for large and SAP drives whose parameters are not all read yet; others go offline
    // without an upload.
    if ((drive->IsLargeDrive() || drive->IsSAPDrive()) && root && !root->IsAllInitialized()) {
        const int answer =
            Prompt().Ask(AppTexts::Load(kUploadBeforeOffline), pvn::MB_YESNOCANCEL | pvn::MB_ICONQUESTION);
        if (!drivePresent()) return;
        if (answer == pvn::IDCANCEL) {
            stayOnline();
            return;
        }
        // No goes on without the upload; Cancel has already returned.
        if (answer == pvn::IDYES) DriveOnBus::UploadAllParameters(root);
        if (!drivePresent()) return;
    }
    m_document.SetOnline(false);
    if (frame) frame->UpdateOnlineButtons(false, false);
    if (IDriveStatusPanel* panel = StatusPanel()) panel->EnablePanel(false);
    CTarget* target = m_document.GetTarget();
    // Asked again, since control may have changed while the questions were open.
    if (target->IsLocal()) {
        // The stop has to come before SetRemoteMode gives up local control.
        if (stopFirst) LeaveLocalQuestion::StopDrive(*target);
        target->SetRemoteMode();
        // Still local after the switch: the status is updated once more.
        if (target->IsLocal()) target->UpdateDriveStatus();
    }
    if (frame) frame->UpdateControlPanel(0, m_document.GetDriveType());
}
