#pragma once
// The program's configuration: cpvn2.ini held in memory by the INI engine, one
// getter per setting and a setter for each setting the program changes itself.
//
// A getter that does not find its key writes the default into the in-memory file
// and returns it, so a missing or partial file fills itself as the program runs
// and the next Save writes it complete. Groups of keys (the browser's column
// widths, its column alignments, one bus settings section) are tested once after
// all their reads and reset whole when one key is missing. Monitored-signal
// sections have no defaults: a missing key marks the record invalid.
//
// The file lives in the settings folder (SettingsFolder). Nothing reaches the
// disk before Save (at exit) or SaveActiveBusSettings (after a drive was attached).
// The bus-settings reads also run on the reconnect thread, so every operation
// takes the store's lock; a returned bus settings object stays valid only until
// the next bus-settings read on any thread.
#include <climits>
#include <memory>
#include <mutex>
#include <span>

#include "BrowserColumns.h"
#include "CBusSettings.h"
#include "CIniFile.h"
#include "CString.h"
#include "WinTypes.h"

class CMonitorSignal;
class IUserPrompt;

class CAppSettings {
public:
    static constexpr const wchar_t* kFileName = L"cpvn2.ini";
    static constexpr UINT kIdFileNotFound = 191;
    static constexpr UINT kIdFileKept = 10190;      // not a settings file, moved aside
    static constexpr UINT kIdFileNotKept = 10191;   // not a settings file, left in place
    // The shortest period of a timer or poll the file can ask for: a smaller value
    // (0 among them) would read the bus on every pass of the event loop.
    static constexpr int kMinimumRateMs = 50;
    // The shortest monitor sampling interval.
    static constexpr int kMinimumSampleIntervalMs = 20;

    // The file in the settings folder of the environment (SettingsFolder).
    CAppSettings();
    // The file in the given folder.
    explicit CAppSettings(const CString& folder);
    virtual ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // $PVN2_CONFIG_DIR, else $XDG_CONFIG_HOME/pvn2, else ~/.config/pvn2.
    static CString SettingsFolder();
    const CString& GetFolder() const { return m_folder; }
    CString GetPath() const;

    // Reads the file. When it cannot be read, tells the user (the engine's text
    // followed by text 191) and goes on with an empty store. A file that is not
    // a settings file (empty, binary, cut off) is moved aside first, and the
    // user is told where it went. A file that was read is checked for values
    // outside what their settings take (a bus settings section's keys, the SP
    // tool's rates): the user is told each one, its range and the default used
    // in its place; the file keeps it as written. Always true. With
    // tellRefused false the refused values are left for TellRefusedSettings
    // (the program tells them once its language is loaded, in that language).
    bool Load(IUserPrompt& prompt, bool tellRefused = true);
    // Tells the values of the file read that their settings refuse, in one box
    // (nothing when there are none).
    void TellRefusedSettings(IUserPrompt& prompt);
    // Writes the whole in-memory file (creating the folder); a failure goes to the
    // error store.
    void Save();

    // Rates and intervals are never below their floor (kMinimumRateMs,
    // kMinimumSampleIntervalMs); a stored value below it stays in the file.

