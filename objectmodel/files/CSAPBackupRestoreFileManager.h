#pragma once
// The enciphered backup image of a SAP drive: the drive's whole parameter image as
// an opaque block of bytes, stored with its length, an MD5 digest against damage
// and a Blowfish encipherment, and read back whole or as one of its subsets.
//
// File layout: 10 ASCII digits of the plain length L, 32 lower-case hex digits of
// the MD5 digest of everything after them, then the image padded to whole 8-byte
// blocks followed by the 16-byte MD5 digest of the plain image, all enciphered
// (Blowfish, ECB, 4-byte key). The first digest finds damage to the file, the
// second a file deciphered with another key than it was written with. Files of
// older writers have no second digest (the enciphered part is the padded image
// alone); a reader that does not know it takes the first L deciphered bytes and
// never sees it. Such an older file is loaded only when its image has the shape
// of a drive image (IsSoundImage), so that garbage never goes to a drive.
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
    // Loads and checks a file; a failed load keeps the image of an earlier one and
    // says why in the error store: a damaged file, no key, lengths that do not fit,
    // or an image that is not sound once deciphered (another key, or damage).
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
    // Whether the image has the shape of a drive's: the old interface's marker,
    // or a header and a subset table whose fields all lie inside the image.
    static bool IsSoundImage(const CByteArray& image);

    // Bytes of the plain image's digest at the end of the enciphered part.
    static constexpr std::size_t kImageDigestBytes = 16;

private:
    void UpdateInterfaceFlag();
    static std::optional<DWORD> SubsetEntry(const CByteArray& data, BYTE subset);

    bool m_newDownloadInterface = false;
    CByteArray m_data;
    CString m_path;
};
