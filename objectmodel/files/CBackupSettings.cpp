/*
 * Settles the backup cipher key on construction: a key found in the ini file wins, otherwise the
 * default text supplies one, which is written back for the next start.
 */
#include "CBackupSettings.h"

#include "CDriveDefinitionFile.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"

namespace {
constexpr UINT kIdDefaultKeyText = 74;   // "Parvane 2 backup"
constexpr int kKeyCharacters = 4;
} // namespace

CString CBackupSettings::DefaultCipherKey() { return CLibraryFrame::LoadText(kIdDefaultKeyText).Left(kKeyCharacters); }

CBackupSettings::CBackupSettings(const CString& directory) {
    CIniFile ini;
    CDriveDefinitionFile file(ini, directory);
    ini.SetPath(file.PathInDirectory(kFileName));
    const bool readable = ini.ReadFile();
    if (readable) {
        if (std::optional<CString> key = file.FindText(kBackup, kCipherKey)) {
            m_cipherKey = std::move(*key);
            return;
        }
    }
    m_cipherKey = DefaultCipherKey();
    // An unreadable file is never written to, so the default then lives in memory only; an empty
    // key is not stored either.
    if (!readable || m_cipherKey.IsEmpty()) return;
    ini.SetValue(kBackup, kCipherKey, m_cipherKey);
    ini.WriteFile();
}
