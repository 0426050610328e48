/*
 * Builds the list of panel-link values a large drive's backup depends on and later moves them over
 * the bus. Building goes from the drive definition file to a backup definition file, whose entries
 * become items owned by the drive's root group. Those entries give only addresses and pause
 * lengths, so recorded values must be set on the items before a check or download means anything.
 * The check uploads and compares; the download opens the lock, writes items and pauses in list
 * order, then restores the lock's earlier value.
 */
#include "CLargeDriveBackupData.h"

#include <algorithm>
#include <thread>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CDriveDefinitionFile.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CParameterGroup.h"
#include "CTarget.h"

namespace {
// Numbers of library texts. The two whose text holds REPLACE1 and REPLACE2 go through LoadText
// first, so the places are filled before the text is stored.
constexpr UINT kNoBackupEntry = 326;
constexpr UINT kCheckMismatch = 327;
constexpr UINT kCheckUploadFailed = 328;
constexpr UINT kIDRunDownloadFailed = 223;
constexpr UINT kNoLockParameter = 902;
constexpr UINT kPauseCut = 940;
// A pause between identification-run results blocks the calling thread; a
// record asking for more (a hand-edited or damaged backup file) is cut to this.
constexpr DWORD kLongestPauseSeconds = 10;
constexpr WORD kDriveLost = 1;  // no answer after every attempt: the rest would fail alike

constexpr const wchar_t* kCheckSection = L"Check";
constexpr const wchar_t* kParametersSection = L"Parameters";
constexpr const wchar_t* kCount = L"Count";
constexpr const wchar_t* kLockKey = L"Lock";
constexpr const wchar_t* kPause = L"Pause";

constexpr const wchar_t* kCannotOpen = L"Could not open REPLACE file.";
constexpr const wchar_t* kNoCheckParameter = L"Check parameter reading failed for large drive backup data";
constexpr const wchar_t* kNoIDRunParameter = L"RunID parameter reading failed for large drive backup data";
constexpr const wchar_t* kLockNotOpened = L"Failed to open parameter lock while downloading ID run results";
constexpr const wchar_t* kLockNotClosed = L"Failed to close parameter lock after downloaded ID run results";

CString EntryName(int number) { return CString::FormatC(L"Parameter%d", number); }

// The entry's text; false when the file has no such entry.
bool Lookup(CIniFile& ini, const wchar_t* section, const CString& entry, CString& text) {
    // Cleared first because the error text is the only sign of a missing entry; one left by an
    // earlier call would make a found entry look missing.
    ini.m_errorText.Empty();
    text = ini.GetValue(section, entry);
    return ini.m_errorText.IsEmpty();
}

// Count entries beyond the section's size cannot exist; a wrong count must not
// make thousands of items.
int BoundedCount(CIniFile& ini, const wchar_t* section) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. A Count
    // of 5000 in a section of 8 values gives 8.
    return std::clamp(ini.GetIntValue(section, kCount), 0, std::max(ini.GetNumValues(section), 0));
}

// The item starts with value 0; only its address comes from the text.
std::unique_ptr<CControlParameter> PanelLinkItem(const CString& text) {
    WORD group = 0, index = 0;
    CLargeDriveBackupData::ParseGroupAndIndex(text, group, index);
    auto item = std::make_unique<CControlParameter>();
    item->SetLargeDriveParameter(group, index);
    return item;
}

// "Pause5" becomes an item with value 5. The unit set here is what IsPause later recognises, so an
// item without it would be downloaded as a parameter.
std::unique_ptr<CControlParameter> PauseItem(CString text) {
    text.Replace(kPause, L"");
    auto item = std::make_unique<CControlParameter>();
    // A negative pause would wrap to a wait of many years.
    item->SetDWValue(static_cast<DWORD>(std::max(CDriveDefinitionFile::ParseDecimal(text), 0)));
    item->SetUnit(CLargeDriveBackupData::kPauseUnit);
    return item;
}

void SleepFor(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

CString ItemAddress(const CControlParameter& item) {
    WORD group = 0, index = 0;
    item.GetLargeDriveParameter(group, index);
    return CString::FormatC(L"%d.%d", group, index);
}
} // namespace

// Pauses sleep for real unless SetPauseWaiter puts another function in place.
CLargeDriveBackupData::CLargeDriveBackupData() : m_pauseWaiter(SleepFor) {}

CLargeDriveBackupData::~CLargeDriveBackupData() = default;

void CLargeDriveBackupData::AddIDRunParameter(std::unique_ptr<CControlParameter> item) {
    m_idRunParameters.push_back(std::move(item));
}

