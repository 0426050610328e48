/*
 * Reads and writes the program's settings through one ini store, guarded by a mutex. Load fills
 * the store from the file and Save writes it back; between them the getters read keys and, where
 * one is missing, put its default into the store as well. A missing key shows only as text in
 * m_errorText, so methods empty that before they read and look at it afterwards. The mutex is
 * recursive because locked methods call one another, as SaveActiveBusSettings calls Save.
 */
#include "CAppSettings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <numeric>

#include "CCommunicationFacade.h"
#include "AppTexts.h"
#include "CMonitorSignal.h"
#include "IUserPrompt.h"
#include "PathText.h"
#include "SampleLibrary.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// An unset variable and an empty one both give an empty string, so SettingsFolder passes on to its
// next choice in either case.
CString FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? CString::FromUtf8(value) : CString();
}

// The definition files offered for new parameter documents by default: those
// of the sample drive library's list (drives/library.tsv).
constexpr const auto& kDefaultDriveIniFiles = samplelibrary::kOfferedDefinitionFiles;

// The eleven keys of a bus settings section, in the order they are read and written.
const wchar_t* const kBusKeys[] = {L"BaudRate", L"ByteSize", L"CommPort", L"FlowControl", L"Parity", L"StopBits",
                                   L"TimeOut", L"FirstNode", L"LastNode", L"Retries", L"MVR936Series"};
// What each of them may hold, in the same order: the values its field keeps as
// they are and the bus can use (data bits 5 to 8, COM1 up to COM255, parity none,
// odd or even, one, one and a half or two stop bits, a node's address). A value
// beyond them would be cut to the field's bits and name another port or node.
struct KeyRange {
    long long minimum;
    long long maximum;
};
constexpr KeyRange kBusRanges[] = {{1, INT_MAX}, {5, 8},          {1, 255},          {0, 255},
                                   {0, 2},       {0, 2},          {0, INT_MAX},      {0, 255},
                                   {0, 255},     {0, UINT16_MAX}, {INT_MIN, INT_MAX}};
// Catches a key added without a range. The count 11 in BusDefaults, ReadBusSettings and
// WriteBusSettings is written out separately and has to follow, with the new value at the same
// position.
static_assert(std::size(kBusRanges) == std::size(kBusKeys));

constexpr const wchar_t* kSecondaryBusSettings = L"SecondaryBusSettings";
// The bus settings sections the program reads.
const wchar_t* const kReadBusSections[] = {L"PrimaryBusSettings", kSecondaryBusSettings, L"UserBusSettings"};

// The defaults of a bus settings section, in the order of its keys.
std::array<int, 11> BusDefaults(const CString& section) {
    // The secondary bus differs from the others only in its parity. The defaults have to lie
    // within kBusRanges, because ReadBusSettings puts them in place of refused values without
    // checking them again.
    const int parity = section == kSecondaryBusSettings ? 1 : 0;
    return {9600, 8, 1, 0, parity, 2, 750, 1, 10, 4, 0};
}

// The SP tool's rates are 16-bit periods.
constexpr CAppSettings::IntSetting kSPToolUpdateRate{L"SPTool", L"UpdateRate", 100};
constexpr CAppSettings::IntSetting kSPToolStatusUpdateRate{L"SPTool", L"StatusUpdateRate", 2000};
constexpr KeyRange kSPToolRateRange{0, UINT16_MAX};

constexpr UINT kIdRefusedSettings = 10170;   // "Settings in FILE that are out of range ..."
constexpr UINT kIdRefusedSetting = 10171;    // "[SECTION] KEY=VALUE is outside MIN to MAX; DEFAULT is used."

} // namespace

CAppSettings::CAppSettings() : CAppSettings(SettingsFolder()) {}

CAppSettings::CAppSettings(const CString& folder) : m_folder(folder) { m_iniFile.SetPath(GetPath()); }

CAppSettings::~CAppSettings() = default;

