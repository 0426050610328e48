#include "CDriveReconnection.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <atomic>

#include "AppTexts.h"
#include "CBusScan.h"
#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CDriveBuilder.h"
#include "CDriveCommands.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CDrivePicture.h"
#include "CFrameCommandHost.h"
#include "CHeldDriveStop.h"
#include "CMDIFrameWnd.h"
#include "CMultiDocTemplate.h"
#include "COpenBoxes.h"
#include "CParameterSet.h"
#include "CProgressDlg.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "CWorkerThread.h"
#include "ChangedValueDownload.h"
#include "DriveToolbarState.h"
#include "IDriveStatusPanel.h"
#include "IShellApp.h"
#include "IShellFrame.h"
#include "IUserPrompt.h"
#include "ShellTexts.h"
#include "UiThread.h"

namespace {
constexpr UINT kDownloadModified = 169;
} // namespace

// One attempt: the scan and the build on the worker, with what they produced.
// The scan window is open from before the worker starts until the attempt goes,
// so a cancel reaches a scan that has not started yet.
struct CDriveReconnection::Attempt {
    explicit Attempt(const CString& workingDirectory) : builder(workingDirectory), director(&builder) {}
    ~Attempt() { worker.reset(); }   // joins before the builder and director go

    CDriveBuilder builder;
    CTargetDirector director;
    std::atomic<bool> stop{false};
    // Closed by the worker when it ends; a cancel stays in force until then.
    std::unique_ptr<CCommunicationFacade::ScanBusWindow> scanWindow =
        std::make_unique<CCommunicationFacade::ScanBusWindow>();
    std::unique_ptr<CWorkerThread> worker;
};

