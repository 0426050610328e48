#include "CSPFormView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QPainter>
#include <QScrollBar>
#include <chrono>

#include "CAppSettings.h"
#include "CDriveDoc.h"
#include "CDeferredRelease.h"
#include "CDriveGoingNotice.h"
#include "CErrorStorage.h"
#include "CHelpDisplay.h"
#include "CLibraryFrame.h"
#include "IRunningProgram.h"
#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "CPleaseWaitDlg.h"
#include "CProgressDlg.h"
#include "CSPActiveStatePoll.h"
#include "CSPDiagramPrintJob.h"
#include "CSPDiagramWidget.h"
#include "CSPFrameWnd.h"
#include "CSPOpeningRead.h"
#include "CSPUserPrompt.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "CWorkerThread.h"
#include "CommandIds.h"
#include "SPParameterBinding.h"
#include "SPProgrammeShape.h"
#include "SPTextIds.h"
#include "UiThread.h"

namespace {
constexpr WORD kDefaultUpdateRate = 100;   // ms
constexpr std::chrono::milliseconds kOpeningSlice{20};
constexpr DWORD kViewHelpContext = CHelpDisplay::kHelpBase + 181;
const wchar_t* const kHelpTopic = L"html/SeqProg.html";

WORD UpdateRate() {
    CAppSettings* settings = IRunningProgram::Get().GetSettings();
    return settings ? settings->GetSPToolUpdateRate() : kDefaultUpdateRate;
}
} // namespace

CSPFormView::CSPFormView(QWidget* parent)
    : QScrollArea(parent), m_diagram(new CSPDiagramWidget(m_model.GetBoxes(), m_model.Links())), m_prompt(SPMakeApplicationPrompt()) {
    MapCommand(Cmd::SPPrintStateDiagram, [this] { OnPrintStateDiagram(); });
    MapCommand(Cmd::SPHelp, [this] { OnHelp(); });
    setBackgroundRole(QPalette::Base);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setWidget(m_diagram);
    m_diagram->SetEditHandler([this](int box) { OnEditBox(box); });
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_poll = std::make_unique<CSPActiveStatePoll>([this](bool read, WORD value) { OnActiveStateRead(read, value); });
}

CSPFormView::~CSPFormView() { DestroyWindow(); }

CSPFrameWnd* CSPFormView::Frame() const { return dynamic_cast<CSPFrameWnd*>(GetParentFrame()); }

ISPPrompt& CSPFormView::Prompt() { return *m_prompt; }

void CSPFormView::TakeDocumentState() {
    auto* document = dynamic_cast<CDriveDoc*>(GetDocument());
    if (!document) return;
    m_target = document->GetTarget();
}

bool CSPFormView::IsOnline() const {
    const auto* document = dynamic_cast<const CDriveDoc*>(GetDocument());
    return document && document->IsOnline();
}

void CSPFormView::OnInitialUpdate() {
    PVN_CHECK_UI_THREAD();
    // The window stays until the set-up has returned, whatever closes it meanwhile.
    const CSPFrameWnd::Busy busy(Frame());
    CPleaseWaitDlg wait;
    wait.ShowResourceText(sptext::kOpeningTool);
    TakeDocumentState();
    m_seenOnline = IsOnline();
    if (m_target && !ReadForOpening(wait)) {
        if (CSPFrameWnd* frame = Frame()) frame->DestroyFrame();
        return;
    }
    Build();
    wait.Close();
}

void CSPFormView::Build() {
    if (m_target) {
        if (CSPFrameWnd* frame = Frame()) {
            frame->SetTarget(m_target);
            frame->InitCommonSettingsDialogs();
            frame->CreateStateSheet();
            frame->InitBars();
        }
        // A warnings box of the bars lets events through: the drive may have gone.
        if (!m_target) return;
        BindStates();
        RegisterConnectors();
        BindRunControl();
        if (!m_target) return;
        CParameter* activeState = nullptr;
        SPFindParameterAlone(SPGetRootGroup(m_target), activeState, L"168");
        m_activeState = activeState;
        m_timer.start(UpdateRate());
    }
    m_diagram->Refresh();
}

bool CSPFormView::ReadForOpening(CPleaseWaitDlg& wait) {
    m_openingRead = std::make_unique<CSPOpeningRead>(m_target, IsOnline());
    if (m_openingRead->StepCount() == 0) return true;
    m_openingStop = std::stop_source();
    m_openingThread = std::make_unique<CWorkerThread>(
        [reading = m_openingRead.get(), stop = m_openingStop.get_token()] { return reading->Run(stop); });
    const bool read = WaitForOpeningRead(wait);
    StopOpeningRead();
    return read && m_target != nullptr;
}

