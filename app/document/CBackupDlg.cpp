#include "CBackupDlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <thread>

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CDeferredRelease.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CParameterFileLoad.h"
#include "CQueuedCall.h"
#include "CRestoreOptionsDlg.h"
#include "CSAPBackupRestoreFileManager.h"
#include "CTarget.h"
#include "CommStatus.h"
#include "DialogHelp.h"
#include "DocumentTexts.h"
#include "FrameworkTexts.h"
#include "IDriveWindows.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"
#include "ParameterFileChecks.h"
#include "QtText.h"
#include "UiThread.h"

namespace {
using FrameworkTexts::kCancel;

constexpr UINT kBackupText = 301, kRestoreText = 14060, kBackupLabel = 14061, kRestoreLabel = 14062,
               kBackupPrompt = 14063, kRestorePrompt = 14064, kVarFilter = 14065, kPvbFilter = 225,
               kReplaceQuestion = 14066, kAutoQuestion = 14067, kRemoteQuestion = 14068, kAbort = 14069, kClose = 14070,
               kUploading = 14071, kSaving = 14072, kBackupDone = 14073, kBackupFailed = 14074, kBackupCanceled = 14075,
               kLoadFailed = 14076, kSubsetFailed = 14077, kRestoreAborted = 14084, kRestoreFailed = 14085,
               kNoBackupImage = 14099, kBrowseText = 14096, kRestoreWroteNothing = 14112, kRestoreCompleted = 14104,
               kRestoreNotConfirmed = 14180, kRestoreNotConfirmedBox = 14181, kBackupNotConfirmed = 14182,
               kRestoring = 14183, kNeedsLocalControl = 14093;

constexpr UINT kBackupTemplate = 105;
// A transfer the drive may have taken, or not: its end could not be told.
constexpr WORD kNotConfirmed = 24;
// How often the start follows the drive's control place while no transfer runs.
constexpr int kFollowStartMs = 250;

QString BackupControlName(int id) { return QStringLiteral("control%1").arg(id); }

} // namespace

CBackupDlg::CBackupDlg(BYTE mode, CTarget* drive, CDriveDoc* document, IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_drive(drive), m_document(document), m_prompt(prompt),
      m_cancel(new QPushButton(this)), m_fileName(new QLineEdit(this)), m_start(new QPushButton(this)),
      m_browse(new QPushButton(this)), m_fileLabel(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_percent(new QLabel(this)), m_status(new QLabel(this)) {
    setObjectName("BackupDialog");
    BuildControls();
    OnInitDialog();
    auto* follow = new QTimer(this);
    follow->setInterval(kFollowStartMs);
    connect(follow, &QTimer::timeout, this, &CBackupDlg::FollowStart);
    follow->start();
    FollowStart();
    // The dialog has no topic of its own: the help opens at its contents.
    DialogHelp::AttachHelpKey(*this, kBackupTemplate);
}

void CBackupDlg::BuildControls() {
    m_cancel->setObjectName(BackupControlName(2));
    m_fileName->setObjectName(BackupControlName(1022));
    m_start->setObjectName(BackupControlName(1152));
    m_browse->setObjectName(BackupControlName(1151));
    m_fileLabel->setObjectName(BackupControlName(1153));
    m_progress->setObjectName(BackupControlName(1003));
    m_percent->setObjectName(BackupControlName(1004));
    m_status->setObjectName(BackupControlName(1005));

    m_cancel->setText(AppTexts::LoadQ(kCancel));
    m_browse->setText(AppTexts::LoadQ(kBrowseText));
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    m_fileName->setMinimumWidth(m_fileName->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    m_fileName->installEventFilter(this);
    m_progress->setTextVisible(false);
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 4);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 2 + 4);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setFrameShape(QFrame::StyledPanel);

    connect(m_start, &QPushButton::clicked, this, &CBackupDlg::OnStart);
    connect(m_browse, &QPushButton::clicked, this, &CBackupDlg::OnBrowse);
    connect(m_cancel, &QPushButton::clicked, this, &CBackupDlg::OnCancel);
    connect(m_fileName, &QLineEdit::textChanged, this, &CBackupDlg::OnFileNameChange);

    auto* grid = new QGridLayout;
    grid->addWidget(m_fileLabel, 0, 0);
    auto* file = new QHBoxLayout;
    file->setSpacing(2);
    file->addWidget(m_fileName, 1);
    file->addWidget(m_browse);
    grid->addLayout(file, 0, 1);
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_percent);
    grid->addLayout(progress, 1, 1);
    grid->addWidget(m_status, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    // No button takes Enter by itself: in the file name Enter is the edit's own (below).
    m_browse->setAutoDefault(false);
    for (QPushButton* button : {m_start, m_cancel}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("Restore...")) + 24);
    }

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

