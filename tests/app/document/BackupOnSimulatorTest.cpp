// Backup and restore against the simulated bus. A SAP drive's backup image goes
// to a ".var" file and a part of the file back into the drive's mass storage;
// Abort halfway leaves nothing partial on either side. A register drive's
// parameters go to a ".pvb" file and back into the drive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>

#include "AppTexts.h"
#include "BoundedWait.h"
#include "CBackupDlg.h"
#include "CDriveReconnection.h"
#include "CRegisterDriveControl.h"
#include "CSAPBackupRestoreFileManager.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "OnlineFixture.h"
#include "SapBackupImage.h"
#include "SapMessages.h"
#include "sap/CGarbleOnce.h"

using namespace online;

using ::testing::Contains;
using ::testing::Not;

namespace {

class BackupOnSimulator : public OnlineFixture {
protected:
    // The SAP drive online and in local control, as backup and restore need
    // it, an image in its mass storage unless told otherwise; null when a step
    // failed.
    CDriveDoc* OnlineSap(bool withImage = true) {
        StartBus({kSAP}, [this, withImage] {
            if (withImage) m_services.Sap(kSAP)->Storage().PutFile(kImageKey, m_image);
            else m_services.Sap(kSAP)->Storage().RemoveFile(kImageKey);
        });
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({kSAP, kSAP})) return nullptr;
        CDriveDoc* document = NewOnlineDriveUntilFound();
        if (!document) return nullptr;
        TakeLocal(*document);
        return HasFatalFailure() ? nullptr : document;
    }
    // Local control of the SAP drive, once the document is online.
    void TakeLocal(CDriveDoc& document) {
        ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document.IsOnline(); },
                                       std::chrono::seconds(60)));
        ASSERT_TRUE(TakeLocalControl(*document.GetTarget()));
    }
    // The register AC drive online; null when a step failed.
    CDriveDoc* OnlineRegisterDrive() {
        StartBus({kRegisterAC});
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({kRegisterAC, kRegisterAC})) return nullptr;
        return NewOnlineDriveUntilFound();
    }
    CSAPDriveModel& Sap() { return *m_services.Sap(kSAP); }
    std::unique_ptr<CBackupDlg> Dialog(BYTE mode, CDriveDoc& document) {
        return std::make_unique<CBackupDlg>(mode, document.GetTarget(), &document, *m_prompt);
    }
    // Starts the transfer and presses Abort once it is half done.
    void StartAndAbortHalfway(CBackupDlg& dialog) {
        QTimer abort;
        abort.setInterval(0);
        QObject::connect(&abort, &QTimer::timeout, [this, &dialog, &abort] {
            if (dialog.IsRunning() && dialog.Upper() > 2 && dialog.Position() >= dialog.Upper() / 2) {
                m_abortedAt = dialog.Position();
                m_statusHalfway = dialog.StatusText();
                dialog.OnCancel();
                abort.stop();
            }
        });
        abort.start();
        // The drive takes a while over each answer, so that the Abort pressed
        // halfway finds blocks still to come even when a busy machine holds the
        // window off its core while the transfer's thread reads on.
        m_simulator.Faults().Add(kSAP, {.kind = CFaultInjector::Kind::Slow,
                                        .count = CFaultInjector::kForever,
                                        .delay = std::chrono::milliseconds(40)});
        dialog.OnStart();
        m_simulator.Faults().Clear(kSAP);
    }
    std::string File(const char* name) const { return m_files.File(name); }

    const std::vector<BYTE> m_image = NewLayoutImage();
    guitest::TempFolder m_files;
    int m_abortedAt = -1;
    QString m_statusHalfway;   // what the dialog said as the transfer was aborted
};

} // namespace

TEST_F(BackupOnSimulator, TheBackupImageGoesToAVarFileThatReadsBack) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    // Through the Backup command, as the user does: the dialog's file name typed
    // (completed with .var when the field is left) and Backup pressed.
    const std::string path = File("drive.var");
    QTimer hands;
    hands.setInterval(20);
    bool worked = false;
    QObject::connect(&hands, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CBackupDlg*>(QApplication::activeModalWidget());
        if (!dialog || worked) return;
        worked = true;
        guitest::SaveSnapshot(dialog, "backup_dialog");
        dialog->FileNameEdit()->setText(QString::fromStdString(File("drive")));
        dialog->OnFileNameKillFocus();
        EXPECT_EQ(dialog->FileNameEdit()->text().toStdString(), path);
        dialog->OnStart();
    });
    hands.start();
    Frame().RouteCommand(Cmd::Backup);
    hands.stop();
    ASSERT_TRUE(worked);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14073))) << "Backup done successfully";

    CSAPBackupRestoreFileManager file{CString()};
    ASSERT_TRUE(file.LoadBackupFile(CString::FromUtf8(path)));
    EXPECT_TRUE(file.IsNewDownloadInterface());
    std::vector<BYTE> whole;
    ASSERT_TRUE(file.GetSubsetData(0, whole));
    EXPECT_EQ(whole, m_image);
    Frame().RouteCommand(Cmd::LocalMode);
}

