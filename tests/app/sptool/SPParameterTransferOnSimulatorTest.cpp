// Moving values between the tree and a drive of the sample library with the
// real parameter classes, served by the in-process simulator: single
// parameters under the online flag and the force flag, lists (uploads stop at
// the first failure, downloads go on), groups 84 and 85 (group 84 written from
// its last parameter to its first), both groups at once, and an edit saved from
// its control, written and shown as read back. The drive's own
// refusals make the failures; its record of the writes that arrived shows
// what reached it, and in which order.
#include <gmock/gmock.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "SPParameterBinding.h"
#include "SPToolTestSupport.h"
#include "SPParameterTransfer.h"
#include "SPSimulatorFixture.h"
#include "SPTextIds.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr WORD kExtended = 6;     // MVR297: groups 84 and 85
constexpr WORD kEightStates = 5;  // MVR296: group 84 only
constexpr WORD kRefused = 0x9204;   // a SAP drive's status for a request it refuses

class SPTransferOnSimulator : public SPOnlineOnSimulator {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        StartOnline({kExtended, kEightStates});
        if (HasFatalFailure()) return;
        m_drive = ScanDrive(kExtended);
        ASSERT_NE(nullptr, m_drive);
        // The drive's refusals are answers: the bus keeps the time-out of a
        // drive that is there, which a busy machine's late answer meets too
        // (the first lookup of a group reads its members from the drive).
        for (WORD node : {kExtended, kEightStates})
            m_services.Sap(node)->SetWriteObserver([this](const CSAPParameterStore::WriteRecord& write) {
                std::lock_guard<std::mutex> lock(m_writesLock);
                m_writes.push_back(CString::FormatC(L"%d%02d=%d", write.group, write.index, write.value).ToUtf8() +
                                   (write.status ? " refused" : ""));
            });
    }
    void TearDown() override {
        for (WORD node : {kExtended, kEightStates})
            if (CSAPDriveModel* sap = m_services.Sap(node)) sap->SetWriteObserver({});
        SPOnlineOnSimulator::TearDown();
    }

    CSAPDriveModel& Sap() { return *m_services.Sap(kExtended); }
    CParameter* Parameter(int number) {
        CParameter* parameter = nullptr;
        EXPECT_TRUE(SPFindParameter(SPGetRootGroup(m_drive.get()), parameter, CString::FormatC(L"%d", number)))
            << number;
        return parameter;
    }
    // The drive's value of the parameter.
    WORD Held(int number) {
        WORD value = 0xFFFF;
        EXPECT_TRUE(Sap().ReadParameter(static_cast<BYTE>(number / 100), static_cast<BYTE>(number % 100), value));
        return value;
    }
    void Hold(int number, WORD value) {
        Sap().SetParameterValue(static_cast<BYTE>(number / 100), static_cast<BYTE>(number % 100), value);
    }
    // The writes that arrived ("8402=11", "1301=0 refused"), and none after.
    std::vector<std::string> TakeWrites() {
        std::lock_guard<std::mutex> lock(m_writesLock);
        return std::exchange(m_writes, {});
    }
    static std::vector<CString> Errors() {
        const CStringArray errors = CErrorStorage::GetErrorsCopy();
        return {errors.begin(), errors.end()};
    }

    std::mutex m_writesLock;
    std::vector<std::string> m_writes;
};

// The written parameters' numbers in the order written, of one group.
std::vector<int> Order(const std::vector<std::string>& writes) {
    std::vector<int> numbers;
    for (const std::string& write : writes) numbers.push_back(std::stoi(write.substr(0, write.find('='))));
    return numbers;
}

} // namespace

