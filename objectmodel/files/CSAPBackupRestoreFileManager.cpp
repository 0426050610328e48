#include "CSAPBackupRestoreFileManager.h"

#include <nettle/blowfish.h>
#include <nettle/md5.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "CBackupSettings.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CSafeFileWriter.h"
#include "CWholeFile.h"

namespace {

constexpr UINT kIdChecksumFailure = 351;   // "Checksum failure in file"
constexpr UINT kIdKeyNotSet = 900;
constexpr UINT kIdImageSizeOutOfBounds = 901;
constexpr UINT kIdImageNotSound = 925;   // REPLACE: the path
constexpr std::size_t kLengthDigits = 10;
constexpr std::size_t kDigestDigits = 32;
constexpr std::size_t kHeaderBytes = kLengthDigits + kDigestDigits;
constexpr std::size_t kBlock = BLOWFISH_BLOCK_SIZE;
constexpr BYTE kOldInterfaceMarker[4] = {0xAB, 0xB1, 0xAB, 0xB2};
constexpr DWORD kAbsent = 0xFFFFFFFF;
constexpr std::size_t kHeaderLengthField = 4;
constexpr std::size_t kTableStartField = 12;
constexpr std::size_t kTableEndField = 20;
constexpr std::size_t kFirstSubsetEntry = 24;

// Settings handed in by the program, read by any thread.
std::mutex s_keyMutex;
CString s_keyText;
CString s_settingsDirectory;

void StoreSetting(CString& setting, const CString& value) {
    std::lock_guard lock(s_keyMutex);
    setting = value;
}
CString LoadSetting(const CString& setting) {
    std::lock_guard lock(s_keyMutex);
    return setting;
}

std::array<BYTE, MD5_DIGEST_SIZE> Md5(const BYTE* bytes, std::size_t length) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, length, bytes);
    std::array<BYTE, MD5_DIGEST_SIZE> digest{};
    md5_digest(&ctx, digest.size(), digest.data());
    return digest;
}

std::string Md5Hex(const BYTE* bytes, std::size_t length) {
    const std::array<BYTE, MD5_DIGEST_SIZE> digest = Md5(bytes, length);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : digest) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

// Blowfish's key schedule takes the key bytes cyclically, high byte first, and its
// blocks are two 32-bit halves read high byte first: the published form.
blowfish_ctx MakeCipher(const std::array<BYTE, 4>& key) {
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, key.size(), key.data());   // a weak key still enciphers
    return ctx;
}

void AddDataError(const wchar_t* what) { CErrorStorage::AddError(CString(L"Data processing error. ") + what); }

// The length text: digits after optional blanks and sign, as the run-time library reads them.
long long ParseLength(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// The image's length padded to whole blocks: where the plain image's own digest
// begins in a file that has one.
std::size_t PaddedLength(std::size_t length) { return (length + kBlock - 1) / kBlock * kBlock; }

// Whether the deciphered digest at digestAt is the digest of the first length bytes.
bool StoredDigestMatches(const CByteArray& body, std::size_t length, std::size_t digestAt) {
    const std::array<BYTE, MD5_DIGEST_SIZE> digest = Md5(body.data(), length);
    return std::equal(digest.begin(), digest.end(), body.begin() + static_cast<std::ptrdiff_t>(digestAt));
}

// Which entry of the subset table a subset uses, and the table length it needs.
struct SubsetSlot {
    std::size_t entry;
    DWORD neededTableLength;
};
std::optional<SubsetSlot> SlotOf(BYTE subset) {
    if (subset > 5) return std::nullopt;
    const std::size_t k = subset <= 1 ? 0 : subset - 1u;
    return SubsetSlot{kFirstSubsetEntry + 4 * k, static_cast<DWORD>(4 * (k + 1))};
}

} // namespace

static_assert(CSAPBackupRestoreFileManager::kImageDigestBytes == MD5_DIGEST_SIZE);

CSAPBackupRestoreFileManager::CSAPBackupRestoreFileManager(const CString& path) : m_path(path) {}
CSAPBackupRestoreFileManager::~CSAPBackupRestoreFileManager() = default;

