#include "CFrameCommandHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <chrono>
#include <memory>

#include "AppTexts.h"
#include "CDeferredRelease.h"
#include "CHeldDriveStop.h"
#include "CMDIFrameWnd.h"
#include "CPcRun.h"
#include "CQueuedCall.h"
#include "CStepFunctionSettingsDlg.h"
#include "CTarget.h"
#include "CWorkerThread.h"
#include "IDriveControlBar.h"
#include "IDriveStatusPanel.h"
#include "IMainFrame.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"
#include "ProgramContext.h"
#include "UiThread.h"

namespace {
// Each Start and Stop told: what the status bar says of an earlier one is over.
int s_statusBarTurn = 0;

// What reaches the windows while work on the drive runs aside: F12 (the
// Stop's own filter takes it), the paints and the calls posted to them (the
// status panel's samples); clicks, the other keys, the wheel and the window
// system's close are dropped, and timers come again after their interval, so
// that nothing the user or the program does meanwhile starts more work.
class AsideInput : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Timer: return true;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return static_cast<QKeyEvent*>(event)->key() != CHeldDriveStop::kKey;
        case QEvent::Close:
            if (!event->spontaneous()) return false;
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
        case QEvent::InputMethod: return true;
        default: return false;
        }
    }
};
}   // namespace

IDriveControlBar* CFrameCommandHost::Bar() {
    IMainFrame* frame = IMainFrame::Get();
    return frame ? frame->GetControlBar() : nullptr;
}

bool CFrameCommandHost::ConfirmAction(UINT question) {
    IMainFrame* frame = IMainFrame::Get();
    return frame && frame->ConfirmAction(question);
}

void CFrameCommandHost::UpdateControlPanel(int mode, int driveType) {
    if (IMainFrame* frame = IMainFrame::Get()) frame->UpdateControlPanel(mode, driveType);
}

void CFrameCommandHost::ReadStatus(CTarget* drive) {
    if (IDriveStatusPanel* panel = programcontext::StatusPanel()) panel->UpdateFromTarget(drive, true);
}

void CFrameCommandHost::ShowControlMode(bool remote) {
    if (IDriveStatusPanel* panel = programcontext::StatusPanel()) panel->SetControlModeText(remote);
}

bool CFrameCommandHost::HasControlBar() { return Bar() != nullptr; }

bool CFrameCommandHost::IsReferenceTextMode() { return Bar() && Bar()->IsLargeDrive(); }

CString CFrameCommandHost::ReferenceText() { return Bar() ? Bar()->GetReferenceText() : CString(); }

WORD CFrameCommandHost::ReferenceValue() { return Bar() ? Bar()->GetReferenceValue() : 0; }

bool CFrameCommandHost::CheckTypedReference() { return !Bar() || Bar()->CheckTypedReference(); }

void CFrameCommandHost::ShowReference(WORD raw) {
    if (IDriveControlBar* bar = Bar()) bar->UpdateReferenceText(raw);
}

void CFrameCommandHost::Tell(const CString& text, UINT icon) { m_prompt.Tell(text, icon); }

void CFrameCommandHost::EditStepFunction(CTarget* drive, bool useStoredStep) {
    CStepFunctionSettingsDlg dialog(m_prompt, IRunningProgram::Get().GetMainWindow());
    dialog.SetTarget(drive);
    dialog.SetUseStepReference(useStoredStep);
    dialog.DoModal();
}

void CFrameCommandHost::SetWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitDepth;
    } else if (m_waitDepth > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitDepth;
    }
}

// The windows' events run between the looks at the work; the program's own
// queued calls wait, and nothing retired is freed meanwhile, so the drive the
// work holds stays whole.
void CFrameCommandHost::WorkAside(const std::function<void()>& work) {
    PVN_CHECK_UI_THREAD();
    const CDeferredRelease::Hold release;
    const CQueuedCall::Hold calls;
    CWorkerThread worker([&work] {
        work();
        return true;
    });
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        worker.Join();
        return;
    }
    AsideInput input;
    app->installEventFilter(&input);
    // The windows' own looks at the drive wait with the timers: the frame shows
    // the drive and the line as they stand at each slice instead.
    while (!worker.WaitFor(std::chrono::milliseconds(kAsideSliceMs))) {
        if (IMainFrame* frame = IMainFrame::Get()) frame->FollowDriveAside();
        QCoreApplication::processEvents();
    }
    app->removeEventFilter(&input);
}

void CFrameCommandHost::DriveStarted(const CCommandOutcome::Look& look) {
    if (m_run) {
        m_run->Started();
        if (look.read) m_run->Saw(look.pcControl, look.running);
    }
    ++s_statusBarTurn;
    // What an earlier Stop came to is over.
    IMainFrame* frame = IMainFrame::Get();
    if (QMainWindow* window = frame ? frame->GetFrameWindow() : nullptr) window->statusBar()->clearMessage();
}

void CFrameCommandHost::DriveHandedBack() {
    if (m_run) m_run->HandedBack();
}

void CFrameCommandHost::StopWithdrawn() {
    if (m_run) m_run->StopWithdrawn();
}

void CFrameCommandHost::ShowInStatusBar(UINT text) {
    IMainFrame* frame = IMainFrame::Get();
    if (QMainWindow* window = frame ? frame->GetFrameWindow() : nullptr)
        window->statusBar()->showMessage(AppTexts::LoadQ(text));
}

