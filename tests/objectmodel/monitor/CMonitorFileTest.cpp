// Monitor documents: the layout written, exact round trips, the documents older
// writers left, and the documents that must be refused with a text.
#include "CMonitorFile.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {

// The defaults match the example block in kExampleSettings, so a test names just the fields it
// cares about. A group and index of 0 stand for a monitor without a large drive parameter.
struct Settings {
    CString index = L"1.01";
    CString name = L"Motor speed";
    DWORD interval = 500;
    double maxValue = 1500.0;
    double minValue = 0.0;
    WORD reg = 3;
    int resolution = 1;
    int dataType = 2;
    double scale = 1.0;
    DWORD sampleAmount = 1000;
    WORD group = 0;
    WORD groupIndex = 0;
};

// Builds a monitor through its setters. The sample amount is set before the samples are added, and
// the samples go in by the order of the vector. AddSample takes the value first, while the Sample
// literals in these tests put the time first, as the document's lines do.
std::unique_ptr<CDriveMonitor> MakeMonitor(const Settings& s, const std::vector<Sample>& samples = {}) {
    auto monitor = std::make_unique<CDriveMonitor>();
    monitor->SetMonitorIndex(s.index);
    monitor->SetMonitorName(s.name);
    monitor->SetMonitorInterval(s.interval);
    monitor->SetMonitorMaxValue(s.maxValue);
    monitor->SetMonitorMinValue(s.minValue);
    monitor->SetMonitorRegister(s.reg);
    monitor->SetMonitorResolution(s.resolution);
    monitor->SetDataType(s.dataType);
    monitor->SetMonitorScale(s.scale);
    monitor->SetSampleCount(s.sampleAmount);
    // Must come after SetMonitorRegister, because the pair replaces the register: group 3 with
    // index 17 is saved as Register 785, which is 3 * 256 + 17, whatever reg held. With both at 0
    // the call is left out and reg stays in force.
    if (s.group || s.groupIndex) monitor->SetLargeDriveParameter(s.group, s.groupIndex);
    for (const Sample& sample : samples) monitor->GetMonitorData()->AddSample(sample.value, sample.time);
    return monitor;
}

// Doubles are compared with EXPECT_EQ rather than with a tolerance, so a limit or scale that loses
// its last bit in the document fails here.
void ExpectSettings(CDriveMonitor& monitor, const Settings& s) {
    EXPECT_EQ(monitor.GetMonitorIndex(), s.index);
    EXPECT_EQ(monitor.GetMonitorName(), s.name);
    EXPECT_EQ(monitor.GetMonitorInterval(), s.interval);
    EXPECT_EQ(monitor.GetMonitorMaxValue(), s.maxValue);
    EXPECT_EQ(monitor.GetMonitorMinValue(), s.minValue);
    EXPECT_EQ(monitor.GetMonitorResolution(), s.resolution);
    EXPECT_EQ(monitor.GetDataType(), s.dataType);
    EXPECT_EQ(monitor.GetMonitorScale(), s.scale);
    // This is the amount the monitor may hold, not the number of samples stored in it: a monitor
    // with two samples still saves SampleAmount 1000.
    EXPECT_EQ(monitor.GetSampleCount(), static_cast<long>(s.sampleAmount));
    WORD group = 0, index = 0;
    monitor.GetLargeDriveParameter(group, index);
    EXPECT_EQ(group, s.group);
    EXPECT_EQ(index, s.groupIndex);
    // A panel-link address stands for a register of its own.
    if (!s.group && !s.groupIndex) {
        // The first monitor of the round-trip test shows why this is conditional: it has reg 104
        // but group 3 and index 17, so 785 comes back and a comparison with 104 would fail.
        EXPECT_EQ(monitor.GetMonitorRegister(), s.reg);
    }
}

// The settings block of the example register monitor, as a document holds it.
const std::wstring kExampleSettings =
    L"Index;1.01;\r\nName;Motor speed;\r\nInterval;500;\r\nMaxValue;1500;\r\nMinValue;0;\r\nRegister;3;\r\n"
    L"Resolution;1;\r\nDataType;2;\r\nScale;1.000000;\r\nSampleAmount;1000;\r\n";
// Closes a block: the marker line and two empty lines. The writer puts it after a block without
// samples too, while the reader also accepts the end of the file in its place.
const std::wstring kEnd = L"end;end;\r\n\r\n\r\n";