void CSAPBackupRestoreFileManager::SetCipherKey(const CString& keyText) { StoreSetting(s_keyText, keyText); }
CString CSAPBackupRestoreFileManager::GetCipherKey() { return LoadSetting(s_keyText); }
void CSAPBackupRestoreFileManager::SetSettingsDirectory(const CString& directory) {
    StoreSetting(s_settingsDirectory, directory);
}
CString CSAPBackupRestoreFileManager::GetSettingsDirectory() { return LoadSetting(s_settingsDirectory); }

std::optional<std::array<BYTE, 4>> CSAPBackupRestoreFileManager::CipherKeyBytes() {
    CString text = GetCipherKey();
    if (text.IsEmpty()) text = CBackupSettings(GetSettingsDirectory()).GetCipherKey();
    if (text.IsEmpty()) return std::nullopt;
    const std::string ansi = text.ToCp1252();
    std::array<BYTE, 4> key{};   // a shorter text is padded with zero bytes
    std::memcpy(key.data(), ansi.data(), std::min(ansi.size(), key.size()));
    return key;
}

std::optional<DWORD> CSAPBackupRestoreFileManager::ReadField(const CByteArray& data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < 4) return std::nullopt;
    const BYTE* b = data.data() + offset;
    return (DWORD{b[2]} << 24) | (DWORD{b[3]} << 16) | (DWORD{b[0]} << 8) | DWORD{b[1]};
}

bool CSAPBackupRestoreFileManager::SaveBackupFile(const CString& path, const CByteArray& data) {
    const auto key = CipherKeyBytes();
    if (!key) {
        CErrorStorage::AddError(kIdKeyNotSet);
        return false;
    }
    if (data.size() > static_cast<std::size_t>(INT_MAX) - kImageDigestBytes - kBlock) return false;
    // The image padded to whole blocks, then the digest of the plain image, all
    // enciphered: a reader with another key finds a digest that does not fit.
    CByteArray work(data);
    work.resize(PaddedLength(data.size()), 0);
    const std::array<BYTE, MD5_DIGEST_SIZE> digest = Md5(data.data(), data.size());
    work.insert(work.end(), digest.begin(), digest.end());
    const blowfish_ctx cipher = MakeCipher(*key);
    blowfish_encrypt(&cipher, work.size(), work.data(), work.data());

    std::string file = CString::FormatC(L"%010d", static_cast<int>(data.size())).ToUtf8();
    file += Md5Hex(work.data(), work.size());
    file.append(reinterpret_cast<const char*>(work.data()), work.size());
    CString failure;
    return CSafeFileWriter::WriteWhole(path, file, failure);
}

bool CSAPBackupRestoreFileManager::LoadBackupFile(const CString& path) {
    bool loaded = false;
    std::string file;
    CString failure;
    if (CWholeFile::Read(path, file, failure) && file.size() >= kHeaderBytes) {
        const std::string_view lengthText(file.data(), kLengthDigits);
        const std::string_view storedDigest(file.data() + kLengthDigits, kDigestDigits);
        CByteArray body(file.begin() + kHeaderBytes, file.end());
        const auto key = CipherKeyBytes();
        const long long length = ParseLength(lengthText);
        if (Md5Hex(body.data(), body.size()) != storedDigest) {
            CErrorStorage::AddError(CLibraryFrame::LoadText(kIdChecksumFailure) + L" " + path);
        } else if (!key) {
            CErrorStorage::AddError(kIdKeyNotSet);
        } else if (body.size() % kBlock != 0 || length < 0 || static_cast<unsigned long long>(length) > body.size()) {
            // The stored length and the blocks must fit the data actually present.
            CErrorStorage::AddError(kIdImageSizeOutOfBounds);
        } else {
            const blowfish_ctx cipher = MakeCipher(*key);
            blowfish_decrypt(&cipher, body.size(), body.data(), body.data());
            const auto imageLength = static_cast<std::size_t>(length);
            // A file with the plain image's digest after the padded image must
            // match it; an older one without it must hold an image of sound shape.
            const std::size_t digestAt = PaddedLength(imageLength);
            const bool withDigest = body.size() == digestAt + kImageDigestBytes;
            const auto end = body.begin() + static_cast<std::ptrdiff_t>(imageLength);
            const bool sound = withDigest ? StoredDigestMatches(body, imageLength, digestAt)
                                          : IsSoundImage(CByteArray(body.begin(), end));
            if (sound) {
                body.resize(imageLength);
                m_data = std::move(body);
                loaded = true;
            } else {
                CErrorStorage::AddError(
                    CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kIdImageNotSound), L"REPLACE", path));
            }
        }
    }
    UpdateInterfaceFlag();
    return loaded;
}

