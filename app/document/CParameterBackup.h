#pragma once
// Parameter backup files (".pvb") of drives that do not speak the SAP protocol:
// the drive on the bus is built afresh, its whole parameter set read and written
// as a parameter text file (Backup), or such a file is loaded into the drive
// built afresh and downloaded after the checks that it fits (Restore; values
// past the drive's limits are named before anything is written, and the user
// chooses the rest or nothing; a drive seen running asks first, as every
// restore of every parameter does). Each
// builds, uses and deletes its own drive object; no document holds it.
//
// User-interface thread only. CDriveDoc::BackupParameterFile and
// CDriveDoc::RestoreParameterFile are these.
#include <memory>

#include "CParameterFileLoad.h"
#include "CString.h"

class CParameterSet;
class CTarget;
class IUserPrompt;

class CParameterBackup {
public:
    explicit CParameterBackup(IUserPrompt& prompt) : m_prompt(prompt) {}

    bool Backup(const CString& path);
    // runningAgreed: the user already agreed to restore into the drive running.
    bool Restore(const CString& path, bool runningAgreed = false);

private:
    // The drive on the bus, scanned and built; null (with its message shown)
    // when there is none or it cannot be built.
    std::unique_ptr<CTarget> BuildDriveOnBus();
    // Asks before a read-only file is replaced and makes it writable; madeWritable tells.
    bool MayReplace(const CString& path, bool& madeWritable);
    // The drive on the bus read and written to the file; false after the message.
    bool WriteBackup(const CString& path);
    bool UploadAll(CTarget& drive);
    // The file's values that replaced the drive's tree written; true when the
    // drive holds them all. Says what the restore came to.
    bool WriteValues(CParameterSet& root, const CParameterFileLoad::DriveSide& driveSide);
    void ShowReportedErrors();
    // The failure's sentence and the texts stored meanwhile, in one box.
    void TellFailure(const CString& text);

    IUserPrompt& m_prompt;
};