// The first variable that is set wins. PVN2_CONFIG_DIR is taken as the folder itself, while the
// others get a subfolder: XDG_CONFIG_HOME=/cfg gives /cfg/pvn2, and HOME=/home/me gives
// /home/me/.config/pvn2. Without any of them the current folder takes the place of HOME.
CString CAppSettings::SettingsFolder() {
    CString folder = FromEnvironment("PVN2_CONFIG_DIR");
    if (!folder.IsEmpty()) return folder;
    folder = FromEnvironment("XDG_CONFIG_HOME");
    if (!folder.IsEmpty()) return folder + L"/pvn2";
    folder = FromEnvironment("HOME");
    return (folder.IsEmpty() ? pvn::PathText::CurrentFolder() : folder) + L"/.config/pvn2";
}

CString CAppSettings::GetPath() const { return m_folder + L"/" + kFileName; }

// Returns true on each path, also when the file could not be read; the user learns of a failure
// through the prompt, and the getters then supply defaults. With tellRefused false, bus settings
// and SP tool rates out of range are still refused on use, but not reported.
bool CAppSettings::Load(IUserPrompt& prompt, bool tellRefused) {
    Lock lock(m_mutex);
    bool notSettings = false;
    if (m_iniFile.ReadSettingsFile(notSettings)) {
        if (tellRefused) TellRefusedSettings(prompt);
        return true;
    }
    if (notSettings)
        KeepUnreadableFile(prompt);
    else
        prompt.Tell(m_iniFile.m_errorText + AppTexts::Load(kIdFileNotFound));
    return true;
}

// A stored value that lies outside what its setting takes (CommPort=300, which
// its 8-bit field would make COM44) is not used: the getter gives the default
// instead, and the file keeps the text as the user wrote it. The user learns
// of each such value once, when the file is read.
bool CAppSettings::IsRefused(const wchar_t* section, const wchar_t* key, long long minimum, long long maximum,
                             int& value) {
    // Emptied first because a text left by an earlier read would make a value that is present look
    // missing and let it through unchecked.
    m_iniFile.m_errorText.Empty();
    value = m_iniFile.GetIntValue(section, key);
    if (!m_iniFile.m_errorText.IsEmpty()) return false;   // missing: the getter's own default
    return value < minimum || value > maximum;
}

// Checks the three bus sections and both SP tool rates against the ranges their readers use, and
// gathers one line per refused value so that the user sees a single box, or none. No value is
// changed here: a missing key is passed over and gets its default when it is first read for use.
void CAppSettings::TellRefusedSettings(IUserPrompt& prompt) {
    Lock lock(m_mutex);
    CString lines;
    const auto note = [&](const wchar_t* section, const wchar_t* key, long long minimum, long long maximum,
                          int defaultValue) {
        int value = 0;
        if (!IsRefused(section, key, minimum, maximum, value)) return;
        CString line = AppTexts::LoadReplaced(kIdRefusedSetting, L"SECTION", section);
        line.Replace(L"KEY", key);
        line.Replace(L"MIN", CString::FormatC(L"%lld", minimum));
        line.Replace(L"MAX", CString::FormatC(L"%lld", maximum));
        line.Replace(L"DEFAULT", CString::FormatC(L"%d", defaultValue));
        // Last: the stored text is the user's and may hold any word.
        line.Replace(L"VALUE", m_iniFile.GetValue(section, key));
        lines += L"\n" + line;
    };
    for (const wchar_t* section : kReadBusSections) {
        const std::array<int, 11> defaults = BusDefaults(section);
        for (std::size_t i = 0; i < std::size(kBusKeys); ++i)
            note(section, kBusKeys[i], kBusRanges[i].minimum, kBusRanges[i].maximum, defaults[i]);
    }
    for (const IntSetting& rate : {kSPToolUpdateRate, kSPToolStatusUpdateRate})
        note(rate.section, rate.key, kSPToolRateRange.minimum, kSPToolRateRange.maximum, rate.defaultValue);
    // Missing keys leave their error text behind; later code must not take it for an error of its
    // own.
    m_iniFile.m_errorText.Empty();
    if (lines.IsEmpty()) return;
    prompt.Tell(AppTexts::LoadReplaced(kIdRefusedSettings, L"FILE", GetPath()) + lines, pvn::MB_ICONWARNING);
}

