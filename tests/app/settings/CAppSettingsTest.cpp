// The settings store: defaults written back, groups reset whole, lenient numbers,
// the drive definition list, the file's place and its message when missing.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>

#include "AppTexts.h"
#include "CMonitorSignal.h"
#include "SettingsFixture.h"

namespace {

using Settings = SettingsFixture;

// One row per setting. The lines are joined to form the whole expected file, so only the first row
// of a section carries its header; "Maximum=255" relies on the row above it for [ModbusAddress].
struct IntGetter {
    const char* line;   // what the file holds after the first read
    // A std::function accepts both a pointer to a member and a lambda, so the 16-bit getters,
    // widened to int by their lambdas, fit in the same table.
    std::function<int(CAppSettings&)> get;
    int expected;
};

TEST_F(Settings, EachGetterWritesItsDefaultBackWhenTheKeyIsMissing) {
    // The order of the rows is part of the test, because the store writes keys in the order they
    // are first read. A new row belongs beside the others of its section, or the expected text no
    // longer matches.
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
        // The second read finds the key that the first one added. It has to give the same value
        // and must not add the key again, which is why the line is appended to the expected text
        // only once.
        EXPECT_EQ(getter.get(settings), getter.expected) << "second read: " << getter.line;
        expected += getter.line;
    }
    // Sections in the order of first use, keys in the order of first read.
    EXPECT_EQ(Saved(), expected);
}

TEST_F(Settings, StoredValuesWinAndSettersCreateTheirKeys) {
    // Both stored values are the opposite of their defaults (Start is 0 and StartInOnlineMode is 1
    // when missing), so a default used by mistake would show.
    CAppSettings& settings = Store("[Confirmations]\nStart=1\n[Startup]\nStartInOnlineMode=0\n");
    EXPECT_EQ(settings.GetConfirmStart(), 1);
    EXPECT_EQ(settings.GetStartInOnlineMode(), 0);
    // A new key goes to the end of its own section, not of the file: Download lands below Start.
    // AutoMode has no section yet and gets one at the end, while StartInOnlineMode is changed
    // where it stands.
    settings.SetConfirmDownload(1);
    settings.SetAutoMode(0);
    settings.SetStartInOnlineMode(1);
    EXPECT_EQ(Saved(), "[Confirmations]\nStart=1\nDownload=1\n[Startup]\nStartInOnlineMode=1\n[BusSettings]\nAutoMode=0\n");
}

TEST_F(Settings, NumbersAreReadLenientlyAndOnlyTheirOwnRulesRepairThem) {
    // The saved text tells apart a value raised only for use and one repaired in the file. "fast"
    // gives the floor of 50, not the default of 2500, because the key is present, and the file
    // keeps the word. SampleIntervalMin=5 is raised to 20, and the 20 is written back.
    struct Case {
        const char* file;
        std::function<int(CAppSettings&)> get;
        int expected;
        const char* saved;
    } cases[] = {
        {"[ParameterBrowser]\nBrowserRefreshRate=fast\n", &CAppSettings::GetBrowserRefreshRate, 50,
         "[ParameterBrowser]\nBrowserRefreshRate=fast\n"},
        {"[ParameterBrowser]\nBrowserRefreshRate= 3000ms\n", &CAppSettings::GetBrowserRefreshRate, 3000,
         "[ParameterBrowser]\nBrowserRefreshRate= 3000ms\n"},
        {"[DriveMonitoring]\nSampleIntervalMin=5\n", &CAppSettings::GetSampleIntervalMin, 20,
         "[DriveMonitoring]\nSampleIntervalMin=20\n"},
        {"[DriveMonitoring]\nSampleIntervalMin=40\n", &CAppSettings::GetSampleIntervalMin, 40,
         "[DriveMonitoring]\nSampleIntervalMin=40\n"},
        // Beyond the 16-bit period: refused, not cut to 4464; the default, the file as it was.
        {"[SPTool]\nUpdateRate=70000\n", [](CAppSettings& s) { return int(s.GetSPToolUpdateRate()); }, 100,
         "[SPTool]\nUpdateRate=70000\n"},
        // A key with a blank before "=" is another key: the plain one is missing.
        {"[Startup]\nStartInOnlineMode =0\n", &CAppSettings::GetStartInOnlineMode, 1,
         "[Startup]\nStartInOnlineMode =0\nStartInOnlineMode=1\n"},
    };
    // The file is compared after the getter has run, since it is the read that may repair a value
    // or add a missing key.
    for (const Case& c : cases) {
        CAppSettings& settings = Store(c.file);
        EXPECT_EQ(c.get(settings), c.expected) << c.file;
        EXPECT_EQ(Saved(), c.saved) << c.file;
    }
}