CString CBackupDlg::ModePrompt() const { return AppTexts::Load(m_mode == kBackup ? kBackupPrompt : kRestorePrompt); }

void CBackupDlg::OnInitDialog() {
    m_lower = 0;
    m_upper = 100;
    m_step = 10;
    m_progress->setRange(m_lower, m_upper);
    SetPos(0);
    m_percent->setText(QStringLiteral(" 0 %"));
    const UINT name = m_mode == kBackup ? kBackupText : kRestoreText;
    m_start->setText(AppTexts::LoadQ(name));
    setWindowTitle(AppTexts::LoadQ(name));
    m_fileLabel->setText(AppTexts::LoadQ(m_mode == kBackup ? kBackupLabel : kRestoreLabel));
    SetStatus(ModePrompt());
    m_fileName->setFocus();
}

int CBackupDlg::DoModal() { return exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL; }

QString CBackupDlg::StatusText() const { return m_status->text(); }
QString CBackupDlg::CancelText() const { return m_cancel->text(); }
QString CBackupDlg::PercentText() const { return m_percent->text(); }
int CBackupDlg::Position() const { return m_position; }
bool CBackupDlg::IsStartEnabled() const { return m_start->isEnabled(); }

// The file name

void CBackupDlg::OnBrowse() {
    FileChoice choice;
    choice.save = m_mode == kBackup;
    choice.defaultExtension = L".var";
    choice.title = AppTexts::Load(m_mode == kBackup ? kBackupText : kRestoreText);
    choice.filter = m_mode == kBackup ? AppTexts::Load(kVarFilter) + L"||"
                                      : AppTexts::Load(kVarFilter) + L"|" + AppTexts::Load(kPvbFilter) + L"||";
    choice.initialName = FromQString(m_fileName->text());
    const std::optional<CString> path = m_prompt.ChooseFile(choice);
    if (!path) return;
    SetStatus(ModePrompt());
    m_fileName->setText(ToQString(*path));
    SetPos(m_lower);
    // The file dialog asked about an existing file already.
    m_nameTyped = false;
}

void CBackupDlg::OnFileNameChange() { m_nameTyped = true; }

void CBackupDlg::OnFileNameKillFocus() {
    if (m_mode != kBackup) return;
    const CString name = FromQString(m_fileName->text());
    const CString completed = BackupRules::WithBackupExtension(name);
    if (completed != name) m_fileName->setText(ToQString(completed));
}

