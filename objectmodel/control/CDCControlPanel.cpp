#include "CDCControlPanel.h"

#include "CControlParameter.h"
#include "CDriveStatus.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"

CDCControlPanel::~CDCControlPanel() { StopTimers(); }

void CDCControlPanel::SetMasks(DWORD remoteStatus, DWORD runningStatus, DWORD contactorOpenStatus,
                               DWORD contactorClosedStatus, DWORD start, DWORD stop, DWORD reset,
                               DWORD openContactor, DWORD closeContactor, DWORD control) {
    wIsRemoteMask = remoteStatus;
    wIsRunningMask = runningStatus;
    wIsContactorOpenMask = contactorOpenStatus;
    wIsContactorClosedMask = contactorClosedStatus;
    wStartMask = start;
    wStopMask = stop;
    wResetMask = reset;
    wOpenContactorMask = openContactor;
    wCloseContactorMask = closeContactor;
    wControlMask = control;
}

// The control value toggles the drive's bus control, so it goes out only when
// the drive's fresh status says it changes the mode the right way: a second take
// (or a give-back of a drive not under the tool's control) would undo the first.
// It goes out once; where the drive did not confirm it, its status tells
// whether it took it.
bool CDCControlPanel::SetLocalMode() {
    if (!UploadStatusWord() || IsLocalMode()) return false;
    const bool sent = SendCommand(kTakeControl) || (UploadStatusWord() && IsLocalMode());
    if (sent && !IsWatchdogRunning()) {
        m_localMode = true;
        StartWatchdog(kWatchdogIntervalMs);
    }
    // The base a step ended by the loss owes the drive goes back with the take.
    if (sent) StepControlTaken();
    return sent;
}

// The watchdog (and local mode) stay until the drive has been given back: a
// status that cannot be read, or a release that is not written, leaves the drive
// under bus control, and the watchdog keeps watching it.
bool CDCControlPanel::SetRemoteMode() {
    if (!UploadStatusWord()) return false;
    if (IsLocalMode() && !SendCommand(kReleaseControl) && !(UploadStatusWord() && IsRemoteMode())) return false;
    if (HasWatchdog()) {
        m_localMode = false;
        StopWatchdog();
    }
    return true;
}

bool CDCControlPanel::Forward() {
    ReportNotForThisDrive(L"CDCControlPanel::Forward() ");
    return false;
}

bool CDCControlPanel::Reverse() {
    ReportNotForThisDrive(L"CDCControlPanel::Reverse() ");
    return false;
}

bool CDCControlPanel::TogleDirection() {
    ReportNotForThisDrive(L"CDCControlPanel::TogleDirection() ");
    return false;
}

bool CDCControlPanel::UploadReference() {
    const auto lock = LockValues();
    return TransferValue(m_pReference.get(), true, kTextReferenceUpload, Report::MessageBox);
}

bool CDCControlPanel::OpenContactor() { return UploadStatusWord() && SendCommand(kOpenContactor); }

bool CDCControlPanel::CloseContactor() { return UploadStatusWord() && SendCommand(kCloseContactor); }

bool CDCControlPanel::UploadCommandWord() { return true; }

bool CDCControlPanel::DownloadCommandWord() {
    const auto lock = LockValues();
    return TransferValue(m_pCommandWord.get(), false, kTextCommandWordDownload, Report::MessageBox);
}

bool CDCControlPanel::IsLocalMode() { return (GetStatusWord() & wIsRemoteMask) != 0; }

bool CDCControlPanel::IsRemoteMode() { return !IsLocalMode(); }

bool CDCControlPanel::IsContactorOpened() { return (GetStatusWord() & wIsContactorOpenMask) != 0; }

bool CDCControlPanel::IsContactorClosed() { return (GetStatusWord() & wIsContactorClosedMask) != 0; }

bool CDCControlPanel::ActsOnEachWrite(int command) const {
    return command == kTakeControl || command == kReleaseControl || command == kReset;
}

int CDCControlPanel::GenerateCommandWord(int command, DWORD) {
    switch (command) {
    case kStart: return static_cast<int>(wStartMask);
    case kStop: return static_cast<int>(wStopMask);
    case kReset: return static_cast<int>(wResetMask);
    case kCloseContactor: return static_cast<int>(wCloseContactorMask);
    case kOpenContactor: return static_cast<int>(wOpenContactorMask);
    case kTakeControl:
    case kReleaseControl: return static_cast<int>(wControlMask);
    default: return -1;
    }
}

DWORD CDCControlPanel::StopWordFor(DWORD) { return wStopMask; }

bool CDCControlPanel::WriteWatchdog() {
    if (!m_pDriveStatus) return false;
    if (m_pDriveStatus->UpdateDriveStatus()) return true;
    CErrorStorage::AddError(kTextWatchdogDownload);
    return false;
}
