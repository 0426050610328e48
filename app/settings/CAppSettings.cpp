#include "CAppSettings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "CCommunicationFacade.h"
#include "AppTexts.h"
#include "CMonitorSignal.h"
#include "IUserPrompt.h"
#include "PathText.h"
#include "SampleLibrary.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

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

constexpr const wchar_t* kSecondaryBusSettings = L"SecondaryBusSettings";

} // namespace

CAppSettings::CAppSettings() : CAppSettings(SettingsFolder()) {}

CAppSettings::CAppSettings(const CString& folder) : m_folder(folder) { m_iniFile.SetPath(GetPath()); }

CAppSettings::~CAppSettings() = default;

CString CAppSettings::SettingsFolder() {
    CString folder = FromEnvironment("PVN2_CONFIG_DIR");
    if (!folder.IsEmpty()) return folder;
    folder = FromEnvironment("XDG_CONFIG_HOME");
    if (!folder.IsEmpty()) return folder + L"/pvn2";
    folder = FromEnvironment("HOME");
    return (folder.IsEmpty() ? pvn::PathText::CurrentFolder() : folder) + L"/.config/pvn2";
}

CString CAppSettings::GetPath() const { return m_folder + L"/" + kFileName; }

bool CAppSettings::Load(IUserPrompt& prompt) {
    Lock lock(m_mutex);
    bool notSettings = false;
    if (m_iniFile.ReadSettingsFile(notSettings)) return true;
    if (notSettings)
        KeepUnreadableFile(prompt);
    else
        prompt.Tell(m_iniFile.m_errorText + AppTexts::Load(kIdFileNotFound));
    return true;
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
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) continue;
        std::filesystem::rename(pvn::PathText::ToPath(path), target, error);
        if (error) break;
        CString text = AppTexts::LoadReplaced(kIdFileKept, L"FILE", path);
        text.Replace(L"KEPT", kept);
        prompt.Tell(text, pvn::MB_ICONWARNING);
        return;
    }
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

int CAppSettings::GetPeriod(const IntSetting& setting, int floor) { return std::max(GetInt(setting), floor); }

void CAppSettings::SetInt(const IntSetting& setting, int value) {
    Lock lock(m_mutex);
    m_iniFile.SetIntValue(setting.section, setting.key, value, true);
}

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
} // namespace

// Startup, BusSettings
int CAppSettings::GetStartInOnlineMode() { return GetInt(kStartInOnlineMode); }
void CAppSettings::SetStartInOnlineMode(int value) { SetInt(kStartInOnlineMode, value); }
int CAppSettings::GetAutoMode() { return GetInt(kAutoMode); }
void CAppSettings::SetAutoMode(int value) { SetInt(kAutoMode, value); }

// ModbusAddress
int CAppSettings::GetModbusAddressMinimum() { return GetInt({L"ModbusAddress", L"Minimum", 0}); }
int CAppSettings::GetModbusAddressMaximum() { return GetInt({L"ModbusAddress", L"Maximum", 255}); }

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
        const int separator = text.Find(L';');
        const CString part = separator < 0 ? text : text.Left(separator);
        text = separator < 0 ? CString() : text.Mid(separator + 1);
        if (!part.IsEmpty()) files.push_back(part);
    }
    return files;
}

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
int CAppSettings::GetSampleIntervalMin() {
    return GetInt({kDriveMonitoring, L"SampleIntervalMin", kMinimumSampleIntervalMs}, kMinimumSampleIntervalMs);
}
int CAppSettings::GetSampleIntervalMax() {
    return GetPeriod({kDriveMonitoring, L"SampleIntervalMax", 10000}, kMinimumSampleIntervalMs);
}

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

// The floor applies after the narrowing, which turns 65536 into 0.
WORD CAppSettings::GetSPToolUpdateRate() {
    return std::max<WORD>(static_cast<WORD>(GetInt({L"SPTool", L"UpdateRate", 100})), kMinimumRateMs);
}
WORD CAppSettings::GetSPToolStatusUpdateRate() {
    return std::max<WORD>(static_cast<WORD>(GetInt({L"SPTool", L"StatusUpdateRate", 2000})), kMinimumRateMs);
}

// Bus settings sections

CBusSettings CAppSettings::ReadBusSettings(const CString& section) {
    Lock lock(m_mutex);
    m_iniFile.m_errorText.Empty();
    CBusSettings bus;
    int values[11];
    for (int i = 0; i < 11; ++i) values[i] = m_iniFile.GetIntValue(section, kBusKeys[i]);
    if (!m_iniFile.m_errorText.IsEmpty()) {
        const int parity = section == kSecondaryBusSettings ? 1 : 0;
        const int defaults[11] = {9600, 8, 1, 0, parity, 2, 750, 1, 10, 4, 0};
        for (int i = 0; i < 11; ++i) {
            values[i] = defaults[i];
            m_iniFile.SetIntValue(section, kBusKeys[i], defaults[i], true);
        }
    }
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
    settings.SetUserSettings(1);
    return settings;
}

bool CAppSettings::WriteBusSettings(const wchar_t* section, const CBusSettings& bus) {
    const int values[11] = {static_cast<int>(bus.GetBaudRate()), bus.GetByteSize(),   bus.GetCommPort(),
                            bus.GetFlowControl(),                bus.GetParity(),     bus.GetStopBits(),
                            static_cast<int>(bus.GetTimeOut()),  bus.GetFirstNode(),  bus.GetLastNode(),
                            bus.GetRetries(),                    bus.IsForceLargeDriveIdentifyEnabled()};
    for (int i = 0; i < 11; ++i)
        if (!m_iniFile.SetIntValue(section, kBusKeys[i], values[i], true)) return false;
    return true;
}

void CAppSettings::WriteUserBusSettings(const CBusSettings* settings) {
    if (!settings) return;
    Lock lock(m_mutex);
    WriteBusSettings(L"UserBusSettings", *settings);
}

void CAppSettings::SetAutoCommPort(int port) {
    Lock lock(m_mutex);
    m_iniFile.SetIntValue(L"PrimaryBusSettings", L"CommPort", port, true);
    m_iniFile.SetIntValue(kSecondaryBusSettings, L"CommPort", port, true);
}

bool CAppSettings::SaveActiveBusSettings() {
    if (!CCommunicationFacade::IsPortOpened()) return true;
    const CBusSettings open = CCommunicationFacade::GetBusSettings();
    Lock lock(m_mutex);
    if (!WriteBusSettings(L"ActiveBusSettings", open)) return false;
    Save();
    return true;
}

// Monitored-signal sections

CString CAppSettings::MonitorSection(int n) { return CString::FormatC(L"MonitorSignal%d", n); }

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
    signal->SetValid(ini.m_errorText.IsEmpty());
}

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
    for (int i = 0; i < GetMaxMonitoredItems(); ++i) m_iniFile.DeleteKey(MonitorSection(i));
}