// Enter in the file name starts a backup, with the name completed as on leaving
// the field; a restore, which writes into the drive, starts from its button only.
bool CBackupDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fileName && event->type() == QEvent::FocusOut) OnFileNameKillFocus();
    if (watched == m_fileName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_mode == kBackup && m_start->isEnabled()) {
                OnFileNameKillFocus();
                OnStart();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Start and Cancel

// From here on Abort stops the transfer: an abort asked for an earlier one is
// forgotten now, on this thread, and never once the transfer's thread runs.
void CBackupDlg::BeginTransfer() {
    CSAPBase::ClearAbortRequest();
    m_running = true;
    m_cancel->setText(AppTexts::LoadQ(kAbort));
    m_start->setEnabled(false);
}

void CBackupDlg::EndTransfer() {
    m_running = false;
    m_cancel->setText(AppTexts::LoadQ(kClose));
    FollowStart();
}

bool CBackupDlg::MayStart(const CDriveDoc& document, CTarget& drive) {
    BackupRules::DriveAccess access;
    access.monitoring = document.IsMonitoring();
    access.connectionBlocked = document.IsConnectionBlocked() != 0;
    // The control place is asked only where it counts.
    if (access.monitoring || access.connectionBlocked) return false;
    const CDriveInfo* info = drive.GetDriveInfo();
    access.sapDrive = info && info->IsSAPDrive();
    if (access.sapDrive) access.remote = drive.IsRemote();
    else access.local = drive.IsLocal();
    return BackupRules::MayBackUpOrRestore(access);
}

bool CBackupDlg::MayStartNow() const {
    CTarget* drive = m_document ? m_document->GetTarget() : nullptr;
    return drive && m_document->IsOnline() && MayStart(*m_document, *drive);
}

void CBackupDlg::FollowStart() {
    if (!m_running) m_start->setEnabled(MayStartNow());
}

void CBackupDlg::TellFailure(const CString& text, WORD status) {
    const bool driveWent = pvn::comm::IsDriveLost(status) || status == pvn::comm::kConnectionLost;
    if (!driveWent) {
        m_prompt.Tell(text, pvn::MB_ICONERROR);
        return;
    }
    // The loss is news only until the drive is back: once its document was seen
    // offline (the reconnection) and is online again, the box goes.
    const IUserPrompt::Question told{text, pvn::MB_OK | pvn::MB_ICONERROR, 0};
    auto away = std::make_shared<bool>(false);
    m_prompt.TellFollowing(told,
                           [dialog = QPointer<CBackupDlg>(this), told, away]() -> std::optional<IUserPrompt::Question> {
                               const CDriveDoc* document = dialog ? dialog->m_document : nullptr;
                               if (!document) return std::nullopt;
                               if (!document->IsOnline()) *away = true;
                               else if (*away) return std::nullopt;
                               return told;
                           });
}

void CBackupDlg::OnStart() {
    PVN_CHECK_UI_THREAD();
    // As the Tools menu: never into (or from) a drive out of the PC's control.
    if (!MayStartNow()) {
        FollowStart();
        m_prompt.Tell(AppTexts::Load(kNeedsLocalControl), pvn::MB_ICONINFORMATION);
        return;
    }
    const CString path = FromQString(m_fileName->text());
    if (path.IsEmpty()) {
        m_prompt.Tell(ModePrompt());
        return;
    }
    bool aborted = false;
    bool result = false;
    if (m_mode == kBackup) {
        if (m_nameTyped && QFile(ToQString(path)).open(QIODevice::ReadOnly) &&
            m_prompt.Ask(AppTexts::LoadReplaced(kReplaceQuestion, L"REPLACE", path),
                         pvn::MB_YESNO | pvn::MB_ICONQUESTION) != pvn::IDYES)
            return;
        BeginTransfer();
        SetStatus(AppTexts::Load(kUploading));
        result = BackupToFile(path, aborted);
    } else {
        // The kind of file is its name's own extension: "x.pvb.var" is a drive image.
        if (parfilechecks::IsBackupFile(path) && m_drive && m_document) {
            RestoreParameterBackup(path);
            return;
        }
        BeginTransfer();
        result = RestoreFromFile(path, aborted);
    }
    // A backup that went well closes the dialog; a restore's result stays on show.
    if (result && !aborted && m_mode == kBackup) {
        OnCancel();
        return;
    }
    EndTransfer();
}

// A parameter backup file: the drive leaves local control, the document closes,
// the file is restored into the drive on the bus and the drive opened anew. A
// drive seen running asks first, before anything is handed over or closed.
void CBackupDlg::RestoreParameterBackup(const CString& path) {
    if (!CParameterFileLoad::AgreedToRestoreInto(*m_drive, m_prompt)) return;
    const UINT question = m_drive->IsMVKOrMVR275Drive() ? kAutoQuestion : kRemoteQuestion;
    if (m_prompt.Ask(AppTexts::Load(question), pvn::MB_YESNO | pvn::MB_ICONQUESTION) != pvn::IDYES) return;
    m_drive->SetRemoteMode();
    CDriveDoc* document = m_document;
    m_drive = nullptr;
    m_document = nullptr;
    document->OnCloseDocument();
    CDriveDoc::RestoreParameterFile(path, true);
    CCommunicationFacade::DeInit();
    IRunningProgram::Get().ShowReportedErrors();
    done(QDialog::Rejected);
    IDriveWindows::Get().OpenNewOnlineDrive();
}

void CBackupDlg::OnCancel() {
    if (m_running) {
        CSAPBase::AskToAbortSAPService();
        return;
    }
    done(QDialog::Rejected);
}

// Progress

// The caller holds pointers meanwhile: nothing retired is freed in here.
void CBackupDlg::PumpMessages() { CDeferredRelease::ProcessEvents(QEventLoop::AllEvents); }

void CBackupDlg::UpdatePercent() {
    const QString text = ToQString(BackupRules::PercentText(m_position, m_lower, m_upper));
    if (m_percent->text() != text) m_percent->setText(text);
}

// The transfer runs on a thread of its own (RunTransfer): its reports go to
// the dialog as queued calls, in order, and the transfer goes straight on.
bool CBackupDlg::StepIt(int) {
    CQueuedCall::Post(this, [this] { Advance(); });
    return true;
}

void CBackupDlg::Advance() {
    int next = m_position + m_step;
    if (next > m_upper) next = m_lower + (next - m_upper);   // a full bar starts again
    m_position = next;
    m_progress->setValue(m_position);
    UpdatePercent();
}

void CBackupDlg::SetRange(int lower, int upper) {
    CQueuedCall::Post(this, [this, lower, upper] {
        m_lower = lower;
        m_upper = upper;
        m_progress->setRange(lower, upper);
    });
}

void CBackupDlg::SetStep(int step) {
    CQueuedCall::Post(this, [this, step] { m_step = step; });
}

// Nothing but the transfer runs on its thread: what the user-interface thread
// has to do meanwhile (the dialog's buttons, a status update, a drive that
// went) is done in its own event loop here, never from within a block.
WORD CBackupDlg::RunTransfer(const std::function<WORD()>& transfer) {
    // What the user did while this thread was busy (an Abort clicked during the
    // directory read) is taken first: an abort then sends nothing to the drive.
    PumpMessages();
    QEventLoop waiting;
    std::atomic<WORD> status{0};
    std::thread worker([&] {
        status = transfer();
        CQueuedCall::Post(&waiting, [&waiting] { waiting.quit(); });
    });
    waiting.exec();
    worker.join();
    return status;
}

void CBackupDlg::SetPos(int position) {
    PumpMessages();
    m_position = position;
    m_progress->setValue(position);
    UpdatePercent();
}

void CBackupDlg::SetStatus(const CString& text) { m_status->setText(ToQString(text)); }

// The drive's file directory

WORD CBackupDlg::ReadDirectory(std::optional<BackupRules::FileLocation>& image) const {
    WORD version = 0, storage = 0, count = 0, blockSize = 0;
    DWORD size = 0;
    std::vector<WORD> entries;
    const WORD status = CCommunicationFacade::SAPGetParameterObject()->ReadParameterDownUploadFileIndexes(
        0, version, storage, count, entries, size, blockSize);
    image.reset();
    if (status == BackupRules::kNoDirectory)
        image = BackupRules::FileLocation{BackupRules::kOldStorage, BackupRules::kOldFileNumber,
                                          BackupRules::kOldImageType};
    else if (status == 0)
        image = BackupRules::FindImage(storage, count, entries);
    return status;
}

// Backup

bool CBackupDlg::BackupToFile(const CString& path, bool& aborted) {
    m_running = true;
    std::optional<BackupRules::FileLocation> image;
    const WORD directory = ReadDirectory(image);
    // No image to read: said so, and the dialog stays for another try.
    if (directory != 0 && directory != BackupRules::kNoDirectory) {
        EndTransfer();
        SetStatus(AppTexts::Load(kBackupFailed));
        m_prompt.Tell(CCommunicationFacade::GetErrorMessage(directory, false), pvn::MB_ICONERROR);
        return false;
    }
    if (!image) {
        EndTransfer();
        SetStatus(AppTexts::Load(kBackupFailed));
        m_prompt.Tell(AppTexts::Load(kNoBackupImage), pvn::MB_ICONERROR);
        return false;
    }
    std::vector<BYTE> data;
    const BackupRules::FileLocation from = *image;
    const WORD status = RunTransfer([this, from, &data] {
        return CCommunicationFacade::SAPGetMassStorageDeviceObject()->ReadFileData(0, from.storage, from.fileNumber,
                                                                                   from.fileType, data, this);
    });
    if (status == 0) {
        SetPos(m_upper);
        SetStatus(AppTexts::Load(kSaving));
        const bool saved = CSAPBackupRestoreFileManager::SaveBackupFile(path, data);
        EndTransfer();
        if (saved) {
            SetStatus(AppTexts::Load(kBackupDone));
            m_prompt.Tell(AppTexts::Load(kBackupDone), pvn::MB_ICONINFORMATION);
        } else {
            SetStatus(AppTexts::Load(kBackupFailed));
            aborted = true;
        }
    } else if (status == BackupRules::kAborted) {
        EndTransfer();
        SetPos(m_lower);
        SetStatus(AppTexts::Load(kBackupCanceled));
        aborted = true;
    } else {
        EndTransfer();
        SetStatus(AppTexts::Load(kBackupFailed));
        // The drive's word on the end of the read could not be had: nothing is saved.
        const CString reason = status == kNotConfirmed ? AppTexts::Load(kBackupNotConfirmed)
                                                       : CCommunicationFacade::GetErrorMessage(status, false);
        TellFailure(reason, status);
    }
    return true;
}

// Restore

int CBackupDlg::ChooseSubset(const std::array<bool, BackupRules::kSubsetCount>& offered) {
    if (m_chooseSubset) return m_chooseSubset(offered);
    CRestoreOptionsDlg options;
    for (BYTE subset = 0; subset < BackupRules::kSubsetCount; ++subset)
        if (offered[subset]) options.EnableSubset(subset);
    return options.DoModal() == pvn::IDOK ? options.GetChoice() : -1;
}

bool CBackupDlg::RestoreFromFile(const CString& path, bool& aborted) {
    CSAPBackupRestoreFileManager file{CString()};
    if (!file.LoadBackupFile(path)) {
        SetStatus(AppTexts::Load(kLoadFailed));
        // Why the file was refused, in the same box.
        CString box = AppTexts::Load(kRestoreWroteNothing) + L"\n\n" + AppTexts::Load(kLoadFailed);
        for (const CString& reason : CErrorStorage::TakeErrors()) box += L"\n" + reason;
        m_prompt.Tell(box, pvn::MB_ICONERROR);
        return false;
    }
    const bool newLayout = file.IsNewDownloadInterface();
    CDriveInfo* info = m_drive ? m_drive->GetDriveInfo() : nullptr;
    const auto offered = BackupRules::OfferedSubsets([&file](BYTE subset) { return file.SubSetExistInFile(subset); },
                                                     newLayout, info ? info->GetType() : 0,
                                                     info ? info->GetDriveModel() : 0);
    const int subset = ChooseSubset(offered);
    if (subset < 0 || subset >= BackupRules::kSubsetCount) return true;
    // Every parameter into a drive that runs: the user says so first.
    if (subset == kFullDownload && m_drive && !CParameterFileLoad::AgreedToRestoreInto(*m_drive, m_prompt)) return true;
    std::vector<BYTE> data;
    if (!file.GetSubsetData(static_cast<BYTE>(subset), data)) {
        SetStatus(AppTexts::Load(kSubsetFailed));
        m_prompt.Tell(AppTexts::Load(kRestoreWroteNothing) + L"\n\n" + AppTexts::Load(kSubsetFailed),
                      pvn::MB_ICONERROR);
        return false;
    }

    m_running = true;
    std::optional<BackupRules::FileLocation> image;
    const WORD directory = ReadDirectory(image);
    if (directory != 0 && directory != BackupRules::kNoDirectory) {
        EndTransfer();
        m_prompt.Tell(CCommunicationFacade::GetErrorMessage(directory, false), pvn::MB_ICONERROR);
        return true;
    }
    const bool newInterface = directory == 0 && image.has_value();
    if (!newInterface) {
        if (newLayout) {
            EndTransfer();
            m_prompt.Tell(BackupRules::InterfaceMismatchText(false, true), pvn::MB_ICONERROR);
            return true;
        }
        if (directory == 0) {   // a directory without the image: nowhere to write an old-layout file
            EndTransfer();
            return true;
        }
        image = BackupRules::FileLocation{BackupRules::kOldStorage, BackupRules::kOldFileNumber, 0};
    }
    const BYTE fileType = BackupRules::RestoreFileType(static_cast<BYTE>(subset), newInterface, newLayout);
    const BackupRules::FileLocation to = *image;
    // The prompt to choose a file is no longer what the dialog is doing.
    SetStatus(AppTexts::Load(kRestoring));
    const WORD status = RunTransfer([this, to, fileType, &data] {
        return CCommunicationFacade::SAPGetMassStorageDeviceObject()->WriteFileData(0, to.storage, to.fileNumber,
                                                                                    fileType, data, this);
    });
    EndTransfer();
    if (status == 0) {
        // A restore that is done shows a full bar beside its result, until the user closes the dialog.
        SetPos(m_upper);
        SetStatus(AppTexts::Load(kRestoreCompleted));
        m_cancel->setFocus();
    } else if (status == BackupRules::kAborted) {
        aborted = true;
        SetPos(m_lower);
        SetStatus(AppTexts::Load(kRestoreAborted));
    } else if (status == kNotConfirmed) {
        // Every block went to the drive; whether it took the file, nothing could tell.
        aborted = true;
        SetStatus(AppTexts::Load(kRestoreNotConfirmed));
        m_prompt.Tell(AppTexts::Load(kRestoreNotConfirmedBox), pvn::MB_ICONWARNING);
    } else {
        aborted = true;
        SetPos(m_lower);
        SetStatus(AppTexts::Load(kRestoreFailed));
        TellFailure(CCommunicationFacade::GetErrorMessage(status, false), status);
    }
    return true;
}
