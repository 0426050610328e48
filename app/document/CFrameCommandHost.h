#pragma once
// The drive commands' host in the program: the main frame's confirmations and
// toolbar state, its status panel and drive control bar, the prompt service and
// the step function dialog. Without a main frame every confirmation is refused.
// What a Stop came to is said in the main window's status bar; a Stop not
// confirmed (or not sent) in a box too, which follows the drive: once the
// status panel's drive, running when the Stop was told, is seen standing, the
// box says that the drive stopped (and loses its Stop button); a later Stop's
// report closes it; the status bar follows as the box does. A drive that runs on under its remote control after a
// Stop is offered the step that stops it, in a question that follows the drive
// too. A command the drive's status does not show done is said in the status
// bar and a box. The document's run state (CPcRun) hears of Start and Stop.
#include "IDriveCommandHost.h"
#include "IUserPrompt.h"

class CPcRun;
class IDriveControlBar;
class IUserPrompt;

class CFrameCommandHost : public IDriveCommandHost {
public:
    // The run state is the document's; null: none to keep.
    explicit CFrameCommandHost(IUserPrompt& prompt, CPcRun* run = nullptr) : m_prompt(prompt), m_run(run) {}

    // Text numbers of what a Stop came to.
    static constexpr UINT kStopped = 14140, kStopTaken = 14141, kStopNotConfirmed = 14142, kStopNotSent = 14143,
                          kStopRemoteControl = 14146;
    // Text numbers of what the other commands came to where the status does not show them done.
    static constexpr UINT kStartRemote = 14170, kStartNotDone = 14171, kDirectionRemote = 14172,
                          kDirectionNotDone = 14173, kResetRemote = 14174, kResetNotDone = 14175,
                          kControlNotTaken = 14176, kCommandNotConfirmed = 14177, kCommandNotSent = 14178;
    // The text of a command's outcome the status does not show done.
    static UINT CommandText(CCommandOutcome::Command command, CCommandOutcome::Result result);

    bool ConfirmAction(UINT question) override;
    void UpdateControlPanel(int mode, int driveType) override;
    void ReadStatus(CTarget* drive) override;
    void ShowControlMode(bool remote) override;
    bool HasControlBar() override;
    bool IsReferenceTextMode() override;
    CString ReferenceText() override;
    WORD ReferenceValue() override;
    bool CheckTypedReference() override;
    void ShowReference(WORD raw) override;
    void Tell(const CString& text, UINT icon) override;
    void EditStepFunction(CTarget* drive, bool useStoredStep) override;
    void SetWaitCursor(bool on) override;
    void WorkAside(const std::function<void()>& work) override;
    void DriveStarted(const CCommandOutcome::Look& look) override;
    void DriveStopped(CControlPanel::StopOutcome outcome) override;
    void DriveHandedBack() override;
    void StopWithdrawn() override;
    bool OfferTakeControlAndStop(CTarget& drive, UINT question) override;
    void CommandNotShown(CCommandOutcome::Command command, CCommandOutcome::Result result) override;

private:
    static IDriveControlBar* Bar();
    static void ShowInStatusBar(UINT text);
    static void FollowInStatusBar(const IUserPrompt::Follow& follow);
    static constexpr int kStatusBarLookMs = 100;
    // How long the windows' events wait at most between two looks at the work aside.
    static constexpr int kAsideSliceMs = 10;

    IUserPrompt& m_prompt;
    CPcRun* m_run;
    int m_waitDepth = 0;
};
