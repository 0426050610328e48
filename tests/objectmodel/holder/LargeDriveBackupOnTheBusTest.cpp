// The backup check and the identification-run download of the sample MVR936
// backup definition against a simulated panel-link drive on a pseudo-terminal,
// the drive's parameter lock guarding the result parameters.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CErrorStorage.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CLargeDriveBackupData.h"
#include "CParameterGroup.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "CTarget.h"
#include "LargeDriveTestSupport.h"
#include "ServiceWire.h"

using namespace holdertest;

namespace {
// SetUp adds a large drive at this node, puts the simulated lock in front of its panel-link
// handler and only then starts the bus and points the communication facade at it. The tests give
// the sample definition values, run the check and the download through the facade, and compare the
// error store, the lock's log and the values in the drive model. The last test takes the data
// through a saved backup file first.
constexpr WORD kNode = 4;

class LargeDriveBackupOnTheBus : public CSimBusFixture {
protected:
    using Bytes = CFunctionTable::Bytes;

    void SetUp() override {
        CSimBusFixture::SetUp();
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << m_english.ErrorText().ToUtf8();
        // The expected texts come from this library, so it has to be set before any of them is
        // loaded.
        CTarget::SetResourceHandle(&m_english);
        CErrorStorage::ClearErrorArray();
        m_drive = &m_drives.AddPanelLinkDrive(kNode, MakeLargeDrive());
        // The lock must exist before the bus starts, because the handler registered next uses it
        // for each request.
        m_lock = std::make_unique<CSimulatedLock>(*m_drive);
        // Done before StartBus, so no request can reach the drive past the lock.
        PutLockBeforeTheDrive();
        StartBus({});
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2, simbus::kAnswerTimeOutMs)));
    }
    void TearDown() override {
        // Also fine for tests that made no files: remove_all does not treat a missing folder as an
        // error.
        std::filesystem::remove_all(m_folder);
        CSimBusFixture::TearDown();
        CErrorStorage::ClearErrorArray();
        // The handle points at m_english, which is destroyed with the fixture, so it must be
        // withdrawn first.
        CTarget::SetResourceHandle(nullptr);
    }

    // Panel-link requests pass the simulated lock before the drive answers them.
    void PutLockBeforeTheDrive() {
        CFunctionTable& table = m_simulator.Functions();
        // Taken as a copy, because registering the same function code again replaces the entry.
        // The copy keeps the drive's own handler callable for requests the lock lets through. Find
        // must yield an entry, so the function has to be registered already.
        const CFunctionTable::Function drive = *table.Find(pvn::wire::kPanelLinkFunction);
        table.Register(pvn::wire::kPanelLinkFunction, drive.length,
                       [this, drive](CSimulatedDrive& node, const Bytes& request) {
                           // [function][n][payload]
                           const WORD status = m_lock->Refusal(std::vector<BYTE>(request.begin() + 2, request.end()));
                           if (status == 0) return drive.handler(node, request);
                           const std::vector<BYTE> answer = CServiceCodec::EncodePanelLinkStatus(status, 0);
                           // A refusal is framed like the request: function code, number of bytes,
                           // then the encoded status. A status of n bytes therefore makes a pdu of
                           // n + 2 bytes.
                           Bytes pdu{request[0], static_cast<std::uint8_t>(answer.size())};
                           pdu.insert(pdu.end(), answer.begin(), answer.end());
                           return pdu;
                       });
    }

    static std::unique_ptr<CLargeDriveBackupData> SampleDefinition() {
        CIniFile ini(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/MVR936Standard.bck"));
        EXPECT_TRUE(ini.ReadFile());
        auto data = std::make_unique<CLargeDriveBackupData>();
        EXPECT_TRUE(data->ReadFromIni(&ini));
        return data;
    }
    // The sample definition with the values a backup file would have recorded.
    std::unique_ptr<CLargeDriveBackupData> Restored(DWORD firstCheckValue) {
        // Only the first check value can be chosen by the caller, so a test can make the data
        // match the drive or differ in exactly one place. The sample has two checks, which the
        // fixed places 0 and 1 rely on.
        auto data = SampleDefinition();
        data->GetCheckParameters()[0]->SetDWValue(firstCheckValue);
        data->GetCheckParameters()[1]->SetDWValue(kCheckValues[1]);
        for (const auto& item : data->GetIDRunParameters()) {
            // The value of a pause is its length. Overwriting it with 1000 + 0 would ask for 1000
            // seconds.
            if (CLargeDriveBackupData::IsPause(*item)) continue;
            WORD group = 0, index = 0;
            item->GetLargeDriveParameter(group, index);
            // Gives each result its own value, 97.3 for instance 1003, so a value written to the
            // wrong place is noticed.
            item->SetDWValue(1000u + index);
        }
        return data;
    }

    // A file in the test's own folder.
    CString File(const std::string& name, const std::string& bytes = std::string()) {
        std::filesystem::create_directories(m_folder);
        // Without bytes only the path is returned. This lets the same call name a file that is
        // still to be saved and later load it without emptying it.
        if (!bytes.empty()) std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return CString::FromUtf8((m_folder / name).string());
    }

    // The process id and the test name keep runs in parallel out of each other's files.
    const std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() /
        ("pvn_holder_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    pvn::LanguageLibrary m_english;
    CServiceDriveSet m_drives{m_simulator};
    CPanelLinkDriveModel* m_drive = nullptr;
    // Declared after m_drives and so destroyed before it, as the lock refers to a drive held
    // there.
    std::unique_ptr<CSimulatedLock> m_lock;
};

TEST_F(LargeDriveBackupOnTheBus, TheCheckComparesTheRecordedValuesWithTheDrive) {
    EXPECT_EQ(Restored(kCheckValues[0])->Check(), 1);
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());

    EXPECT_EQ(Restored(kCheckValues[0] + 1)->Check(), 0);
    EXPECT_EQ(CErrorStorage::GetErrorsCopy(), CStringArray{CLibraryFrame::LoadText(327)});
    // The log covers both runs: the first reads both parameters, the second stops at 33.1 because
    // that value already differs.
    EXPECT_EQ(m_lock->Reads(), (std::vector<Write>{{33, 1}, {33, 2}, {33, 1}}));
}

