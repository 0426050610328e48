#pragma once
// The drive control bar: the reference edit (control 1047) with its spin arrows
// (1048), where the user types the drive's reference and sends it with Enter.
// The rules (limits, scale, the check of what was typed, the spin) are
// CReferenceEntry's; the bar binds them to its widgets. The edit keeps what the
// user typed: no filter drops a character and no limit replaces a number; a
// reference the check refuses is told with the drive's limits and nothing is
// sent. The frame decides which controls are enabled.
//
// The edit never keeps showing a reference the drive did not get: one the
// drive refused at Enter (the PC lost its control meanwhile, the write
// failed), or one typed and not yet sent when the frame greys the edit (the
// drive left the PC's control, went offline), is told as not sent, and the
// edit shows again what the drive was given last.
#include <QWidget>
#include <functional>
#include <optional>

#include "CReferenceEntry.h"
#include "CString.h"
#include "IDriveControlBar.h"
#include "WinTypes.h"

class QLineEdit;
class QToolButton;
class CTarget;

class CDriveControlBar : public QWidget, public IDriveControlBar {
    Q_OBJECT
public:
    explicit CDriveControlBar(QWidget* parent = nullptr);

    // The spin's range and position as the bar starts; false without the spin.
    bool InitSpin();
    void SetTarget(CTarget* target) override { m_target = target; }
    CTarget* GetTarget() const { return m_target; }

    void SetReferenceLimits(double minimum, double maximum, int resolution, bool largeDrive,
                            const CString& unit = CString(), bool textReference = false);
    // Shows the raw reference (a large or SAP drive: the drive's reference text).
    void UpdateReferenceText(WORD raw) override;
    // The typed value as the raw reference; the edit keeps the text. 0 for a
    // text the check refuses: CheckTypedReference refuses it first.
    WORD GetReferenceValue() override;
    // True when the typed text is a number within the drive's limits (and a
    // raw reference's register); otherwise the user is told why, with the
    // limits and the unit, and the edit keeps the text. Limits the drive has
    // not given yet (a SAP drive before its first status answer) refuse every
    // text, with the word why; once the drive gave them they are taken.
    bool CheckTypedReference() override;
    // Text number of a reference refused while the drive's limits are not known.
    static constexpr UINT kLimitsUnknownText = 14163;
    // Text number of a typed reference that did not reach the drive.
    static constexpr UINT kNotSentText = 14164;
    // Text number of a typed reference whose write the drive did not confirm.
    static constexpr UINT kNotWrittenText = 14165;
    // The typed text as the drive takes it (blanks removed, "," as ".").
    CString GetReferenceText() const override;
    bool IsLargeDrive() const override { return m_entry.IsLargeDrive(); }
    const CReferenceEntry& Entry() const { return m_entry; }

    // What the parameter browser does when it becomes active: the drive's limits
    // and the drive, its reference read (online) and shown (holding the connection).
    void ShowDrive(CTarget* target, bool online, bool holdsConnection) override;

    // Enter in the edit: a text the check refuses is told and nothing is sent;
    // otherwise the confirmation, then the typed reference to the drive and the
    // status panel read once. The edit keeps what the user typed.
    void SendReference();
    // One step of an arrow: +1 up, -1 down, by the step of the time held.
    void Spin(int direction, int heldMs = 0);

    QLineEdit* ReferenceEdit() const { return m_edit; }
    // The spin's arrows, enabled and disabled together.
    void SetSpinEnabled(bool enabled);
    bool IsSpinEnabled() const;
    CReferenceEntry::SpinRange GetSpinRange() const { return m_spinRange; }
    // The clock the arrows' hold time is read from, in milliseconds (a steady
    // clock unless a test puts its own in place).
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }

signals:
    // An arrow moved the position: +1 up, -1 down.
    void SpinStepped(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnArrowPressed();
    void OnArrowReleased(const QToolButton* arrow);
    void OnArrowRepeat(int direction);
    // The drive's limits, taken from it once it gave them; false while it has not.
    bool TakeKnownLimits();
    void TakeLimits(CTarget& target);
    // The typed text did not reach the drive: the user is told, after the
    // step at hand, and the edit shows what the drive was given last.
    void NotSent(const QString& typed, const QString& given, UINT text = kNotSentText);
    // The edit greyed: a reference typed and not sent is not sent.
    void Greyed();
    // Whether the drive's panel holds the typed text as the reference it was
    // given (sent from the toolbar's Set Reference too).
    bool DriveWasGiven(const QString& typed);
    // The drive takes its reference as a text (a large or SAP drive), not as a raw value.
    bool TakesReferenceText() const;
    // The text of the reference the drive was given last: its panel's, else
    // the one the edit showed or sent last.
    QString GivenText();

    CReferenceEntry m_entry;
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    CTarget* m_target = nullptr;
    bool m_limitsKnown = true;   // the entry holds the limits the drive gave
    CReferenceEntry::SpinRange m_spinRange;
    int m_spinPosition = 0;
    Clock m_clock;
    // An arrow is held: its auto-repeat presses it again and again, and only the
    // first press starts the hold time the step grows with.
    bool m_arrowHeld = false;
    qint64 m_pressedAt = 0;
    // What the edit showed of the drive's reference, or sent it, last.
    QString m_given;
    // Enter's step runs (its question may be open): it tells what came of it.
    bool m_sending = false;
};
