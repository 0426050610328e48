#pragma once
// The control panel of a DC register drive (drive type 2): one stored command
// value per command whatever the drive's state, bus control by the control
// value, a main contactor, no direction commands, and a watchdog that re-reads
// the drive's status every 2000 ms while the tool holds control. Whether the
// tool holds control is the drive's own status bit.
#include "CControlPanelSmall.h"

class PVNBO32_API CDCControlPanel final : public CControlPanelSmall {
public:
    static constexpr DWORD kWatchdogIntervalMs = 2000;

    CDCControlPanel() = default;
    ~CDCControlPanel() override;

    void SetMasks(DWORD remoteStatus, DWORD runningStatus, DWORD contactorOpenStatus, DWORD contactorClosedStatus,
                  DWORD start, DWORD stop, DWORD reset, DWORD openContactor, DWORD closeContactor,
                  DWORD control) override;
    using CControlPanelSmall::SetMasks;
    bool SetLocalMode() override;
    bool SetRemoteMode() override;
    bool Forward() override;
    bool Reverse() override;
    bool UploadReference() override;
    bool OpenContactor() override;
    bool CloseContactor() override;
    bool UploadCommandWord() override;
    bool DownloadCommandWord() override;
    bool IsLocalMode() override;
    bool IsRemoteMode() override;
    bool IsContactorOpened() override;
    bool IsContactorClosed() override;
    int GenerateCommandWord(int command, DWORD statusWord) override;
    // The control value toggles the drive's bus control: each write acts.
    bool ActsOnEachWrite(int command) const override;
    bool WriteWatchdog() override;
    // Not used by anything; kept with its spelling.
    virtual bool TogleDirection();

protected:
    // The stop value, whatever the drive's state.
    DWORD StopWordFor(DWORD statusWord) override;

private:
    DWORD wIsContactorClosedMask = 0;
    DWORD wIsContactorOpenMask = 0;
    DWORD wOpenContactorMask = 0;
    DWORD wCloseContactorMask = 0;
};