TEST_F(LargeDriveBackupOnTheBus, ResultsAreWrittenUnderTheParameterLock) {
    // Locked, the drive refuses the results.
    DWORD stored = 0;
    EXPECT_EQ(CCommunicationFacade::PLStoreParameterValue(kResultGroup, 1, 5, stored), CServiceStatus::kReadOnly);

    const std::unique_ptr<CLargeDriveBackupData> data = Restored(kCheckValues[0]);
    EXPECT_EQ(data->DownloadIDRunResults(), 1);   // with its real two-second pause
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());

    // The direct store above was refused and is therefore absent; the first accepted write is the
    // one that opens the lock.
    EXPECT_EQ(m_lock->Writes(), (std::vector<Write>{{16, 2, 0},
                                                    {97, 1, 1001},
                                                    {97, 2, 1002},
                                                    {97, 3, 1003},
                                                    {97, 4, 1004},
                                                    {97, 5, 1005},
                                                    {97, 6, 1006},
                                                    {16, 2, kLockedValue}}));
    for (WORD index = 1; index <= 6; ++index) {
        DWORD value = 0;
        ASSERT_TRUE(m_drive->GetValue(kResultGroup, index, value));
        EXPECT_EQ(value, 1000u + index);
    }
    EXPECT_TRUE(m_lock->Locked());
}
// Backup to a .pvb file, the drive loses its identification-run results, and the
// restore of that file checks the drive and writes the results back.
TEST_F(LargeDriveBackupOnTheBus, ABackupFileRestoresTheResultsOfItsDrive) {
    // Gives the drive results 501 to 506, unlike the 1001 to 1006 of the other test.
    for (WORD index = 1; index <= 6; ++index) SetOnDrive(*m_drive, kResultGroup, index, 500u + index);

    CString error;
    const std::unique_ptr<CParameterSet> set = CTarget::LoadRestoredParameterSet(
        File("MVR936.par", "MVR936;ASLD7110;AMXR7110\r\n10;-1;0;START/STOP;\r\n01;2561;1;EXT1;0;10;1;;126;;3;\r\n"),
        error);
    ASSERT_TRUE(set) << error.ToUtf8();
    ASSERT_TRUE(set->IsLargeDrive());
    // The sample definition brings addresses but no recorded values, so the values checked at the
    // end must have been read from the drive by the time the backup is saved.
    dynamic_cast<CParameterGroup*>(set.get())->SetLargeDriveBackupData(SampleDefinition());
    ASSERT_TRUE(CTarget::SaveRestoredParameterSet(set.get(), File("backup.pvb"), error)) << error.ToUtf8();
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());

    // Wipes the results, so finding 501 to 506 again proves that they came from the file.
    for (WORD index = 1; index <= 6; ++index) SetOnDrive(*m_drive, kResultGroup, index, 0);
    m_lock->ClearLog();
    const std::unique_ptr<CParameterSet> restored = CTarget::LoadRestoredParameterSet(File("backup.pvb"), error);
    ASSERT_TRUE(restored) << error.ToUtf8();
    auto* root = dynamic_cast<CParameterGroup*>(restored.get());
    EXPECT_EQ(root->CheckLargeDriveBackup(), 1);
    EXPECT_EQ(root->DoDownloadIDRunResults(), 1);
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());
    for (WORD index = 1; index <= 6; ++index) {
        DWORD value = 0;
        ASSERT_TRUE(m_drive->GetValue(kResultGroup, index, value));
        EXPECT_EQ(value, 500u + index);
    }
    EXPECT_TRUE(m_lock->Locked());

    // The same file does not belong to a drive with other check values.
    SetOnDrive(*m_drive, kCheckGroup, 2, kCheckValues[1] + 1);
    EXPECT_EQ(root->CheckLargeDriveBackup(), 0);
    EXPECT_EQ(CErrorStorage::GetErrorsCopy(), CStringArray{CLibraryFrame::LoadText(327)});
}
} // namespace