// One CMonitorFile serves all saves and loads of a test, so its file name and error text carry
// over from call to call. GoogleTest builds a new fixture for each test, which keeps tests apart.
class MonitorFileTest : public MonitorTest {
protected:
    // CMonitorFile takes its path from SetFileName, so the name has to be set first. It stays set
    // afterwards, and CountMonitors() without a path relies on that.
    bool Save(const std::vector<IMonitorBlock*>& monitors, const CString& path) {
        m_file.SetFileName(path);
        return m_file.Save(monitors);
    }
    bool Load(const std::vector<IMonitorBlock*>& monitors, const CString& path) {
        m_file.SetFileName(path);
        return m_file.Load(monitors);
    }
    // Loads a document of that text into one fresh monitor.
    bool LoadText(const std::wstring& text, CDriveMonitor& monitor) {
        WriteDocument(m_path, text);
        return Load({&monitor}, m_path);
    }
    CString Message(UINT id, int line) const {
        CString text = CLibraryFrame::ReplaceAll(Text(id), L"REPLACELINE", CString::FormatC(L"%d", line));
        return CLibraryFrame::ReplaceAll(text, L"REPLACEFILE", m_path);
    }

    CMonitorFile m_file;
    // Depends on the base class's temporary folder, which is constructed before this member. This
    // is just a path; the file appears when a test saves or writes to it.
    CString m_path = m_folder.File("signals.pvm");
};
} // namespace

TEST_F(MonitorFileTest, AMonitorIsWrittenAsSettingsLinesSamplesAndTheEndMarker) {
    auto monitor = MakeMonitor(Settings{}, {{0.0, 1480.0}, {0.5, 1482.0}});
    auto empty = MakeMonitor(Settings{.index = L"2.02", .name = L"Torque", .group = 3, .groupIndex = 17});
    // The null entry between the two monitors is skipped without an error, so the count at the end
    // of the test is 2 although the list has three entries.
    ASSERT_TRUE(Save({monitor.get(), nullptr, empty.get()}, m_path));
    EXPECT_TRUE(m_file.GetErrorMessage().IsEmpty());

    const std::string bytes = ReadBytes(m_path);
    ASSERT_GE(bytes.size(), 2u);
    // The document is UTF-16 with the low byte first, so it opens with 'I' and a zero byte. The
    // length 2 is needed because a string built from the literal alone would stop at that zero.
    EXPECT_EQ(bytes.substr(0, 2), std::string("I\0", 2));  // no byte-order mark
    // The second block's Register 785 comes from its group and index (3 * 256 + 17), not from the
    // default reg 3. LargeDriveParameter is written for both monitors and stays empty where there
    // is no pair. Key order and line breaks are part of the comparison.
    EXPECT_EQ(ReadDocument(m_path),
              L"Index;1.01;\r\nName;Motor speed;\r\nInterval;500;\r\nMaxValue;1500.000000;\r\nMinValue;0.000000;\r\n"
              L"Register;3;\r\nResolution;1;\r\nDataType;2;\r\nScale;1.000000;\r\nSampleAmount;1000;\r\n"
              L"LargeDriveParameter;;\r\n0.000000;1480.000000;\r\n0.500000;1482.000000;\r\n" + kEnd +
              L"Index;2.02;\r\nName;Torque;\r\nInterval;500;\r\nMaxValue;1500.000000;\r\nMinValue;0.000000;\r\n"
              L"Register;785;\r\nResolution;1;\r\nDataType;2;\r\nScale;1.000000;\r\nSampleAmount;1000;\r\n"
              L"LargeDriveParameter;3.17;\r\n" + kEnd);
    EXPECT_EQ(m_file.CountMonitors(), 2);
}