TEST_F(SPTransferOnSimulator, SingleTransfersObeyTheOnlineAndForceFlags) {
    struct Case {
        int online;
        bool force;
        bool reachesDrive;
    };
    CParameter* parameter = Parameter(1301);
    ASSERT_NE(nullptr, parameter);
    for (const Case& c : {Case{0, false, false}, Case{0, true, true}, Case{1, false, true}}) {
        SCOPED_TRACE(c.online * 10 + c.force);
        m_online = c.online != 0;
        // The transfer goes to the drive while the tool is online, or when forced.
        const bool onDrive = m_tool.IsOnline() || c.force;
        Hold(1301, 5);
        parameter->SetValue(5, false);
        parameter->SetModified(0);
        parameter->SetValue(7, false);
        CString error;
        EXPECT_TRUE(SPDownloadParameter(parameter, error, onDrive));
        EXPECT_EQ(c.reachesDrive ? 7 : 5, Held(1301));
        EXPECT_TRUE(parameter->IsModified());
        Hold(1301, 9);
        EXPECT_TRUE(SPUploadParameter(parameter, error, onDrive));
        EXPECT_EQ(c.reachesDrive ? 9 : 7, parameter->GetValue());
        EXPECT_EQ(!c.reachesDrive, parameter->IsModified() != 0);
        EXPECT_EQ(CString(), error);
    }
}

TEST_F(SPTransferOnSimulator, AFailedSingleTransferGivesTheParametersErrorText) {
    CParameter* parameter = Parameter(1301);
    ASSERT_NE(nullptr, parameter);
    Sap().RefuseReads(13, 1, kRefused);
    Sap().RefuseWrites(13, 1, kRefused);
    CString error;
    EXPECT_FALSE(SPUploadParameter(parameter, error, m_tool.IsOnline()));
    EXPECT_THAT(error.ToUtf8(), HasSubstr("1301"));
    const CString readError = error;
    EXPECT_FALSE(SPDownloadParameter(parameter, error, m_tool.IsOnline()));
    EXPECT_THAT(error.ToUtf8(), HasSubstr("1301"));
    EXPECT_NE(readError, error);
    EXPECT_FALSE(SPUploadParameter(nullptr, error, m_tool.IsOnline()));
    EXPECT_FALSE(SPDownloadParameter(nullptr, error, m_tool.IsOnline()));
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SPTransferOnSimulator, AListUploadStopsAtItsFirstFailureAndADownloadWritesEveryOtherParameter) {
    CSPParameterList list;
    std::vector<CParameter*> parameters;
    for (int number : {1301, 1302, 1303, 1304, 1305, 1306}) {
        parameters.push_back(Parameter(number));
        ASSERT_NE(nullptr, parameters.back());
        list.push_back(parameters.back());
        parameters.back()->SetValue(0, false);
        Hold(number, static_cast<WORD>(number - 1290));   // 11 to 16
    }
    Sap().RefuseReads(13, 3, kRefused);
    EXPECT_FALSE(SPUploadParameters(list, m_tool.IsOnline()));
    std::vector<WORD> values;
    for (CParameter* parameter : parameters) values.push_back(parameter->GetValue());
    EXPECT_THAT(values, ElementsAre(11, 12, 0, 0, 0, 0));   // read up to the failure, none after it
    ASSERT_EQ(1u, Errors().size());
    EXPECT_THAT(Errors()[0].ToUtf8(), HasSubstr("1303"));
    Sap().RefuseReads(13, 3, 0);

    // 13.03, whose read failed, is not read: no download writes it until a
    // value is given for it; the others are written, and each refusal named.
    EXPECT_TRUE(parameters[2]->IsDriveDependent());
    CErrorStorage::ClearErrorArray();
    for (int index : {1, 3, 5}) Sap().RefuseWrites(13, static_cast<BYTE>(index), kRefused);
    for (std::size_t i = 0; i < parameters.size(); ++i) parameters[i]->SetValue(static_cast<WORD>(21 + i), false);
    EXPECT_FALSE(SPDownloadParameters(list, m_tool.IsOnline()));
    EXPECT_THAT(TakeWrites(), ElementsAre("1301=21 refused", "1302=22", "1304=24", "1305=25 refused", "1306=26"));
    const std::vector<CString> errors = Errors();
    ASSERT_EQ(3u, errors.size());
    EXPECT_THAT(errors[0].ToUtf8(), HasSubstr("1301"));
    EXPECT_THAT(errors[1].ToUtf8(), HasSubstr("was not read from the drive"));
    EXPECT_THAT(errors[1].ToUtf8(), HasSubstr("1303"));
    EXPECT_THAT(errors[2].ToUtf8(), HasSubstr("1305"));
    parameters[2]->SetDriveDependent(false);

    CErrorStorage::ClearErrorArray();
    m_online = false;
    const auto before = m_simulator.Stats().requests;
    EXPECT_TRUE(SPUploadParameters(list, m_tool.IsOnline()));
    EXPECT_TRUE(SPDownloadParameters(list, m_tool.IsOnline()));
    EXPECT_EQ(before, m_simulator.Stats().requests);
    EXPECT_THAT(TakeWrites(), IsEmpty());
}

