// The settings store: defaults written back, groups reset whole, lenient numbers,
// the drive definition list, the file's place and its message when missing.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>

#include "SettingsFixture.h"

namespace {

using Settings = SettingsFixture;

struct IntGetter {
    const char* line;   // what the file holds after the first read
    std::function<int(CAppSettings&)> get;
    int expected;
};

TEST_F(Settings, EachGetterWritesItsDefaultBackWhenTheKeyIsMissing) {
    const IntGetter getters[] = {
        {"[ParameterBrowser]\nValuePrecision=2\n", &CAppSettings::GetValuePrecision, 2},
        {"SmoothExpand=0\n", &CAppSettings::GetSmoothExpand, 0},
        {"BrowserRefreshRate=2500\n", &CAppSettings::GetBrowserRefreshRate, 2500},
        {"[Startup]\nStartInOnlineMode=1\n", &CAppSettings::GetStartInOnlineMode, 1},
        {"[BusSettings]\nAutoMode=1\n", &CAppSettings::GetAutoMode, 1},
        {"[ModbusAddress]\nMinimum=0\n", &CAppSettings::GetModbusAddressMinimum, 0},
        {"Maximum=255\n", &CAppSettings::GetModbusAddressMaximum, 255},
        {"[StatusPanel]\nUpdateRate=2000\n", &CAppSettings::GetStatusPanelUpdateRate, 2000},
        {"[DriveMonitoring]\nMaxMonitoredItems=4\n", &CAppSettings::GetMaxMonitoredItems, 4},
        {"DefaultSampleInterval=1000\n", &CAppSettings::GetDefaultSampleInterval, 1000},
        {"DefaultSampleAmount=1000\n", &CAppSettings::GetDefaultSampleAmount, 1000},
        {"MonitorScalePrecision=2\n", &CAppSettings::GetMonitorScalePrecision, 2},
        {"SamplesInScreen=20\n", &CAppSettings::GetSamplesInScreen, 20},
        {"RefreshRate=500\n", &CAppSettings::GetMonitorRefreshRate, 500},
        {"SampleAmountMin=1000\n", &CAppSettings::GetSampleAmountMin, 1000},
        {"SampleAmountMax=1000000\n", &CAppSettings::GetSampleAmountMax, 1000000},
        {"SampleIntervalMin=20\n", &CAppSettings::GetSampleIntervalMin, 20},
        {"SampleIntervalMax=10000\n", &CAppSettings::GetSampleIntervalMax, 10000},
        {"[Confirmations]\nStart=0\n", &CAppSettings::GetConfirmStart, 0},
        {"Stop=0\n", &CAppSettings::GetConfirmStop, 0},
        {"Reset=0\n", &CAppSettings::GetConfirmReset, 0},
        {"ReferenceChange=0\n", &CAppSettings::GetConfirmReferenceChange, 0},
        {"Download=0\n", &CAppSettings::GetConfirmDownload, 0},
        {"SwitchOnline=0\n", &CAppSettings::GetConfirmSwitchOnline, 0},
        {"ChangeValueInOnlineMode=0\n", &CAppSettings::GetConfirmChangeValueInOnlineMode, 0},
        {"FileLoadOnline=1\n", &CAppSettings::GetConfirmFileLoadOnline, 1},
        {"[SPTool]\nUpdateRate=100\n", [](CAppSettings& s) { return int(s.GetSPToolUpdateRate()); }, 100},
        {"StatusUpdateRate=2000\n", [](CAppSettings& s) { return int(s.GetSPToolStatusUpdateRate()); }, 2000},
    };
    CAppSettings& settings = Store();
    std::string expected;
    for (const IntGetter& getter : getters) {
        EXPECT_EQ(getter.get(settings), getter.expected) << getter.line;
        EXPECT_EQ(getter.get(settings), getter.expected) << "second read: " << getter.line;
        expected += getter.line;
    }
    // Sections in the order of first use, keys in the order of first read.
    EXPECT_EQ(Saved(), expected);
}

TEST_F(Settings, StoredValuesWinAndSettersCreateTheirKeys) {
    CAppSettings& settings = Store("[Confirmations]\nStart=1\n[Startup]\nStartInOnlineMode=0\n");
    EXPECT_EQ(settings.GetConfirmStart(), 1);
    EXPECT_EQ(settings.GetStartInOnlineMode(), 0);
    settings.SetConfirmDownload(1);
    settings.SetAutoMode(0);
    settings.SetStartInOnlineMode(1);
    EXPECT_EQ(Saved(), "[Confirmations]\nStart=1\nDownload=1\n[Startup]\nStartInOnlineMode=1\n[BusSettings]\nAutoMode=0\n");
}

TEST_F(Settings, NumbersAreReadLenientlyAndOnlyTheirOwnRulesRepairThem) {
    struct Case {
        const char* file;
        std::function<int(CAppSettings&)> get;
        int expected;
        const char* saved;
    } cases[] = {
        {"[ParameterBrowser]\nBrowserRefreshRate=fast\n", &CAppSettings::GetBrowserRefreshRate, 0,
         "[ParameterBrowser]\nBrowserRefreshRate=fast\n"},
        {"[ParameterBrowser]\nBrowserRefreshRate= 3000ms\n", &CAppSettings::GetBrowserRefreshRate, 3000,
         "[ParameterBrowser]\nBrowserRefreshRate= 3000ms\n"},
        {"[DriveMonitoring]\nSampleIntervalMin=5\n", &CAppSettings::GetSampleIntervalMin, 20,
         "[DriveMonitoring]\nSampleIntervalMin=20\n"},
        {"[DriveMonitoring]\nSampleIntervalMin=40\n", &CAppSettings::GetSampleIntervalMin, 40,
         "[DriveMonitoring]\nSampleIntervalMin=40\n"},
        {"[SPTool]\nUpdateRate=70000\n", [](CAppSettings& s) { return int(s.GetSPToolUpdateRate()); }, 4464,
         "[SPTool]\nUpdateRate=70000\n"},
        // A key with a blank before "=" is another key: the plain one is missing.
        {"[Startup]\nStartInOnlineMode =0\n", &CAppSettings::GetStartInOnlineMode, 1,
         "[Startup]\nStartInOnlineMode =0\nStartInOnlineMode=1\n"},
    };
    for (const Case& c : cases) {
        CAppSettings& settings = Store(c.file);
        EXPECT_EQ(c.get(settings), c.expected) << c.file;
        EXPECT_EQ(Saved(), c.saved) << c.file;
    }
}

TEST_F(Settings, AColumnGroupWithOneMissingKeyIsResetWhole) {
    CAppSettings& settings = Store(
        "[ParameterBrowserColumns]\nNameColumnWidth=1\nValueColumnWidth=2\nUnitColumnWidth=3\nMinColumnWidth=4\n"
        "NameColumnAlignment=2\nValueColumnAlignment=2\nUnitColumnAlignment=2\nMinColumnAlignment=2\n"
        "MaxColumnAlignment=2\n");
    int w[5] = {};
    settings.GetColumnWidths(w[0], w[1], w[2], w[3], w[4]);
    EXPECT_EQ(std::vector<int>(w, w + 5), (std::vector<int>{190, 100, 40, 70, 70}));
    int a[5] = {};
    settings.GetColumnAlignments(a[0], a[1], a[2], a[3], a[4]);
    EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{2, 2, 2, 2, 2})) << "a complete group is kept";
    EXPECT_EQ(settings.GetTotalColumnWidth(), 470);
    EXPECT_EQ(Saved(),
              "[ParameterBrowserColumns]\nNameColumnWidth=190\nValueColumnWidth=100\nUnitColumnWidth=40\n"
              "MinColumnWidth=70\nNameColumnAlignment=2\nValueColumnAlignment=2\nUnitColumnAlignment=2\n"
              "MinColumnAlignment=2\nMaxColumnAlignment=2\nMaxColumnWidth=70\n");
}