// Numbers are kept to the last bit, whatever locale the process runs in, and the
// limits keep their decimals.
TEST_F(MonitorFileTest, SettingsAndSamplesReadBackExactly) {
    // The name mixes characters from different ranges; the last one needs two UTF-16 units. 0.1 +
    // 0.2 is not the same double as 0.3, so a scale written with too few digits would read back
    // changed.
    const Settings first{.index = L"25.04", .name = L"Drehzahl \u00fc \u20ac \U0001F600", .interval = 20,
                         .maxValue = 2.7, .minValue = -0.1, .reg = 104, .resolution = 10, .dataType = 121,
                         .scale = 0.1 + 0.2, .sampleAmount = 5, .group = 3, .groupIndex = 17};
    // Six decimals would turn the limit -1e-9 into zero, so the writer has to use more digits
    // where a value needs them. The empty name must come back empty.
    const Settings second{.index = L"1.03", .name = L"", .maxValue = 1e15, .minValue = -1e-9, .sampleAmount = 3};
    // Times and values both need full precision: 1e5 / 3.0 has no finite decimal form, and 1e-7
    // would vanish at six decimals. The five samples just fill this monitor's amount of 5, so none
    // is pushed out.
    const std::vector<Sample> firstSamples = {
        {0.0, -0.0}, {0.020000123456789, 1e-7}, {0.04, -123456.789}, {1e5 / 3.0, 65535.0}, {7.25, 4278190085.0}};
    const std::vector<Sample> secondSamples = {{0.1, 0.1}, {0.30000000000000004, 2.5e-300}};
    auto a = MakeMonitor(first, firstSamples);
    auto b = MakeMonitor(second, secondSamples);
    ASSERT_TRUE(Save({a.get(), b.get()}, m_path));

    // Blocks go to monitors by position: the first block fills readA and the second readB.
    CDriveMonitor readA, readB;
    ASSERT_TRUE(Load({&readA, &readB}, m_path)) << m_file.GetErrorMessage().ToUtf8();
    EXPECT_TRUE(m_file.GetErrorMessage().IsEmpty());
    ExpectSettings(readA, first);
    ExpectSettings(readB, second);
    EXPECT_EQ(StoredSamples(*readA.GetMonitorData()), firstSamples);
    EXPECT_EQ(StoredSamples(*readB.GetMonitorData()), secondSamples);
}

// The interval and the name are checked as well as the samples, since a document can load and
// still leave a malformed setting blank.
struct AcceptedCase {
    const char* name;
    std::wstring text;
    DWORD interval;
    CString monitorName;
    std::vector<Sample> samples;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // the raw bytes of the struct.
    friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
};
// Adds the parameter through WithParamInterface because MonitorFileTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class AcceptedDocumentTest : public MonitorFileTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedDocumentTest, DocumentsOfEarlierWritersLoad) {
    const AcceptedCase& c = GetParam();
    CDriveMonitor monitor;
    ASSERT_TRUE(LoadText(c.text, monitor)) << m_file.GetErrorMessage().ToUtf8();
    EXPECT_EQ(monitor.GetMonitorInterval(), c.interval);
    EXPECT_EQ(monitor.GetMonitorName(), c.monitorName);
    EXPECT_EQ(StoredSamples(*monitor.GetMonitorData()), c.samples);
}

