#pragma once
// The drive commands' host in the program: the main frame's confirmations and
// toolbar state, its status panel and drive control bar, the prompt service and
// the step function dialog. Without a main frame every confirmation is refused.
// What a Stop came to is said in the main window's status bar; a Stop not
// confirmed (or not sent) in a box too. The document's run state (CPcRun)
// hears of Start and Stop.
#include "IDriveCommandHost.h"

class CPcRun;
class IDriveControlBar;
class IUserPrompt;

class CFrameCommandHost : public IDriveCommandHost {
public:
    // The run state is the document's; null: none to keep.
    explicit CFrameCommandHost(IUserPrompt& prompt, CPcRun* run = nullptr) : m_prompt(prompt), m_run(run) {}

    // Text numbers of what a Stop came to.
    static constexpr UINT kStopped = 14140, kStopTaken = 14141, kStopNotConfirmed = 14142, kStopNotSent = 14143;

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
    void DriveStarted() override;
    void DriveStopped(CControlPanel::StopOutcome outcome) override;
    void DriveHandedBack() override;

private:
    static IDriveControlBar* Bar();

    IUserPrompt& m_prompt;
    CPcRun* m_run;
    int m_waitDepth = 0;
};