TEST_F(Settings, TheDriveDefinitionListSplitsAtSemicolons) {
    struct Case {
        const char* file;
        CStringArray expected;
        const char* saved;
    } cases[] = {
        {"", {L"MVR720.ini", L"MVR740.ini", L"MVR612.ini", L"GVR612.ini", L"MVR876.ini", L"MVR296.ini", L"MVR297.ini",
              L"MVR265.ini", L"MVR275.ini", L"MVT874.ini", L"MVT285.ini", L"MVR873.ini", L"MVP876.ini"},
         "[DriveIniFiles]\nList=MVR720.ini;MVR740.ini;MVR612.ini;GVR612.ini;MVR876.ini;MVR296.ini;MVR297.ini;"
         "MVR265.ini;MVR275.ini;MVT874.ini;MVT285.ini;MVR873.ini;MVP876.ini;\n"},
        {"[DriveIniFiles]\nList=;A.ini;;B.ini;\n", {L"A.ini", L"B.ini"}, "[DriveIniFiles]\nList=;A.ini;;B.ini;\n"},
        {"[DriveIniFiles]\nList=\n", {}, "[DriveIniFiles]\nList=\n"},
        {"[DriveIniFiles]\nList=A.ini;B.ini\n", {L"A.ini", L"B.ini"}, "[DriveIniFiles]\nList=A.ini;B.ini\n"},
    };
    for (const Case& c : cases) {
        CAppSettings& settings = Store(c.file);
        EXPECT_EQ(settings.GetDriveIniFiles(), c.expected) << c.file;
        EXPECT_EQ(Saved(), c.saved) << c.file;
    }
}

