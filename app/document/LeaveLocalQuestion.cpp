#include "LeaveLocalQuestion.h"

#include "AppTexts.h"
#include "CTarget.h"
#include "DocumentTexts.h"
#include "IUserPrompt.h"

namespace LeaveLocalQuestion {

Texts CloseBrowser() {
    return {DocumentText::kCloseInLocalMode, DocumentText::kCloseInHandOffMode, DocumentText::kCloseRunningInLocalMode,
            DocumentText::kCloseRunningInHandOffMode};
}

Texts GoOffline() {
    return {DocumentText::kOfflineInLocalMode, DocumentText::kOfflineInHandOffMode,
            DocumentText::kOfflineRunningInLocalMode, DocumentText::kOfflineRunningInHandOffMode};
}

Answer Ask(IUserPrompt& prompt, CTarget& drive, const Texts& texts) {
    drive.UpdateDriveStatus();
    const bool hvac = drive.IsMVKOrMVR275Drive();
    if (!drive.IsRunning()) {
        const int answer =
            prompt.Ask(AppTexts::Load(hvac ? texts.handOff : texts.local), pvn::MB_YESNO | pvn::MB_ICONQUESTION);
        return answer == pvn::IDYES ? Answer::Leave : Answer::Stay;
    }
    // Enter stops the drive: of the three, the answer that leaves nothing running unasked.
    const int answer = prompt.Ask(AppTexts::Load(hvac ? texts.handOffRunning : texts.localRunning),
                                  pvn::MB_YESNOCANCEL | pvn::MB_ICONWARNING, pvn::IDYES);
    if (answer == pvn::IDYES) return Answer::StopFirst;
    if (answer == pvn::IDNO) return Answer::Leave;
    return Answer::Stay;
}

void StopDrive(CTarget& drive) {
    drive.Stop();
    drive.UpdateDriveStatus();
}

}   // namespace LeaveLocalQuestion
