#pragma once
// Run, direction and bus control of a simulated SAP drive, driven by the command
// words of the special reference message and of control word writes, and the
// 32-bit status word it answers with. Start, stop and reset act as pulses; the
// control and reverse values act while they are in the word.
#include <cstdint>

#include "WinTypes.h"

class CSAPControlModel {
public:
    // The command and status bits, as the drive definition files name them.
    struct Bits {
        DWORD start = 0x0008;
        DWORD stop = 0x0010;
        DWORD forward = 0x0020;
        DWORD reverse = 0x0800;       // the direction stays reverse while it is in the word
        DWORD reset = 0x0080;
        DWORD control = 0x0400;       // the tool holds control while it is in the word
        DWORD readyStatus = 0x0001;
        DWORD runningStatus = 0x0004;
        DWORD faultStatus = 0x0008;
        DWORD warningStatus = 0x0080;
        DWORD remoteStatus = 0x0200;
        DWORD maintenanceStatus = 0x00010000;
    };
    static constexpr DWORD kReverseStatus = 0x00000400;
    static constexpr DWORD kPercentReference = 0x00004000;
    static constexpr DWORD kNoticePending = 0x00020000;
    static constexpr DWORD kRpmReference = 0x00100000;
    static constexpr DWORD kStartInhibitRequest = 0x40000000;   // in the control word
    static constexpr DWORD kStartInhibitGranted = 0x40000000;   // in the status word

    const Bits& GetBits() const { return m_bits; }
    void SetBits(const Bits& bits) { m_bits = bits; }

    // A control word written on its own (the download permission's request bit included).
    void ApplyControlWord(DWORD controlWord);
    // The special reference message: command word and both references (x 1000).
    void ApplyReferenceMessage(DWORD command, std::int32_t reference1, std::int32_t reference2);

    // The drive's own control takes over from the bus's; the drive runs on.
    void LeaveBusControl() { m_remote = false; }
    void RaiseFault(WORD code) { m_fault = code; }
    void RaiseAlarm(WORD code) { m_alarm = code; }
    WORD Fault() const { return m_fault; }
    WORD Alarm() const { return m_alarm; }
    bool IsRunning() const { return m_running; }
    bool IsReverse() const { return m_reverse; }
    bool IsRemote() const { return m_remote; }
    DWORD LastControlWord() const { return m_lastCommand; }

    DWORD StatusWord(bool noticePending) const;
    std::int32_t ActualReference() const;
    // The reference the last reference message gave, of the set in force, whether the drive runs or not.
    std::int32_t GivenReference() const { return m_reference; }
    std::int32_t ReferenceMinimum() const { return m_minimum; }
    std::int32_t ReferenceMaximum() const { return m_maximum; }
    // The limits the drive reports for its reference, in thousandths.
    void SetReferenceLimits(std::int32_t minimum, std::int32_t maximum) {
        m_minimum = minimum;
        m_maximum = maximum;
    }

private:
    void ApplyCommand(DWORD command);

    Bits m_bits;
    bool m_running = false;
    bool m_reverse = false;
    bool m_remote = false;
    bool m_inhibit = false;
    bool m_inhibitRefused = false;
    bool m_maintenance = false;
    bool m_percent = false;
    bool m_rpm = false;
    WORD m_fault = 0;
    WORD m_alarm = 0;
    DWORD m_lastCommand = 0;
    std::int32_t m_reference = 0;
    std::int32_t m_minimum = -50000;
    std::int32_t m_maximum = 50000;
};