TEST_F(BackupOnSimulator, AbortHalfwayThroughABackupWritesNoFile) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    auto dialog = Dialog(CBackupDlg::kBackup, *document);
    const std::string path = File("aborted.var");
    dialog->FileNameEdit()->setText(QString::fromStdString(path));
    StartAndAbortHalfway(*dialog);
    EXPECT_GE(m_abortedAt, 16) << "of 32 blocks";
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(dialog->StatusText(), Q(14075));
    EXPECT_EQ(dialog->Position(), 0);
    EXPECT_EQ(dialog->PercentText(), "0%");
    EXPECT_EQ(dialog->CancelText(), Q(14070)) << "the dialog stays with Close";
    EXPECT_TRUE(dialog->IsStartEnabled());
    EXPECT_GE(Sap().AbortedTransfers(), 1) << "the drive was told";
    guitest::SaveSnapshot(dialog.get(), "backup_dialog_aborted");
}

TEST_F(BackupOnSimulator, APartOfTheFileGoesBackIntoTheDriveAndAnAbortedRestoreLeavesNothing) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string path = File("drive.var");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(path), m_image));
    CSAPBackupRestoreFileManager file{CString()};
    ASSERT_TRUE(file.LoadBackupFile(CString::FromUtf8(path)));
    std::vector<BYTE> userSet1;
    ASSERT_TRUE(file.GetSubsetData(2, userSet1));

    std::array<bool, 6> offered{};
    const auto chooseUserSet1 = [&offered](const std::array<bool, 6>& subsets) {
        offered = subsets;
        return 2;
    };
    {
        auto aborted = Dialog(CBackupDlg::kRestore, *document);
        aborted->SetSubsetChooser(chooseUserSet1);
        aborted->FileNameEdit()->setText(QString::fromStdString(path));
        m_abortedAt = -1;
        StartAndAbortHalfway(*aborted);
        EXPECT_GE(m_abortedAt, 11) << "of 22 blocks";
        EXPECT_EQ(m_statusHalfway, Q(14183)) << "halfway the dialog says that it writes, not to choose a file";
        EXPECT_EQ(aborted->StatusText(), Q(14084));
        EXPECT_EQ(aborted->Position(), 0);
        EXPECT_EQ(aborted->CancelText(), Q(14070));
        EXPECT_TRUE(Sap().StoredFile(kUserSet1Key).empty()) << "nothing of the aborted file stays in the drive";
    }
    EXPECT_EQ(offered, (std::array<bool, 6>{true, true, true, false, false, false}));

    auto dialog = Dialog(CBackupDlg::kRestore, *document);
    dialog->SetSubsetChooser(chooseUserSet1);
    dialog->FileNameEdit()->setText(QString::fromStdString(path));
    bool closed = false;
    QObject::connect(dialog.get(), &QDialog::finished, [&] { closed = true; });
    dialog->OnStart();
    EXPECT_EQ(Sap().StoredFile(kUserSet1Key), userSet1) << "user parameter set 1 written as file type 5";
    EXPECT_EQ(Sap().StoredFile(kImageKey), m_image) << "the rest of the storage untouched";
    // The result stays on show, worded as a restore, until the user closes the dialog.
    EXPECT_EQ(dialog->StatusText(), Q(14104));
    EXPECT_EQ(dialog->PercentText(), "100%") << "a restore that is done shows a full bar";
    EXPECT_EQ(dialog->CancelText(), Q(14070)) << "Close";
    EXPECT_FALSE(closed) << "the dialog is still open";
}

