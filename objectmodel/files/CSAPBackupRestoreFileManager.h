#pragma once
// The enciphered backup image of a SAP drive: the drive's whole parameter image as
// an opaque block of bytes, stored with its length, an MD5 digest against damage
// and a Blowfish encipherment, and read back whole or as one of its subsets.
//
// File layout: 10 ASCII digits of the plain length L, 32 lower-case hex digits of
// the MD5 digest of everything after them, then the image padded to whole 8-byte
// blocks and enciphered (Blowfish, ECB, 4-byte key).
#include <array>
#include <optional>
#include <vector>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

using CByteArray = std::vector<BYTE>;

class PVNBO32_API CSAPBackupRestoreFileManager {
public:
    explicit CSAPBackupRestoreFileManager(const CString& path);
    virtual ~CSAPBackupRestoreFileManager();

    static bool SaveBackupFile(const CString& path, const CByteArray& data);
    // Loads and checks a file; a failed load keeps the image of an earlier one.
    bool LoadBackupFile(const CString& path);
    bool IsNewDownloadInterface() const;
    bool SubSetExistInFile(const BYTE& subset) const;
    // Subsets 0 and 1 are the whole image; 2 to 5 the image's header followed by the subset.
    bool GetSubsetData(const BYTE& subset, CByteArray& out) const;

    // The cipher key is a setting: its first four bytes (Windows-1252) are the key.
    // The program's settings object may hand it in; while none is handed in, the
    // key is read from cpvn2.ini in the settings folder (CBackupSettings).
    static void SetCipherKey(const CString& keyText);
    static CString GetCipherKey();
    // The folder of cpvn2.ini: the program's working folder; empty means the
    // current folder.
    static void SetSettingsDirectory(const CString& directory);
    static CString GetSettingsDirectory();
    // The four key bytes in use; none when no setting gives a key.
    static std::optional<std::array<BYTE, 4>> CipherKeyBytes();

    // A 32-bit field of the image: two 16-bit words, each high byte first, low word
    // first. None when the four bytes are not all inside the image.
    static std::optional<DWORD> ReadField(const CByteArray& data, std::size_t offset);

private:
    void UpdateInterfaceFlag();
    static std::optional<DWORD> SubsetEntry(const CByteArray& data, BYTE subset);

    bool m_newDownloadInterface = false;
    CByteArray m_data;
    CString m_path;
};