TEST_F(SPTransferOnSimulator, Group84IsWrittenFromItsLastParameterToItsFirstOneByOne) {
    CParameterGroup* group = SPFindGroup84(m_drive.get());
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1, group->DoUpload());
    std::vector<int> expected;
    for (const auto& child : *group->GetChildren())
        if (auto* parameter = dynamic_cast<CParameter*>(child.get())) expected.insert(expected.begin(), parameter->GetRegister());
    ASSERT_GT(expected.size(), 2u);
    Sap().RefuseWrites(84, 2, kRefused);
    CParameter* start = Parameter(8402);
    ASSERT_NE(nullptr, start);
    start->SetValue(11, false);
    EXPECT_FALSE(SPDownloadGroup(m_drive.get(), group, m_tool.IsOnline()));
    const std::vector<std::string> writes = TakeWrites();
    EXPECT_EQ(expected, Order(writes));
    EXPECT_THAT(writes, ::testing::Contains("8402=11 refused"));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_THAT(Errors()[0].ToUtf8(), HasSubstr("8402"));
    EXPECT_TRUE(SPDownloadGroup(m_drive.get(), nullptr, m_tool.IsOnline()));
}

TEST_F(SPTransferOnSimulator, AGroupIsReadInOneOperationAndAFailureNamesTheGroup) {
    CParameterGroup* group = SPFindGroup84(m_drive.get());
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1, group->DoUpload());
    CParameter* start = Parameter(8402);
    ASSERT_NE(nullptr, start);
    Hold(8402, 11);
    start->SetModified(1);
    const auto before = m_simulator.Stats().requests;
    EXPECT_TRUE(SPUploadGroup(m_drive.get(), group, m_tool.IsOnline()));
    // A few block frames, not one request per parameter.
    EXPECT_LT(m_simulator.Stats().requests - before, group->GetChildren()->size() / 2);
    EXPECT_EQ(11, start->GetValue());
    EXPECT_FALSE(start->IsModified());
    Sap().RefuseReads(84, 2, kRefused);
    EXPECT_FALSE(SPUploadGroup(m_drive.get(), group, m_tool.IsOnline()));
    EXPECT_THAT(Errors(), ElementsAre(CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(sptext::kGroupUploadFailed),
                                                                L"REPLACE", group->GetName())));
}

TEST_F(SPTransferOnSimulator, BothGroupsAreTransferredGroup84First) {
    CParameterGroup* group84 = SPFindGroup84(m_drive.get());
    CParameterGroup* group85 = SPFindGroup85(m_drive.get());
    ASSERT_TRUE(group84 && group85);
    ASSERT_TRUE(SPUploadAll(m_drive.get(), m_tool.IsOnline()));
    ASSERT_TRUE(SPDownloadAll(m_drive.get(), m_tool.IsOnline()));
    const std::vector<int> order = Order(TakeWrites());
    ASSERT_FALSE(order.empty());
    const auto first85 = std::find_if(order.begin(), order.end(), [](int number) { return number / 100 == 85; });
    ASSERT_NE(order.end(), first85);
    EXPECT_TRUE(std::all_of(order.begin(), first85, [](int number) { return number / 100 == 84; }));
    EXPECT_TRUE(std::all_of(first85, order.end(), [](int number) { return number / 100 == 85; }));

    // Group 84's read refused: group 85 is read all the same.
    Sap().RefuseReads(84, 2, kRefused);
    Hold(8510, 3);
    CParameter* trigger = Parameter(8510);
    ASSERT_NE(nullptr, trigger);
    EXPECT_FALSE(SPUploadAll(m_drive.get(), m_tool.IsOnline()));
    EXPECT_EQ(3, trigger->GetValue());
    EXPECT_TRUE(SPDownloadAll(m_drive.get(), m_tool.IsOnline()));
    Sap().RefuseReads(84, 2, 0);

    // A drive without group 85: group 84 alone.
    std::unique_ptr<CTarget> eightStates = ScanDrive(kEightStates);
    ASSERT_NE(nullptr, eightStates);
    EXPECT_EQ(nullptr, SPFindGroup85(eightStates.get()));
    TakeWrites();
    EXPECT_TRUE(SPUploadAll(eightStates.get(), m_tool.IsOnline()));
    EXPECT_TRUE(SPDownloadAll(eightStates.get(), m_tool.IsOnline()));
    const std::vector<int> alone = Order(TakeWrites());
    EXPECT_FALSE(alone.empty());
    EXPECT_TRUE(std::all_of(alone.begin(), alone.end(), [](int number) { return number / 100 == 84; }));
}

