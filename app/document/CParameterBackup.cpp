#include "CParameterBackup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CDriveBuilder.h"
#include "CErrorStorage.h"
#include "IRunningProgram.h"
#include "CParameterFileLoad.h"
#include "CParameterGroup.h"
#include "CParameterSet.h"
#include "CPleaseWaitDlg.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "CWaitCursor.h"
#include "DocumentTexts.h"
#include "DriveOnBus.h"
#include "IUserPrompt.h"
#include "ParameterSetIdentity.h"
#include "PathText.h"
#include "ProgramContext.h"
#include "UiThread.h"

namespace {

constexpr UINT kSAPDriveRefused = 14093, kBackupCompleted = 14095, kBackupFailedWithError = 14097,
               kReplaceReadOnly = 14098, kFamilyDiffers = 14101, kVersionsDiffer = 14102, kVersionsDifferLarge = 14103,
               kRestoreCompleted = 14104, kDriveNotBuilt = 14111, kRestoreWroteNothing = 14112,
               kRestoreIncomplete = 14113, kRestoredCount = 14114;

std::filesystem::path PathOf(const CString& path) { return pvn::PathText::ToPath(path); }

bool IsReadOnlyFile(const CString& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(PathOf(path), ec);
    if (ec || !std::filesystem::is_regular_file(status)) return false;
    return (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

void SetWritable(const CString& path, bool writable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(PathOf(path), writable ? fs::perms::owner_write : write,
                    writable ? fs::perm_options::add : fs::perm_options::remove, ec);
}

} // namespace

void CParameterBackup::ShowReportedErrors() {
    IRunningProgram::Get().ShowReportedErrors();
}

std::unique_ptr<CTarget> CParameterBackup::BuildDriveOnBus() {
    CDriveBuilder builder(programcontext::WorkingDirectory());
    CTargetDirector director(&builder);
    if (!DriveOnBus::ScanBus(&director, nullptr, false)) return nullptr;
    CPleaseWaitDlg wait;
    wait.ShowResourceText(DocumentText::kCreatingGroups);
    if (!director.Construct()) {
        wait.Close();
        // What was built goes, and the user learns why.
        delete builder.GetTarget();
        CString error = builder.GetErrorMessage();
        if (error.IsEmpty()) error = director.GetErrorMessage();
        m_prompt.Tell(error.IsEmpty() ? AppTexts::Load(kDriveNotBuilt) : error, pvn::MB_ICONERROR);
        return nullptr;
    }
    std::unique_ptr<CTarget> drive(builder.GetTarget());
    if (!DriveOnBus::CheckLargeDrive(&director)) return nullptr;
    wait.Close();
    return drive;
}

// One failure, one box: the texts the failed step stored follow the sentence.
void CParameterBackup::TellFailure(const CString& text) {
    CString box = text;
    CStringArray details = CErrorStorage::TakeErrors();
    for (CString& warning : CErrorStorage::TakeWarnings()) details.push_back(std::move(warning));
    for (const CString& detail : details)
        if (!detail.IsEmpty()) box += (box == text ? L"\n\n" : L"\n") + detail;
    m_prompt.Tell(box, pvn::MB_ICONERROR);
}

// Backup

bool CParameterBackup::MayReplace(const CString& path, bool& madeWritable) {
    madeWritable = false;
    if (!IsReadOnlyFile(path)) return true;
    if (m_prompt.Ask(AppTexts::LoadReplaced(kReplaceReadOnly, L"REPLACE", path),
                     pvn::MB_YESNO | pvn::MB_ICONQUESTION) != pvn::IDYES)
        return false;
    SetWritable(path, true);
    madeWritable = true;
    return true;
}

bool CParameterBackup::UploadAll(CTarget& drive) {
    if (drive.IsLargeDrive()) {
        ShowReportedErrors();
        CParameterSet* root = nullptr;
        drive.GetParameterSet(root);
        return DriveOnBus::UploadAllParameters(root);
    }
    const CWaitCursor wait;
    return drive.Upload();
}

bool CParameterBackup::Backup(const CString& path) {
    PVN_CHECK_UI_THREAD();
    bool madeWritable = false;
    if (!MayReplace(path, madeWritable)) return false;
    const bool written = WriteBackup(path);
    // A backup that failed left the old file as it was: its read-only mark too.
    if (!written && madeWritable) SetWritable(path, false);
    return written;
}

bool CParameterBackup::WriteBackup(const CString& path) {
    std::unique_ptr<CTarget> drive = BuildDriveOnBus();
    if (!drive) return false;
    if (drive->IsSAPDrive()) {
        m_prompt.Tell(AppTexts::Load(kSAPDriveRefused), pvn::MB_ICONINFORMATION);
        drive.reset();
        CCommunicationFacade::DeInit();
        return false;
    }
    const bool uploaded = UploadAll(*drive);
    ShowReportedErrors();
    if (!uploaded) return false;
    CParameterSet* root = nullptr;
    drive->GetParameterSet(root);
    CString error;
    if (!CTarget::SaveRestoredParameterSet(root, path, error)) {
        // Nothing was written: the backup failed, whatever the old text said.
        m_prompt.Tell(AppTexts::Load(kBackupFailedWithError) + error, pvn::MB_ICONERROR);
        return false;
    }
    SetWritable(path, false);
    m_prompt.Tell(AppTexts::Load(kBackupCompleted), pvn::MB_ICONINFORMATION);
    return true;
}

// Restore

bool CParameterBackup::Restore(const CString& path, bool runningAgreed) {
    PVN_CHECK_UI_THREAD();
    std::unique_ptr<CTarget> drive = BuildDriveOnBus();
    if (!drive) return false;
    const CWaitCursor wait;
    CParameterSet* root = nullptr;
    drive->GetParameterSet(root);
    const ParameterSetIdentity onDrive = ParameterSetIdentity::Of(root);
    // An empty file says so; a file cut off inside its last line is downloaded
    // (without that line) only when the user agrees, after the checks below.
    int cutLine = 0;
    std::unique_ptr<CParameterSet> read =
        CParameterFileLoad::ReadApart(path, cutLine, m_prompt, AppTexts::Load(kRestoreWroteNothing) + L"\n\n");
    // A file that cannot be read leaves the freshly built set in place: it must
    // never be written into the drive.
    if (!read) return false;
    // The drive's limits, from its own tree before the file's replaces it.
    const CParameterFileLoad::DriveSide driveSide = CParameterFileLoad::DriveSideOf(root, read.get());
    if (!drive->TakeParameterSet(std::move(read), path)) return false;
    root = nullptr;
    drive->GetParameterSet(root);
    if (!root) return false;
    const ParameterSetIdentity inFile = ParameterSetIdentity::Of(root);
    if (!onDrive.SameFamily(inFile)) {
        m_prompt.Tell(AppTexts::Load(kFamilyDiffers));
        return false;
    }
    auto* rootGroup = dynamic_cast<CParameterGroup*>(root);
    if (drive->IsLargeDrive() && (!rootGroup || rootGroup->CheckLargeDriveBackup() == 0)) {
        TellFailure(AppTexts::Load(kRestoreWroteNothing));
        return false;
    }
    if (onDrive.VersionsDiffer(inFile)) {
        const UINT text = drive->IsLargeDrive() ? kVersionsDifferLarge : kVersionsDiffer;
        const CString question = ParameterSetIdentity::Describe(AppTexts::Load(text), inFile, onDrive);
        if (m_prompt.Ask(question, pvn::MB_OKCANCEL | pvn::MB_ICONQUESTION, pvn::IDCANCEL) != pvn::IDOK) return false;
    }
    if (cutLine != 0 && !CParameterFileLoad::ConfirmPartialDownload(path, cutLine, m_prompt)) return false;
    bool result = false;
    if (drive->IsLargeDrive()) {
        const std::optional<bool> parts = CParameterFileLoad::DownloadChosenParts(*drive, runningAgreed);
        if (!parts) return false;
        result = *parts;
    } else {
        if (!CParameterFileLoad::AgreedToWriteTheRest(driveSide, m_prompt)) return false;
        if (!runningAgreed && !CParameterFileLoad::AgreedToRestoreInto(*drive, m_prompt)) return false;
        return WriteValues(*root, driveSide);
    }
    if (result) {
        m_prompt.Tell(AppTexts::Load(kRestoreCompleted), pvn::MB_ICONINFORMATION);
    } else {
        TellFailure(AppTexts::Load(kRestoreIncomplete));
    }
    return result;
}

// The file's values written as a file opened into the online drive writes
// them: each value the file holds, but those past the drive's limits, and
// counted by what the drive holds afterwards. A restore that wrote less than
// the whole file says how much it wrote, and the report names, one line each,
// what it did not write and why.
bool CParameterBackup::WriteValues(CParameterSet& root, const CParameterFileLoad::DriveSide& driveSide) {
    const CParameterFileLoad::FileDownload download = CParameterFileLoad::WriteFileValues(root, driveSide);
    if (download.whole) {
        m_prompt.Tell(AppTexts::Load(kRestoreCompleted), pvn::MB_ICONINFORMATION);
        return true;
    }
    // Values the file holds none for or that were held back are no failure of the drive's.
    const bool driveFailed = !download.everySentTaken;
    CString count =
        AppTexts::LoadReplaced(kRestoredCount, L"REPLACE_WRITTEN", CString::FormatC(L"%zu", download.written));
    count.Replace(L"REPLACE_TOTAL", CString::FormatC(L"%zu", std::max(download.written, driveSide.order.size())));
    m_prompt.Tell(driveFailed ? AppTexts::Load(kRestoreIncomplete) + L"\n" + count : count, pvn::MB_ICONWARNING);
    for (const CString& line : download.lines) CErrorStorage::AddError(line);
    ShowReportedErrors();
    return false;
}
