#pragma once
// What a backup of a large (panel-link) drive needs besides its parameters: the
// check parameters that tell whether a backup belongs to the drive, the
// identification-run results to write back after a restore (with pauses between
// them), and the drive's parameter lock that has to be open while they are
// written. A backup definition file of the drive's application names them; a
// backup-extension parameter file carries them with their recorded values.
//
// Every item is a panel-link value (group, index, 32-bit value). A pause is an
// identification-run item whose unit is "sleep" and whose value is the pause in
// seconds. A list may hold empty places (an item that could not be made); every
// user skips them. Failures go to the error store.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlParameter;
class CIniFile;
class CTarget;

class PVNBO32_API CLargeDriveBackupData {
public:
    using ItemList = std::vector<std::unique_ptr<CControlParameter>>;
    // Blocks the calling thread for a pause between identification-run items.
    using PauseWaiter = std::function<void(std::chrono::milliseconds)>;

    // The unit text that marks a pause.
    static constexpr const wchar_t* kPauseUnit = L"sleep";

    // The drive builder's step for a large drive: reads the backup definition that
    // the drive definition file names for the drive's application (section Backup)
    // from the definition directory and attaches the data to the drive's root
    // group. True when there is nothing to do (no root, or not a large drive).
    static bool BuildIDRunParameters(CTarget* drive, CIniFile& definitionFile, const CString& definitionDirectory);

    CLargeDriveBackupData();
    virtual ~CLargeDriveBackupData();
    CLargeDriveBackupData(const CLargeDriveBackupData&) = delete;
    CLargeDriveBackupData& operator=(const CLargeDriveBackupData&) = delete;

    // Fills the lists from a backup definition file already read; false (with
    // the reason in the error store) when it names no check parameter, no
    // identification-run item, or no parameter lock.
    bool ReadFromIni(CIniFile* ini);
    // 1 when every check parameter on the drive equals its recorded value, else 0.
    int Check();
    // Writes the identification-run items while the parameter lock is open;
    // 1 on success, else 0.
    int DownloadIDRunResults();

    // Each takes ownership; a null item is kept as an empty place.
    void AddIDRunParameter(std::unique_ptr<CControlParameter> item);
    void AddCheckParameter(std::unique_ptr<CControlParameter> item);
    void SetLockParameter(std::unique_ptr<CControlParameter> lock);

    const ItemList& GetIDRunParameters() const { return m_idRunParameters; }
    const ItemList& GetCheckParameters() const { return m_checkParameters; }
    CControlParameter* GetLockParameter() const { return m_lockParameter.get(); }

    static bool IsPause(CControlParameter& item);
    // Group and index of a "group.index" text; a text without "." is an index of group 0.
    static void ParseGroupAndIndex(const CString& text, WORD& group, WORD& index);

    // How pauses wait; the default sleeps the calling thread.
    void SetPauseWaiter(PauseWaiter waiter) { m_pauseWaiter = std::move(waiter); }

private:
    bool ReadCheckParameters(CIniFile& ini);
    bool ReadIDRunParameters(CIniFile& ini);
    bool ReadLockParameter(CIniFile& ini);
    bool OpenLock(DWORD& lockedValue);
    void CloseLock(DWORD lockedValue, int& result);
    void DownloadItems(int& result);
    // Waits a pause of that many seconds, at most the longest pause allowed.
    void Pause(DWORD seconds);

    ItemList m_idRunParameters;
    ItemList m_checkParameters;
    std::unique_ptr<CControlParameter> m_lockParameter;
    PauseWaiter m_pauseWaiter;
};