// A rate of 0 would start a timer that reads the bus on every pass of the event
// loop. The SP tool's 16-bit rates refuse what 16 bits cannot hold (65536, -5):
// their defaults, 100 and 2000.
TEST_F(Settings, RatesAndIntervalsNeverFallBelowTheirFloor) {
    using Getter = std::function<int(CAppSettings&)>;
    // The floor is the least value a getter may return: 50 for refresh rates, 20 for sample
    // intervals. The last member is filled only for the two SP tool rates, where a refused value
    // gives the default instead of the floor.
    struct Rate {
        const char* section;
        const char* key;
        Getter get;
        int floor;
        int refusedGives = 0;   // the default of a 16-bit rate
    };
    const Getter spUpdate = [](CAppSettings& s) { return int(s.GetSPToolUpdateRate()); };
    const Getter spStatus = [](CAppSettings& s) { return int(s.GetSPToolStatusUpdateRate()); };
    const Rate rates[] = {
        {"ParameterBrowser", "BrowserRefreshRate", &CAppSettings::GetBrowserRefreshRate, 50},
        {"StatusPanel", "UpdateRate", &CAppSettings::GetStatusPanelUpdateRate, 50},
        {"DriveMonitoring", "RefreshRate", &CAppSettings::GetMonitorRefreshRate, 50},
        {"DriveMonitoring", "DefaultSampleInterval", &CAppSettings::GetDefaultSampleInterval, 20},
        {"DriveMonitoring", "SampleIntervalMin", &CAppSettings::GetSampleIntervalMin, 20},
        {"DriveMonitoring", "SampleIntervalMax", &CAppSettings::GetSampleIntervalMax, 20},
        {"SPTool", "UpdateRate", spUpdate, 50, 100},
        {"SPTool", "StatusUpdateRate", spStatus, 50, 2000},
    };
    // Each text is paired with the number a full int getter reads from it, before the floor is
    // applied, and with whether 16 unsigned bits can hold that number.
    struct Stored {
        const char* text;
        int plain;            // what a getter of a full int gives
        bool fits16 = true;   // within the SP tool's 16 bits
    };
    // The numbers lie around the limits: 49 is just below the floor of 50 but above that of 20,
    // 65535 is the last value 16 bits hold, and 65536 is the first they do not.
    const Stored stored[] = {{"0", 0},     {"65536", 65536, false}, {"-5", -5, false}, {"1", 1}, {"49", 49},
                             {"300", 300}, {"65535", 65535}};
    for (const Rate& rate : rates) {
        for (const Stored& value : stored) {
            const std::string file = std::string("[") + rate.section + "]\n" + rate.key + "=" + value.text + "\n";
            CAppSettings& settings = Store(file.c_str());
            const bool narrow = std::string(rate.section) == "SPTool";
            // Being refused comes before the floor. For -5 the browser rate gives 50, but the SP
            // tool's status rate gives its default of 2000. A stored 0 does fit 16 bits, so there
            // it is raised to 50 and not replaced by the default.
            const int expected = narrow && !value.fits16 ? rate.refusedGives : std::max(value.plain, rate.floor);
            EXPECT_EQ(rate.get(settings), expected) << file;
        }
    }
}

TEST_F(Settings, TheUserIsToldOfARefusedRateWhenTheFileIsRead) {
    CAppSettings& settings = Store("[SPTool]\nUpdateRate=70000\nStatusUpdateRate=3000\n");
    // No getter has been called yet, so the message stems from loading the file and not from using
    // the value.
    ASSERT_EQ(m_prompt.Entries().size(), 1u);
    // The range named is that of the 16-bit field, 0 to 65535; the floor of 50 is not part of it.
    // StatusUpdateRate=3000 lies within the range and gets no line.
    EXPECT_EQ(m_prompt.Entries()[0].text, L"These settings in " + m_folder.PathC() +
                                              L"/cpvn2.ini are outside their ranges and are not used; the file keeps "
                                              L"them as written:\n[SPTool] UpdateRate=70000 is not within 0 to 65535; "
                                              L"100 is used.");
    EXPECT_EQ(settings.GetSPToolUpdateRate(), 100);
    EXPECT_EQ(settings.GetSPToolStatusUpdateRate(), 3000);
    EXPECT_EQ(m_prompt.Entries().size(), 1u) << "told once, not at every read";
}