// Empty lines before and between the settings are skipped, but one right after SampleAmount stands
// in for the LargeDriveParameter line. A setting without its closing separator loads as blank:
// interval 0 and an empty name. The last sample line counts even without a line break. The lambda
// turns case names into test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, AcceptedDocumentTest,
    ::testing::Values(
        AcceptedCase{"TheExampleBlock", kExampleSettings + L"LargeDriveParameter;;\r\n0.000000;1480.000000;\r\n"
                                                            L"0.500000;1482.000000;\r\n" + kEnd,
                     500, L"Motor speed", {{0.0, 1480.0}, {0.5, 1482.0}}},
        AcceptedCase{"WithoutLargeDriveParameterLines",
                     kExampleSettings + L"0.000000;1480.000000;\r\n0.500000;1482.000000;\r\n" + kEnd, 500,
                     L"Motor speed", {{0.0, 1480.0}, {0.5, 1482.0}}},
        AcceptedCase{"EmptyLinesAmongTheSettings",
                     L"\r\n\r\nIndex;1.01;\r\n\r\nName;Motor speed;\r\nInterval;500;\r\nMaxValue;1500;\r\n"
                     L"MinValue;0;\r\nRegister;3;\r\n\r\nResolution;1;\r\nDataType;2;\r\nScale;1.000000;\r\n"
                     L"SampleAmount;1000;\r\nLargeDriveParameter;;\r\n\r\n2;3;\r\n\r\n" + kEnd,
                     500, L"Motor speed", {{2.0, 3.0}}},
        AcceptedCase{"AnEmptyLineEndsTheSettingsBeforeLargeDriveParameter",
                     kExampleSettings + L"\r\n4.5;6;\r\n" + kEnd, 500, L"Motor speed", {{4.5, 6.0}}},
        AcceptedCase{"SettingsWithoutTheirClosingSeparator",
                     L"Index;1.01;\r\nName;Motor speed\r\nInterval;500\r\nMaxValue;1500;\r\nMinValue;0;\r\nRegister;3;\r\n"
                     L"Resolution;1;\r\nDataType;2;\r\nScale;1;\r\nSampleAmount;1000;\r\nLargeDriveParameter;;\r\n" +
                         kEnd,
                     0, L"", {}},
        AcceptedCase{"ZerosAreNumbers", kExampleSettings + L"0.000000;0.000000;\r\n-0;0;\r\n", 500, L"Motor speed",
                     {{0.0, 0.0}, {0.0, 0.0}}},
        AcceptedCase{"TheEndOfTheFileEndsTheSamples", kExampleSettings + L"1;2;\r\n3;4;", 500, L"Motor speed",
                     {{1.0, 2.0}, {3.0, 4.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorFileTest, ABlockWithMoreSamplesThanItsAmountKeepsTheNewest) {
    std::wstring text = L"Index;1;\r\nName;n;\r\nInterval;20;\r\nMaxValue;1;\r\nMinValue;0;\r\nRegister;1;\r\n"
                        L"Resolution;1;\r\nDataType;2;\r\nScale;1;\r\nSampleAmount;1000;\r\nLargeDriveParameter;;\r\n";
    // Line i holds time i and value 2 * i, so a kept sample tells which line it came from.
    for (int i = 0; i < 1200; ++i) text += std::to_wstring(i) + L";" + std::to_wstring(i * 2) + L";\r\n";
    CDriveMonitor monitor;
    ASSERT_TRUE(LoadText(text + kEnd, monitor));
    const std::vector<Sample> samples = StoredSamples(*monitor.GetMonitorData());
    // Of 1200 samples the amount of 1000 keeps the last ones: 0 to 199 drop out, the oldest left
    // is 200 with value 400, and the newest is 1199 with value 2398.
    ASSERT_EQ(samples.size(), 1000u);
    EXPECT_EQ(samples.front(), (Sample{200.0, 400.0}));
    EXPECT_EQ(samples.back(), (Sample{1199.0, 2398.0}));
}

// In these cases message 38 goes with a bad settings line and 41 with a bad sample line.
// samplesKept is the number of samples read before the failing line, which stay in the monitor.
struct RefusedCase {
    const char* name;
    std::wstring text;
    UINT message;
    int line;
    std::size_t samplesKept;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};
class RefusedDocumentTest : public MonitorFileTest, public ::testing::WithParamInterface<RefusedCase> {};

const std::wstring kExampleBlock = kExampleSettings + L"LargeDriveParameter;;\r\n";

// The example block with one settings line replaced.
std::wstring ExampleWith(const std::wstring& line, const std::wstring& replacement) {
    std::wstring text = kExampleBlock;
    const std::size_t at = text.find(line);
    // The line must occur in the example block as spelled: if find fails, replace throws
    // std::out_of_range because the position lies past the end.
    return text.replace(at, line.size(), replacement);
}

TEST_P(RefusedDocumentTest, ADocumentThatCannotBeReadFailsWithItsLine) {
    const RefusedCase& c = GetParam();
    CDriveMonitor monitor;
    EXPECT_FALSE(LoadText(c.text, monitor));
    EXPECT_EQ(m_file.GetErrorMessage(), Message(c.message, c.line));
    EXPECT_EQ(StoredSamples(*monitor.GetMonitorData()).size(), c.samplesKept);
    // A refused amount such as 10000001 must not reach the monitor; the cases that get past that
    // line carry 1000.
    EXPECT_LE(monitor.GetSampleCount(), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RefusedDocumentTest,
    ::testing::Values(
        RefusedCase{"KeyInOtherLetterCase", ExampleWith(L"Interval;500;", L"interval;500;"), 38, 3, 0},
        RefusedCase{"SampleAmountZero", ExampleWith(L"SampleAmount;1000;", L"SampleAmount;0;"), 38, 10, 0},
        RefusedCase{"SampleAmountEmpty", ExampleWith(L"SampleAmount;1000;", L"SampleAmount;;"), 38, 10, 0},
        RefusedCase{"SampleAmountNotANumber", ExampleWith(L"SampleAmount;1000;", L"SampleAmount;lots;"), 38, 10, 0},
        RefusedCase{"SampleAmountNegative", ExampleWith(L"SampleAmount;1000;", L"SampleAmount;-5;"), 38, 10, 0},
        RefusedCase{"SampleAmountBeyondTheLimit", ExampleWith(L"SampleAmount;1000;", L"SampleAmount;10000001;"), 38,
                    10, 0},
        RefusedCase{"IntervalWithLetters", ExampleWith(L"Interval;500;", L"Interval;5x;"), 38, 3, 0},
        RefusedCase{"LimitNotANumber", ExampleWith(L"MaxValue;1500;", L"MaxValue;nan;"), 38, 4, 0},
        RefusedCase{"ScaleInAnotherLocale", ExampleWith(L"Scale;1.000000;", L"Scale;1,5;"), 38, 9, 0},
        RefusedCase{"LargeDriveParameterNotTwoNumbers",
                    ExampleWith(L"LargeDriveParameter;;", L"LargeDriveParameter;x.y;"), 38, 11, 0},
        RefusedCase{"EndsBeforeItsSampleAmount", L"Index;1.01;\r\nName;n;\r\nInterval;500;\r\n", 38, 4, 0},
        RefusedCase{"TimeWithLettersOnly", kExampleBlock + L"abc;1;\r\n", 41, 12, 0},
        RefusedCase{"ValueMissing", kExampleBlock + L"1;;\r\n", 41, 12, 0},
        RefusedCase{"NumberFollowedByLetters", kExampleBlock + L"1;2;\r\n12abc;1;\r\n", 41, 13, 1},
        RefusedCase{"InfiniteValue", kExampleBlock + L"1;2;\r\n3;4;\r\n5;inf;\r\n", 41, 14, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorFileTest, AFailedLoadKeepsTheMonitorsReadBeforeIt) {
    // The first block is complete; the second has good settings but a sample value that is no
    // number, so the load fails midway through the second monitor.
    const std::wstring text = kExampleBlock + L"1;2;\r\n" + kEnd +
                              ExampleWith(L"Name;Motor speed;", L"Name;Second;") + L"1;x;\r\n";
    CDriveMonitor first, second, third;
    third.SetMonitorName(L"untouched");
    WriteDocument(m_path, text);
    EXPECT_FALSE(Load({&first, &second, &third}, m_path));
    EXPECT_EQ(first.GetMonitorName(), CString(L"Motor speed"));
    EXPECT_EQ(StoredSamples(*first.GetMonitorData()), (std::vector<Sample>{{1.0, 2.0}}));
    // The second monitor already has its settings when its sample line fails, so a failed load
    // leaves it partly changed. The third is never reached and keeps its name.
    EXPECT_EQ(second.GetMonitorName(), CString(L"Second"));
    EXPECT_EQ(third.GetMonitorName(), CString(L"untouched"));
}

TEST_F(MonitorFileTest, FilesThatCannotBeOpenedOrWritten) {
    CDriveMonitor monitor;
    EXPECT_FALSE(Load({&monitor}, m_folder.File("missing.pvm")));
    EXPECT_EQ(m_file.GetErrorMessage(), Text(36));

    // An empty file name yields the folder itself. It gets text 37, unlike the missing file above
    // with text 36.
    const CString folder = m_folder.File("");
    EXPECT_FALSE(Load({&monitor}, folder));  // a folder cannot be read as a document
    EXPECT_EQ(m_file.GetErrorMessage(), CLibraryFrame::ReplaceAll(Text(37), L"REPLACEFILE", folder));

    // No monitor to save: no file, and a text that says so to callers that go by it.
    EXPECT_FALSE(Save({}, m_path));
    EXPECT_EQ(m_file.GetErrorMessage(), Text(915));
    EXPECT_FALSE(Save({nullptr}, m_path));
    EXPECT_EQ(m_file.GetErrorMessage(), Text(915));
    // Neither refused save may leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(m_path.ToUtf8()));

    EXPECT_FALSE(Save({&monitor}, CString()));
    EXPECT_EQ(m_file.GetErrorMessage(), CLibraryFrame::ReplaceAll(Text(42), L"REPLACEFILE", CString()));

    // Save does not create missing parent folders; it reports the failure instead.
    EXPECT_FALSE(Save({&monitor}, m_folder.File("no/such/folder.pvm")));
    const CString error = m_file.GetErrorMessage();
    // Just the fixed beginning is compared, because the rest is the system's own description and
    // varies between systems.
    EXPECT_EQ(error.Left(Text(430).GetLength()), Text(430));
    EXPECT_GT(error.GetLength(), Text(430).GetLength());  // the system's description follows
}

TEST_F(MonitorFileTest, ASaveReplacesTheDocumentWholeAndLeavesNothingElse) {
    WriteDocument(m_path, L"old content that is longer than the new document will be ........................");
    auto monitor = MakeMonitor(Settings{.sampleAmount = 2}, {{1.0, 2.0}});
    ASSERT_TRUE(Save({monitor.get()}, m_path));
    CDriveMonitor read;
    ASSERT_TRUE(Load({&read}, m_path));
    EXPECT_EQ(StoredSamples(*read.GetMonitorData()), (std::vector<Sample>{{1.0, 2.0}}));
    // The temporary folder should hold the document alone. A working file left behind by the save
    // would make the count 2.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) ++files;
    EXPECT_EQ(files, 1u);
}

// A block begins with its Index line; a name holding "Index" begins none, so a
// saved document always loads again into as many monitors as it holds.
TEST_F(MonitorFileTest, CountMonitorsCountsTheBlocks) {
    // A file that does not exist gives -1, which callers can tell from the 0 of a file without
    // blocks.
    EXPECT_EQ(m_file.CountMonitors(m_path), -1);
    auto plain = MakeMonitor(Settings{});
    auto named = MakeMonitor(Settings{.name = L"Index of Index"});
    auto nameIndex = MakeMonitor(Settings{.name = L"Torque Index"}, {{0.0, 1.0}});
    ASSERT_TRUE(Save({plain.get(), named.get(), nameIndex.get()}, m_path));
    EXPECT_EQ(m_file.CountMonitors(m_path), 3);
    EXPECT_EQ(m_file.CountMonitors(), 3);  // the object's own file
    CString error;
    EXPECT_TRUE(CMonitorFile::CheckDocument(m_path, 4, error)) << error.ToUtf8();
    CDriveMonitor a, b, c;
    EXPECT_TRUE(Load({&a, &b, &c}, m_path)) << m_file.GetErrorMessage().ToUtf8();
    EXPECT_EQ(c.GetMonitorName(), CString(L"Torque Index"));
    // The second line starts with the word Index but has no separator after it, so it opens no
    // block.
    WriteDocument(m_path, L"no monitors here\r\nIndex in the middle\r\n");
    EXPECT_EQ(m_file.CountMonitors(), 0);
}

// A file that is no monitor document, or whose blocks do not load, is found out
// before anything is changed: the document is read into monitors of its own.
TEST_F(MonitorFileTest, CheckDocumentRefusesWhatDoesNotLoad) {
    struct Case {
        const char* name;
        // Raw bytes rather than text, so that a case can also be something that is not UTF-16.
        std::string bytes;
        CString expected;   // empty: the load's own error text, whatever it is
    };
    const std::wstring block = kExampleSettings + L"LargeDriveParameter;;\r\n0.000000;1.000000;\r\n" + kEnd;
    const CString notMonitor = CLibraryFrame::ReplaceAll(Text(916), L"REPLACEFILE", m_path);
    std::string random;
    // A fixed formula keeps the bytes the same on each run. As 7919 is odd, any 256 consecutive
    // steps produce all 256 byte values, starting here with 13 and 252.
    for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
    // The first three are not recognised as monitor documents and get text 916. The last two have
    // the right form but numbers that do not fit: 99999999999 exceeds 32 bits and 1e999 exceeds a
    // double, so they get the load's error with its line.
    const Case cases[] = {
        {"empty", "", notMonitor},
        {"random bytes", random, notMonitor},
        {"8-bit text", "Index;1.01;\r\nName;Motor speed;\r\n", notMonitor},
        {"sample amount out of range",
         CString(L"Index;1.01;\r\nName;n;\r\nInterval;500;\r\nMaxValue;1;\r\nMinValue;0;\r\nRegister;3;\r\n"
                 L"Resolution;1;\r\nDataType;2;\r\nScale;1;\r\nSampleAmount;99999999999;\r\n")
             .ToUtf16LE(),
         Message(38, 10)},
        {"sample out of range", CString(kExampleSettings + L"LargeDriveParameter;;\r\n0;1e999;\r\n").ToUtf16LE(),
         Message(41, 12)},
    };
    // Numbers too large (or negative) for their fields are refused, naming the line, not wrapped.
    const struct {
        // Wrapped values would look plausible: in 16 bits 70000 becomes 4464 and 65536 becomes 0,
        // while 4294967295 in a 32-bit int becomes -1. The number is the line's place in the
        // example block, counted from 1.
        const wchar_t* line;
        int number;
    } outOfRange[] = {{L"Interval;-5;", 3}, {L"Register;70000;", 6}, {L"Resolution;65536;", 7}, {L"DataType;4294967295;", 8}};
    std::vector<Case> fieldCases;
    for (const auto& bad : outOfRange) {
        std::wstring settings = kExampleSettings;
        // Takes the key with its separator, such as "Interval;", from the bad line.
        const std::wstring key = std::wstring(bad.line).substr(0, std::wstring(bad.line).find(L';') + 1);
        // The leading line break ties the match to the start of a line, and the + 1 steps over it.
        // All four keys stand below the first line, so there is a break before each.
        const std::size_t at = settings.find(L"\n" + key) + 1;
        // Replaces the text up to the line break but not the break itself, so the line numbers
        // expected in the messages stay right.
        settings.replace(at, settings.find(L"\r\n", at) - at, bad.line);
        fieldCases.push_back({"a field out of range", CString(settings + L"LargeDriveParameter;;\r\n" + kEnd).ToUtf16LE(),
                              Message(38, bad.number)});
    }
    for (const Case& c : fieldCases) {
        // These cases share one name, so the trace shows the bad line instead. The pointer
        // difference is the case's index, which works because fieldCases was filled in the order
        // of outOfRange.
        SCOPED_TRACE(CString(outOfRange[&c - fieldCases.data()].line).ToUtf8());
        {
            // The inner scope closes the stream, so the bytes are in the file before CheckDocument
            // opens it. Binary mode keeps line-break translation from altering the UTF-16 bytes.
            std::ofstream out(m_path.ToUtf8(), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        CString error;
        EXPECT_FALSE(CMonitorFile::CheckDocument(m_path, 4, error));
        EXPECT_EQ(error, c.expected) << error.ToUtf8();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(m_path.ToUtf8(), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        CString error;
        EXPECT_FALSE(CMonitorFile::CheckDocument(m_path, 4, error));
        EXPECT_EQ(error, c.expected);
    }
    CString error;
    EXPECT_FALSE(CMonitorFile::CheckDocument(m_folder.File("missing.pvm"), 4, error));
    EXPECT_EQ(error, Text(36));
    // Five blocks pass with the argument 4, and the three-block document of the test before passes
    // with it too, so this number is not a required count of monitors.
    WriteDocument(m_path, block + block + block + block + block);
    EXPECT_TRUE(CMonitorFile::CheckDocument(m_path, 4, error)) << error.ToUtf8();
}

TEST_F(MonitorFileTest, AMonitorSavesAndLoadsItselfAndShowsFailures) {
    auto monitor = MakeMonitor(Settings{.sampleAmount = 10}, {{1.0, 2.0}, {3.0, 4.0}});
    ASSERT_TRUE(monitor->SaveData(m_path));
    CDriveMonitor read;
    read.SetSampleCount(10);
    read.GetMonitorData()->AddSample(99.0, 99.0);  // cleared by the load
    // Starts from a position other than 0, so that the check after the load proves it was reset.
    read.SetPausePosition(5.0);
    ASSERT_TRUE(read.LoadData(m_path));
    EXPECT_EQ(StoredSamples(*read.GetMonitorData()), (std::vector<Sample>{{1.0, 2.0}, {3.0, 4.0}}));
    EXPECT_EQ(read.GetPausePosition(), 0.0);
    EXPECT_TRUE(Messages().empty());

    // A failed load or save of a monitor itself returns false and also shows its text, whereas
    // CMonitorFile leaves the text in GetErrorMessage. The successful calls above showed none, so
    // just these two messages may be there, in the order of the calls.
    EXPECT_FALSE(read.LoadData(m_folder.File("missing.pvm")));
    EXPECT_FALSE(monitor->SaveData(CString()));
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], Text(36));
    EXPECT_EQ(Messages()[1], CLibraryFrame::ReplaceAll(Text(42), L"REPLACEFILE", CString()));
}
