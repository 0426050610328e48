#pragma once
// The control panel of a panel-link (large) drive. Command word, status word and
// references are panel-link values addressed by group and index; the drive
// grants the tool a control mode and keeps it only while a watchdog request
// arrives every 2700 ms. The drive's ON, run and reverse bits are kept and
// combined into every command word. The reference is a float written as text;
// group 200 holds four reference sets, chosen by status bits 14 and 15.
//
// The status word's control bit tells whether the tool holds control: a status
// read that shows the drive out of it after one since the take showed it
// under it (the control place switched at the drive, the drive's own watchdog
// lapsing) ends the local mode at once, as an AC register drive's
// (CControlPlaceWatch); the watchdog then asks nothing more and ends at its next
// tick, and the loss is kept for the program to tell (TakeLostControl), as is
// a keep-alive the drive did not answer or answered with the tool's control
// gone, or a request for the control mode answered so. A look at the drive
// after a command that shows it out of the tool's control ends the local mode
// too, so that control can be taken again.
//
// A drive out of the tool's control answers a command word and keeps it, and
// acts on it once the tool takes the control again: a Stop it did not take is
// replaced by the word of the drive as its status shows it, and every take
// writes that word first, so that the drive acts on nothing the user did not
// give or has withdrawn since.
#include <atomic>
#include <memory>

#include "CControlPlacePanel.h"

class PVNBO32_API CPanelLinkControlPanel final : public CControlPlacePanel {
public:
    static constexpr DWORD kWatchdogIntervalMs = 2700;
    static constexpr WORD kReferenceGroup = 200;
    // Control modes of the control-mode request.
    static constexpr WORD kAskMode = 0;
    static constexpr WORD kToolControl = 1;
    static constexpr WORD kGiveBack = 2;

    CPanelLinkControlPanel();
    ~CPanelLinkControlPanel() override;

    bool TimerExpired(CTimerEvent* event) override;
    bool SetsReferenceAsText() override;
    bool SetReference(WORD raw) override;
    bool SetReferenceStringValue(CString text) override;
    void SetReferenceReadback(std::unique_ptr<CControlParameter> readback) override;
    bool SetControlParameters(ControlValues& values, CDriveStatus* status) override;
    void SetCommandRegister(WORD reg) override;
    void SetReferenceRegister(WORD reg) override;
    bool SetLocalMode() override;
    bool SetRemoteMode() override;
    bool Stop() override;
    bool ToggleDirection() override;
    WORD GetReference() override;
    CString GetReferenceStringValue() override;
    // The reference of the set in force, read from the drive (not the read-back actual value).
    CString GetGivenReferenceText() override;
    CString GetReferenceUnit() override;
    bool UploadReference() override;
    bool UploadCommandWord() override;
    bool DownloadCommandWord() override;
    bool IsLocalMode() override;
    bool IsRemoteMode() override;
    bool HoldsControl() override;
    int GenerateCommandWord(int command, DWORD statusWord) override;

protected:
    // The stop value with the ON and reverse bits kept (the run bit cleared).
    DWORD StopWordFor(DWORD statusWord) override;
    // An operational value, as every command word of the drive.
    CStopOrder OrderFor(DWORD word) override;

private:
    // Addresses the value at the reference set the status word selects; the first
    // index is that of set 0, the sets lie two indexes apart.
    void SelectReferenceSet(CControlParameter& value, std::atomic<int>& selected, WORD firstIndex,
                            DWORD statusWord);
    // Takes the ON, run and reverse bits from the drive's status word.
    void RefreshBitWords();
    // Writes the command word of no command: the ON, run and reverse bits of
    // the status word last read. True when the drive answered it.
    bool WriteWordOfTheStatus();
    // A request's answer showed the tool's control the panel held gone: the
    // local mode ends as a loss, and a step under way ends.
    void ControlFoundGone();

    std::atomic<WORD> m_onBit{0};
    std::atomic<WORD> m_runBit{0};
    std::atomic<WORD> m_reverseBit{0};
    std::atomic<int> m_selectedReference{-1};
    std::atomic<int> m_selectedReadback{-1};
    std::unique_ptr<CControlParameter> m_pReadback;
};