void CLargeDriveBackupData::AddCheckParameter(std::unique_ptr<CControlParameter> item) {
    m_checkParameters.push_back(std::move(item));
}

void CLargeDriveBackupData::SetLockParameter(std::unique_ptr<CControlParameter> lock) {
    m_lockParameter = std::move(lock);
}

bool CLargeDriveBackupData::IsPause(CControlParameter& item) { return item.GetUnit() == kPauseUnit; }

// "12.34" gives group 12 and index 34; "34" gives group 0 and index 34.
void CLargeDriveBackupData::ParseGroupAndIndex(const CString& text, WORD& group, WORD& index) {
    const int dot = text.Find(L'.');
    group = dot < 0 ? 0 : static_cast<WORD>(CDriveDefinitionFile::ParseDecimal(text.Left(dot)));
    index = static_cast<WORD>(CDriveDefinitionFile::ParseDecimal(dot < 0 ? text : text.Mid(dot + 1)));
}

// --- building the data of a drive ---

bool CLargeDriveBackupData::BuildIDRunParameters(CTarget* drive, CIniFile& definitionFile,
                                                 const CString& definitionDirectory) {
    if (!drive) return false;
    CParameterSet* root = nullptr;
    if (!drive->GetParameterSet(root)) return false;
    if (!root || !root->IsLargeDrive()) return true;
    auto* rootGroup = dynamic_cast<CParameterGroup*>(root);
    const CDriveInfo* info = drive->GetDriveInfo();
    if (!info || !rootGroup) return false;

    // Two files are involved: the drive definition only names the backup definition for this
    // drive's application, and the second file, in the definition directory, holds the items.
    const CDriveDefinitionFile definition(definitionFile, definitionDirectory);
    definitionFile.m_errorText.Empty();
    const CString fileName = definitionFile.GetValue(
        CDriveDefinitionFile::kBackup, CDriveDefinitionFile::BackupEntry(info->GetLargeDriveApplication()));
    if (!definitionFile.m_errorText.IsEmpty()) {
        CErrorStorage::AddError(kNoBackupEntry);
        return false;
    }
    const CString path = definition.PathInDirectory(fileName);
    CIniFile backupDefinition(path);
    if (!backupDefinition.ReadFile()) {
        CErrorStorage::AddError(CLibraryFrame::ReplaceAll(kCannotOpen, L"REPLACE", path));
        return false;
    }
    // The data is attached only once it has been read completely. A failed read drops the partly
    // filled object and leaves whatever the root group held before.
    auto data = std::make_unique<CLargeDriveBackupData>();
    if (!data->ReadFromIni(&backupDefinition)) return false;
    rootGroup->SetLargeDriveBackupData(std::move(data));
    return true;
}

// --- reading a backup definition file ---

bool CLargeDriveBackupData::ReadFromIni(CIniFile* ini) {
    if (!ini) return false;
    // Reading stops at the first part that fails, so later parts add no further errors. Items
    // already added stay in the lists.
    return ReadCheckParameters(*ini) && ReadIDRunParameters(*ini) && ReadLockParameter(*ini);
}

bool CLargeDriveBackupData::ReadCheckParameters(CIniFile& ini) {
    // Items are appended to those already held, so success is judged by growth: this read must add
    // at least one, and a Count of 0 fails.
    const std::size_t before = m_checkParameters.size();
    const int count = BoundedCount(ini, kCheckSection);
    for (int number = 1; number <= count; ++number)
        AddCheckParameter(PanelLinkItem(ini.GetValue(kCheckSection, EntryName(number))));
    if (m_checkParameters.size() > before) return true;
    CErrorStorage::AddError(kNoCheckParameter);
    return false;
}

// A missing or empty item entry would write parameter 0.0 of the drive: refused.
bool CLargeDriveBackupData::ReadIDRunParameters(CIniFile& ini) {
    const std::size_t before = m_idRunParameters.size();
    const int count = BoundedCount(ini, kParametersSection);
    for (int number = 1; number <= count; ++number) {
        CString text;
        if (!Lookup(ini, kParametersSection, EntryName(number), text) || text.IsEmpty()) {
            CErrorStorage::AddError(kNoIDRunParameter);
            return false;
        }
        // The word may stand anywhere in the entry; it is tested first because a pause text holds
        // no address to parse.
        AddIDRunParameter(text.Find(kPause) >= 0 ? PauseItem(text) : PanelLinkItem(text));
    }
    if (m_idRunParameters.size() > before) return true;
    CErrorStorage::AddError(kNoIDRunParameter);
    return false;
}

