// Large-drive backup data: reading backup definition files, the backup check and
// the identification-run download under the parameter lock, against a panel-link
// drive model wired straight to the communication library.
#include <chrono>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CDriveInfo.h"
#include "CIniFile.h"
#include "CLargeDriveBackupData.h"
#include "CModelExchange.h"
#include "FilesTestSupport.h"
#include "LargeDriveTestSupport.h"
#include "ParameterTestSupport.h"

using namespace holdertest;
using Status = CServiceStatus;

namespace {

// The tests drive CLargeDriveBackupData without a bus, in three stages that follow its use. First,
// definition text goes through a temporary file and CIniFile into the data. Then the version text
// of an identified drive chooses which definition is attached to the root group. Last, Check and
// DownloadIDRunResults run through CLockedExchange, which asks the simulated lock before a request
// reaches the drive model. Outcomes are judged by the return value, the texts in the shared error
// store and the lock's log of reads and writes, so loops that compare these exactly clear them
// before each case.
constexpr const wchar_t* kNoCheck = L"Check parameter reading failed for large drive backup data";
constexpr const wchar_t* kNoRunID = L"RunID parameter reading failed for large drive backup data";
constexpr const wchar_t* kNoLock = L"Lock parameter reading failed for large drive backup data";

// What a list item is: a parameter at group.index, or a pause of some seconds.
struct Item {
    WORD group = 0;
    WORD index = 0;
    // -1 marks an item that is no pause, so a pause of 0 seconds stays distinct from the parameter
    // 0.0: {0, 0, 0} and {0, 0} are not equal.
    int pause = -1;
    friend bool operator==(const Item&, const Item&) = default;
    // GoogleTest prints values through this operator, so a failed list comparison shows "33.1" or
    // "pause 5" instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Item& item) {
        return item.pause >= 0 ? out << "pause " << item.pause : out << item.group << "." << item.index;
    }
};

// Turns the list of owned pointers into plain values that can be compared in one step. Each entry
// is dereferenced, so a list with an empty place must not be passed in.
std::vector<Item> Items(const CLargeDriveBackupData::ItemList& list) {
    std::vector<Item> items;
    for (const auto& parameter : list) {
        Item item;
        // The address is read for pauses too. The expected pauses carry 0.0, so a pause that had
        // picked up an address would fail the comparison.
        parameter->GetLargeDriveParameter(item.group, item.index);
        if (CLargeDriveBackupData::IsPause(*parameter)) item.pause = static_cast<int>(parameter->GetDWValue());
        items.push_back(item);
    }
    return items;
}

// The default value of 0 serves the lock parameter, for which the tests give only an address.
std::unique_ptr<CControlParameter> Parameter(WORD group, WORD index, DWORD value = 0) {
    auto item = std::make_unique<CControlParameter>();
    item->SetLargeDriveParameter(group, index);
    item->SetDWValue(value);
    return item;
}

// A pause is an ordinary parameter object: its value holds the seconds and its unit is kPauseUnit.
// No address is set.
std::unique_ptr<CControlParameter> Pause(DWORD seconds) {
    auto item = std::make_unique<CControlParameter>();
    item->SetDWValue(seconds);
    item->SetUnit(CLargeDriveBackupData::kPauseUnit);
    return item;
}

// --- reading backup definition files ---

class BackupDefinition : public pvntest::FileTest {
protected:
    // Reads the text (lines joined with CR LF) as a backup definition file.
    bool Read(const std::string& text, CLargeDriveBackupData& data) {
        // The same file name is used for every call, so a test that reads several texts replaces
        // the file each time.
        pvntest::WriteBytes(Path("drive.bck"), text);
        CIniFile ini(WidePath("drive.bck"));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so does not
        // compile in a function that returns bool.
        EXPECT_TRUE(ini.ReadFile());
        return data.ReadFromIni(&ini);
    }
    static CStringArray Errors() { return CErrorStorage::GetErrorsCopy(); }
};