TEST_F(Settings, AColumnGroupWithOneMissingKeyIsResetWhole) {
    // Nine of the ten column keys are present; only MaxColumnWidth is missing. Widths and
    // alignments share a section but are judged as two groups, so the widths are reset while the
    // alignments stay.
    CAppSettings& settings = Store(
        "[ParameterBrowserColumns]\nNameColumnWidth=1\nValueColumnWidth=2\nUnitColumnWidth=3\nMinColumnWidth=4\n"
        "NameColumnAlignment=2\nValueColumnAlignment=2\nUnitColumnAlignment=2\nMinColumnAlignment=2\n"
        "MaxColumnAlignment=2\n");
    // The array starts zeroed, so the numbers compared next can only come from the call.
    browsercolumns::Values w{};
    settings.GetColumnWidths(w);
    EXPECT_EQ(w, (browsercolumns::Values{190, 100, 40, 70, 70}));
    browsercolumns::Values a{};
    settings.GetColumnAlignments(a);
    EXPECT_EQ(a, (browsercolumns::Values{2, 2, 2, 2, 2})) << "a complete group is kept";
    // The total follows the widths after the reset: 190 + 100 + 40 + 70 + 70 = 470.
    EXPECT_EQ(settings.GetTotalColumnWidth(), 470);
    // The four widths that were present are overwritten in place. The missing one is added at the
    // end of the section, behind the alignments, so the saved order is not the order of the group.
    EXPECT_EQ(Saved(),
              "[ParameterBrowserColumns]\nNameColumnWidth=190\nValueColumnWidth=100\nUnitColumnWidth=40\n"
              "MinColumnWidth=70\nNameColumnAlignment=2\nValueColumnAlignment=2\nUnitColumnAlignment=2\n"
              "MinColumnAlignment=2\nMaxColumnAlignment=2\nMaxColumnWidth=70\n");
}

TEST_F(Settings, TheDriveDefinitionListSplitsAtSemicolons) {
    // Only a missing key brings the default list, which is also written to the file; a present but
    // empty list means no drives. Empty pieces are skipped, so ";A.ini;;B.ini;" gives two names,
    // and the last name counts without a closing semicolon. Reading does not tidy the stored text.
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
    // The default is the folder the process runs in, so the expected path is asked for at run
    // time.
    const CString current = CString::FromUtf8(std::filesystem::current_path().string());
    EXPECT_EQ(settings.GetWorkingDirectory(), current);
    EXPECT_EQ(settings.GetLanguageFile(), CString(L"pvneng.dll"));
    EXPECT_EQ(Saved(), "[Environment]\nWorkingDirectory=" + current.ToUtf8() + "\n[Language]\nResource=pvneng.dll\n");

    // A missing key and an empty value are different things: the first took the current folder
    // above, the second is handed back empty.
    CAppSettings& stored = Store("[Environment]\nWorkingDirectory=\n[Language]\nResource=pvnger.dll\n");
    EXPECT_TRUE(stored.GetWorkingDirectory().IsEmpty()) << "a present empty value stays empty";
    EXPECT_EQ(stored.GetLanguageFile(), CString(L"pvnger.dll"));
}

TEST_F(Settings, AMissingFileIsReportedOnceAndSavingCreatesItsFolder) {
    guitest::TempFolder parent;
    // Neither of the two levels below the temporary folder exists yet, so Save has to create both.
    const CString folder = parent.PathC() + L"/config/pvn2";
    CAppSettings settings(folder);
    // Load succeeds although there is no file: the user gets one message and the settings go on
    // with their defaults.
    EXPECT_TRUE(settings.Load(m_prompt));
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    const CString message = m_prompt.Messages()[0];
    EXPECT_NE(message.Find(L"Unable to open ini file."), -1) << message.ToUtf8();
    EXPECT_NE(message.Find(L"\n\nThe Configuration file (cpvn2.ini) for Parvane 2 not found."), -1);
    // Reading a missing setting puts its default into the store, which gives Save something to
    // write.
    settings.GetStartInOnlineMode();
    settings.Save();
    EXPECT_TRUE(std::filesystem::exists(folder.ToUtf8() + "/cpvn2.ini"));
    EXPECT_EQ(settings.GetPath(), folder + L"/cpvn2.ini");
}