// The file's content may be the user's work: it goes to a name of its own
// (cpvn2.ini.unreadable, or with a number when that is taken) before the
// defaults are written. Where that fails the file stays, and nothing is saved.
void CAppSettings::KeepUnreadableFile(IUserPrompt& prompt) {
    const CString path = GetPath();
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        const CString kept = path + (n == 1 ? CString(L".unreadable") : CString::FormatC(L".unreadable-%d", n));
        const std::filesystem::path target = pvn::PathText::ToPath(kept);
        // A rename can replace an existing file, so taken names are skipped. symlink_status looks
        // at the link itself, so a link whose target is gone counts as taken too.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) continue;
        std::filesystem::rename(pvn::PathText::ToPath(path), target, error);
        // A failed rename ends the search, and its error becomes the REASON below. rename sets
        // error anew, so what symlink_status left in it does not count.
        if (error) break;
        CString text = AppTexts::LoadReplaced(kIdFileKept, L"FILE", path);
        text.Replace(L"KEPT", kept);
        prompt.Tell(text, pvn::MB_ICONWARNING);
        return;
    }
    // The program goes on with its settings in memory; Save returns early while this is set, which
    // leaves the unreadable file untouched.
    m_saveDisabled = true;
    if (!error) error = std::make_error_code(std::errc::file_exists);   // every name taken
    CString text = AppTexts::LoadReplaced(kIdFileNotKept, L"FILE", path);
    text.Replace(L"REASON", CString::FromUtf8(error.message()));
    prompt.Tell(text, pvn::MB_ICONWARNING);
}

void CAppSettings::Save() {
    Lock lock(m_mutex);
    if (m_saveDisabled) return;
    std::error_code error;
    std::filesystem::create_directories(pvn::PathText::ToPath(m_folder), error);
    // A folder that cannot be made shows as the write's own failure.
    m_iniFile.WriteFile();
}

// A getter that may write: where the key is missing or its value is below minimum, the default is
// returned and also stored, replacing what was there. IsRefused, by contrast, leaves a refused
// text in place.
int CAppSettings::GetInt(const IntSetting& setting, int minimum) {
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    int value = m_iniFile.GetIntValue(setting.section, setting.key);
    if (!m_iniFile.m_errorText.IsEmpty() || value < minimum) {
        value = setting.defaultValue;
        m_iniFile.SetIntValue(setting.section, setting.key, value, true);
    }
    return value;
}

// The raised number is not written back: with a floor of 100, a 20 from GetInt comes back as 100
// while the store keeps what GetInt left there.
int CAppSettings::GetPeriod(const IntSetting& setting, int floor) { return std::max(GetInt(setting), floor); }

void CAppSettings::SetInt(const IntSetting& setting, int value) {
    Lock lock(m_mutex);
    m_iniFile.SetIntValue(setting.section, setting.key, value, true);
}

// All or nothing: if one key of the group is missing, the whole group goes back to its defaults,
// in values and in the store, so stored and default numbers are not mixed. The single look at
// m_errorText after the loop relies on an error staying there through the later reads. values must
// be at least as long as group.
void CAppSettings::GetGroup(std::span<const IntSetting> group, std::span<int> values) {
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    for (std::size_t i = 0; i < group.size(); ++i) values[i] = m_iniFile.GetIntValue(group[i].section, group[i].key);
    if (m_iniFile.m_errorText.IsEmpty()) return;
    for (std::size_t i = 0; i < group.size(); ++i) {
        values[i] = group[i].defaultValue;
        m_iniFile.SetIntValue(group[i].section, group[i].key, group[i].defaultValue, true);
    }
}