// Abort clicked while the dialog reads the drive's file directory, the click
// waiting in the queue until the window is free again: the transfer stops
// before its first request, nothing of it reaches the drive, no file is
// written, and the dialog says the backup or the restore was stopped.
TEST_F(BackupOnSimulator, AnAbortClickedWhileTheDirectoryIsReadStopsTheTransferBeforeItsFirstRequest) {
    using pvn::sap::kMassStorageDeviceObject;
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string restoreFrom = File("abort early.var");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(restoreFrom), m_image));
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "backup");
        Sap().Storage().RemoveFile(kUserSet1Key);
        m_prompt->Clear();
        auto dialog = Dialog(restore ? CBackupDlg::kRestore : CBackupDlg::kBackup, *document);
        const std::string backupTo = File(restore ? "not the restore's.var" : "never written.var");
        dialog->FileNameEdit()->setText(QString::fromStdString(restore ? restoreFrom : backupTo));
        dialog->SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
        auto* abort = dialog->findChild<QPushButton*>("control2");
        ASSERT_NE(abort, nullptr);
        std::atomic<bool> clicked{false};
        CGarbleOnce frames(m_simulator, kSAP, [&](const CGarbleOnce::Frame& frame) {
            if (IsSapRequest(frame, pvn::sap::kParameterObject,
                             pvn::sap::ReadParameterDownUploadFileIndexes::kOperation) &&
                !clicked.exchange(true))
                QMetaObject::invokeMethod(abort, "click", Qt::QueuedConnection);
            return false;
        });
        dialog->OnStart();
        ASSERT_TRUE(clicked);
        int transferFrames = 0;
        for (BYTE operation = 0x01; operation <= 0x07; ++operation)
            transferFrames += frames.Frames(kMassStorageDeviceObject, operation);
        EXPECT_EQ(transferFrames, 0) << "no request of the transfer went out";
        EXPECT_EQ(dialog->StatusText().toStdString(), Q(restore ? 14084 : 14075).toStdString());
        EXPECT_EQ(dialog->CancelText(), Q(14070)) << "Close";
        EXPECT_TRUE(dialog->IsStartEnabled());
        EXPECT_TRUE(Sap().StoredFile(kUserSet1Key).empty());
        EXPECT_FALSE(std::filesystem::exists(backupTo));
        EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(14073))) << "never Backup done successfully";
        EXPECT_NE(dialog->StatusText(), Q(14104)) << "never Restore completed.";
    }
}

// One garbled answer in a backup or a restore, on a block or on the finish:
// the transfer completes, the drive had the finish once, and the dialog says
// what the drive shows: the backup saved and done, the restore completed with
// the new file in the drive.
TEST_F(BackupOnSimulator, ABackupAndARestoreGoThroughAGarbledAnswerAndTheDialogSaysSo) {
    using pvn::sap::kMassStorageDeviceObject;
    constexpr BYTE kReadBlock = pvn::sap::ReadFileBlock::kOperation, kWriteBlock = pvn::sap::WriteFileBlock::kOperation,
                   kFinish = pvn::sap::FinishFileTransfer::kOperation;
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string restoreFrom = File("from.var");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(restoreFrom), m_image));
    CSAPBackupRestoreFileManager file{CString()};
    ASSERT_TRUE(file.LoadBackupFile(CString::FromUtf8(restoreFrom)));
    std::vector<BYTE> userSet1;
    ASSERT_TRUE(file.GetSubsetData(2, userSet1));

    struct Case {
        const char* what;
        bool restore;
        BYTE operation;   // whose answer comes garbled: the third block or the finish
    };
    const Case cases[] = {{"restore, a block", true, kWriteBlock},
                          {"restore, the finish", true, kFinish},
                          {"backup, a block", false, kReadBlock},
                          {"backup, the finish", false, kFinish}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sap().Storage().RemoveFile(kUserSet1Key);
        m_prompt->Clear();
        CGarbleOnce garble(m_simulator, kSAP, [&c](const CGarbleOnce::Frame& frame) {
            return IsSapRequest(frame, kMassStorageDeviceObject, c.operation) &&
                   (c.operation == kFinish || BlockOffset(frame) == 2 * pvn::wire::kFileBlock);
        });
        const int finishes = Sap().FinishedTransfers();
        auto dialog = Dialog(c.restore ? CBackupDlg::kRestore : CBackupDlg::kBackup, *document);
        const std::string backupTo = File(("garbled" + std::to_string(++run) + ".var").c_str());
        dialog->FileNameEdit()->setText(QString::fromStdString(c.restore ? restoreFrom : backupTo));
        dialog->SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
        dialog->OnStart();
        EXPECT_TRUE(garble.Garbled());
        EXPECT_EQ(1, garble.Frames(kMassStorageDeviceObject, kFinish)) << "the finish went out once";
        EXPECT_EQ(1, Sap().FinishedTransfers() - finishes);
        if (c.restore) {
            EXPECT_EQ(dialog->StatusText(), Q(14104)) << "Restore completed.";
            EXPECT_EQ(Sap().StoredFile(kUserSet1Key), userSet1);
            EXPECT_TRUE(m_prompt->Messages().empty());
        } else {
            EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(14073)}) << "Backup done successfully";
            CSAPBackupRestoreFileManager saved{CString()};
            ASSERT_TRUE(saved.LoadBackupFile(CString::FromUtf8(backupTo)));
            std::vector<BYTE> whole;
            ASSERT_TRUE(saved.GetSubsetData(0, whole));
            EXPECT_EQ(whole, m_image);
        }
    }
}

