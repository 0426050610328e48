// pvnsim's drives built from the sample drive library: every drive of the table
// loads, and each kind takes what drives/README.md says from its files.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "CDriveFileRules.h"
#include "CLibraryDriveFiles.h"
#include "CParameter.h"
#include "CSimOptions.h"
#include "LibraryTestSupport.h"

using Kind = CLibraryDriveTable::Kind;
using Store = CSAPParameterStore;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using pvntest::LoadLibraryDrive;

namespace {
// Loads the sample library's drives from their files, without a bus, and checks what each kind
// holds: register maps, SAP parameter stores and panel-link models. Several tests take one drive
// from LoadLibraryDrive and question it directly, with the expected values written out here. The
// fault test works on a scratch copy of the library instead, which it can damage to see that Load
// fails and names the cause in its error text. The last test covers the pvnsim options that choose
// the library folder and its nodes.
constexpr std::uint16_t kMvr612 = 1;
constexpr std::uint16_t kGvr612 = 2;
constexpr std::uint16_t kMvr876 = 3;
constexpr std::uint16_t kGvr936 = 9;
constexpr std::uint16_t kMvr936Standard = 11;
constexpr std::uint16_t kMvr720 = 15;
constexpr std::uint16_t kMvr740 = 16;

std::vector<int> Keys(const std::map<int, CString>& texts) {
    std::vector<int> keys;
    for (const auto& [value, text] : texts) keys.push_back(value);
    return keys;
}
} // namespace

TEST(LibraryDrives, EveryDriveOfTheTableLoadsAtItsOwnNode) {
    pvntest::CEnglishTexts texts;
    ASSERT_TRUE(texts.Loaded());
    CDriveLibrary library;
    std::string error;
    // An empty node list stands for the whole table.
    ASSERT_TRUE(library.Load(PVN_DRIVES_DIR, {}, error)) << error;
    ASSERT_EQ(20u, library.Drives().size());
    std::set<std::uint16_t> nodes;
    for (const CDriveLibrary::Drive& drive : library.Drives()) {
        nodes.insert(drive.entry->node);
        switch (drive.entry->kind) {
        case Kind::Register: EXPECT_GT(drive.registers.Size(), 100u) << drive.entry->node; break;
        case Kind::Sap: EXPECT_TRUE(drive.sap) << drive.entry->node; break;
        case Kind::PanelLink: EXPECT_TRUE(drive.panelLink) << drive.entry->node; break;
        }
    }
    // Twenty different nodes with 1 as the lowest and 20 as the highest leave no gap, so the nodes
    // are exactly 1 to 20.
    EXPECT_EQ(20u, nodes.size());
    EXPECT_EQ(1, *nodes.begin());
    EXPECT_EQ(20, *nodes.rbegin());

    // A second Load replaces the drives of the first, and they come in the order asked for: node 3
    // before node 1.
    ASSERT_TRUE(library.Load(PVN_DRIVES_DIR, {kMvr876, kMvr612}, error)) << error;
    ASSERT_EQ(2u, library.Drives().size());
    EXPECT_EQ(kMvr876, library.Drives()[0].entry->node);
}

TEST(LibraryDrives, RegisterDrivesHoldTheFileValuesWithIdentification) {
    struct Case {
        std::uint16_t node;
        std::uint16_t reg;
        std::uint16_t value;
    };
    const Case cases[] = {
        {kMvr612, 85, 1},    {kMvr612, 86, 612},    {kMvr612, 3301, 0x0231}, {kMvr612, 9901, 0},
        {kMvr612, 9905, 400}, {kMvr612, 7505, 0},   {kGvr612, 85, 2},        {kGvr612, 86, 612},
        {kGvr612, 706, 0x0120}, {kGvr612, 701, 0},  {kMvr720, 86, 720},      {kMvr720, 3301, 0x0150},
        {kMvr740, 86, 740},  {kMvr740, 3301, 0x0160},
    };
    std::map<std::uint16_t, CDriveLibrary::Drive> drives;
    for (const Case& c : cases) {
        if (!drives.count(c.node)) drives[c.node] = LoadLibraryDrive(c.node);
        const auto entry = drives[c.node].registers.Find(c.reg);
        ASSERT_TRUE(entry) << c.node << ":" << c.reg;
        EXPECT_EQ(c.value, entry->value) << c.node << ":" << c.reg;
    }
    EXPECT_EQ(2, drives[kGvr612].entry->driveType);
}