// The text form of GetInt, without a minimum: a missing key gets defaultValue in the store as well
// as in the result.
CString CAppSettings::GetText(const wchar_t* section, const wchar_t* key, const CString& defaultValue) {
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    CString text = m_iniFile.GetValue(section, key);
    if (!m_iniFile.m_errorText.IsEmpty()) {
        text = defaultValue;
        m_iniFile.SetValue(section, key, text, true);
    }
    return text;
}

// ParameterBrowser
int CAppSettings::GetValuePrecision() { return GetInt({L"ParameterBrowser", L"ValuePrecision", 2}); }
int CAppSettings::GetSmoothExpand() { return GetInt({L"ParameterBrowser", L"SmoothExpand", 0}); }
int CAppSettings::GetBrowserRefreshRate() {
    return GetPeriod({L"ParameterBrowser", L"BrowserRefreshRate", 2500}, kMinimumRateMs);
}

// The two member pointers choose which key and default to take from each ColumnSpec, so widths and
// alignments share one loop. They remain separate groups: a missing width key resets the widths
// and leaves the alignments alone. The values follow the order of kColumns.
void CAppSettings::GetColumnGroup(const wchar_t* browsercolumns::ColumnSpec::*key,
                                  int browsercolumns::ColumnSpec::*defaultValue, browsercolumns::Values& values) {
    std::array<IntSetting, browsercolumns::kCount> group;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const browsercolumns::ColumnSpec& column = browsercolumns::kColumns[i];
        group[i] = {browsercolumns::kSection, column.*key, column.*defaultValue};
    }
    GetGroup(group, values);
}

void CAppSettings::GetColumnWidths(browsercolumns::Values& widths) {
    GetColumnGroup(&browsercolumns::ColumnSpec::widthKey, &browsercolumns::ColumnSpec::defaultWidth, widths);
}

void CAppSettings::GetColumnAlignments(browsercolumns::Values& alignments) {
    GetColumnGroup(&browsercolumns::ColumnSpec::alignmentKey, &browsercolumns::ColumnSpec::defaultAlignment,
                   alignments);
}

int CAppSettings::GetTotalColumnWidth() {
    browsercolumns::Values widths{};
    GetColumnWidths(widths);
    return std::accumulate(widths.begin(), widths.end(), 0);
}

namespace {
constexpr const wchar_t* kStartup = L"Startup";
constexpr const wchar_t* kBusSettings = L"BusSettings";
constexpr const wchar_t* kConfirmations = L"Confirmations";
constexpr const wchar_t* kDriveMonitoring = L"DriveMonitoring";

// The keys the program also writes: getter and setter share the key and its default.
using IntSetting = CAppSettings::IntSetting;
constexpr IntSetting kStartInOnlineMode{kStartup, L"StartInOnlineMode", 1};
constexpr IntSetting kAutoMode{kBusSettings, L"AutoMode", 1};
constexpr IntSetting kConfirmStart{kConfirmations, L"Start", 0};
constexpr IntSetting kConfirmStop{kConfirmations, L"Stop", 0};
constexpr IntSetting kConfirmReset{kConfirmations, L"Reset", 0};
constexpr IntSetting kConfirmReferenceChange{kConfirmations, L"ReferenceChange", 0};
constexpr IntSetting kConfirmDownload{kConfirmations, L"Download", 0};
constexpr IntSetting kConfirmSwitchOnline{kConfirmations, L"SwitchOnline", 0};
constexpr IntSetting kConfirmChangeValueInOnlineMode{kConfirmations, L"ChangeValueInOnlineMode", 0};
constexpr IntSetting kConfirmFileLoadOnline{kConfirmations, L"FileLoadOnline", 1};
constexpr IntSetting kMonitorAutoYAxis{kDriveMonitoring, L"AutoYAxis", 0};
} // namespace

// Startup, BusSettings
int CAppSettings::GetStartInOnlineMode() { return GetInt(kStartInOnlineMode); }
void CAppSettings::SetStartInOnlineMode(int value) { SetInt(kStartInOnlineMode, value); }
int CAppSettings::GetAutoMode() { return GetInt(kAutoMode); }
void CAppSettings::SetAutoMode(int value) { SetInt(kAutoMode, value); }