CString CSPFormView::OpeningStatus(int step) const {
    CString text = CLibraryFrame::LoadText(sptext::kOpeningTool);
    const int steps = m_openingRead->StepCount();
    if (step >= steps) return text;
    CString reading = CLibraryFrame::LoadText(sptext::kOpeningReadsGroup);
    reading = CLibraryFrame::ReplaceAll(reading, L"REPLACE_GROUP", m_openingRead->GroupText(step));
    reading = CLibraryFrame::ReplaceAll(reading, L"REPLACE_STEP", CString::FormatC(L"%d", step + 1));
    reading = CLibraryFrame::ReplaceAll(reading, L"REPLACE_COUNT", CString::FormatC(L"%d", steps));
    return text + L"\n" + reading;
}

bool CSPFormView::WaitForOpeningRead(CPleaseWaitDlg& wait) {
    const auto showAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgressAfterMs);
    std::unique_ptr<CProgressDlg> progress;
    int shown = -1;
    // The drive going meanwhile ends the reading (DestroyWindow) and lets the drive go.
    while (m_openingThread && !m_openingThread->WaitFor(kOpeningSlice)) {
        if (!progress && std::chrono::steady_clock::now() >= showAt) {
            progress = std::make_unique<CProgressDlg>();
            progress->setObjectName("SPOpeningProgress");
            // How long a group takes is not known before it is read (a group's
            // structure is one read of the object model, at any bus speed): the
            // bar moves from the start to show that the reads go on, and the
            // text names the group being read and how many are left.
            progress->SetIndeterminate();
            // It takes the please-wait box's place. No other window takes
            // input meanwhile; its own Cancel does.
            wait.Close();
            progress->Create(nullptr, true);
        }
        if (!progress) continue;
        if (const int done = m_openingRead->StepsDone(); done != shown) {
            progress->SetStatus(OpeningStatus(done));
            shown = done;
        }
        if (progress->CheckCancelButton()) {
            progress.reset();
            FinishCancelledRead();
            return false;
        }
    }
    return m_openingThread && m_openingThread->Result();
}

// The window closes at once; the step that runs ends meanwhile, the program
// taking input again. The view, no longer the document's, hears of its drive
// going from the notice and then waits for the step before the drive goes.
void CSPFormView::FinishCancelledRead() {
    m_openingStop.request_stop();
    m_cancelledRead = std::move(m_openingThread);
    if (CSPFrameWnd* frame = Frame()) frame->DestroyFrame();
    CDriveGoingNotice::Register(this);
    // The step still reads the tree: nothing retired meanwhile is freed before it ends.
    while (m_cancelledRead && !m_cancelledRead->WaitFor(kOpeningSlice)) CDeferredRelease::ProcessEvents();
    CDriveGoingNotice::Unregister(this);
    m_cancelledRead.reset();
}

void CSPFormView::StopOpeningRead() {
    m_openingStop.request_stop();
    m_openingThread.reset();   // waits for a step that runs
}

bool CSPFormView::BindStates() {
    const CSPFrameWnd* frame = Frame();
    const SPProgrammeShape shape = frame ? frame->Tool().Shape() : SPProgrammeShape();
    m_model.BindStates(m_target, shape.LastState(), shape.Layout());
    return true;
}

void CSPFormView::RegisterConnectors() { m_model.RegisterConnectors(); }

bool CSPFormView::BindRunControl() {
    CSPFrameWnd* frame = Frame();
    if (!frame) return false;
    frame->InitRunControl(L"8404", L"8402", L"8403", L"8405");
    return true;
}

void CSPFormView::OnTimer() {
    // The stored errors' list is modal: the window stays until it has returned.
    const CSPFrameWnd::Busy busy(Frame());
    TakeDocumentState();
    if (m_activeState) {
        if (!IsOnline())
            ShowActiveState(SPStateIndex(ActiveStateValue()));   // offline nothing is read
        else if (m_poll->Request(m_activeState))                 // none while the last read is still running
            m_requestedAt = m_onlineSwitches;
    }
    ShowStoredErrors();
}

