#pragma once
// The drive commands' host in the program: the main frame's confirmations and
// toolbar state, its status panel and drive control bar, the prompt service and
// the step function dialog. Without a main frame every confirmation is refused.
#include "IDriveCommandHost.h"

class IDriveControlBar;
class IUserPrompt;

class CFrameCommandHost : public IDriveCommandHost {
public:
    explicit CFrameCommandHost(IUserPrompt& prompt) : m_prompt(prompt) {}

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

private:
    static IDriveControlBar* Bar();

    IUserPrompt& m_prompt;
    int m_waitDepth = 0;
};
