#pragma once
// The control panel of a SAP drive. Every exchange is one special reference
// message: the command word and two references (x 1000) go out, the 32-bit
// status word, the actual reference and the reference range come back. There
// is no watchdog: the drive status's periodic ReadStatus sends the kept command
// word again on every status read, so start and stop are single pulses.
//
// A drive takes a command word only while it carries the control value, so the
// stop word always carries it, whatever the status last read says: it stops
// the drive whoever controlled it. The answer to the stop's own message carries
// the drive's status word, which tells whether it stopped; no further message
// follows (a status read sends the kept word, which would be a command again).
//
// Once the drive has been lost, the kept word no longer carries the control
// value: a status read of the drive back would otherwise take over a drive
// whose own control took over while the PC was away. The user's next command
// carries it again. A command that failed keeps its word unless the drive
// surely never carried it out: a give-back whose answer was garbled or lost
// stands, and the status reads never take the drive back.
//
// The direction a word carries is the one the drive was last told (by a word
// with the control value, answered or not) or last showed in an answer,
// whichever came later: a direction whose answers were lost may have been
// taken, and the status read before it would turn the drive back.
//
// Local takes the drive as it is: a take never stops it.
//
// The panel of a drive built anew after its connection was lost takes both
// references from the panel before (TakeUserReference), a step's base in
// place of the stepped one: its first message gives the drive what the user
// gave, never the 0 a new panel starts with.
#include <atomic>
#include <memory>
#include <optional>

#include "CControlPanelSmall.h"

class PVNBO32_API CSAPControlPanel final : public CControlPanelSmall {
public:
    // Further command numbers of the SAP panel.
    enum SapCommand : int {
        kDCStart = 10,
        kDCStop = 11,
        kDCCloseContactorSecond = 12,
        kDCCloseContactorFirst = 13,
        kDCUnused = 14,
        kTakeControlFirst = 15,
    };
    static constexpr DWORD kReverseBit = 0x00000400;
    static constexpr DWORD kDCOffBit = 64;
    static constexpr DWORD kTakeControlBit = 1;
    // Text number of a reference refused while the drive's limits are not known.
    static constexpr UINT kReferenceLimitsUnknown = 937;

    CSAPControlPanel(const bool& hvacFamily, const bool& dcMode);
    ~CSAPControlPanel() override;

    bool TimerExpired(CTimerEvent* event) override;
    bool IsExtendedStatusSet() override;
    bool HasTextReference() override;
    WORD ReadStatus(DWORD& status) override;
    bool SetReference(WORD raw) override;
    bool SetReferenceStringValue(CString text) override;
    bool SetControlParameters(ControlValues& values, CDriveStatus* status) override;
    bool SetLocalMode() override;
    bool SetRemoteMode() override;
    bool Start() override;
    WORD GetReference() override;
    CString GetReferenceStringValue() override;
    // The reference sent with every reference message, of the set the status word selects.
    CString GetGivenReferenceText() override;
    double GetReferenceMax() override;
    double GetReferenceMin() override;
    int GetReferenceResolution() override;
    CString GetReferenceUnit() override;
    // Known once a status answer of the drive gave them.
    bool ReferenceLimitsKnown() override;
    bool UploadReference() override;
    bool OpenContactor() override;
    bool CloseContactor() override;
    bool IsLocalMode() override;
    bool IsRemoteMode() override;
    bool SendCommand(int command) override;
    void TakeUserReference(CControlPanel& before) override;
    int GenerateCommandWord(int command, DWORD statusWord) override;

    bool IsDCMode() const { return m_dcMode; }
    bool IsHvacFamily() const { return m_hvacFamily; }
    DWORD GetKeptCommandWord() const { return m_keptCommandWord; }

protected:
    // The stop (a DC-mode drive's off) with the control value and the direction.
    DWORD StopWordFor(DWORD statusWord) override;
    StopOutcome SendStop(DWORD word) override;
    // The reference message with the stop word and the references as they stand.
    CStopOrder OrderFor(DWORD word) override;

private:
    // One special reference message with the command word and both references;
    // on success the answer's figures are stored and the answer rules applied.
    WORD SendReferenceMessage(DWORD commandWord, DWORD& statusWord);
    void ApplyAnswerRules(DWORD statusWord);
    // A message with the control value went out and its answer did not come:
    // the drive may have taken its direction.
    void MayHaveTaken(DWORD commandWord);
    // The reverse value, or none, of the direction the drive was last told or
    // last showed; the status word's until a message went out.
    DWORD DirectionValue(DWORD statusWord) const;
    // The drive answered the command with a refusal: it did not carry it out.
    static bool IsRefusedByTheDrive(WORD status);
    // A reference text in the thousandths the message carries; none for one
    // that is no number or past what the message holds.
    static std::optional<int> Thousandths(const CString& text);
    void ReadStatusOnce();
    // The command word that status reads send from now on.
    void Keep(DWORD word);
    // The kept word, without the control value when the drive was lost since it was kept.
    DWORD KeptWordNow();
    unsigned LossesReported() const;

    const bool m_hvacFamily;
    const bool m_dcMode;
    std::atomic<DWORD> m_keptCommandWord{0};
    std::atomic<unsigned> m_lossesWhenKept{0};   // the drive status's count when the word was kept
    // The two references the messages carry (x 1000), shared with the stop
    // orders made from this panel: an order sent later carries them as they
    // are then, never a step's reference its put-back replaced meanwhile.
    struct References {
        std::atomic<int> first{0};
        std::atomic<int> second{0};
    };
    const std::shared_ptr<References> m_references = std::make_shared<References>();
    std::atomic<int> m_actualReference{0};
    std::atomic<int> m_referenceMinimum{0};
    std::atomic<int> m_referenceMaximum{0};
    std::atomic<bool> m_statusReadOnce{false};
    std::atomic<bool> m_limitsKnown{false};   // an answer gave the reference limits
    // The drive's direction as the latest message told it (one with the
    // control value, which the drive may have taken) or its answer showed it.
    // A status word read before a later direction went out would turn the
    // drive back to a direction the user replaced.
    enum DirectionKnown : int { kDirectionUnknown, kDirectionForward, kDirectionReverse };
    std::atomic<int> m_directionKnown{kDirectionUnknown};
};