// The transfer runs on a thread of its own: the user-interface thread may be
// busy meanwhile (a status update, a drive that went, a box), and the blocks
// go on reaching the drive; nothing of it runs nested inside the transfer.
TEST_F(BackupOnSimulator, ARestoreGoesOnWhileTheUserInterfaceThreadIsBusy) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string path = File("busy.var");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(path), m_image));
    std::atomic<int> blocks{0};
    CGarbleOnce count(m_simulator, kSAP, [&blocks](const CGarbleOnce::Frame& frame) {
        if (IsSapRequest(frame, pvn::sap::kMassStorageDeviceObject, pvn::sap::WriteFileBlock::kOperation)) ++blocks;
        return false;
    });
    auto dialog = Dialog(CBackupDlg::kRestore, *document);
    dialog->SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
    dialog->FileNameEdit()->setText(QString::fromStdString(path));
    bool busyOnce = false, blocksWentOn = false;
    QTimer busy;
    busy.setInterval(0);
    QObject::connect(&busy, &QTimer::timeout, [&] {
        if (busyOnce || !dialog->IsRunning() || blocks < 2) return;
        busyOnce = true;
        // Busy here until the drive has had two more blocks (bounded).
        const int seen = blocks;
        blocksWentOn = pvntest::WaitUntil([&] { return blocks >= seen + 2; }, std::chrono::seconds(10));
    });
    busy.start();
    dialog->OnStart();
    busy.stop();
    EXPECT_TRUE(busyOnce);
    EXPECT_TRUE(blocksWentOn) << "the transfer went on while the user-interface thread was busy";
    EXPECT_EQ(dialog->StatusText(), Q(14104)) << "Restore completed.";
}

// A transfer whose finish the drive took, its answer garbled, and the drive
// silent when asked how the finish came out: a restore says that it is not
// confirmed and what that means, never "Restore failed."; a backup is not
// saved and says why. The silence may also have the drive counted lost, and the
// reconnection's words come beside the transfer's.
TEST_F(BackupOnSimulator, ATransferWhoseEndTheDriveCannotConfirmSaysSo) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string restoreFrom = File("unconfirmed.var"), backupTo = File("unsaved.var");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(restoreFrom), m_image));
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "backup");
        // A drive back from a reconnection is under its own control.
        TakeLocal(*document);
        // The finish's answer garbled, and nothing of the drive after it.
        CGarbleOnce garble(m_simulator, kSAP, [this](const CGarbleOnce::Frame& frame) {
            if (IsSapRequest(frame, pvn::sap::kMassStorageDeviceObject, pvn::sap::FinishFileTransfer::kOperation)) {
                m_simulator.Faults().Add(kSAP, {.kind = CFaultInjector::Kind::BadCrc});
                m_simulator.Faults().Gone(kSAP);
            }
            return false;
        });
        auto dialog = Dialog(restore ? CBackupDlg::kRestore : CBackupDlg::kBackup, *document);
        dialog->SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
        dialog->FileNameEdit()->setText(QString::fromStdString(restore ? restoreFrom : backupTo));
        m_prompt->Clear();
        dialog->OnStart();
        m_simulator.Faults().Clear(kSAP);
        if (restore) {
            EXPECT_EQ(dialog->StatusText(), Q(14180)) << "Restore not confirmed.";
            EXPECT_THAT(m_prompt->Messages(), Contains(AppTexts::Load(14181)));
            EXPECT_THAT(m_prompt->Messages(), Not(Contains(AppTexts::Load(14085)))) << "never Restore failed.";
            EXPECT_EQ(dialog->CancelText(), Q(14070)) << "Close";
            EXPECT_FALSE(Sap().StoredFile(kUserSet1Key).empty()) << "the drive did take the file";
            guitest::SaveSnapshot(dialog.get(), "restore_not_confirmed");
        } else {
            EXPECT_THAT(m_prompt->Messages(), Contains(AppTexts::Load(14182)));
            EXPECT_THAT(m_prompt->Messages(), Not(Contains(AppTexts::Load(14074)))) << "never Backup failed";
            EXPECT_FALSE(std::filesystem::exists(backupTo)) << "nothing saved";
        }
    }
}