void CSPFormView::OnUpdate(CView*, long hint) {
    if (hint != CDriveDoc::kOnlineChangedHint) return;
    const bool online = IsOnline();
    if (online == m_seenOnline) return;
    m_seenOnline = online;
    ++m_onlineSwitches;
    m_readFailed = false;
    if (!online) return;
    // Back online: the status bar reads again too (its next tick, not now: the
    // switch is a step of whatever took the document online).
    if (CSPFrameWnd* frame = Frame()) frame->ResumeStatusUpdates();
}

void CSPFormView::OnActiveStateRead(bool read, WORD value) {
    if (m_requestedAt != m_onlineSwitches) return;   // asked for before the last switch
    m_readFailed = !read;
    if (!read) {
        // The drive's state is not known until a read succeeds: no box is
        // highlighted, and the next tick reads again. Nothing is said: the bus
        // reports a drive that is gone; the status bar says that the state is unknown.
        ShowActiveState(SP_NO_STATE);
        if (CSPFrameWnd* frame = Frame()) frame->ShowStateUnknown();
        return;
    }
    if (m_activeState) {
        const CParameterTreeLock::Guard lock;
        m_activeState->SetModified(0);
    }
    ShowActiveState(SPStateIndex(value));
}

WORD CSPFormView::ActiveStateValue() const {
    const CParameterTreeLock::Guard lock;
    return m_activeState->GetValue();
}

void CSPFormView::ShowStoredErrors() {
    // The timer keeps running while the list is open; it is not opened twice.
    if (m_showingWarnings || !CErrorStorage::IsError()) return;
    m_showingWarnings = true;
    SPShowWarningsReported(Prompt());
    m_showingWarnings = false;
}

void CSPFormView::ShowActiveState(int stateIndex) {
    // One picture: no box is highlighted while the status bar says that the
    // state is unknown (until its next read shows the status).
    if (const CSPFrameWnd* frame = Frame(); frame && frame->IsStateUnknown()) stateIndex = SP_NO_STATE;
    m_model.ShowActiveState(stateIndex, IsOnline());
    m_diagram->Refresh();
}

void CSPFormView::UpdateDiagram() {
    CWaitCursor wait;
    const CParameterTreeLock::Guard lock;
    m_model.UpdateDiagram(IsOnline());
    m_diagram->Refresh();
}

void CSPFormView::RefreshStateTexts() {
    const CParameterTreeLock::Guard lock;
    m_model.RewriteTexts();
    m_diagram->Refresh();
}

void CSPFormView::ReloadStateTexts() {
    const CParameterTreeLock::Guard lock;
    m_model.RewriteTexts();
    m_diagram->Refresh();
}

void CSPFormView::OnEditBox(int box) { EditState(m_model.Box(box).GetStateIndex()); }

void CSPFormView::EditState(int stateIndex) {
    if (CSPFrameWnd* frame = Frame()) frame->ShowStatePage(stateIndex);
}

QImage CSPFormView::CaptureDiagram() {
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    QImage picture(CSPDiagramGeometry::kCaptureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    m_diagram->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void CSPFormView::CopyDiagram() { QApplication::clipboard()->setImage(CaptureDiagram()); }

void CSPFormView::OnPrintStateDiagram() {
    const QImage picture = CaptureDiagram();
    m_printedPicture = CopyBitmapToDIB(&picture, BI_RGB, nullptr);
    CSPDiagramPrintJob job(m_printedPicture ? &*m_printedPicture : nullptr, logicalDpiY());
    job.Print();
}

void CSPFormView::OnHelp() {
    IRunningProgram::Get().ShowHelpTopic(kHelpTopic);
}

bool CSPFormView::OnCommandHelp(DWORD context) {
    if (context == 0) context = kViewHelpContext;
    IRunningProgram& program = IRunningProgram::Get();
    if (program.GetSettings()) program.WinHelp(context);   // only with the application running
    return true;
}

void CSPFormView::DestroyWindow() {
    StopOpeningRead();
    m_timer.stop();
    if (m_poll) m_poll->Stop();
}

void CSPFormView::OnDriveGoing(CTarget& drive) {
    if (m_target && &drive != m_target) return;
    m_cancelledRead.reset();
    DestroyWindow();
    m_activeState = nullptr;
    m_target = nullptr;
    if (CSPFrameWnd* frame = Frame()) frame->LetDriveGo();
}

bool CSPFormView::IsPollPaused() const { return m_poll && m_poll->IsPaused(); }

void CSPFormView::PausePolling() {
    if (m_poll) m_poll->Pause();
}

void CSPFormView::ResumePolling() {
    if (m_poll) m_poll->Resume();
}