    // ParameterBrowser
    int GetValuePrecision();
    int GetSmoothExpand();
    int GetBrowserRefreshRate();
    // ParameterBrowserColumns: the width and the alignment of each of the
    // browser's columns, in the columns' order (browsercolumns::kColumns: name,
    // value, unit, min, max), each a group.
    void GetColumnWidths(browsercolumns::Values& widths);
    void GetColumnAlignments(browsercolumns::Values& alignments);
    int GetTotalColumnWidth();
    // Startup
    int GetStartInOnlineMode();
    void SetStartInOnlineMode(int value);
    // BusSettings
    int GetAutoMode();
    void SetAutoMode(int value);
    // ModbusAddress
    int GetModbusAddressMinimum();
    int GetModbusAddressMaximum();
    // DriveIniFiles: the list as a new array.
    CStringArray GetDriveIniFiles();
    // Environment
    CString GetWorkingDirectory();
    // StatusPanel
    int GetStatusPanelUpdateRate();
    // DriveMonitoring
    int GetMaxMonitoredItems();
    int GetDefaultSampleInterval();
    int GetDefaultSampleAmount();
    int GetMonitorScalePrecision();
    int GetSamplesInScreen();
    int GetMonitorRefreshRate();
    int GetSampleAmountMin();
    int GetSampleAmountMax();
    int GetSampleIntervalMin();   // a stored value below 20 is replaced by 20
    int GetSampleIntervalMax();
    // The monitor chart's Auto Y-axis choice (1) or Manual (0), kept for the next window.
    int GetMonitorAutoYAxis();
    void SetMonitorAutoYAxis(int value);
    // Confirmations
    int GetConfirmStart();
    void SetConfirmStart(int value);
    int GetConfirmStop();
    void SetConfirmStop(int value);
    int GetConfirmReset();
    void SetConfirmReset(int value);
    int GetConfirmReferenceChange();
    void SetConfirmReferenceChange(int value);
    int GetConfirmDownload();
    void SetConfirmDownload(int value);
    int GetConfirmSwitchOnline();
    void SetConfirmSwitchOnline(int value);
    int GetConfirmChangeValueInOnlineMode();
    void SetConfirmChangeValueInOnlineMode(int value);
    int GetConfirmFileLoadOnline();
    void SetConfirmFileLoadOnline(int value);
    // Language
    CString GetLanguageFile();
    // SPTool: a stored number beyond 16 bits (or negative) is refused: the default.
    WORD GetSPToolUpdateRate();
    WORD GetSPToolStatusUpdateRate();

    // Bus settings sections, each read as a copy of its own. A key whose value
    // its field cannot hold (CommPort=300) gives its default; a section missing
    // a key is reset whole.
    CBusSettings ReadBusSettings(const CString& section);
    CBusSettings GetPrimaryBusSettings();
    CBusSettings GetSecondaryBusSettings();
    CBusSettings GetUserBusSettings();   // marked as the user's settings
    void WriteUserBusSettings(const CBusSettings* settings);
    // The port of both automatic-mode sections.
    void SetAutoCommPort(int port);
    // Records the open bus's settings as ActiveBusSettings and writes the whole
    // file; true (and nothing written) when no port is open.
    bool SaveActiveBusSettings();

    // Monitored-signal sections "MonitorSignal%d".
    void ReadMonitorSignal(int n, CMonitorSignal* signal);
    void WriteMonitorSignal(int n, CMonitorSignal signal);
    void DeleteMonitorSignals();

    // One integer key of the file and the default a getter writes for it.
    struct IntSetting {
        const wchar_t* section;
        const wchar_t* key;
        int defaultValue;
    };

private:
    int GetInt(const IntSetting& setting, int minimum = INT_MIN);
    // The setting, raised to the floor where the file holds less.
    int GetPeriod(const IntSetting& setting, int floor);
    void SetInt(const IntSetting& setting, int value);
    // A group of keys: read in order, reset whole when one is missing.
    void GetGroup(std::span<const IntSetting> group, std::span<int> values);
    // The browser's column widths (or alignments) as a group.
    void GetColumnGroup(const wchar_t* browsercolumns::ColumnSpec::*key, int browsercolumns::ColumnSpec::*defaultValue,
                        browsercolumns::Values& values);
    CString GetText(const wchar_t* section, const wchar_t* key, const CString& defaultValue);
    // Writes the eleven keys of a bus settings section; false at the first write
    // that fails (the rest is skipped).
    bool WriteBusSettings(const wchar_t* section, const CBusSettings& settings);
    static CString MonitorSection(int n);
    void KeepUnreadableFile(IUserPrompt& prompt);
    // True when the key is in the file with a value outside [minimum, maximum];
    // the value read (as the engine reads numbers) in value.
    bool IsRefused(const wchar_t* section, const wchar_t* key, long long minimum, long long maximum, int& value);
    WORD GetSPToolRate(const IntSetting& setting);

    std::recursive_mutex m_mutex;
    CIniFile m_iniFile;
    CString m_folder;
    bool m_saveDisabled = false;   // an unreadable file could not be moved aside
};