// A value typed over one whose read failed (marked not read) is the user's,
// and is written.
TEST_F(SPTransferOnSimulator, AValueTypedOverOneWhoseReadFailedIsWritten) {
    CParameter* parameter = Parameter(1301);
    ASSERT_NE(nullptr, parameter);
    Hold(1301, 400);
    Sap().RefuseReads(13, 1, kRefused);
    CString error;
    EXPECT_FALSE(SPUploadParameter(parameter, error, true));
    EXPECT_TRUE(parameter->IsDriveDependent());
    Sap().RefuseReads(13, 1, 0);
    TakeWrites();
    sptest::RecordingPrompt prompt;
    sptest::FakeControl edit;
    edit.text = L"42";
    EXPECT_TRUE(SPSaveEdit(prompt, true, parameter, &edit));
    EXPECT_THAT(TakeWrites(), ElementsAre("1301=420"));
    EXPECT_EQ(420, Held(1301));
    EXPECT_FALSE(parameter->IsDriveDependent());
    EXPECT_THAT(Errors(), IsEmpty());
}

// 13.01 takes 0.0 to 100.0 % in 0.1 % steps; the drive holds 40.0.
TEST_F(SPTransferOnSimulator, SavingAnEditStoresWritesAndShowsTheValueReadBack) {
    struct Case {
        const char* what;
        int online;
        const wchar_t* typed;
        bool refused;   // the drive refuses the write
        bool saved;
        std::vector<std::string> writes;
        WORD localValue;
        WORD driveValue;
        bool modified;   // waits for a later download
        const wchar_t* shown;
        int warnings;
    };
    const Case cases[] = {
        {"unchanged", 1, L"40", false, true, {}, 400, 400, false, L"40", 0},
        {"offline", 0, L"042", false, true, {}, 420, 400, true, L"42", 0},
        {"online", 1, L"42", false, true, {"1301=420"}, 420, 420, false, L"42", 0},
        {"refused", 1, L"420", false, false, {}, 400, 400, false, L"420", 0},
        {"download fails", 1, L"42", true, false, {"1301=420 refused"}, 420, 400, true, L"42", 1},
    };
    CParameter* parameter = Parameter(1301);
    ASSERT_NE(nullptr, parameter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_online = true;
        Hold(1301, 400);
        Sap().RefuseWrites(13, 1, c.refused ? kRefused : 0);
        CString error;
        ASSERT_TRUE(SPUploadParameter(parameter, error, true)) << error.ToUtf8();
        parameter->SetModified(0);
        TakeWrites();
        m_online = c.online != 0;
        sptest::RecordingPrompt prompt;
        sptest::FakeControl edit;
        edit.text = c.typed;
        EXPECT_EQ(c.saved, SPSaveEdit(prompt, m_tool.IsOnline(), parameter, &edit));
        EXPECT_EQ(c.writes, TakeWrites());
        EXPECT_EQ(c.localValue, parameter->GetValue());
        EXPECT_EQ(c.driveValue, Held(1301));
        EXPECT_EQ(CString(c.shown), edit.text);
        EXPECT_EQ(c.modified, parameter->IsModified() != 0);
        ASSERT_EQ(static_cast<std::size_t>(c.warnings), prompt.warnings.size());
        if (c.warnings) {
            ASSERT_EQ(1u, prompt.warnings[0].size());
            EXPECT_THAT(prompt.warnings[0][0].ToUtf8(), HasSubstr("1301"));
        }
        EXPECT_THAT(Errors(), IsEmpty());   // shown and emptied
    }
}