// Without a lock entry the lock would be parameter 0.0, which the download would
// overwrite with 0 and back: refused.
bool CLargeDriveBackupData::ReadLockParameter(CIniFile& ini) {
    CString text;
    if (!Lookup(ini, kParametersSection, kLockKey, text) || text.IsEmpty()) {
        CErrorStorage::AddError(kNoLockParameter);
        return false;
    }
    SetLockParameter(PanelLinkItem(text));
    return true;
}

// --- backup check ---

int CLargeDriveBackupData::Check() {
    // Starting from 0 means a list that is empty or holds only empty places does not pass. The
    // first failed upload or differing value ends the check, so 1 is returned only when every item
    // present matched.
    int result = 0;
    for (const auto& item : m_checkParameters) {
        if (!item) continue;
        // Upload overwrites the item's value, so the recorded one is kept aside and put back on
        // every path. Otherwise a second check would compare the drive with itself.
        const DWORD recorded = item->GetDWValue();
        const WORD status = item->Upload();
        if (status != 0) {
            CErrorStorage::AddError(kCheckUploadFailed);
            result = 0;
        } else if (item->GetDWValue() != recorded) {
            CErrorStorage::AddError(kCheckMismatch);
            result = 0;
        } else {
            result = 1;
        }
        item->SetDWValue(recorded);
        if (result == 0) break;
    }
    return result;
}

// --- identification-run results ---

int CLargeDriveBackupData::DownloadIDRunResults() {
    int result = 0;
    DWORD lockedValue = 0;
    const bool lockOpened = OpenLock(lockedValue);
    if (lockOpened) {
        // From here the result can only drop to 0. The lock is closed even when items failed, so a
        // broken download still tries to leave the drive locked as before.
        result = 1;
        DownloadItems(result);
        CloseLock(lockedValue, result);
    }
    return result;
}

// Reads the lock's value and writes 0, which opens it; true when it is open.
bool CLargeDriveBackupData::OpenLock(DWORD& lockedValue) {
    if (!m_lockParameter || m_lockParameter->Upload() != 0) return false;
    // Kept for CloseLock, which writes back exactly what the drive held; it must be taken before
    // the 0 replaces it.
    lockedValue = m_lockParameter->GetDWValue();
    m_lockParameter->SetDWValue(0);
    if (m_lockParameter->Download() == 0) return true;
    CErrorStorage::AddError(kLockNotOpened);
    return false;
}

void CLargeDriveBackupData::CloseLock(DWORD lockedValue, int& result) {
    m_lockParameter->SetDWValue(lockedValue);
    if (m_lockParameter->Download() == 0) return;
    CErrorStorage::AddError(kLockNotClosed);
    result = 0;
}

void CLargeDriveBackupData::Pause(DWORD seconds) {
    // A record of 30 seconds is reported with 30 and 10 and then waits 10. Cutting a pause stores
    // an error text but does not make the download fail.
    if (seconds > kLongestPauseSeconds) {
        CString text = CLibraryFrame::LoadText(kPauseCut);
        text = CLibraryFrame::ReplaceAll(text, L"REPLACE1", CString::FormatC(L"%u", static_cast<unsigned>(seconds)));
        text = CLibraryFrame::ReplaceAll(text, L"REPLACE2", CString::FormatC(L"%u", static_cast<unsigned>(kLongestPauseSeconds)));
        CErrorStorage::AddError(text);
        seconds = kLongestPauseSeconds;
    }
    // Seconds convert to the waiter's milliseconds without loss. An empty waiter would throw here,
    // while the lock is still open.
    m_pauseWaiter(std::chrono::seconds(seconds));
}

// One refused item makes the result 0, yet the remaining items are still written. Only a lost
// drive ends the loop early.
void CLargeDriveBackupData::DownloadItems(int& result) {
    for (const auto& item : m_idRunParameters) {
        if (!item) continue;
        // A pause has no address of its own, so it must be handled before the download below.
        if (IsPause(*item)) {
            Pause(item->GetDWValue());
            continue;
        }
        const WORD status = item->Download();
        if (status == 0) continue;
        CString text = CLibraryFrame::LoadText(kIDRunDownloadFailed);
        text = CLibraryFrame::ReplaceAll(text, L"REPLACE1", ItemAddress(*item));
        text = CLibraryFrame::ReplaceAll(text, L"REPLACE2", CCommunicationFacade::GetErrorMessage(status, false));
        CErrorStorage::AddError(text);
        result = 0;
        if (status == kDriveLost) break;
    }
}