// A file edited by hand is the user's own: comments, blank lines and a header
// with a blank after it are read as the engine reads them, and the bus settings
// around them are used, not the defaults.
TEST_F(Settings, AHandEditedFileIsReadWithItsBusSettings) {
    // Each of these lines goes in twice: before the bus section and directly below its header.
    // "[Comment] " with its trailing blank must not count as a header there; otherwise the keys
    // after it would belong to another section and the bus would fall back to its defaults.
    const char* const edits[] = {"# my adapter\r\n", "\t\r\n", "   \r\n", "[Comment] \r\n"};
    for (const char* edit : edits) {
        SCOPED_TRACE(edit);
        guitest::TempFolder folder;
        folder.Write("cpvn2.ini", std::string("[Startup]\r\nStartInOnlineMode=0\r\n") + edit +
                                      "[UserBusSettings]\r\n" + edit +
                                      "BaudRate=19200\r\nByteSize=8\r\nCommPort=3\r\nFlowControl=0\r\n"
                                      "Parity=2\r\nStopBits=0\r\nTimeOut=1500\r\nFirstNode=1\r\n"
                                      "LastNode=10\r\nRetries=4\r\nMVR936Series=0\r\n");
        // Each round has its own folder, prompt and store, so a message or a file left by one edit
        // cannot affect the next.
        ScriptedPrompt prompt;
        CAppSettings settings(folder.PathC());
        settings.Load(prompt);
        EXPECT_TRUE(prompt.Messages().empty());
        // This is the name a refused file is moved to, so its absence shows that the edited file
        // was accepted as it is.
        EXPECT_FALSE(folder.Exists("cpvn2.ini.unreadable"));
        EXPECT_EQ(settings.GetStartInOnlineMode(), 0);
        const CBusSettings bus = settings.GetUserBusSettings();
        // Port 3, 19200 baud, parity 2 and a timeout of 1500 all differ from the defaults (1,
        // 9600, 0 and 750), so a section that was reset would be noticed.
        EXPECT_EQ(bus.GetCommPort(), 3);
        EXPECT_EQ(bus.GetBaudRate(), 19200u);
        EXPECT_EQ(bus.GetParity(), 2);
        EXPECT_EQ(bus.GetTimeOut(), 1500u);
    }
}

// A file that is not a settings file may still be the user's work: it goes to
// a name of its own before the defaults are written over it, and the user is
// told once where it went.
TEST_F(Settings, AFileThatIsNotASettingsFileIsKeptAsideAndTheUserToldOnce) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The byte counts are given because these texts contain NULs, and a string built from the bare
    // literal would end at the first one. The last case is well formed apart from its length: 10
    // << 20 is 10485760 zeros in a single line.
    const Case cases[] = {
        {"UTF-16 without its mark", std::string("[\0S\0]\0\r\0\n\0", 8)},
        {"random", std::string("\x8F\x03\xA1\x00\x17\xFEz\x91", 8)},
        {"NUL bytes", std::string("[Startup]\r\nStartInOnlineMode=0\0\0\r\n", 33)},
        {"a 10 MB line", "[Startup]\r\nStartInOnlineMode=" + std::string(10 << 20, '0') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guitest::TempFolder folder;
        folder.Write("cpvn2.ini", c.bytes);
        ScriptedPrompt prompt;
        CAppSettings settings(folder.PathC());
        settings.Load(prompt);
        const CString path = folder.PathC() + L"/cpvn2.ini";
        // The expected message is made from the program's own text, with FILE replaced by the path
        // of the settings file and KEPT by the name it was moved to, so the test does not depend
        // on the wording.
        CString told = AppTexts::LoadReplaced(CAppSettings::kIdFileKept, L"FILE", path);
        told.Replace(L"KEPT", path + L".unreadable");
        // Comparing the whole list checks the text and also that there was just this one message.
        EXPECT_EQ(prompt.Messages(), std::vector<CString>{told});
        EXPECT_EQ(folder.Read("cpvn2.ini.unreadable"), c.bytes);
        // Load moves the file away and puts nothing in its place; a new one appears only with Save
        // below.
        EXPECT_FALSE(folder.Exists("cpvn2.ini"));

        EXPECT_EQ(settings.GetStartInOnlineMode(), 1) << "the defaults";
        settings.Save();
        // This is the file as it lies on the disk, with \r\n line ends and a blank line closing
        // the section. It holds only the setting that was read, as defaults enter the store one
        // read at a time.
        EXPECT_EQ(folder.Read("cpvn2.ini"), "[Startup]\r\nStartInOnlineMode=1\r\n\r\n");
        EXPECT_EQ(folder.Read("cpvn2.ini.unreadable"), c.bytes) << "what was kept stays";
    }

    // A file kept earlier is never replaced.
    guitest::TempFolder folder;
    // The name for a kept file is already taken here, so the new one has to go to the next free
    // name, with "-2" added.
    folder.Write("cpvn2.ini.unreadable", "first");
    // The length of 7 takes in the NUL after the word; the same byte must be found in the kept
    // copy below.
    const std::string second("second\0", 7);
    folder.Write("cpvn2.ini", second);
    ScriptedPrompt prompt;
    // The store is a temporary that is gone at the end of this statement, so moving the file and
    // telling the user must both happen within Load.
    CAppSettings(folder.PathC()).Load(prompt);
    EXPECT_EQ(folder.Read("cpvn2.ini.unreadable"), "first");
    EXPECT_EQ(folder.Read("cpvn2.ini.unreadable-2"), second);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(prompt.Messages()[0].Find(L"cpvn2.ini.unreadable-2"), -1);
}