TEST_F(BackupDefinition, TheSampleDefinitionsOfTheLargeDrives) {
    struct Sample {
        const char* file;
        int checks;
        int pause;
    };
    for (const Sample& sample : {Sample{"MVR936Standard.bck", 2, 2}, Sample{"MVR936PFC.bck", 2, 5},
                                 Sample{"MVR936Spinning.bck", 3, 2}, Sample{"MVR918PFC.bck", 2, 5}}) {
        SCOPED_TRACE(sample.file);
        CIniFile ini(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + sample.file));
        ASSERT_TRUE(ini.ReadFile());
        CLargeDriveBackupData data;
        ASSERT_TRUE(data.ReadFromIni(&ini));
        std::vector<Item> checks;
        // The expected checks are numbered from 1 in group 33: a sample with 3 checks must give
        // 33.1, 33.2 and 33.3, in that order.
        for (WORD index = 1; index <= sample.checks; ++index) checks.push_back({33, index});
        EXPECT_EQ(Items(data.GetCheckParameters()), checks);
        // The order counts, since the list is worked through from front to back: the pause has to
        // sit between 97.2 and 97.3. Only its length differs between the samples.
        EXPECT_EQ(Items(data.GetIDRunParameters()),
                  (std::vector<Item>{{97, 1}, {97, 2}, {0, 0, sample.pause}, {97, 3}, {97, 4}, {97, 5}, {97, 6}}));
        Item lock;
        data.GetLockParameter()->GetLargeDriveParameter(lock.group, lock.index);
        EXPECT_EQ(lock, (Item{16, 2}));
        EXPECT_TRUE(data.GetLockParameter()->IsPanelLinkParameter());
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BackupDefinition, EntryForms) {
    CLargeDriveBackupData data;
    // An entry without a dot is an index in group 0, so "7" becomes 0.7. The word Pause may stand
    // before or after its number, and without a number the pause is 0 seconds. Lock belongs to the
    // [Parameters] section, next to the items.
    ASSERT_TRUE(Read("[Check]\r\nCount=2\r\nParameter1=33.1\r\nParameter2=7\r\n"
                     "[Parameters]\r\nCount=6\r\nParameter1=Pause5\r\nParameter2=5Pause\r\nParameter3=12.34\r\n"
                     "Parameter4=34\r\nParameter5=Pause\r\nParameter6=Pause-3\r\nLock=16.2\r\n",
                     data));
    EXPECT_EQ(Items(data.GetCheckParameters()), (std::vector<Item>{{33, 1}, {0, 7}}));
    // A negative pause waits not at all rather than wrapping to years.
    EXPECT_EQ(Items(data.GetIDRunParameters()),
              (std::vector<Item>{{0, 0, 5}, {0, 0, 5}, {12, 34}, {0, 34}, {0, 0, 0}, {0, 0, 0}}));
}

TEST_F(BackupDefinition, FaultyDefinitionsAreRefusedWithTheirReason) {
    // Both pieces are valid by themselves, but the items lack their Lock line, so each case can
    // add, alter or omit exactly what it is about.
    const std::string check = "[Check]\r\nCount=1\r\nParameter1=33.1\r\n";
    const std::string items = "[Parameters]\r\nCount=1\r\nParameter1=97.1\r\n";
    struct Case {
        const char* what;
        std::string text;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"no check count", "[Check]\r\nParameter1=33.1\r\n" + items + "Lock=16.2\r\n", kNoCheck},
        {"check count 0", "[Check]\r\nCount=0\r\nParameter1=33.1\r\n" + items + "Lock=16.2\r\n", kNoCheck},
        {"item count 0", check + "[Parameters]\r\nCount=0\r\nParameter1=97.1\r\nLock=16.2\r\n", kNoRunID},
        {"no item section", check, kNoRunID},
        // Either would write parameter 0.0 of the drive.
        {"item entry missing", check + "[Parameters]\r\nCount=2\r\nParameter1=97.1\r\nLock=16.2\r\n", kNoRunID},
        {"item entry empty", check + "[Parameters]\r\nCount=1\r\nParameter1=\r\nLock=16.2\r\n", kNoRunID},
        {"lock missing", check + items, kNoLock},
        {"lock empty", check + items + "Lock=\r\n", kNoLock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CErrorStorage::ClearErrorArray();
        CLargeDriveBackupData data;
        EXPECT_FALSE(Read(c.text, data));
        // The whole store is compared, so one fault must give exactly one text. The case without
        // an item section lacks the lock as well, yet expects only the RunID text: the first part
        // that fails ends the reading.
        EXPECT_EQ(Errors(), CStringArray{c.error});
    }
    CErrorStorage::ClearErrorArray();
    CLargeDriveBackupData data;
    // A missing ini object is refused as well, but without a text.
    EXPECT_FALSE(data.ReadFromIni(nullptr));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BackupDefinition, ACountBeyondTheSectionMakesNoMoreItemsThanItHasEntries) {
    CLargeDriveBackupData data;
    ASSERT_TRUE(Read("[Check]\r\nCount=100000000\r\nParameter1=33.1\r\nParameter2=33.2\r\n"
                     "[Parameters]\r\nCount=1\r\nParameter1=97.1\r\nLock=16.2\r\n",
                     data));
    // The section holds three entries, Count itself included, and that number caps the list.
    // Parameter3 does not exist, so the third item comes out as 0.0. For a check this is accepted,
    // unlike for the items of [Parameters], which would be written to the drive.
    EXPECT_EQ(Items(data.GetCheckParameters()), (std::vector<Item>{{33, 1}, {33, 2}, {0, 0}}));
}