// ModbusAddress
int CAppSettings::GetModbusAddressMinimum() { return GetInt({L"ModbusAddress", L"Minimum", 0}); }
int CAppSettings::GetModbusAddressMaximum() { return GetInt({L"ModbusAddress", L"Maximum", 255}); }

// The list is one text with the names split at semicolons. Only an error from the read brings the
// default names, which are returned and also stored, each followed by a semicolon.
CStringArray CAppSettings::GetDriveIniFiles() {
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    CStringArray files;
    CString text = m_iniFile.GetValue(L"DriveIniFiles", L"List");
    if (!m_iniFile.m_errorText.IsEmpty()) {
        CString stored;
        for (const wchar_t* name : kDefaultDriveIniFiles) {
            files.emplace_back(name);
            stored += CString(name) + L";";
        }
        m_iniFile.SetValue(L"DriveIniFiles", L"List", stored, true);
        return files;
    }
    // A last name without its ";" is taken too.
    while (!text.IsEmpty()) {
        // With "a.ini;;b.ini" the first pass finds the separator at 5, takes a.ini and keeps
        // ";b.ini"; the second finds it at 0 and drops the empty part; the third finds none, takes
        // b.ini and empties text, which ends the loop.
        const int separator = text.Find(L';');
        const CString part = separator < 0 ? text : text.Left(separator);
        text = separator < 0 ? CString() : text.Mid(separator + 1);
        if (!part.IsEmpty()) files.push_back(part);
    }
    return files;
}

// If nothing is stored yet, the current folder of this call is stored; later calls give that
// folder even if the process has changed its own since.
CString CAppSettings::GetWorkingDirectory() {
    return GetText(L"Environment", L"WorkingDirectory", pvn::PathText::CurrentFolder());
}

int CAppSettings::GetStatusPanelUpdateRate() { return GetPeriod({L"StatusPanel", L"UpdateRate", 2000}, kMinimumRateMs); }

// DriveMonitoring
int CAppSettings::GetMaxMonitoredItems() { return GetInt({kDriveMonitoring, L"MaxMonitoredItems", 4}); }
int CAppSettings::GetDefaultSampleInterval() {
    return GetPeriod({kDriveMonitoring, L"DefaultSampleInterval", 1000}, kMinimumSampleIntervalMs);
}
int CAppSettings::GetDefaultSampleAmount() { return GetInt({kDriveMonitoring, L"DefaultSampleAmount", 1000}); }
int CAppSettings::GetMonitorScalePrecision() { return GetInt({kDriveMonitoring, L"MonitorScalePrecision", 2}); }
int CAppSettings::GetSamplesInScreen() { return GetInt({kDriveMonitoring, L"SamplesInScreen", 20}); }
int CAppSettings::GetMonitorRefreshRate() { return GetPeriod({kDriveMonitoring, L"RefreshRate", 500}, kMinimumRateMs); }
int CAppSettings::GetSampleAmountMin() { return GetInt({kDriveMonitoring, L"SampleAmountMin", 1000}); }
int CAppSettings::GetSampleAmountMax() { return GetInt({kDriveMonitoring, L"SampleAmountMax", 1000000}); }
// Because the limit is passed as minimum, a stored value that is too small is replaced in the
// store by the default; GetSampleIntervalMax uses GetPeriod instead, which raises the result only.
int CAppSettings::GetSampleIntervalMin() {
    return GetInt({kDriveMonitoring, L"SampleIntervalMin", kMinimumSampleIntervalMs}, kMinimumSampleIntervalMs);
}
int CAppSettings::GetSampleIntervalMax() {
    return GetPeriod({kDriveMonitoring, L"SampleIntervalMax", 10000}, kMinimumSampleIntervalMs);
}

int CAppSettings::GetMonitorAutoYAxis() { return GetInt(kMonitorAutoYAxis); }
void CAppSettings::SetMonitorAutoYAxis(int value) { SetInt(kMonitorAutoYAxis, value); }