// Names beyond the file's 8-bit code page come back as written; a file whose
// texts all fit keeps the 8-bit form older versions read.
TEST_F(Settings, NamesBeyondTheCodePageComeBackAsWritten) {
    const CString folder = L"/home/Pr\u00fcfstand/\u6F22\u5B57 \U0001F600 'q\"";
    const CString signal = L"Drehzahl \u2192 \u03c9";
    CAppSettings& settings = Store("[Environment]\r\nWorkingDirectory=C:\\M\xfcller\r\n");
    EXPECT_EQ(settings.GetWorkingDirectory(), CString(L"C:\\M\u00fcller")) << "an older file reads as before";
    EXPECT_EQ(Saved(), "[Environment]\nWorkingDirectory=C:\\M\xfcller\n") << "and is written in its own form";

    // The three bytes put in front mark the text as UTF-8. The joined string is a temporary that
    // lives until the end of the statement, so the pointer from c_str() stays valid throughout the
    // call to Store.
    CAppSettings& odd = Store(("[Environment]\r\nWorkingDirectory=" + folder.ToUtf8() + "\r\n[DriveIniFiles]\r\nList=" +
                               CString(L"Pr\u00fcf \u6F22.ini;B.ini;").ToUtf8() + "\r\n")
                                  .insert(0, "\xEF\xBB\xBF")
                                  .c_str());
    EXPECT_EQ(odd.GetWorkingDirectory(), folder);
    EXPECT_EQ(odd.GetDriveIniFiles(), (CStringArray{L"Pr\u00fcf \u6F22.ini", L"B.ini"}));
    CMonitorSignal written;
    written.SetName(signal);
    odd.WriteMonitorSignal(0, written);
    // The next store reads only the disk, so the signal just written has to be saved first.
    odd.Save();

    // A second store on the same folder has nothing in memory from the first, so what it returns
    // must have passed through the file.
    CAppSettings back(m_folder.PathC());
    back.Load(m_prompt);
    EXPECT_EQ(back.GetWorkingDirectory(), folder);
    EXPECT_EQ(back.GetDriveIniFiles(), (CStringArray{L"Pr\u00fcf \u6F22.ini", L"B.ini"}));
    CMonitorSignal read;
    back.ReadMonitorSignal(0, &read);
    EXPECT_EQ(read.GetName(), signal);
    // None of the loads on this prompt, from the 8-bit form or from UTF-8, gave the user a
    // message.
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST(SettingsFolder, FollowsTheEnvironment) {
    // The rows show the order of precedence: PVN2_CONFIG_DIR is used as it stands, XDG_CONFIG_HOME
    // gets "/pvn2" added, and HOME gets "/.config/pvn2". A variable that is set but empty counts
    // as not set, as the last row shows.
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
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // once the variable is changed. An empty optional stands for a variable that was not set,
    // which is not the same as one set to "".
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    };
    // All three are saved before the loop first changes them, so that the real values can be put
    // back.
    const auto config = keep("PVN2_CONFIG_DIR"), xdg = keep("XDG_CONFIG_HOME"), home = keep("HOME");
    for (const Case& c : cases) {
        put("PVN2_CONFIG_DIR", c.config ? std::optional<std::string>(c.config) : std::nullopt);
        put("XDG_CONFIG_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        // HOME is set in each row and, unlike the other two, is not checked for null. A row
        // without a home would need the same test, since a std::string must not be built from a
        // null pointer.
        put("HOME", std::string(c.home));
        EXPECT_EQ(CAppSettings::SettingsFolder(), CString::FromUtf8(c.expected)) << c.expected;
    }
    // The environment belongs to the whole process, so later tests would otherwise look in the
    // folders of the last row. The check in the loop is an EXPECT, which does not leave the test
    // when it fails; an ASSERT there would skip this restoring.
    put("PVN2_CONFIG_DIR", config);
    put("XDG_CONFIG_HOME", xdg);
    put("HOME", home);
}

} // namespace