// The dialog's start follows the rule of the Tools menu while the dialog is
// open: a SAP drive given back to its own control is neither backed up nor
// restored (Start greys, and refuses saying why) until it is in local control
// again. A restore whose drive went midway says so in a box that goes once the
// drive is back; the reconnection hands the drive back to its own control, and
// the dialog refuses to write the file into it.
TEST_F(BackupOnSimulator, TheDialogsStartFollowsTheDrivesControlAndALossBoxGoesOnceTheDriveIsBack) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    CTarget* drive = document->GetTarget();
    const std::string path = File("follow.var");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(path), m_image));
    auto dialog = Dialog(CBackupDlg::kRestore, *document);
    dialog->SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
    dialog->FileNameEdit()->setText(QString::fromStdString(path));
    EXPECT_TRUE(dialog->IsStartEnabled());
    const auto refused = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(guitest::PollUntil([&] { return !dialog->IsStartEnabled(); })) << "Start greys";
        guitest::SaveSnapshot(dialog.get(), "restore_dialog_refused");
        m_prompt->Clear();
        dialog->OnStart();
        EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(14093)});
        EXPECT_TRUE(Sap().StoredFile(kUserSet1Key).empty()) << "nothing written";
    };

    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->UpdateDriveStatus() && drive->IsRemote(); }));
    refused("given back");
    TakeLocal(*document);
    EXPECT_TRUE(guitest::PollUntil([&] { return dialog->IsStartEnabled(); }));

    // The drive goes at the fifth block and comes back.
    CGarbleOnce gone(m_simulator, kSAP, [this](const CGarbleOnce::Frame& frame) {
        if (IsSapRequest(frame, pvn::sap::kMassStorageDeviceObject, pvn::sap::WriteFileBlock::kOperation) &&
            BlockOffset(frame) == 4 * pvn::wire::kFileBlock)
            m_simulator.Faults().Gone(kSAP);
        return false;
    });
    m_prompt->Clear();
    dialog->OnStart();
    EXPECT_EQ(dialog->StatusText().toStdString(), Q(14085).toStdString()) << "Restore failed.";
    ASSERT_EQ(m_prompt->FollowingCount(), 1u) << "the loss in a box that follows the drive";
    const auto box = [&] { return m_prompt->Following(0); };
    ASSERT_TRUE(box());
    EXPECT_TRUE(guitest::PollUntil([&] { return box() && !document->IsOnline(); }, std::chrono::seconds(60)))
        << "the reconnection takes the document offline; the box stays meanwhile";
    m_simulator.Faults().Clear(kSAP);
    EXPECT_TRUE(guitest::PollUntil([&] { return !box(); }, std::chrono::seconds(60))) << "the box goes";
    ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning() && document->IsOnline(); },
                                   std::chrono::seconds(60)));
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->UpdateDriveStatus() && drive->IsRemote(); }))
        << "the reconnection hands the drive back to its own control";
    Sap().Storage().RemoveFile(kUserSet1Key);
    refused("back from the reconnection");
}

// A full restore into a drive that runs asks first: No writes nothing and the
// drive runs on; Yes restores, and the result stays on show, worded as a
// restore, with Close.
TEST_F(BackupOnSimulator, AFullRestoreIntoARunningDriveAsksFirst) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string path = File("drive.var");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(path), m_image));
    CTarget* drive = document->GetTarget();
    Frame().RouteCommand(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->UpdateDriveStatus() && drive->IsRunning(); }));

    auto dialog = Dialog(CBackupDlg::kRestore, *document);
    dialog->SetSubsetChooser([](const std::array<bool, 6>&) { return CBackupDlg::kFullDownload; });
    dialog->FileNameEdit()->setText(QString::fromStdString(path));
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    dialog->OnStart();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(14145)});
    EXPECT_EQ(dialog->Position(), 0) << "nothing was written";
    EXPECT_NE(dialog->StatusText(), Q(14104));
    EXPECT_TRUE(drive->UpdateDriveStatus() && drive->IsRunning());

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);
    dialog->OnStart();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(14145)});
    EXPECT_EQ(dialog->StatusText(), Q(14104)) << "Restore completed.";
    EXPECT_EQ(dialog->CancelText(), Q(14070));
    guitest::SaveSnapshot(dialog.get(), "restore_completed");
    Frame().RouteCommand(Cmd::Stop);
    Frame().RouteCommand(Cmd::LocalMode);
}