// Confirmations
int CAppSettings::GetConfirmStart() { return GetInt(kConfirmStart); }
void CAppSettings::SetConfirmStart(int value) { SetInt(kConfirmStart, value); }
int CAppSettings::GetConfirmStop() { return GetInt(kConfirmStop); }
void CAppSettings::SetConfirmStop(int value) { SetInt(kConfirmStop, value); }
int CAppSettings::GetConfirmReset() { return GetInt(kConfirmReset); }
void CAppSettings::SetConfirmReset(int value) { SetInt(kConfirmReset, value); }
int CAppSettings::GetConfirmReferenceChange() { return GetInt(kConfirmReferenceChange); }
void CAppSettings::SetConfirmReferenceChange(int value) { SetInt(kConfirmReferenceChange, value); }
int CAppSettings::GetConfirmDownload() { return GetInt(kConfirmDownload); }
void CAppSettings::SetConfirmDownload(int value) { SetInt(kConfirmDownload, value); }
int CAppSettings::GetConfirmSwitchOnline() { return GetInt(kConfirmSwitchOnline); }
void CAppSettings::SetConfirmSwitchOnline(int value) { SetInt(kConfirmSwitchOnline, value); }
int CAppSettings::GetConfirmChangeValueInOnlineMode() { return GetInt(kConfirmChangeValueInOnlineMode); }
void CAppSettings::SetConfirmChangeValueInOnlineMode(int value) { SetInt(kConfirmChangeValueInOnlineMode, value); }
int CAppSettings::GetConfirmFileLoadOnline() { return GetInt(kConfirmFileLoadOnline); }
void CAppSettings::SetConfirmFileLoadOnline(int value) { SetInt(kConfirmFileLoadOnline, value); }

CString CAppSettings::GetLanguageFile() { return GetText(L"Language", L"Resource", L"pvneng.dll"); }

// A stored value beyond 16 bits is refused (the default is used), never cut to
// its low bits; a smaller one is raised to the floor.
WORD CAppSettings::GetSPToolRate(const IntSetting& setting) {
    Lock lock(m_mutex);
    int value = 0;
    if (IsRefused(setting.section, setting.key, kSPToolRateRange.minimum, kSPToolRateRange.maximum, value))
        return static_cast<WORD>(setting.defaultValue);
    // The cast loses nothing, since the check above bounds a stored value to 0 to 65535: 70000
    // would be cut to 4464, but it is refused, and UpdateRate gives 100 instead. A missing key
    // passes that check, and GetInt then stores its default.
    return std::max<WORD>(static_cast<WORD>(GetInt(setting)), kMinimumRateMs);
}
WORD CAppSettings::GetSPToolUpdateRate() { return GetSPToolRate(kSPToolUpdateRate); }
WORD CAppSettings::GetSPToolStatusUpdateRate() { return GetSPToolRate(kSPToolStatusUpdateRate); }

// Bus settings sections

