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
    const bool runningFirst = drive.IsRunning();
    // Enter stops a running drive: of the three, the answer that leaves nothing
    // running unasked. A box that opened with Cancel keeps it when the drive
    // stops while it is open: Cancel, as No, keeps everything as it is.
    const IUserPrompt::Question running{AppTexts::Load(hvac ? texts.handOffRunning : texts.localRunning),
                                        pvn::MB_YESNOCANCEL | pvn::MB_ICONWARNING, pvn::IDYES};
    const IUserPrompt::Question stopped{AppTexts::Load(hvac ? texts.handOff : texts.local),
                                        (runningFirst ? pvn::MB_YESNOCANCEL : pvn::MB_YESNO) | pvn::MB_ICONQUESTION, 0};
    // The drive may stop while the box is open (its Stop, F12): the box then asks
    // what is asked of a stopped drive.
    IUserPrompt::Question asked;
    const int answer = prompt.AskFollowing(
        runningFirst ? running : stopped, [&] { return std::optional(drive.IsRunning() ? running : stopped); }, asked);
    if (asked == stopped) return answer == pvn::IDYES ? Answer::Leave : Answer::Stay;
    if (answer == pvn::IDYES) return Answer::StopFirst;
    if (answer == pvn::IDNO) return Answer::Leave;
    return Answer::Stay;
}

void StopDrive(CTarget& drive) {
    drive.Stop();
    drive.UpdateDriveStatus();
}

}   // namespace LeaveLocalQuestion