namespace {

// Each Stop told; a box of an earlier one closes once a later one is told.
int s_stopsTold = 0;

// The box of a Stop not confirmed, as it stands now: the drive the status panel
// watched when it was told, seen running then or since and standing now, has
// stopped. A drive no longer watched (lost, replaced) leaves the box as it is.
IUserPrompt::Follow FollowNotConfirmed(const IUserPrompt::Question& told) {
    IDriveStatusPanel* panel = programcontext::StatusPanel();
    CTarget* watched = panel ? panel->GetTarget() : nullptr;
    const int stop = s_stopsTold;
    auto seenRunning = std::make_shared<bool>(watched && watched->IsRunning());
    const IUserPrompt::Question stopped{AppTexts::Load(CFrameCommandHost::kStopped),
                                        pvn::MB_OK | pvn::MB_ICONINFORMATION, 0};
    return [told, stopped, watched, stop, seenRunning]() -> std::optional<IUserPrompt::Question> {
        if (stop != s_stopsTold) return std::nullopt;
        IDriveStatusPanel* now = programcontext::StatusPanel();
        if (!watched || !now || now->GetTarget() != watched) return told;
        if (watched->IsRunning()) *seenRunning = true;
        else if (*seenRunning) return stopped;
        return told;
    };
}

}   // namespace

void CFrameCommandHost::DriveStopped(CControlPanel::StopOutcome outcome) {
    using Outcome = CControlPanel::StopOutcome;
    if (m_run) m_run->Stopped(outcome);
    ++s_stopsTold;
    ++s_statusBarTurn;
    const UINT text = outcome == Outcome::kStopped         ? kStopped
                      : outcome == Outcome::kTaken         ? kStopTaken
                      : outcome == Outcome::kNotSent       ? kStopNotSent
                      : outcome == Outcome::kRemoteControl ? kStopRemoteControl
                                                           : kStopNotConfirmed;
    // The status bar says what the last Stop came to, whatever an earlier one said.
    ShowInStatusBar(text);
    // The open boxes' Stop follows at once: the status thread tells a change
    // only, which it may have told before the Stop's outcome was known.
    CHeldDriveStop::Follow();
    if (outcome == Outcome::kNotSent) m_prompt.Tell(AppTexts::Load(text), pvn::MB_ICONWARNING);
    if (outcome != Outcome::kNotConfirmed) return;
    const IUserPrompt::Question told{AppTexts::Load(text), pvn::MB_OK | pvn::MB_ICONWARNING, 0};
    const IUserPrompt::Follow follow = FollowNotConfirmed(told);
    FollowInStatusBar(follow);
    m_prompt.TellFollowing(told, follow);
}

// The status bar follows the drive as the box does, also once the box is
// closed: it says that the drive stopped once the box would. The look ends
// then, at the next Start or Stop told, or once the status panel watches
// another drive.
void CFrameCommandHost::FollowInStatusBar(const IUserPrompt::Follow& follow) {
    IDriveStatusPanel* panel = programcontext::StatusPanel();
    CTarget* watched = panel ? panel->GetTarget() : nullptr;
    if (!watched || !QCoreApplication::instance()) return;
    auto* look = new QTimer(QCoreApplication::instance());
    const CString stopped = AppTexts::Load(kStopped);
    QObject::connect(look, &QTimer::timeout, look, [look, follow, watched, stopped, turn = s_statusBarTurn] {
        IDriveStatusPanel* now = programcontext::StatusPanel();
        if (turn != s_statusBarTurn || !now || now->GetTarget() != watched) {
            look->deleteLater();
            return;
        }
        const std::optional<IUserPrompt::Question> shown = follow();
        if (!shown || shown->text != stopped) return;
        ShowInStatusBar(kStopped);
        look->deleteLater();
    });
    look->start(kStatusBarLookMs);
}

// Yes takes control and stops; a drive that stopped meanwhile turns the question
// into the message that it stopped, whose OK chooses nothing.
bool CFrameCommandHost::OfferTakeControlAndStop(CTarget& drive, UINT question) {
    const IUserPrompt::Question offer{AppTexts::Load(question), pvn::MB_YESNO | pvn::MB_ICONWARNING, pvn::IDYES};
    const IUserPrompt::Question stopped{AppTexts::Load(kStopped), pvn::MB_OK | pvn::MB_ICONINFORMATION, 0};
    IUserPrompt::Question asked;
    const int answer = m_prompt.AskFollowing(
        offer, [&] { return std::optional(drive.IsRunning() ? offer : stopped); }, asked);
    return asked == offer && answer == pvn::IDYES;
}

UINT CFrameCommandHost::CommandText(CCommandOutcome::Command command, CCommandOutcome::Result result) {
    using Command = CCommandOutcome::Command;
    using Result = CCommandOutcome::Result;
    if (result == Result::kUnknown) return kCommandNotConfirmed;
    if (result == Result::kNotSent) return kCommandNotSent;
    const bool remote = result == Result::kRemote;
    switch (command) {
    case Command::kStart: return remote ? kStartRemote : kStartNotDone;
    case Command::kForward:
    case Command::kReverse: return remote ? kDirectionRemote : kDirectionNotDone;
    case Command::kReset: return remote ? kResetRemote : kResetNotDone;
    case Command::kTakeControl: return kControlNotTaken;
    case Command::kStop: return remote ? kStopRemoteControl : kStopNotConfirmed;
    }
    return kCommandNotConfirmed;
}

void CFrameCommandHost::CommandNotShown(CCommandOutcome::Command command, CCommandOutcome::Result result) {
    if (result == CCommandOutcome::Result::kDone) return;
    const UINT text = CommandText(command, result);
    ShowInStatusBar(text);
    m_prompt.Tell(AppTexts::Load(text), pvn::MB_ICONWARNING);
}
