#pragma once
// What the backup file takes from the program's settings file cpvn2.ini in the
// working folder: the key that enciphers backup images (section Backup, entry
// CipherKey). A file without the entry gets the default written back, as the
// program's own settings do: the first four characters of the language library's
// text 74. A missing file gives the default and is not created here.
#include "CString.h"
#include "PvnExport.h"

class PVNBO32_API CBackupSettings {
public:
    static constexpr const wchar_t* kFileName = L"cpvn2.ini";
    static constexpr const wchar_t* kBackup = L"Backup";
    static constexpr const wchar_t* kCipherKey = L"CipherKey";

    // Reads the file in the folder; an empty folder means the current one.
    explicit CBackupSettings(const CString& directory);

    // The key text; empty when neither the file nor the language library gives one.
    const CString& GetCipherKey() const { return m_cipherKey; }
    // The default key: the first four characters of text 74.
    static CString DefaultCipherKey();

private:
    CString m_cipherKey;
};