TEST_F(Settings, TextSettingsDefaultToTheCurrentFolderAndTheEnglishLibrary) {
    CAppSettings& settings = Store();
    const CString current = CString::FromUtf8(std::filesystem::current_path().string());
    EXPECT_EQ(settings.GetWorkingDirectory(), current);
    EXPECT_EQ(settings.GetLanguageFile(), CString(L"pvneng.dll"));
    EXPECT_EQ(Saved(), "[Environment]\nWorkingDirectory=" + current.ToUtf8() + "\n[Language]\nResource=pvneng.dll\n");

    CAppSettings& stored = Store("[Environment]\nWorkingDirectory=\n[Language]\nResource=pvnger.dll\n");
    EXPECT_TRUE(stored.GetWorkingDirectory().IsEmpty()) << "a present empty value stays empty";
    EXPECT_EQ(stored.GetLanguageFile(), CString(L"pvnger.dll"));
}

TEST_F(Settings, AMissingFileIsReportedOnceAndSavingCreatesItsFolder) {
    guitest::TempFolder parent;
    const CString folder = parent.PathC() + L"/config/pvn2";
    CAppSettings settings(folder);
    EXPECT_TRUE(settings.Load(m_prompt));
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    const CString message = m_prompt.Messages()[0];
    EXPECT_NE(message.Find(L"Unable to open ini file."), -1) << message.ToUtf8();
    EXPECT_NE(message.Find(L"\n\nThe Configuration file (cpvn2.ini) for Parvane 2 not found."), -1);
    settings.GetStartInOnlineMode();
    settings.Save();
    EXPECT_TRUE(std::filesystem::exists(folder.ToUtf8() + "/cpvn2.ini"));
    EXPECT_EQ(settings.GetPath(), folder + L"/cpvn2.ini");
}

TEST(SettingsFolder, FollowsTheEnvironment) {
    struct Case {
        const char* config;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/cfg", "/xdg", "/home/u", "/cfg"},
        {nullptr, "/xdg", "/home/u", "/xdg/pvn2"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/pvn2"},
        {"", "", "/home/u", "/home/u/.config/pvn2"},
    };
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    };
    const auto config = keep("PVN2_CONFIG_DIR"), xdg = keep("XDG_CONFIG_HOME"), home = keep("HOME");
    for (const Case& c : cases) {
        put("PVN2_CONFIG_DIR", c.config ? std::optional<std::string>(c.config) : std::nullopt);
        put("XDG_CONFIG_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        put("HOME", std::string(c.home));
        EXPECT_EQ(CAppSettings::SettingsFolder(), CString::FromUtf8(c.expected)) << c.expected;
    }
    put("PVN2_CONFIG_DIR", config);
    put("XDG_CONFIG_HOME", xdg);
    put("HOME", home);
}

} // namespace