bool CSAPBackupRestoreFileManager::IsSoundImage(const CByteArray& image) {
    if (image.size() >= sizeof kOldInterfaceMarker &&
        std::equal(std::begin(kOldInterfaceMarker), std::end(kOldInterfaceMarker), image.begin()))
        return true;
    // The fields a restore reads: the header within the image, a subset table of
    // at least the whole image's entry, and each subset it lists inside the image.
    const auto header = ReadField(image, kHeaderLengthField);
    const auto tableStart = ReadField(image, kTableStartField);
    const auto tableEnd = ReadField(image, kTableEndField);
    if (!header || !tableStart || !tableEnd || *header >= image.size()) return false;
    const DWORD tableLength = *tableEnd - *tableStart;
    if (*tableEnd < *tableStart || tableLength < 4) return false;
    for (BYTE subset = 2; subset <= 5; ++subset) {
        const auto slot = SlotOf(subset);
        if (tableLength < slot->neededTableLength) break;
        const auto offset = ReadField(image, slot->entry);
        if (!offset) return false;
        if (*offset == kAbsent) continue;
        const auto size = ReadField(image, *offset);
        if (!size || *size < 4 || *size > image.size() - *offset) return false;
    }
    return true;
}

void CSAPBackupRestoreFileManager::UpdateInterfaceFlag() {
    if (m_data.size() > 4) m_newDownloadInterface = !std::equal(std::begin(kOldInterfaceMarker),
                                                                std::end(kOldInterfaceMarker), m_data.begin());
}

bool CSAPBackupRestoreFileManager::IsNewDownloadInterface() const { return m_newDownloadInterface; }

std::optional<DWORD> CSAPBackupRestoreFileManager::SubsetEntry(const CByteArray& data, BYTE subset) {
    const auto slot = SlotOf(subset);
    return slot ? ReadField(data, slot->entry) : std::nullopt;
}

bool CSAPBackupRestoreFileManager::SubSetExistInFile(const BYTE& subset) const {
    if (m_data.empty()) return false;
    if (!m_newDownloadInterface) return subset <= 1;
    const auto slot = SlotOf(subset);
    const auto tableStart = ReadField(m_data, kTableStartField);
    const auto tableEnd = ReadField(m_data, kTableEndField);
    const auto entry = SubsetEntry(m_data, subset);
    if (!slot || !tableStart || !tableEnd || !entry) return false;
    const DWORD tableLength = *tableEnd - *tableStart;   // unsigned, as stored
    return tableLength >= slot->neededTableLength && *entry != kAbsent;
}

bool CSAPBackupRestoreFileManager::GetSubsetData(const BYTE& subset, CByteArray& out) const {
    if (m_data.empty()) return false;
    if (subset <= 1) {
        out = m_data;
        return true;
    }
    if (!m_newDownloadInterface || subset > 5) return false;
    const auto header = ReadField(m_data, kHeaderLengthField);
    if (!header || *header >= m_data.size()) {
        AddDataError(L"Header size out of bounds");
        return false;
    }
    const auto offset = SubsetEntry(m_data, subset);
    if (offset && *offset == kAbsent) return false;
    if (!offset || *offset >= m_data.size()) {
        AddDataError(L"Offset to subset out of bounds");
        return false;
    }
    const auto size = ReadField(m_data, *offset);
    // The subset's bytes, length field included, must lie inside the image.
    if (!size || *size >= m_data.size() || *size > m_data.size() - *offset) {
        AddDataError(L"Subset size out of bounds");
        return false;
    }
    out.assign(m_data.begin(), m_data.begin() + *header);
    out.insert(out.end(), m_data.begin() + *offset, m_data.begin() + *offset + *size);
    return true;
}