CBusSettings CAppSettings::ReadBusSettings(const CString& section) {
    // One missing key stores the defaults over all eleven. A secondary section with CommPort=3 and
    // no Retries therefore comes out with port 1, parity 1 and 4 retries. A value that is merely
    // out of range is replaced alone, and only in the result.
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    CBusSettings bus;
    int values[11];
    for (int i = 0; i < 11; ++i) values[i] = m_iniFile.GetIntValue(section, kBusKeys[i]);
    const std::array<int, 11> defaults = BusDefaults(section);
    if (!m_iniFile.m_errorText.IsEmpty()) {
        for (int i = 0; i < 11; ++i) {
            values[i] = defaults[i];
            m_iniFile.SetIntValue(section, kBusKeys[i], defaults[i], true);
        }
    }
    // A value its field cannot hold as it is is refused (Load told the user):
    // the default takes its place, and the file keeps what it held.
    for (int i = 0; i < 11; ++i)
        if (values[i] < kBusRanges[i].minimum || values[i] > kBusRanges[i].maximum) values[i] = defaults[i];
    // The indexes follow kBusKeys. After the check above the narrowing casts keep the values
    // whole: the BYTE fields get at most 255, the WORD fields at most 65535.
    bus.SetBaudRate(static_cast<DWORD>(values[0]));
    bus.SetByteSize(static_cast<BYTE>(values[1]));
    bus.SetCommPort(static_cast<BYTE>(values[2]));
    bus.SetFlowControl(static_cast<BYTE>(values[3]));
    bus.SetParity(static_cast<BYTE>(values[4]));
    bus.SetStopBits(static_cast<BYTE>(values[5]));
    bus.SetTimeOut(static_cast<DWORD>(values[6]));
    bus.SetFirstNode(static_cast<WORD>(values[7]));
    bus.SetLastNode(static_cast<WORD>(values[8]));
    bus.SetRetries(static_cast<WORD>(values[9]));
    bus.EnableForceLargeDriveIdentify(values[10]);
    return bus;
}

CBusSettings CAppSettings::GetPrimaryBusSettings() { return ReadBusSettings(L"PrimaryBusSettings"); }

CBusSettings CAppSettings::GetSecondaryBusSettings() { return ReadBusSettings(kSecondaryBusSettings); }

CBusSettings CAppSettings::GetUserBusSettings() {
    CBusSettings settings = ReadBusSettings(L"UserBusSettings");
    // The mark has no key among kBusKeys, so it is set here at each call instead of being read.
    settings.SetUserSettings(1);
    return settings;
}

// The caller holds the lock. Values go in unchecked, as ReadBusSettings checks their range when it
// reads them. A failure stops the loop at once, and the keys before it keep their new values.
bool CAppSettings::WriteBusSettings(const wchar_t* section, const CBusSettings& bus) {
    const int values[11] = {static_cast<int>(bus.GetBaudRate()), bus.GetByteSize(),   bus.GetCommPort(),
                            bus.GetFlowControl(),                bus.GetParity(),     bus.GetStopBits(),
                            static_cast<int>(bus.GetTimeOut()),  bus.GetFirstNode(),  bus.GetLastNode(),
                            bus.GetRetries(),                    bus.IsForceLargeDriveIdentifyEnabled()};
    for (int i = 0; i < 11; ++i)
        if (!m_iniFile.SetIntValue(section, kBusKeys[i], values[i], true)) return false;
    return true;
}

// Null is ignored. Unlike SaveActiveBusSettings, this does not call Save itself.
void CAppSettings::WriteUserBusSettings(const CBusSettings* settings) {
    if (!settings) return;
    Lock lock(m_mutex);
    WriteBusSettings(L"UserBusSettings", *settings);
}

// The same port goes to the primary and secondary sections; the user section keeps its own. The
// port outlasts the next ReadBusSettings only if the other ten keys of the section are there,
// since a missing one resets the whole section.
void CAppSettings::SetAutoCommPort(int port) {
    Lock lock(m_mutex);
    m_iniFile.SetIntValue(L"PrimaryBusSettings", L"CommPort", port, true);
    m_iniFile.SetIntValue(kSecondaryBusSettings, L"CommPort", port, true);
}

bool CAppSettings::SaveActiveBusSettings() {
    // No open port means nothing to record, which counts as success.
    if (!CCommunicationFacade::IsPortOpened()) return true;
    // Fetched before the lock is taken, so the facade is not called while the settings are locked.
    const CBusSettings open = CCommunicationFacade::GetBusSettings();
    Lock lock(m_mutex);
    if (!WriteBusSettings(L"ActiveBusSettings", open)) return false;
    Save();
    return true;
}

// Monitored-signal sections

CString CAppSettings::MonitorSection(int n) { return CString::FormatC(L"MonitorSignal%d", n); }