// --- building the data of a large drive ---

const CString kDrivesDir = CString::FromUtf8(PVN_DRIVES_DIR);

// The drive stub only points at m_root and m_info, which the fixture owns. A successful build
// leaves its data in m_root, where the tests look for it.
class BuildingTheData : public BackupDefinition {
protected:
    void SetUp() override {
        BackupDefinition::SetUp();
        // Without this mark the build would count as successful but attach nothing, as the case
        // "not a large drive" below shows.
        m_root.SetIsLargeDrive(true);
        m_drive.root = &m_root;
        m_drive.info = &m_info;
    }
    // The application comes from the second letter of the version text.
    bool Build(const wchar_t* version, const std::string& definitionFile) {
        bool unsupported = false;
        // Must run before the build: it leaves the application in m_info, which the build reads
        // through m_drive. The type text stays MVR936 even for TovR918.ini, as the definition file
        // is passed in separately.
        EXPECT_TRUE(m_info.IdentifyLargeDrive(L"MVR936", version, unsupported));
        CIniFile definition(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + definitionFile));
        EXPECT_TRUE(definition.ReadFile());
        return CLargeDriveBackupData::BuildIDRunParameters(&m_drive, definition, kDrivesDir);
    }
    // Dereferences the data of the root, so it may be called only after a build that attached
    // some.
    std::vector<Item> Built() { return Items(m_root.GetLargeDriveBackupData()->GetIDRunParameters()); }

    CParameterGroup m_root{nullptr};
    CDriveInfo m_info{kDrivesDir};
    CLargeDriveStub m_drive;
};