// A drive image typed as "x.pvb" is saved as "x.pvb.var" and restored as the
// drive image it is: the kind is the name's own extension. A file that does not
// load says plainly that the restore failed.
TEST_F(BackupOnSimulator, ATypedPvbNameStaysADriveImageAndAFailedRestoreSaysSo) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    {
        auto backup = Dialog(CBackupDlg::kBackup, *document);
        backup->FileNameEdit()->setText(QString::fromStdString(File("x.pvb")));
        backup->OnFileNameKillFocus();
        EXPECT_EQ(backup->FileNameEdit()->text().toStdString(), File("x.pvb.var"));
        // While the result is told the transfer is over: the button reads Close.
        QString buttonMeanwhile;
        m_prompt->WhileOpen([&](const ScriptedPrompt::Entry&) { buttonMeanwhile = backup->CancelText(); });
        backup->OnStart();
        m_prompt->WhileOpen({});
        EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14073))) << "Backup done successfully";
        EXPECT_EQ(buttonMeanwhile, Q(14070)) << "Close, not Abort";
    }
    CSAPBackupRestoreFileManager file{CString()};
    ASSERT_TRUE(file.LoadBackupFile(CString::FromUtf8(File("x.pvb.var"))));
    std::vector<BYTE> userSet1;
    ASSERT_TRUE(file.GetSubsetData(2, userSet1));
    ASSERT_TRUE(Sap().StoredFile(kUserSet1Key).empty());

    m_prompt->Clear();
    auto restore = Dialog(CBackupDlg::kRestore, *document);
    restore->SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
    restore->FileNameEdit()->setText(QString::fromStdString(File("x.pvb.var")));
    restore->OnStart();
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(14068))) << "no question meant for parameter backups";
    EXPECT_EQ(Sap().StoredFile(kUserSet1Key), userSet1) << "user parameter set 1 written";
    EXPECT_TRUE(document->IsOnline());

    m_files.Write("kaputt.var", "not a backup image");
    m_prompt->Clear();
    auto broken = Dialog(CBackupDlg::kRestore, *document);
    broken->FileNameEdit()->setText(QString::fromStdString(File("kaputt.var")));
    broken->OnStart();
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    EXPECT_EQ(m_prompt->Messages()[0].Left(AppTexts::Load(14112).GetLength()), AppTexts::Load(14112));
}

// A backup written under another cipher key deciphers to garbage: the restore
// refuses it in one box that says why, before any choice or transfer, and the
// drive's storage stays as it was. With the key it was written with it restores.
TEST_F(BackupOnSimulator, ABackupWrittenUnderAnotherKeyIsRefusedAndNothingIsSent) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string path = File("anderer Schlüssel.var");
    CSAPBackupRestoreFileManager::SetCipherKey(L"Abcd");
    ASSERT_TRUE(CSAPBackupRestoreFileManager::SaveBackupFile(CString::FromUtf8(path), m_image));
    CSAPBackupRestoreFileManager::SetCipherKey(L"");
    const std::vector<BYTE> stored = Sap().StoredFile(kImageKey);
    bool asked = false;
    m_prompt->Clear();
    {
        auto restore = Dialog(CBackupDlg::kRestore, *document);
        restore->SetSubsetChooser([&asked](const std::array<bool, 6>&) {
            asked = true;
            return 0;
        });
        restore->FileNameEdit()->setText(QString::fromStdString(path));
        restore->OnStart();
    }
    EXPECT_FALSE(asked) << "refused before the choice of what to restore";
    EXPECT_TRUE(Sap().StoredFile(kUserSet1Key).empty());
    EXPECT_EQ(Sap().StoredFile(kImageKey), stored);
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    const CString box = m_prompt->Messages()[0];
    EXPECT_EQ(box.Left(AppTexts::Load(14112).GetLength()), AppTexts::Load(14112));
    EXPECT_NE(box.Find(L"another key"), -1) << box.ToUtf8();
    EXPECT_NE(box.Find(L"[Backup] CipherKey"), -1) << box.ToUtf8();

    CSAPBackupRestoreFileManager::SetCipherKey(L"Abcd");
    m_prompt->Clear();
    {
        auto restore = Dialog(CBackupDlg::kRestore, *document);
        restore->SetSubsetChooser([](const std::array<bool, 6>&) { return 2; });
        restore->FileNameEdit()->setText(QString::fromStdString(path));
        restore->OnStart();
    }
    CSAPBackupRestoreFileManager::SetCipherKey(L"");
    EXPECT_FALSE(Sap().StoredFile(kUserSet1Key).empty()) << "the right key restores";
}

TEST_F(BackupOnSimulator, ADriveWithoutABackupImageSaysSoAndKeepsTheDialog) {
    CDriveDoc* document = OnlineSap(false);
    ASSERT_NE(document, nullptr);
    auto dialog = Dialog(CBackupDlg::kBackup, *document);
    const std::string path = File("none.var");
    dialog->FileNameEdit()->setText(QString::fromStdString(path));
    dialog->OnStart();
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14099)));
    EXPECT_EQ(dialog->StatusText(), Q(14074));
    EXPECT_EQ(dialog->CancelText(), Q(14070));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(14073)));
}