// Fills the signal from its numbered section, n = 2 from MonitorSignal2. Unlike the getters, it
// stores no defaults: a missing key leaves its field with what the read gave and makes the whole
// signal invalid. Null is ignored.
void CAppSettings::ReadMonitorSignal(int n, CMonitorSignal* signal) {
    if (!signal) return;
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    const CString section = MonitorSection(n);
    CIniFile& ini = m_iniFile;
    signal->SetIndex(ini.GetValue(section, L"Index"));
    signal->SetName(ini.GetValue(section, L"Name"));
    signal->SetRegister(static_cast<WORD>(ini.GetIntValue(section, L"Register")));
    signal->SetInterval(ini.GetIntValue(section, L"Interval"));
    signal->SetMaxY(ini.GetIntValue(section, L"MaxY"));
    signal->SetMinY(ini.GetIntValue(section, L"MinY"));
    signal->SetXAxisLength(ini.GetIntValue(section, L"XAxisLength"));
    signal->SetVisibleMaxY(ini.GetIntValue(section, L"VisibleMaxY"));
    signal->SetVisibleMinY(ini.GetIntValue(section, L"VisibleMinY"));
    signal->SetResolution(ini.GetIntValue(section, L"Resolution"));
    signal->SetDataType(ini.GetIntValue(section, L"DataType"));
    signal->SetScale(ini.GetDoubleValue(section, L"Scale"));
    signal->SetSampleAmount(ini.GetIntValue(section, L"SampleAmount"));
    signal->SetEnablePointMarks(ini.GetIntValue(section, L"EnablePointMarks"));
    signal->SetIsAutoCoefficient(ini.GetIntValue(section, L"IsAutoCoefficient"));
    signal->SetMVR936Series(ini.GetIntValue(section, L"MVR936Series"));
    // Judges all sixteen reads at once, so nothing between the Empty above and this line may clear
    // m_errorText.
    signal->SetValid(ini.m_errorText.IsEmpty());
}

// Has to write each key that ReadMonitorSignal reads: one left out here would make a newly written
// section read back as invalid.
void CAppSettings::WriteMonitorSignal(int n, CMonitorSignal signal) {
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    const CString section = MonitorSection(n);
    CIniFile& ini = m_iniFile;
    ini.SetValue(section, L"Index", signal.GetIndex(), true);
    ini.SetValue(section, L"Name", signal.GetName(), true);
    ini.SetIntValue(section, L"Register", signal.GetRegister(), true);
    ini.SetIntValue(section, L"Interval", signal.GetInterval(), true);
    ini.SetIntValue(section, L"MaxY", signal.GetMaxY(), true);
    ini.SetIntValue(section, L"MinY", signal.GetMinY(), true);
    ini.SetIntValue(section, L"XAxisLength", signal.GetXAxisLength(), true);
    ini.SetIntValue(section, L"VisibleMaxY", signal.GetVisibleMaxY(), true);
    ini.SetIntValue(section, L"VisibleMinY", signal.GetVisibleMinY(), true);
    ini.SetIntValue(section, L"Resolution", signal.GetResolution(), true);
    ini.SetIntValue(section, L"DataType", signal.GetDataType(), true);
    ini.SetDoubleValue(section, L"Scale", signal.GetScale(), true);
    ini.SetIntValue(section, L"SampleAmount", signal.GetSampleAmount(), true);
    ini.SetIntValue(section, L"EnablePointMarks", signal.GetEnablePointMarks(), true);
    ini.SetIntValue(section, L"IsAutoCoefficient", signal.GetIsAutoCoefficient(), true);
    ini.SetIntValue(section, L"MVR936Series", signal.GetMVR936Series(), true);
}

void CAppSettings::DeleteMonitorSignals() {
    Lock lock(m_mutex);
    // The count is the current MaxMonitoredItems: with 4, the sections MonitorSignal0 to
    // MonitorSignal3 go. The getter runs on each pass and takes the mutex again; its setting lives
    // in DriveMonitoring, so deleting these sections does not change the count.
    for (int i = 0; i < GetMaxMonitoredItems(); ++i) m_iniFile.DeleteKey(MonitorSection(i));
}
