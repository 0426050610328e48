#pragma once
// The drive status panel docked at the left of the main frame: the state of the
// drive whose document holds the connection (state with its icon, control place
// as the drive's status word shows it where the word reports it, run state,
// direction, the four operating values under labels that name them for the
// drive's kind, the fault text) and, in an "Advanced Status" part that can be
// hidden, the status and control words. Its Monitor and Wizard buttons send
// their commands to the active document.
//
// Fed in two ways: while a document is online, the drive's status thread calls
// the panel's listener, which stores a copy of the sample in its mailbox and
// posts a call to the panel; the panel shows the sample on the UI thread. On
// demand, UpdateFromTarget reads the drive once (after a command or a Refresh).
// The UI thread never asks the drive for anything while samples arrive: what it
// shows comes from the sample.
//
// A status that could not be read (the listener is told so) and a panel that is
// disabled (the drive searched for, offline) show the state as not known: every
// value greyed and "-", the state N/A, never the last values as current. The
// next sample shows the drive again. Reads that stop coming without a word
// age out alike: once the drive's picture (CDrivePicture) holds nothing read
// within two status periods, the state shows not known, at the panel's own
// look every status period, at each look of busy work and at each slice of
// work on the drive done aside, while the panel's timer waits.
#include <QWidget>
#include <memory>
#include <mutex>
#include <optional>

#include "CDrivePicture.h"
#include "CString.h"
#include "DriveStatusTexts.h"
#include "IDriveStatusPanel.h"
#include "IStatusUpdateListener.h"
#include "WinTypes.h"

class CDriveStatusPanel;
class IMainFrame;
class CPostTarget;
class CTarget;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The panel's listener on the status thread: copies, posts, returns.
class CStatusPanelListener : public IStatusUpdateListener {
public:
    explicit CStatusPanelListener(CDriveStatusPanel* panel);
    void StatusUpdated(bool reserved, bool running, bool forward, bool warning, bool fault, CString faultText,
                       WORD statusWord, WORD statusWordExtension, WORD controlWord, WORD controlWordExtension,
                       CString frequency, CString current, CString power, CString speed) override;
    void StatusUnknown() override;
    // UI thread: no further posts (before the panel goes).
    void Detach();
    // What the status thread told last: a sample, or that the status is not known.
    struct Told {
        std::optional<StatusSample> sample;   // none: not known
    };
    // UI thread: what was told last, taken out of the mailbox; none when nothing new.
    std::optional<Told> TakeSample();

private:
    void Store(Told told);

    CDriveStatusPanel* m_panel;
    std::mutex m_mutex;
    std::optional<Told> m_told;
    bool m_posted = false;   // a call to the panel is on its way
    std::shared_ptr<CPostTarget> m_mailbox;
};

class CDriveStatusPanel : public QWidget, public IDriveStatusPanel {
    Q_OBJECT
public:
    explicit CDriveStatusPanel(QWidget* parent = nullptr);
    ~CDriveStatusPanel() override;

    void SetFrame(IMainFrame* frame) { m_frame = frame; }
    // Stores the drive; with one: the panel's listener, the update rate and the
    // start of the status updates. False without a drive.
    bool AttachTarget(CTarget* drive, DWORD updateRateMs) override;
    // Stores the drive; with one: its status updates stop. False without a drive.
    bool DetachTarget(CTarget* drive) override;
    // DetachTarget of the stored drive, which is then forgotten (its listener too).
    void Detach() override;
    CTarget* GetTarget() const override { return m_drive; }
    // Disabling first shows the state N/A.
    void EnablePanel(bool enable) override;
    // One read of the drive (when read) and its display; false without a drive or
    // when the read fails. The fault text and the frame's commands stay.
    bool UpdateFromTarget(CTarget* drive, bool read) override;
    void SetControlModeText(bool remote) override;
    void SetStatusText(const CString& text);
    // Shows or hides the advanced part (its group is enabled while shown).
    void ToggleAdvancedStatus();
    bool IsAdvancedStatusEnabled() const;
    // State 0..3 (-1 counts as 3); also given to the frame's Drive pane.
    void SetDriveState(int state);
    // True while the panel shows the state as not known (greyed, "-").
    bool IsStateUnknown() const { return m_unknown; }
    // Shows what the status thread told last, now rather than when its post
    // comes (posts wait while the UI thread's busy work looks up for the Stop);
    // true when there was something new to show.
    bool ShowNewestSample();

    // The panel's rule of the drive's picture: it shows the drive's state (the
    // last sample) while the picture holds a run state read no longer than
    // maxAge before now, and the state not known otherwise.
    static bool ShowsDriveState(const CDrivePicture::Facts& facts, CDrivePicture::Clock::time_point now,
                                CDrivePicture::Clock::duration maxAge);

    // Shows the state not known while the drive's picture has nothing current
    // (and the last sample again once it has, where it shows the drive so).
    void FollowPicture();

    // What the panel shows now (tests and pictures read it).
    QString Text(int controlId) const;
    // The label beside an operating value.
    QString LabelText(int controlId) const;
    bool IsFaultTextShown() const;

private:
    void BuildControls();
    QLabel* AddValue(int controlId, UINT initialText);
    void ShowSample(const StatusSample& sample);
    // Every value "-" and greyed, the state N/A (also the frame's Drive pane).
    void ShowUnknown();
    // The values greyed or not: greyed while not known or while the panel is disabled.
    void GreyValues();
    void OnSamplePosted();
    void SetFaultText(const CString& text);
    void ShowStatusWords(CTarget* drive, WORD w0, WORD w1, WORD w2, WORD w3);
    void ShowControlMode(CTarget* drive, bool remote);
    void SetRunAndDirection(bool running, bool forward);
    // The first value's label names what the drive's kind reports there.
    void ShowValueLabels(CTarget* drive);
    void SetValueTexts(const CString& frequency, const CString& current, const CString& power,
                       const CString& speed);
    void SetText(int controlId, const QString& text);
    QLabel* Control(int controlId) const;
    void SendCommand(UINT command);

    friend class CStatusPanelListener;
    IMainFrame* m_frame = nullptr;
    CTarget* m_drive = nullptr;   // not owned
    StatusSample m_sample;
    CString m_shownFaultText;
    CStatusPanelListener m_listener;
    QLabel* m_stateIcon = nullptr;
    QLabel* m_faultText = nullptr;
    QFormLayout* m_values = nullptr;
    QGroupBox* m_advanced = nullptr;
    QPushButton* m_monitor = nullptr;
    QPushButton* m_wizard = nullptr;
    int m_stateShown = -2;
    bool m_enabled = true;    // EnablePanel
    bool m_unknown = false;   // the state shown is not known
    bool m_aged = false;      // shown not known because the picture had nothing current
    QTimer* m_pictureLook = nullptr;
    DWORD m_statusRateMs = 1000;
};