TEST_F(BackupOnSimulator, ATypedNameOfAnExistingFileAsksAndAChosenOneDoesNot) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    const std::string path = File("there.var");
    m_files.Write("there.var", "old");
    {
        auto dialog = Dialog(CBackupDlg::kBackup, *document);
        dialog->FileNameEdit()->setText(QString::fromStdString(path));
        m_prompt->QueueAnswer(pvn::IDNO);
        dialog->OnStart();
        EXPECT_TRUE(m_prompt->WasShown(AppTexts::LoadReplaced(14066, L"REPLACE", CString::FromUtf8(path))));
        EXPECT_EQ(m_files.Read("there.var"), "old") << "No keeps the file";
    }
    m_prompt->Clear();
    auto dialog = Dialog(CBackupDlg::kBackup, *document);
    m_prompt->QueueFile(CString::FromUtf8(path));
    dialog->OnBrowse();
    dialog->OnStart();
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::LoadReplaced(14066, L"REPLACE", CString::FromUtf8(path))));
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14073)));
    ASSERT_FALSE(m_prompt->Entries().empty());
    EXPECT_EQ(m_prompt->Entries()[0].file.filter, AppTexts::Load(14065) + L"||");
}

// Enter in the file name starts the backup, the name completed as on leaving the
// field; it never opens the file dialog. A restore, which writes into the drive,
// starts from its button only.
TEST_F(BackupOnSimulator, EnterInTheFileNameStartsABackupAndNeverOpensTheFileDialog) {
    CDriveDoc* document = OnlineSap();
    ASSERT_NE(document, nullptr);
    {
        auto dialog = Dialog(CBackupDlg::kBackup, *document);
        dialog->show();
        dialog->FileNameEdit()->setFocus();
        dialog->FileNameEdit()->setText(QString::fromStdString(File("by enter")));
        QTest::keyClick(dialog->FileNameEdit(), Qt::Key_Return);
        EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14073))) << "Backup done successfully";
        EXPECT_TRUE(std::filesystem::exists(File("by enter.var")));
    }
    auto restore = Dialog(CBackupDlg::kRestore, *document);
    restore->show();
    restore->FileNameEdit()->setFocus();
    restore->FileNameEdit()->setText(QString::fromStdString(File("by enter.var")));
    m_prompt->Clear();
    QTest::keyClick(restore->FileNameEdit(), Qt::Key_Return);
    EXPECT_TRUE(m_prompt->Entries().empty()) << "nothing asked, nothing chosen, nothing restored";
    EXPECT_TRUE(restore->IsStartEnabled());
    EXPECT_EQ(restore->Position(), 0);
}

TEST_F(BackupOnSimulator, ARegisterDrivesParametersGoToAPvbFileAndBack) {
    CDriveDoc* document = OnlineRegisterDrive();
    ASSERT_TRUE(document && document->IsOnline());
    constexpr WORD kMotorVoltage = 9905;
    CSimulatedDrive& drive = *m_simulator.Drive(kRegisterAC);
    const WORD voltage = drive.Value(kMotorVoltage).value_or(0);
    ASSERT_NE(voltage, 0);

    // A name beyond ASCII, with spaces and quotes.
    const std::string path = File("Antrieb_Gr\u00f6\u00dfe \u6F22\u5B57 \U0001F600 'q\".pvb");
    m_prompt->QueueFile(CString::FromUtf8(path));
    Frame().RouteCommand(Cmd::Backup);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14095))) << "Backup completed.";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none)
        << "the backup is made read-only";
    EXPECT_TRUE(document->IsOnline()) << "the document is online again";

    ASSERT_TRUE(drive.SetValue(kMotorVoltage, voltage - 20));
    m_prompt->Clear();
    m_prompt->QueueFile(CString::FromUtf8(path));
    Frame().RouteCommand(Cmd::Restore);
    guitest::ProcessEvents();
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14104))) << "Restore completed.";
    EXPECT_EQ(drive.Value(kMotorVoltage).value_or(0), voltage) << "the backed-up value is in the drive again";
    CDriveDoc* reopened = Frame().GetActiveDriveDoc();
    EXPECT_TRUE(reopened && reopened->IsOnline()) << "the drive is opened online again";
}