TEST(LibraryDrives, RegisterWritesKeepToTheFileLimitsAndAccess) {
    CDriveLibrary::Drive drive = LoadLibraryDrive(kMvr612);
    constexpr std::uint8_t kOk = CRegisterMap::kAccepted;
    constexpr std::uint8_t kRange = CRegisterMap::kValueOutOfRange;
    // One answer serves two cases: a register that exists but is read-only, such as 101, and one
    // that does not exist, such as 9999.
    constexpr std::uint8_t kRefused = CRegisterMap::kNoSuchRegister;
    struct Case {
        std::uint16_t reg;
        std::uint16_t value;
        std::uint8_t answer;
        const char* why;
    };
    // The rows run in this order on one drive, so an accepted value stays for the rows after it.
    // Values are raw register words: 33.0 A at resolution 10 is 330, and -14 is 65536 - 14 = 65522
    // = 0xFFF2, so 0xFFF1 is -15 and falls below the minimum.
    const Case cases[] = {
        {9905, 760, kOk, "motor voltage at its maximum"},
        {9905, 761, kRange, "above"},
        {9905, 114, kRange, "below"},
        {9906, 330, kOk, "33.0 A at resolution 10"},
        {9906, 331, kRange, "33.1 A"},
        {1201, 0xFFF2, kOk, "signed list from -14"},
        {1201, 0xFFF1, kRange, "-15"},
        {101, 0, kRefused, "a signal is read-only"},
        {301, 0x0408, kOk, "the command word takes the tool's commands"},
        {310, 5000, kOk, "the reference, 500.0 Hz"},
        {310, 5001, kRange, "above the reference's range"},
        {12, 0x1234, kOk, "service access"},
        {6308, 1, kOk, "watchdog"},
        {1502, 0xFFFF, kOk, "limits that refer to another parameter"},
        {115, 0, kOk, "a zero-only counter is reset"},
        {115, 5, kRange, "but takes no other value"},
        {9999, 0, kRefused, "no such parameter"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, drive.registers.Write(c.reg, c.value)) << c.reg << ": " << c.why;
}

TEST(LibraryDrives, SapDriveDescribesItsParametersAsTheFileHasThem) {
    CDriveLibrary::Drive drive = LoadLibraryDrive(kMvr876);
    ASSERT_TRUE(drive.sap);
    const Store& store = drive.sap->Parameters();

    const Store::Parameter* voltage = store.Find(99, 5);
    ASSERT_TRUE(voltage);
    EXPECT_EQ(CString(L"MOTOR NOM VOLT"), voltage->name);
    EXPECT_EQ(0, voltage->displayFormat);
    EXPECT_EQ(1, voltage->unitCode);   // "V" in the drive texts
    EXPECT_EQ(115, voltage->minimum);
    EXPECT_EQ(760, voltage->maximum);
    EXPECT_EQ(400, voltage->value);
    EXPECT_EQ(0, voltage->statusWord);

    struct Case {
        BYTE group, index;
        BYTE format;
        WORD status;
        const char* what;
    };
    // Format 0x80 goes with a value list that bounds what may be written, as at 26.06. 21.03 has
    // texts too but takes any value of its range, so it has 4, the format 1.40 has for resolution
    // 100.
    const Case cases[] = {
        {1, 1, 1, Store::kReadOnly, "signed signal"},
        {1, 3, 2, Store::kReadOnly, "resolution 10"},
        {1, 40, 4, Store::kReadOnly, "resolution 100"},
        {3, 1, 12, Store::kReadOnly, "hexadecimal, read-only"},
        {16, 3, 12, 0, "hexadecimal entry"},
        {99, 1, 0x80, Store::kAffectsOthers, "value list that changes others"},
        {21, 3, 4, 0, "value list and value: any value of the range"},
        {26, 6, 0x80, 0, "list of permitted values"},
    };
    for (const Case& c : cases) {
        const Store::Parameter* parameter = store.Find(c.group, c.index);
        ASSERT_TRUE(parameter) << c.what;
        EXPECT_EQ(c.format, parameter->displayFormat) << c.what;
        EXPECT_EQ(c.status, parameter->statusWord) << c.what;
    }
    // Limits are stored as unsigned words, so a negative one is its two's complement: -30000 is
    // held as 35536.
    EXPECT_EQ(static_cast<WORD>(-30000), store.Find(1, 1)->minimum);

    // Lists from the minimum upwards skip the values the drive does not take.
    EXPECT_EQ(CString(L"STANDARD"), store.Find(99, 2)->valueTexts.at(1));
    EXPECT_EQ(10u, store.Find(99, 2)->valueTexts.size());
    EXPECT_EQ(0, store.CheckWrite(15, 1, 99));
    EXPECT_NE(0, store.CheckWrite(15, 1, 100));   // "#excl#"
    EXPECT_THAT(Keys(store.Find(26, 6)->valueTexts), ElementsAre(1, 4, 8, 12));
    EXPECT_EQ(0, store.CheckWrite(26, 6, 8));
    EXPECT_NE(0, store.CheckWrite(26, 6, 5));
    // The program walks such a list from 0xFC18 (-1000) upwards, value by value.
    std::vector<int> walked;
    // Each answer is the next question: 0xFC18 gives 1, then 4, 8 and 12. Asking from 12 gives 12
    // again, and next equal to asked is the sign that the list has ended.
    for (WORD asked = 0xFC18, previous = 0, next = 0;; asked = next) {
        ASSERT_EQ(0, store.Neighbours(26, 6, asked, previous, next));
        if (next == asked) break;
        walked.push_back(next);
    }
    EXPECT_THAT(walked, ElementsAre(1, 4, 8, 12));
    EXPECT_EQ(0, store.CheckWrite(21, 3, 250));   // 2.50 s, though only 0 has a text

    WORD response = 0;
    CString text;
    ASSERT_EQ(0, store.GroupName(99, text, response));
    EXPECT_EQ(CString(L"START-UP DATA"), text);
    ASSERT_EQ(0, store.UnitText(99, 5, 1, text, response));
    EXPECT_EQ(CString(L"V"), text);
    WORD value = 0;
    EXPECT_EQ(0, drive.sap->ReadRegister(9905, value));
    EXPECT_EQ(400, value);
}

TEST(LibraryDrives, EverySapUnitHasItsCodeInTheDriveTexts) {
    pvntest::CEnglishTexts texts;
    for (const CLibraryDriveTable::Entry& entry : CLibraryDriveTable::Entries()) {
        if (entry.kind != Kind::Sap) continue;
        CLibraryDriveFiles files;
        std::string error;
        ASSERT_TRUE(files.Read(PVN_DRIVES_DIR, entry, error)) << error;
        CDriveFileRules::ForEachParameter(files.Parameters(), [&](const CParameterGroup&, CParameter& parameter) {
            // A parameter without a unit needs no code, so it is passed over; return leaves only
            // the callback and the walk goes on.
            if (parameter.GetUnit().IsEmpty()) return;
            // A SAP drive's store keeps a unit as a code (99.05 has 1 for V), which the drive
            // texts have to supply.
            EXPECT_TRUE(files.Texts().UnitCode(parameter.GetUnit()))
                << entry.node << ": " << parameter.GetRegister() << " " << parameter.GetUnit().ToUtf8();
        });
    }
}

TEST(LibraryDrives, DcSapDriveParameterSignalsTakeWrites) {
    CDriveLibrary::Drive drive = LoadLibraryDrive(kGvr936);
    ASSERT_TRUE(drive.sap);
    const Store& store = drive.sap->Parameters();
    EXPECT_EQ(0, store.Find(1, 4)->statusWord);                 // listed among the parameter signals
    EXPECT_EQ(Store::kReadOnly, store.Find(1, 1)->statusWord);  // an ordinary signal
    EXPECT_EQ(Store::kAffectsOthers, store.Find(99, 7)->statusWord);
    // Register 104 is 1.04, the signal just found writable; reading it back shows that the value
    // was stored and not merely accepted.
    EXPECT_EQ(0, drive.sap->WriteRegister(104, 1500));
    WORD value = 0;
    EXPECT_EQ(0, drive.sap->ReadRegister(104, value));
    EXPECT_EQ(1500, value);
}

TEST(LibraryDrives, PanelLinkDriveHoldsTheFileValues) {
    CDriveLibrary::Drive drive = LoadLibraryDrive(kMvr936Standard);
    ASSERT_TRUE(drive.panelLink);
    DWORD value = 0;
    ASSERT_TRUE(drive.panelLink->GetValue(33, 1, value));
    EXPECT_EQ(0x7110u, value);
    ASSERT_TRUE(drive.panelLink->GetValue(99, 5, value));
    // A float parameter's value is the bit pattern of the float: 400.0 is 0x43C80000.
    EXPECT_EQ(CPanelLinkDriveModel::FloatBits(400.0f), value);
    // Group 99 ends at index 10, so 11 is reported as missing and not as a value of 0.
    EXPECT_FALSE(drive.panelLink->GetValue(99, 11, value));
}

namespace {
// A library folder of its own with some of the drives' files, to spoil one.
class CScratchLibrary {
public:
    CScratchLibrary() {
        // The process number keeps test programs running side by side apart, but two objects in
        // one program would share the folder, so only one may exist at a time.
        m_path = std::filesystem::temp_directory_path() / ("pvnlib-" + std::to_string(::getpid()));
        // A run that was cut short may have left files behind, and copy_file throws when its
        // target already exists.
        std::filesystem::remove_all(m_path);
        // The subfolder has to exist before copying, since copy_file creates no folders.
        std::filesystem::create_directories(m_path / "MVR296");
        // Only files for nodes 1 and 5 are copied; the fault test relies on GVR612.ini, for node
        // 2, being absent.
        for (const char* name : {"MVR612.ini", "MVR612-231_EUR_400V_Scalar_Industrial_En.par", "MVR296.ini",
                                 "MVR296Texts.txt", "MVR296/3a20_EUR_400V_Vector_Industrial_En.par"})
            std::filesystem::copy_file(std::filesystem::path(PVN_DRIVES_DIR) / name, m_path / name);
    }
    ~CScratchLibrary() { std::filesystem::remove_all(m_path); }
    std::string Path() const { return m_path.string(); }
    void Append(const char* name, const char* text) {
        // Binary mode keeps the line ends as the caller wrote them. The stream is a temporary, so
        // the file is closed before the drives are loaded.
        std::ofstream(m_path / name, std::ios::app | std::ios::binary) << text;
    }
    void Replace(const char* name, const char* text) {
        std::ofstream(m_path / name, std::ios::trunc | std::ios::binary) << text;
    }
    void Remove(const char* name) { std::filesystem::remove(m_path / name); }

private:
    std::filesystem::path m_path;
};
} // namespace

TEST(LibraryDrives, AFaultyFileStopsTheLoadAndIsNamed) {
    pvntest::CEnglishTexts texts;
    struct Case {
        std::uint16_t node;
        void (*spoil)(CScratchLibrary&);
        const char* expected;
    };
    // An empty expected text means the load has to succeed. The first two rows leave the copy as
    // it is, which shows that the later failures at nodes 1 and 5 come from the damage and not
    // from the copying.
    const Case cases[] = {
        {1, [](CScratchLibrary&) {}, ""},
        {5, [](CScratchLibrary&) {}, ""},
        {1, [](CScratchLibrary& l) { l.Append("MVR612-231_EUR_400V_Scalar_Industrial_En.par", "9999;9999;1\r\n"); },
         "Invalid number of separators on line 191"},
        {1, [](CScratchLibrary& l) { l.Remove("MVR612-231_EUR_400V_Scalar_Industrial_En.par"); },
         "MVR612-231_EUR_400V_Scalar_Industrial_En.par"},
        {1, [](CScratchLibrary& l) { l.Remove("MVR612.ini"); }, "MVR612.ini"},
        {5, [](CScratchLibrary& l) { l.Remove("MVR296Texts.txt"); }, "MVR296Texts.txt"},
        {5, [](CScratchLibrary& l) { l.Replace("MVR296.ini", "[ParameterTable]\r\nDefault=../MVR296Texts.txt\r\n"); },
         "not a file name in the library folder"},
        {2, [](CScratchLibrary&) {}, "GVR612.ini"},
        {21, [](CScratchLibrary&) {}, "no drive at node 21"},
    };
    for (const Case& c : cases) {
        CScratchLibrary library;
        c.spoil(library);
        CDriveLibrary drives;
        std::string error;
        // expected serves both checks: empty asks for success, and HasSubstr then matches whatever
        // error holds.
        EXPECT_EQ(std::string(c.expected).empty(), drives.Load(library.Path(), {c.node}, error)) << c.expected;
        EXPECT_THAT(error, HasSubstr(c.expected));
    }
}

TEST(LibraryOptions, LibraryAndNodesOnTheCommandLine) {
    CSimOptions options;
    std::string error;
    ASSERT_TRUE(options.Parse({"--port", "4", "--library", "drives"}, error)) << error;
    EXPECT_EQ("drives", options.libraryFolder);
    EXPECT_TRUE(options.libraryNodes.empty());
    // The range 9-11 is spread into its single nodes, and a drive given by --drive may stand
    // beside those of the library.
    ASSERT_TRUE(options.Parse({"--port", "4", "--library", "drives", "--nodes", "1,3,9-11", "--drive", "30:ac"}, error));
    EXPECT_THAT(options.libraryNodes, ElementsAre(1, 3, 9, 10, 11));

    // Each row breaks one rule in an otherwise valid command line, among them a range running
    // backwards, node 0, a node named twice, a trailing comma, a letter for a number and an empty
    // folder name.
    const std::vector<std::vector<std::string>> refused = {
        {"--port", "4", "--nodes", "1-3"},                       // nodes without a library
        {"--port", "4", "--library", "d", "--nodes", "3-1"},
        {"--port", "4", "--library", "d", "--nodes", "0-2"},
        {"--port", "4", "--library", "d", "--nodes", "1,1"},
        {"--port", "4", "--library", "d", "--nodes", "1,"},
        {"--port", "4", "--library", "d", "--nodes", "x"},
        {"--port", "4", "--library", ""},
    };
    for (const auto& arguments : refused) {
        CSimOptions bad;
        EXPECT_FALSE(bad.Parse(arguments, error)) << arguments.back();
    }
}