TEST_F(BuildingTheData, TheApplicationChoosesTheBackupDefinition) {
    struct Case {
        const wchar_t* version;
        const char* definitionFile;
        std::size_t checks;
        int pause;
    };
    // The letter S leads to the standard definition with 2 checks and a 2 second pause, H to the
    // PFC one with a pause of 5 seconds, and V to the spinning one with 3 checks. AHLD7240 with
    // TovR918.ini shows that the same letter is looked up in whichever definition file is given.
    for (const Case& c : {Case{L"ASLD7110", "MvrLStd.ini", 2, 2}, Case{L"AHLD7110", "MvrLStd.ini", 2, 5},
                          Case{L"AVLD7110", "MvrLSpin.ini", 3, 2}, Case{L"AHLD7240", "TovR918.ini", 2, 5}}) {
        SCOPED_TRACE(CString(c.version).ToUtf8());
        // Drops the data of the previous case, which would otherwise satisfy the null check below
        // even if this build attached nothing.
        m_root.SetLargeDriveBackupData(nullptr);
        ASSERT_TRUE(Build(c.version, c.definitionFile));
        ASSERT_NE(m_root.GetLargeDriveBackupData(), nullptr);
        EXPECT_EQ(m_root.GetLargeDriveBackupData()->GetCheckParameters().size(), c.checks);
        // Place 2 is the pause, after 97.1 and 97.2. Its length tells the standard definition from
        // the PFC one, which have the same number of checks.
        EXPECT_EQ(Built()[2], (Item{0, 0, c.pause}));
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BuildingTheData, DrivesWithoutATreeToMarkOrWithoutRecord) {
    // Never marked as a large drive, so it stands for a drive that needs no backup data.
    CParameterGroup registerDrive{nullptr};
    struct Case {
        const char* what;
        CTarget* drive;
        CParameterSet* root;
        bool setAnswers;
        CDriveInfo* info;
        bool result;
    };
    // A missing root or a root of another kind means there is nothing to do and counts as success.
    // A missing drive, parameter set or identification record is a failure. Neither outcome
    // attaches data or stores a text.
    const Case cases[] = {
        {"no drive", nullptr, &m_root, true, &m_info, false},
        {"no parameter set", &m_drive, &m_root, false, &m_info, false},
        {"no root", &m_drive, nullptr, true, &m_info, true},
        {"not a large drive", &m_drive, &registerDrive, true, &m_info, true},
        {"no identification record", &m_drive, &m_root, true, nullptr, false},
    };
    CIniFile definition(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/MvrLStd.ini"));
    ASSERT_TRUE(definition.ReadFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three stub settings are assigned in every case, so nothing carries over from the
        // case before.
        m_drive.root = c.root;
        m_drive.setAnswers = c.setAnswers;
        m_drive.info = c.info;
        EXPECT_EQ(CLargeDriveBackupData::BuildIDRunParameters(c.drive, definition, kDrivesDir), c.result);
        EXPECT_EQ(m_root.GetLargeDriveBackupData(), nullptr);
        EXPECT_EQ(registerDrive.GetLargeDriveBackupData(), nullptr);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BuildingTheData, AMissingOrFaultyBackupDefinitionIsReported) {
    // Spinning has no entry in the standard file.
    EXPECT_FALSE(Build(L"AVLD7110", "MvrLStd.ini"));
    EXPECT_EQ(Errors(), CStringArray{CLibraryFrame::LoadText(326)});

    CErrorStorage::ClearErrorArray();
    // This definition names one backup file that is never written and one without a Lock entry, so
    // the two applications lead to two different failures.
    pvntest::WriteBytes(Path("Drive.ini"), "[Backup]\r\nStandard=Missing.bck\r\nPFC=Faulty.bck\r\n");
    pvntest::WriteBytes(Path("Faulty.bck"), "[Check]\r\nCount=1\r\nParameter1=33.1\r\n"
                                            "[Parameters]\r\nCount=1\r\nParameter1=97.1\r\n");
    CIniFile definition(WidePath("Drive.ini"));
    ASSERT_TRUE(definition.ReadFile());
    bool unsupported = false;
    // S selects the Standard entry and with it Missing.bck, so the expected text names the full
    // path in the test's own folder.
    ASSERT_TRUE(m_info.IdentifyLargeDrive(L"MVR936", L"ASLD7110", unsupported));
    EXPECT_FALSE(CLargeDriveBackupData::BuildIDRunParameters(&m_drive, definition, pvntest::Wide(m_dir)));
    EXPECT_EQ(Errors(), CStringArray{L"Could not open " + WidePath("Missing.bck") + L" file."});

    CErrorStorage::ClearErrorArray();
    // H selects the PFC entry and with it Faulty.bck. The file opens, so the failure now comes
    // from reading its content and carries the text for the lock.
    CDriveInfo pfc{pvntest::Wide(m_dir)};
    ASSERT_TRUE(pfc.IdentifyLargeDrive(L"MVR936", L"AHLD7110", unsupported));
    m_drive.info = &pfc;
    EXPECT_FALSE(CLargeDriveBackupData::BuildIDRunParameters(&m_drive, definition, pvntest::Wide(m_dir)));
    EXPECT_EQ(Errors(), CStringArray{L"Lock parameter reading failed for large drive backup data"});
    // None of the three failed builds may leave half-read data at the root.
    EXPECT_EQ(m_root.GetLargeDriveBackupData(), nullptr);
}

// --- check and download against the drive ---

// The bus stand-in with the simulated parameter lock in front of the drive.
class CLockedExchange : public CModelExchange {
public:
    // The lock is held by reference and must outlive this object.
    CLockedExchange(CPanelLinkDriveModel& drive, CSimulatedLock& lock) : CModelExchange(nullptr, &drive), m_lock(lock) {}
    WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind kind) override {
        // Only panel-link requests are put to the lock; other functions go straight on to the base
        // class.
        if (function == pvn::wire::kPanelLinkFunction) {
            // A refusal takes one of two forms. No answer is a failure of the exchange itself and
            // becomes its return value. For any other status the drive did answer, so the exchange
            // returns 0 and the status travels inside the encoded answer. Status 0 means no
            // refusal, and the request goes on to the drive model.
            if (const WORD status = m_lock.Refusal(request); status == Status::kNoAnswer) {
                return status;
            } else if (status != 0) {
                answer = CServiceCodec::EncodePanelLinkStatus(status, 0);
                return 0;
            }
        }
        return CModelExchange::Exchange(node, function, request, answer, kind);
    }

private:
    CSimulatedLock& m_lock;
};

class LargeDriveBackup : public testsupport::ParameterTest {
protected:
    // The identification-run items 97.01 to 97.03 with a pause of two seconds.
    void AddResults(CLargeDriveBackupData& data) {
        // Records the length of each pause instead of sleeping, which keeps the tests fast and
        // lets them compare milliseconds. The function captures the fixture, so the data must not
        // be used after it.
        data.SetPauseWaiter([this](std::chrono::milliseconds pause) { m_pauses.push_back(pause.count()); });
        data.AddIDRunParameter(Parameter(kResultGroup, 1, 11));
        data.AddIDRunParameter(Parameter(kResultGroup, 2, 12));
        data.AddIDRunParameter(Pause(2));
        data.AddIDRunParameter(Parameter(kResultGroup, 3, 13));
        data.SetLockParameter(Parameter(kLockGroup, kLockIndex));
    }
    void AddChecks(std::initializer_list<Write> checks) {
        for (const Write& check : checks) m_data.AddCheckParameter(Parameter(check.group, check.index, check.value));
    }
    DWORD OnDrive(WORD group, WORD index) {
        // A start value that no test expects, so a read that leaves it untouched cannot pass for a
        // real one such as 0.
        DWORD value = 0xDEAD;
        m_drive->GetValue(group, index, value);
        return value;
    }
    // Builds the expected text with the facade's own message for the status, so the tests do not
    // repeat that wording.
    static CString ItemFailure(const wchar_t* address, WORD status) {
        return CString(L"Failed to download ID run result parameter ") + address +
               L". Communication returned an error: " + CCommunicationFacade::GetErrorMessage(status, false);
    }
    // The writes of a run whose lock opened and closed around the given item writes.
    static std::vector<Write> InsideLock(std::vector<Write> items) {
        // Writing 0 opens the lock and writing kLockedValue closes it. The log compared with this
        // list holds accepted writes only; a refused one does not appear.
        items.insert(items.begin(), Write{kLockGroup, kLockIndex, 0});
        items.push_back(Write{kLockGroup, kLockIndex, kLockedValue});
        return items;
    }

    // Members are built in the order of their declaration: m_lock takes the drive, and m_bus takes
    // both. Changing the order would bind references to objects that do not exist yet.
    std::unique_ptr<CPanelLinkDriveModel> m_drive = MakeLargeDrive();
    CSimulatedLock m_lock{*m_drive};
    CLockedExchange m_bus{*m_drive, m_lock};
    CLargeDriveBackupData m_data;
    std::vector<long long> m_pauses;
};

TEST_F(LargeDriveBackup, CheckStopsAtTheFirstDifferenceOrFailedRead) {
    struct Case {
        const char* what;
        std::vector<Write> checks;
        int result;
        CStringArray errors;
        std::size_t reads;
    };
    // With 33.2 at 0x240 on the drive, a recorded 0x241 stops the check after two reads, and 33.3
    // is never asked for. A parameter the drive lacks, 33.9, also ends the check but gives another
    // text, and the failed attempt counts as a read. An empty list gives 0, since nothing was
    // confirmed.
    const Case cases[] = {
        {"all equal", {{33, 1, 7110}, {33, 2, 0x240}, {33, 3, 12}}, 1, {}, 3},
        {"second differs", {{33, 1, 7110}, {33, 2, 0x241}, {33, 3, 12}}, 0, {Text(327)}, 2},
        {"second not on the drive", {{33, 1, 7110}, {33, 9, 0}, {33, 3, 12}}, 0, {Text(328)}, 2},
        {"first differs", {{33, 1, 7111}, {33, 2, 0x240}}, 0, {Text(327)}, 1},
        {"no check parameters", {}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearStore();
        m_lock.ClearLog();
        CLargeDriveBackupData data;
        for (const Write& check : c.checks) data.AddCheckParameter(Parameter(check.group, check.index, check.value));
        EXPECT_EQ(data.Check(), c.result);
        EXPECT_EQ(Errors(), c.errors);
        std::vector<Write> reads;
        // The log keeps reads with the value 0, so only the addresses of the first checks are
        // taken over here.
        for (std::size_t i = 0; i < c.reads; ++i) reads.push_back({c.checks[i].group, c.checks[i].index, 0});
        EXPECT_EQ(m_lock.Reads(), reads);
        // The recorded values stay what the file said, whatever the drive holds.
        for (std::size_t i = 0; i < c.checks.size(); ++i)
            EXPECT_EQ(data.GetCheckParameters()[i]->GetDWValue(), c.checks[i].value);
    }
}

TEST_F(LargeDriveBackup, EmptyPlacesAreSkipped) {
    // The empty place comes first in both lists, so the loops meet it before any real parameter
    // and must go on past it.
    m_data.AddCheckParameter(nullptr);
    AddChecks({{33, 1, 7110}});
    m_data.AddIDRunParameter(nullptr);
    AddResults(m_data);
    EXPECT_EQ(m_data.Check(), 1);
    EXPECT_EQ(m_data.DownloadIDRunResults(), 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LargeDriveBackup, ResultsAreWrittenInOrderWhileTheLockIsOpen) {
    AddResults(m_data);
    // The drive has to start locked; otherwise accepted result writes would not show that the
    // download opened the lock.
    ASSERT_TRUE(m_lock.Locked());
    EXPECT_EQ(m_data.DownloadIDRunResults(), 1);
    EXPECT_TRUE(Errors().empty());
    // The pause leaves no trace in the log, since it sends nothing to the drive; m_pauses shows it
    // instead, with 2 seconds as 2000 milliseconds.
    EXPECT_EQ(m_lock.Writes(), InsideLock({{97, 1, 11}, {97, 2, 12}, {97, 3, 13}}));
    EXPECT_EQ(m_pauses, std::vector<long long>{2000});
    EXPECT_EQ(OnDrive(97, 1), 11u);
    EXPECT_EQ(OnDrive(97, 3), 13u);
    EXPECT_EQ(OnDrive(kLockGroup, kLockIndex), kLockedValue);
}

// A pause blocks the calling thread: a backup file asking for a long one (edited
// by hand or damaged) waits at most ten seconds, with a text that says so.
TEST_F(LargeDriveBackup, PausesAreBoundedWithATextBeyondTheBound) {
    struct Case {
        DWORD seconds;
        long long waited;   // milliseconds
        bool reported;
    };
    // 10 seconds is the bound itself and passes without a text; 11 is the first value to be cut
    // and reported. The largest DWORD would overflow 32 bits when turned into milliseconds, so it
    // also guards the conversion. A pause of 0 still reaches the waiter.
    const Case cases[] = {{0, 0, false}, {2, 2000, false}, {10, 10000, false}, {11, 10000, true},
                          {0xFFFFFFFF, 10000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ClearStore();
        m_pauses.clear();
        CLargeDriveBackupData data;
        data.SetPauseWaiter([this](std::chrono::milliseconds pause) { m_pauses.push_back(pause.count()); });
        data.AddIDRunParameter(Parameter(kResultGroup, 1, 11));
        data.AddIDRunParameter(Pause(c.seconds));
        data.AddIDRunParameter(Parameter(kResultGroup, 3, 13));
        data.SetLockParameter(Parameter(kLockGroup, kLockIndex));
        // A shortened pause is reported but does not fail the download, and the item after it is
        // still written.
        EXPECT_EQ(data.DownloadIDRunResults(), 1);
        EXPECT_EQ(m_pauses, std::vector<long long>{c.waited});
        CString text = Text(940);
        // The text names the seconds asked for, not those waited. They are formatted as unsigned,
        // so the last case reads 4294967295 rather than -1.
        text.Replace(L"REPLACE1", CString::FormatC(L"%u", static_cast<unsigned>(c.seconds)));
        text.Replace(L"REPLACE2", L"10");
        EXPECT_EQ(Errors(), c.reported ? CStringArray{text} : CStringArray{});
        EXPECT_EQ(OnDrive(kResultGroup, 3), 13u);
    }
}

TEST_F(LargeDriveBackup, AFailedItemIsReportedAndTheLockStillCloses) {
    struct Case {
        const char* what;
        WORD status;
        std::vector<Write> written;
    };
    // A refused value goes on with the next item; a lost drive (status 1) ends the list.
    const Case cases[] = {
        {"refused", Status::kValueOutOfLimits, {{97, 1, 11}, {97, 3, 13}}},
        {"no answer", Status::kNoAnswer, {{97, 1, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearStore();
        m_lock.ClearLog();
        m_pauses.clear();
        CLargeDriveBackupData data;
        AddResults(data);
        // Only 97.2 is hit; the lock parameter and the other items pass, so the closing write can
        // succeed even in the case without an answer.
        m_lock.Inject([&](const Write& write) { return write.group == 97 && write.index == 2 ? c.status : WORD{0}; });
        EXPECT_EQ(data.DownloadIDRunResults(), 0);
        EXPECT_EQ(Errors(), CStringArray{ItemFailure(L"97.2", c.status)});
        EXPECT_EQ(m_lock.Writes(), InsideLock(c.written));
        // The pause comes after 97.2. It is still waited for when that value is refused, but not
        // when the list has ended there.
        EXPECT_EQ(m_pauses.size(), c.status == Status::kNoAnswer ? 0u : 1u);
        EXPECT_EQ(OnDrive(kLockGroup, kLockIndex), kLockedValue);
    }
}

TEST_F(LargeDriveBackup, NothingIsWrittenUnlessTheLockOpens) {
    struct Case {
        const char* what;
        std::unique_ptr<CControlParameter> lock;
        WORD refuseLockValue0;
        CStringArray errors;
    };
    // Not const, because each case owns its lock parameter and the loop moves it into the data.
    Case cases[] = {
        {"no lock parameter", nullptr, 0, {}},
        {"lock not on the drive", Parameter(16, 9), 0, {}},   // the failed read has no message
        {"lock refuses 0", Parameter(kLockGroup, kLockIndex), Status::kReadOnly,
         {L"Failed to open parameter lock while downloading ID run results"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearStore();
        m_lock.ClearLog();
        CLargeDriveBackupData data;
        data.AddIDRunParameter(Parameter(kResultGroup, 1, 11));
        data.SetLockParameter(std::move(c.lock));
        // Refuses only the opening value 0. The first two cases carry status 0 here, so nothing is
        // injected for them and they fail on the lock parameter alone.
        m_lock.Inject([&](const Write& write) {
            return write.group == kLockGroup && write.value == 0 ? c.refuseLockValue0 : WORD{0};
        });
        EXPECT_EQ(data.DownloadIDRunResults(), 0);
        EXPECT_EQ(Errors(), c.errors);
        // The log stays empty even when the lock refuses 0, as that write was not accepted.
        EXPECT_TRUE(m_lock.Writes().empty());
        EXPECT_EQ(OnDrive(97, 1), 0u);
    }
}

TEST_F(LargeDriveBackup, ALockThatDoesNotCloseFailsTheDownload) {
    AddResults(m_data);
    m_lock.Inject([](const Write& write) {
        // Refuses only the closing value, so the lock opens and the results go through first.
        return write.group == kLockGroup && write.value == kLockedValue ? Status::kReadOnly : WORD{0};
    });
    // The download counts as failed although its values arrived, as 97.3 shows, because the drive
    // is left unlocked.
    EXPECT_EQ(m_data.DownloadIDRunResults(), 0);
    EXPECT_EQ(Errors(), CStringArray{L"Failed to close parameter lock after downloaded ID run results"});
    EXPECT_EQ(OnDrive(97, 3), 13u);
}

// The root group of a tree offers the check and the download on top of its data.
TEST_F(LargeDriveBackup, TheRootGroupHandsOnToItsData) {
    // Without data at the root both calls give 0, and the check explains itself with a text.
    EXPECT_EQ(m_root.CheckLargeDriveBackup(), 0);
    EXPECT_EQ(Errors(), CStringArray{Text(329)});
    EXPECT_EQ(m_root.DoDownloadIDRunResults(), 0);
    EXPECT_TRUE(m_lock.Writes().empty());

    ClearStore();
    auto data = std::make_unique<CLargeDriveBackupData>();
    data->SetPauseWaiter([](std::chrono::milliseconds) {});
    data->AddCheckParameter(Parameter(33, 1, 7110));
    data->AddIDRunParameter(Parameter(kResultGroup, 4, 44));
    data->SetLockParameter(Parameter(kLockGroup, kLockIndex));
    // The root takes over ownership; the local pointer is empty from here on.
    m_root.SetLargeDriveBackupData(std::move(data));
    EXPECT_EQ(m_root.CheckLargeDriveBackup(), 1);
    EXPECT_EQ(m_root.DoDownloadIDRunResults(), 1);
    EXPECT_EQ(OnDrive(97, 4), 44u);
    EXPECT_TRUE(Errors().empty());
}

} // namespace