// Restore of a ".pvb" into a register drive the program runs in local control:
// the question comes before the document closes and hands the drive over. No
// writes nothing and keeps the document online with its drive running; Yes
// restores, and the result is a restore's, in a box.
TEST_F(BackupOnSimulator, ARestoreOfAPvbIntoARunningDriveAsksBeforeAnythingCloses) {
    CDriveDoc* document = OnlineRegisterDrive();
    ASSERT_TRUE(document && document->IsOnline());
    constexpr WORD kMotorVoltage = 9905;
    CSimulatedDrive& drive = *m_simulator.Drive(kRegisterAC);
    const WORD voltage = drive.Value(kMotorVoltage).value_or(0);
    const std::string path = File("running.pvb");
    m_prompt->QueueFile(CString::FromUtf8(path));
    Frame().RouteCommand(Cmd::Backup);
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(drive.SetValue(kMotorVoltage, voltage - 20));
    CRegisterDriveControl* control = m_controls->Register(kRegisterAC);
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return control->IsUnderBusControl(); }));
    Frame().RouteCommand(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([&] { return control->IsRunning() && document->GetTarget()->IsRunning(); }));

    m_prompt->Clear();
    m_prompt->QueueFile(CString::FromUtf8(path));
    m_prompt->QueueAnswer(pvn::IDNO);
    Frame().RouteCommand(Cmd::Restore);
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(14145)});
    EXPECT_EQ(drive.Value(kMotorVoltage).value_or(0), voltage - 20) << "nothing was written";
    EXPECT_FALSE(document->IsClosed());
    EXPECT_TRUE(document->IsOnline());
    EXPECT_TRUE(control->IsRunning() && control->IsUnderBusControl()) << "the drive runs on in local control";

    m_prompt->Clear();
    m_prompt->QueueFile(CString::FromUtf8(path));
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::Restore);
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(14145), AppTexts::Load(14104)}))
        << "asked once, then told \"Restore completed.\"";
    EXPECT_EQ(drive.Value(kMotorVoltage).value_or(0), voltage);
}

TEST_F(BackupOnSimulator, APvbBackupAsksBeforeReplacingAReadOnlyFileAndAFailureSaysSo) {
    CDriveDoc* document = OnlineRegisterDrive();
    ASSERT_TRUE(document && document->IsOnline());
    const CString path = CString::FromUtf8(File("kept.pvb"));
    m_files.Write("kept.pvb", "earlier backup");
    std::filesystem::permissions(File("kept.pvb"), std::filesystem::perms::owner_read);
    const CString question = AppTexts::LoadReplaced(14098, L"REPLACE", path);

    m_prompt->QueueAnswer(pvn::IDNO);
    EXPECT_FALSE(document->BackupParameterFile(path));
    EXPECT_TRUE(m_prompt->WasShown(question));
    EXPECT_EQ(m_files.Read("kept.pvb"), "earlier backup");
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(14095)));

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);
    EXPECT_TRUE(document->BackupParameterFile(path));
    EXPECT_NE(m_files.Read("kept.pvb"), "earlier backup");
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14095)));

    m_prompt->Clear();
    const CString nowhere = CString::FromUtf8(File("missing-folder/drive.pvb"));
    EXPECT_FALSE(document->BackupParameterFile(nowhere));
    ASSERT_FALSE(m_prompt->Messages().empty());
    EXPECT_EQ(m_prompt->Messages().back().Left(AppTexts::Load(14097).GetLength()), AppTexts::Load(14097));
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(14095))) << "a failed backup never says it completed";
}

// A read-only backup the user agreed to replace gets its mark back when the
// backup then fails (here no drive answers the scan): the old file is as it was.
TEST_F(BackupOnSimulator, AFailedBackupLeavesAReadOnlyFileReadOnly) {
    CDriveDoc* document = OnlineRegisterDrive();
    ASSERT_TRUE(document && document->IsOnline());
    const CString path = CString::FromUtf8(File("gesichert ä.pvb"));
    m_files.Write("gesichert ä.pvb", "earlier backup");
    std::filesystem::permissions(File("gesichert ä.pvb"), std::filesystem::perms::owner_read);
    m_simulator.Faults().Gone(kRegisterAC);

    m_prompt->QueueAnswer(pvn::IDYES);
    EXPECT_FALSE(document->BackupParameterFile(path));
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::LoadReplaced(14098, L"REPLACE", path)));
    EXPECT_FALSE(m_prompt->WasShown(AppTexts::Load(14095)));
    EXPECT_EQ(m_files.Read("gesichert ä.pvb"), "earlier backup");
    EXPECT_EQ(std::filesystem::status(File("gesichert ä.pvb")).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none)
        << "the file is read-only again";
}
