#pragma once
// The modal "Backup" dialog (template 105) of a SAP drive: in backup mode it
// reads the drive's backup image from its mass storage into an enciphered ".var"
// file; in restore mode it writes a chosen part of such a file back (or restores
// a ".pvb" parameter backup file). The transfer runs on a thread of its own
// while the user-interface thread waits in an event loop, so nothing else runs
// nested inside the transfer; the communication library reports its progress
// from there, and the reports come to the dialog as queued calls. Abort (the
// Cancel button from Start on) stops the transfer, however early, which then
// ends with 0xFFFE. Once a transfer ends the button reads Close again, before any
// message about it. A full restore into a running drive asks first; a
// restore's result stays on show, worded as a restore, until the user closes
// the dialog; one whose end the drive could not confirm says so. Start
// follows the Tools menu's rule while the dialog is open: a drive handed back
// to its own control meanwhile (a reconnection does) is neither backed up nor
// restored. A transfer that lost the drive says so in a box that goes once the
// drive is back online.
#include <QDialog>
#include <array>
#include <functional>

#include "BackupRules.h"
#include "CCommunicationProgressListener.h"
#include "CString.h"
#include "WinTypes.h"

class CDriveDoc;
class CTarget;
class IUserPrompt;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CBackupDlg : public QDialog, public CCommunicationProgressListener {
    Q_OBJECT
public:
    static constexpr BYTE kRestore = 0;
    static constexpr BYTE kBackup = 1;
    // The subset that writes every parameter of the drive.
    static constexpr int kFullDownload = 0;

    // The drive and the document stay the caller's.
    CBackupDlg(BYTE mode, CTarget* drive, CDriveDoc* document, IUserPrompt& prompt, QWidget* parent = nullptr);
    int DoModal();

    // Whether a backup or restore of the document's drive may start: the rule
    // of the Tools menu's Backup and Restore (BackupRules::MayBackUpOrRestore).
    // Asks a panel-link drive where its control is.
    static bool MayStart(const CDriveDoc& document, CTarget& drive);

    // The buttons and the file name edit.
    void OnStart();
    void OnBrowse();
    void OnFileNameChange();
    void OnFileNameKillFocus();
    void OnCancel();

    // The transfers; aborted is set when the user stopped one or it failed.
    bool BackupToFile(const CString& path, bool& aborted);
    bool RestoreFromFile(const CString& path, bool& aborted);

    // Progress, as the communication library reports it from the transfer's
    // thread: each report is queued to the dialog.
    bool StepIt(int blocksDone) override;
    void SetRange(int lower, int upper) override;
    void SetStep(int step) override;
    void SetStatus(const CString& text);
    void SetPos(int position);
    void PumpMessages();
    void UpdatePercent();

    // Which subset to restore among those offered: the subset, or -1 for Cancel.
    // By default the Restore options dialog asks.
    using SubsetChooser = std::function<int(const std::array<bool, BackupRules::kSubsetCount>&)>;
    void SetSubsetChooser(SubsetChooser chooser) { m_chooseSubset = std::move(chooser); }

    // What the dialog shows (tests and pictures read it).
    QLineEdit* FileNameEdit() const { return m_fileName; }
    QString StatusText() const;
    QString CancelText() const;
    QString PercentText() const;
    int Position() const;
    int Upper() const { return m_upper; }
    bool IsStartEnabled() const;
    bool IsRunning() const { return m_running; }

protected:
    // Enter does nothing; Escape and the close box are the Cancel button.
    void accept() override {}
    void reject() override { OnCancel(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    CString ModePrompt() const;
    void BeginTransfer();
    // The document online, its drive there and the Tools menu's rule met; the
    // start follows it while no transfer runs (a reconnection may hand the
    // drive back to its own control while the dialog is open).
    bool MayStartNow() const;
    void FollowStart();
    // A transfer's failure said in a box; one that says the drive went closes
    // once the drive is back online after it.
    void TellFailure(const CString& text, WORD status);
    // Runs the transfer on a thread of its own and waits for it in an event loop: its status.
    WORD RunTransfer(const std::function<WORD()>& transfer);
    // One step of the bar, on the user-interface thread.
    void Advance();
    // The transfer is over: Close in place of Abort, Start live again.
    void EndTransfer();
    void RestoreParameterBackup(const CString& path);
    // The drive's file directory: where the backup image lies; the status read.
    WORD ReadDirectory(std::optional<BackupRules::FileLocation>& image) const;
    int ChooseSubset(const std::array<bool, BackupRules::kSubsetCount>& offered);

    BYTE m_mode;
    bool m_running = false;
    CTarget* m_drive;
    CDriveDoc* m_document;
    IUserPrompt& m_prompt;
    bool m_nameTyped = false;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    int m_position = 0;
    SubsetChooser m_chooseSubset;

    QPushButton* m_cancel;
    QLineEdit* m_fileName;
    QPushButton* m_start;
    QPushButton* m_browse;
    QLabel* m_fileLabel;
    QProgressBar* m_progress;
    QLabel* m_percent;
    QLabel* m_status;
};