CDriveReconnection::CDriveReconnection(IShellFrame& frame, IUserPrompt& prompt)
    : m_frame(frame), m_prompt(prompt), m_timer(new QTimer(this)) {
    m_timer->setInterval(kSliceMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

CDriveReconnection::~CDriveReconnection() {
    m_timer->stop();
    if (m_attempt) m_attempt->stop = true;
    for (auto& straggler : m_stragglers) straggler->stop = true;
    if (m_attempt || !m_stragglers.empty()) CCommunicationFacade::CancelScanBus();
    m_attempt.reset();
    m_stragglers.clear();
}

bool CDriveReconnection::Start(CDriveDoc* document) {
    PVN_CHECK_UI_THREAD();
    if (!document) return false;
    if (m_document) {
        // The drive back online went again while the way back asks or tells:
        // the status that found it so has ended, and nothing else would look.
        if (document == m_document && m_back) m_lostAgain = true;
        return false;
    }
    m_document = document;
    m_watch.emplace(*document);
    Search();
    return true;
}

void CDriveReconnection::Search() {
    CDriveDoc* document = m_document;
    m_back = false;
    m_lostAgain = false;
    m_attempts = 0;
    m_heldLocal = m_frame.ShowsLocalControl();
    m_frame.SetDriveState(IShellFrame::kStateNotAvailable);
    document->SetOnline(false);
    m_frame.SetConnectionState(IShellFrame::kStateFault);
    m_frame.UpdateOnlineButtons(false, false);
    m_frame.UpdateControlPanel(DriveToolbar::kRemote, document->GetDriveType());
    if (IDriveStatusPanel* panel = m_frame.GetDriveStatusPanel()) panel->EnablePanel(false);

    if (!m_window) {
        m_workedIn = WindowWorkedIn();
        m_window = std::make_unique<CProgressDlg>(ShellText::kReconnectCaption);
        m_window->setObjectName("ReconnectProgress");
        m_window->SetIndeterminate();
        m_window->Create(m_frame.GetFrameWindow());
    } else if (m_window->isHidden()) {
        m_window->show();
    }
    CTarget* drive = document->GetTarget();
    m_node = drive ? drive->GetDriveNode() : 0;
    m_placeAtLoss = PlaceShownAtLoss(drive);
    ShowReason();
    // The drive the program ran: its Stop is in the window (and F12 anywhere).
    if (drive && document->PcRun().RunsFromPc()) document->PcRun().Saw(false, drive->IsRunning());
    if (document->PcRun().RunsFromPc()) CHeldDriveStop::Fit(*m_window);
    m_frame.SetReconnectWindow(m_window.get());
    StartAttempt();
    m_timer->start();
}

CString CDriveReconnection::ReasonText(pvn::comm::LineFault fault) {
    switch (fault) {
    case pvn::comm::LineFault::kSilent: return CCommunicationFacade::GetErrorMessage(pvn::comm::kNoAnswer, false);
    case pvn::comm::LineFault::kGarbled: return AppTexts::Load(ShellText::kLostAnswersGarbled);
    case pvn::comm::LineFault::kLate: return AppTexts::Load(ShellText::kLostAnswersLate);
    case pvn::comm::LineFault::kNone: break;
    }
    return CString();
}

// Why the drive counts as lost: silent, garbling or answering too late; what
// the attempts' scans meet from its node adds to what the bus knew at first.
void CDriveReconnection::ShowReason() {
    const CString reason = ReasonText(CCommunicationFacade::GetLineFault(m_node));
    if (m_window && !reason.IsEmpty()) m_window->SetStatus(reason);
}

bool CDriveReconnection::DocumentIsOpen() const { return m_watch && m_watch->IsOpen(); }

void CDriveReconnection::StartAttempt() {
    ReleaseEndedStragglers();
    ++m_attempts;
    m_frame.GetFrameWindow()->activateWindow();
    IShellApp* app = IShellApp::Get();
    auto attempt = std::make_unique<Attempt>(app ? app->GetWorkingDirectory() : CString());
    std::vector<CBusScan::Phase> phases;
    if (app) phases = CBusScan::Phases(*app->GetSettings(), nullptr);
    // The user's Stop that stands, as plain values: the worker sends it without
    // the document's drive, which may go while the worker runs.
    // It goes only while it lives: a Stop the user withdraws meanwhile (No in a
    // question, a later command) is never sent again.
    CStopOrder stop;
    const CPcRun::Intent intent = m_document->PcRun().StopIntent();
    if (CTarget* drive = m_document->GetTarget(); drive && intent)
        if (CControlPanel* panel = drive->GetControlPanel()) stop = panel->GetStopOrder();
    Attempt* work = attempt.get();
    std::atomic<int>* resent = &m_stopsResent;
    attempt->worker = std::make_unique<CWorkerThread>([work, phases = std::move(phases), stop, intent, resent] {
        const auto sendStop = [&] {
            if (stop.IsEmpty() || !intent || !intent->load()) return;
            stop.Send();
            ++*resent;
        };
        sendStop();
        const bool found = CBusScan::RunSilent(work->director, phases, &work->stop) && !work->stop &&
                           work->director.Construct();
        // The drive answers again: the Stop reaches it before anything is asked.
        if (found) sendStop();
        work->scanWindow.reset();
        return found;
    });
    m_attempt = std::move(attempt);
}

void CDriveReconnection::Tick() {
    if (!m_document) return;
    // Both let events through, the user's too.
    const bool cancelled = m_window->CheckCancelButton();
    if (!cancelled) {
        ShowReason();
        m_window->BringToTop();
        // The boxes open beside it (what a Stop came to, a command not sent)
        // stay in sight above it, the last opened on top.
        COpenBoxes::RaiseAll();
        m_window->StepIt();
    }
    if (cancelled || !DocumentIsOpen()) {
        CancelAttempt();
        Finish();
        return;
    }
    if (m_attempt && m_attempt->worker->HasEnded()) AttemptEnded(std::move(m_attempt));
}

void CDriveReconnection::AttemptEnded(std::unique_ptr<Attempt> attempt) {
    attempt->worker->Join();
    bool online = false;
    if (attempt->worker->Result()) {
        bool changed = false;
        m_timer->stop();   // questions may be asked now
        // The way back's questions open over the window the user worked in:
        // the reconnection window goes first, and that window is active again
        // before the first question looks for its parent.
        if (m_window) m_window->hide();
        ReturnToWindowWorkedIn();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Those events may have closed the document.
        if (DocumentIsOpen())
            online = m_document->CompleteOnlineDrive(attempt->director, attempt->builder, true, changed);
        m_timer->start();
    }
    attempt.reset();
    // The questions let events through: the document may have closed meanwhile.
    if (!DocumentIsOpen()) {
        Finish();
        return;
    }
    if (online) {
        Succeeded();
        return;
    }
    m_frame.SetConnectionState(IShellFrame::kStateFault);
    if (m_window->isHidden()) m_window->show();
    StartAttempt();
}

// The control place the drive's last status that answered showed: its
// picture keeps it past the reads that failed since.
CDriveReconnection::Place CDriveReconnection::PlaceShownAtLoss(CTarget* drive) {
    const CDrivePicture* picture = drive ? drive->GetDrivePicture() : nullptr;
    if (!picture) return Place::kNotShown;
    const CDrivePicture::Fact<bool> pcControl = picture->LastShown().pcControl;
    if (!pcControl.known) return Place::kNotShown;
    return pcControl.value ? Place::kPc : Place::kOwn;
}

void CDriveReconnection::StopTheDriveBack(CDriveDoc& document) {
    CTarget* drive = document.GetTarget();
    if (!drive) return;
    CFrameCommandHost host(m_prompt, &document.PcRun());
    CDriveCommands commands(host);
    const CDriveCommands::Drive back = document.CommandDrive();
    if (document.PcRun().StopStands()) {
        commands.StopNow(back);
        return;
    }
    const bool ranIt = document.PcRun().RunsFromPc();
    if (!ranIt && !m_heldLocal) return;
    // What the drive does now and where it takes its commands from, read from
    // the drive itself (a panel that still took it for held in local control
    // learns otherwise), and shown beside what is said.
    const CCommandOutcome::Look look = CDriveCommands::LookAt(*drive);
    if (IDriveStatusPanel* panel = m_frame.GetDriveStatusPanel()) panel->UpdateFromTarget(drive, true);
    else drive->UpdateDriveStatus();
    // What is said of the drive follows what its status showed when the
    // connection was lost: one under its own control then had left the PC's
    // before, which the user was told when it did, and nothing of it is new.
    if (m_placeAtLoss == Place::kOwn) return;
    const bool underRemoteControl = look.read && !look.pcControl;
    // The program holds no drive's control after a reconnection: a drive whose
    // status still shows the PC's control (the fault was shorter than its own
    // bus watchdog) keeps it only until that watchdog lapses.
    CControlPanel* panel = drive->GetControlPanel();
    const bool lapsing = look.read && !drive->IsLocal() && panel && panel->StatusShowsPcControl().value_or(false);
    // A drive that runs under its remote control is run by it, and one whose
    // control lapses soon will be: taking control and stopping it is what stops it.
    if (ranIt && drive->IsRunning() && (underRemoteControl || lapsing)) {
        commands.OfferTakeControlAndStop(back, lapsing ? kBackControlLapsing : kBackUnderRemoteControl);
        return;
    }
    if (m_heldLocal && (underRemoteControl || lapsing))
        m_prompt.Tell(AppTexts::Load(lapsing ? kLocalLapsing : kLocalLost), pvn::MB_ICONINFORMATION);
}

void CDriveReconnection::Succeeded() {
    m_timer->stop();   // no tick while the question and the download run
    m_back = true;
    CDriveDoc* document = m_document;
    // The sequence programming windows stay on an AC drive of model 296, which the
    // document kept with its tree (a drive that changed took them with it); any
    // other drive's close. The tool reads the drive again once it is online.
    CDriveInfo* found = document->GetTarget() ? document->GetTarget()->GetDriveInfo() : nullptr;
    if (!found || found->GetType() != DriveToolbar::kAC || found->GetDriveModel() != 296)
        m_frame.CloseSPTools(*document);
    m_frame.SetConnectionState(IShellFrame::kStateOK);
    document->SetOnline(true);
    m_frame.UpdateOnlineButtons(true, false);
    // Before any question: the user's Stop, or what became of the drive the program ran.
    StopTheDriveBack(*document);
    // What became of the PC's control was told there, once: not again at the next look.
    if (CTarget* back = document->GetTarget(); back && back->GetControlPanel())
        back->GetControlPanel()->TakeLostControl();
    if (!DocumentIsOpen()) {
        Finish();
        return;
    }
    CParameterSet* root = document->GetParameterSet();
    // Only a change of the user's is offered: a value marked not read (its read
    // failed while the drive went) is never written over the drive's own.
    if (root && changedvalues::HoldsValuesToWrite(*root)) {
        const int answer = m_prompt.Ask(AppTexts::Load(kDownloadModified), pvn::MB_YESNO | pvn::MB_ICONQUESTION);
        if (!DocumentIsOpen()) {
            Finish();
            return;
        }
        if (answer == pvn::IDYES) {
            // What the drive did not take stays marked, and the user learns which.
            const CString report = changedvalues::ReportText(changedvalues::Download(*root));
            if (!report.IsEmpty()) m_prompt.Tell(report, pvn::MB_ICONWARNING);
            if (!DocumentIsOpen()) {
                Finish();
                return;
            }
        }
    }
    document->UpdateBrowserViews();
    CTarget* drive = document->GetTarget();
    m_frame.UpdateControlPanel(drive && drive->IsLocal() ? DriveToolbar::kLocal : DriveToolbar::kRemote,
                               document->GetDriveType());
    if (m_lostAgain) {
        Search();
        return;
    }
    Finish();
}

void CDriveReconnection::CancelAttempt() {
    if (!m_attempt) return;
    m_attempt->stop = true;
    CCommunicationFacade::CancelScanBus();
    if (m_attempt->worker->WaitFor(std::chrono::milliseconds(kCancelWaitMs))) {
        m_attempt.reset();
        return;
    }
    m_stragglers.push_back(std::move(m_attempt));
}

void CDriveReconnection::ReleaseEndedStragglers() {
    std::erase_if(m_stragglers, [](const std::unique_ptr<Attempt>& straggler) { return straggler->worker->HasEnded(); });
}

// The window the user worked in when the drive went (a box stands for its
// window; with none active, as just after a box closed, the one active last):
// it is in front and active again once the reconnection window goes.
QWidget* CDriveReconnection::WindowWorkedIn() const {
    const auto outOfBoxes = [](QWidget* window) {
        while (window && qobject_cast<QDialog*>(window) && window->parentWidget())
            window = window->parentWidget()->window();
        return window;
    };
    if (QWidget* active = QApplication::activeWindow()) return outOfBoxes(active);
    return m_recentWindows.Latest(outOfBoxes);
}

void CDriveReconnection::ReturnToWindowWorkedIn() const {
    if (!m_workedIn || !m_workedIn->isVisible()) return;
    m_workedIn->raise();
    m_workedIn->activateWindow();
}

void CDriveReconnection::Finish() {
    m_timer->stop();
    if (m_window) m_window->DestroyWindow();
    m_frame.SetReconnectWindow(nullptr);
    m_window.reset();
    ReturnToWindowWorkedIn();
    m_workedIn = nullptr;
    m_document = nullptr;
    m_watch.reset();
    m_back = false;
    m_lostAgain = false;
}
