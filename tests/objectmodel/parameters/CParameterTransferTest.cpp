// Single, group and whole-tree transfers against simulated register drives on a
// pseudo-terminal, with injected failures.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"
#include "CParameterWrite.h"
#include "CTempPortsFolder.h"
#include "ParameterTestSupport.h"

using testsupport::ParameterTest;

// Outcomes of a write by name in test failures.
inline void PrintTo(CParameterWrite::Outcome outcome, std::ostream* out) {
    constexpr const char* kNames[] = {"Written", "TakenAfterAll", "NotTaken", "NotSent", "Unknown"};
    *out << kNames[static_cast<int>(outcome)];
}

namespace {

constexpr WORD kNode = 3;
constexpr int kPort = 8;
constexpr WORD kNoAnswer = 1;
constexpr WORD kIllegalAddress = 5;  // the drive has no such register
constexpr WORD kIllegalValue = 6;    // the drive refused the value
constexpr WORD kBadCrc = 8;
constexpr WORD kDriveBusy = 10;
constexpr WORD kNotConfirmed = 24;   // a write the drive may have carried out
constexpr WORD kTooLarge = 18;       // above 16 bits: refused before the bus

// The drive: registers 101-106 and 201-203 with values reg - 100, limits 0-1000;
// no register 107 or 299.
class TransferTest : public ParameterTest {
protected:
    void SetUp() override {
        ParameterTest::SetUp();
        CRegisterMap registers;
        for (WORD reg : {101, 102, 103, 104, 105, 106, 201, 202, 203})
            registers.Define(reg, {static_cast<WORD>(reg - 100), 0, 1000, true});
        m_simulator.AddDrive(kNode, 1, std::move(registers));
        std::string error;
        ASSERT_TRUE(m_simulator.Start(kPort, m_ports.Path(), error)) << error;
        CBusSettings settings;
        settings.SetCommPort(kPort);
        settings.SetBaudRate(115200);
        // Room for a starved simulator thread on a busy machine; a test that
        // meets a gone drive waits this long per attempt.
        settings.SetTimeOut(500);
        settings.SetRetries(2);
        settings.SetSlaveAddress(kNode);
        ASSERT_EQ(CCommunicationFacade::SetBusSettings(settings), 1);
        m_first = AddGroup(m_root, L"1");
        m_second = AddGroup(m_root, L"2");
    }
    void TearDown() override {
        CCommunicationFacade::DeInit();
        m_simulator.Stop();
        ParameterTest::TearDown();
    }

    CParameter* Add(CParameterGroup& group, WORD reg, int type = 1) {
        Fields fields;
        fields.reg = reg;
        fields.type = type;
        fields.index = m_indexTexts[reg % 100];
        return AddParameter(group, fields);
    }
    WORD OnDrive(WORD reg) { return m_simulator.Drive(kNode)->Value(reg).value_or(0xDEAD); }
    static CString Line(WORD status, UINT direction, WORD reg) {
        return CParameter::TransferErrorLine(status, direction, CString::FormatC(L"%d", reg));
    }
    std::uint64_t Requests() const { return m_simulator.Stats().requests; }

    CTempPortsFolder m_ports;
    CDriveSimulator m_simulator;
    CParameterGroup* m_first = nullptr;
    CParameterGroup* m_second = nullptr;
    const wchar_t* m_indexTexts[100] = {L"00", L"01", L"02", L"03", L"04", L"05", L"06", L"07", L"08", L"09"};
};

TEST_F(TransferTest, SingleUploadAndDownload) {
    CParameter* parameter = Add(*m_first, 104);
    parameter->SetDriveDependent(true);
    EXPECT_EQ(parameter->DoUpload(), 1);
    EXPECT_EQ(parameter->GetValue(), 4);
    EXPECT_FALSE(parameter->IsDriveDependent());
    EXPECT_TRUE(parameter->GetLastError(0).IsEmpty());
    EXPECT_EQ(parameter->TakeLastErrorCode(), 0);

    parameter->SetStringValue(L"750");
    EXPECT_EQ(parameter->DoDownload(false), 1);
    EXPECT_EQ(OnDrive(104), 750);
    EXPECT_EQ(parameter->GetValue(), 750);

    // Addressed to its own node while the bus settings name another.
    CBusSettings elsewhere = CCommunicationFacade::GetBusSettings();
    elsewhere.SetSlaveAddress(9);
    ASSERT_EQ(CCommunicationFacade::SetBusSettings(elsewhere), 1);
    EXPECT_TRUE(m_root.UpdateSlaveAddress(kNode));
    parameter->SetValue(WORD{12}, false);
    EXPECT_EQ(parameter->DoDownload(false), 1);
    EXPECT_EQ(OnDrive(104), 12);
}

// A parameter that notes the value-list reads asked of it instead of reading.
class ListReadRecorder : public CParameter {
public:
    using CParameter::CParameter;
    struct Read {
        int rawMinimum, before;
        WORD group, index;
        bool operator==(const Read&) const = default;
    };
    std::vector<Read> reads;

protected:
    bool ReadValueListFromDrive(int rawMinimum, int currentValue, WORD group, WORD index) override {
        reads.push_back({rawMinimum, currentValue, group, index});
        return true;
    }
};

// Both reads of a single value, with the address the index texts make and with
// one given, ask for the drive's list when the value read is new: from the raw
// value of its first entry (minimum x resolution) and the value before the read;
// a read that changes nothing asks for nothing.
TEST_F(TransferTest, AValueReadAsksForTheDrivesListFromItsFirstEntrysRawValue) {
    m_target.sap = true;   // a drive that holds its lists
    struct Case {
        bool addressGiven;
        double minimum;
        int resolution;
        ListReadRecorder::Read expected;
    } cases[] = {
        {false, 2.0, 10, {20, 0, 1, 4}},
        {true, 2.0, 10, {20, 0, 7, 9}},
        {false, -1.5, 100, {-150, 0, 1, 4}},
        {true, 3.0, 1, {3, 0, 7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "address given " << c.addressGiven << ", minimum " << c.minimum
                                          << ", resolution " << c.resolution);
        CStringArray list{L"A", L"B"};
        auto owned = std::make_unique<ListReadRecorder>(m_first, L"04", L"Listed", WORD{104}, 1, c.minimum, 100.0,
                                                        c.resolution, L"", 8, &list, 1);
        ListReadRecorder* parameter = owned.get();
        m_first->AddChild(std::move(owned));
        auto upload = [&] { return c.addressGiven ? parameter->DoUpload(7, 9) : parameter->DoUpload(); };
        parameter->SetValueListInitializeState(false);
        ASSERT_EQ(upload(), 1);
        EXPECT_EQ(parameter->reads, std::vector<ListReadRecorder::Read>{c.expected});
        parameter->SetValueListInitializeState(false);
        parameter->reads.clear();
        ASSERT_EQ(upload(), 1);   // the same value again
        EXPECT_TRUE(parameter->reads.empty());
    }
}

TEST_F(TransferTest, SingleTransferFailuresCarryCodeAndText) {
    struct Case {
        WORD reg;
        bool download;
        DWORD value;
        WORD code;
        UINT direction;
    } cases[] = {
        {107, false, 0, kIllegalAddress, 58},
        {107, true, 5, kIllegalAddress, 57},
        {105, true, 1001, kIllegalValue, 57},
    };
    for (const Case& c : cases) {
        CParameter* parameter = Add(*m_first, c.reg);
        parameter->SetDWValue(c.value, false);
        EXPECT_EQ(c.download ? parameter->DoDownload(false) : parameter->DoUpload(), 0) << c.reg;
        EXPECT_EQ(parameter->TakeLastErrorCode(), c.code) << c.reg;
        EXPECT_EQ(parameter->GetLastError(0), Line(c.code, c.direction, c.reg) + L"\n") << c.reg;
        EXPECT_EQ(parameter->GetDWValue(), c.value) << c.reg;
    }
    EXPECT_EQ(OnDrive(105), 5);

    CParameter* lost = Add(*m_first, 101);
    lost->SetValue(WORD{99}, false);
    m_simulator.Faults().Gone(kNode);
    EXPECT_EQ(lost->DoUpload(), 0);
    EXPECT_EQ(lost->TakeLastErrorCode(), kNoAnswer);
    EXPECT_EQ(lost->GetLastError(0), Line(kNoAnswer, 58, 101) + L"\n");
    EXPECT_EQ(lost->GetValue(), 99);
}

TEST_F(TransferTest, BlockReadWithFailingRegisters) {
    CParameter* p101 = Add(*m_first, 101);
    CParameter* p102 = Add(*m_first, 102, 2);  // signals are read too
    CParameter* p107 = Add(*m_first, 107);     // the drive lacks this one
    CParameter* p103 = Add(*m_first, 103);
    for (CParameter* parameter : {p101, p102, p107, p103}) parameter->SetValue(WORD{500}, false);
    for (CParameter* parameter : {p101, p102, p103}) parameter->SetDriveDependent(true);
    const std::uint64_t before = Requests();
    EXPECT_EQ(m_first->DoUpload(), 0);
    EXPECT_EQ(m_first->TakeLastErrorCode(), kIllegalAddress);
    EXPECT_EQ(m_first->GetLastError(0), Line(kIllegalAddress, 58, 107) + L"\n");
    EXPECT_EQ(p101->GetValue(), 1);
    EXPECT_EQ(p102->GetValue(), 2);
    EXPECT_EQ(p103->GetValue(), 3);
    EXPECT_FALSE(p101->IsDriveDependent());
    // The failed parameter keeps its value and is marked as not read (drive
    // dependent); it is not marked modified, so no later download writes it.
    EXPECT_EQ(p107->GetValue(), 500);
    EXPECT_TRUE(p107->IsDriveDependent());
    EXPECT_EQ(p107->IsModified(), 0);
    EXPECT_FALSE(m_root.IsModified());
    EXPECT_LE(Requests() - before, 4u);  // block frames, not one request per parameter

    m_first->GetChildren();
    p107->GetControlParameter()->SetRegister(104);
    EXPECT_EQ(m_first->DoUpload(), 1);
    EXPECT_EQ(p107->GetValue(), 4);
    EXPECT_TRUE(m_first->GetLastError(0).IsEmpty());
}

TEST_F(TransferTest, BlockWriteWithARefusedValue) {
    CParameter* p101 = Add(*m_first, 101);
    CParameter* p102 = Add(*m_first, 102);
    CParameter* p103 = Add(*m_first, 103);
    CParameter* signal = Add(*m_first, 104, 2);
    p101->SetValue(WORD{111}, false);
    p102->SetValue(WORD{2000}, false);  // above the drive's limit
    p103->SetValue(WORD{333}, false);
    signal->SetValue(WORD{444}, false);
    EXPECT_EQ(m_first->DoDownload(false), 0);
    EXPECT_EQ(m_first->TakeLastErrorCode(), kIllegalValue);
    EXPECT_EQ(m_first->GetLastError(0), Line(kIllegalValue, 57, 102) + L"\n");
    EXPECT_EQ(OnDrive(101), 111);
    EXPECT_EQ(OnDrive(102), 2);
    EXPECT_EQ(OnDrive(103), 333);
    EXPECT_EQ(OnDrive(104), 4);  // signals are never written

    // Only the modified parameter: one single write, its failure text without a line end.
    p101->SetValue(WORD{5}, false);
    p102->SetModified(1);
    EXPECT_EQ(m_first->DoDownload(true), 0);
    EXPECT_EQ(m_first->GetLastError(0), Line(kIllegalValue, 57, 102));
    EXPECT_EQ(OnDrive(101), 111);
}

// A stored value above 16 bits (a hand-edited file) is refused with code 18
// whichever way it goes down: never cut to its low bits. The drive keeps its
// own value; the group's other parameters are written.
TEST_F(TransferTest, ValuesAbove16BitsAreRefusedInEveryDownload) {
    constexpr DWORD kWide = 0x10005;
    struct Case {
        const char* name;
        std::vector<DWORD> stored;   // for registers 101, 102, ... in order
        std::vector<WORD> onDrive;   // afterwards
        std::vector<WORD> refused;
    };
    const Case cases[] = {
        {"alone", {kWide}, {1}, {101}},
        {"with one other: a single write", {kWide, 22}, {1, 22}, {101}},
        {"within a block", {11, kWide, 33}, {11, 2, 33}, {102}},
        {"two of them", {kWide, 22, kWide}, {1, 22, 3}, {101, 103}},
        {"none", {11, 22}, {11, 22}, {}},
    };
    int groupIndex = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (WORD reg : {101, 102, 103}) m_simulator.Drive(kNode)->SetValue(reg, static_cast<WORD>(reg - 100));
        const std::wstring index = std::to_wstring(groupIndex++);
        CParameterGroup* group = AddGroup(m_root, index.c_str());
        CString expectedText;
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            const WORD reg = static_cast<WORD>(101 + i);
            Add(*group, reg)->SetDWValue(c.stored[i], false);
            if (std::find(c.refused.begin(), c.refused.end(), reg) != c.refused.end())
                expectedText += Line(kTooLarge, 57, reg) + L"\n";
        }
        EXPECT_EQ(group->DoDownload(false), c.refused.empty() ? 1 : 0);
        EXPECT_EQ(group->GetLastError(0), expectedText);
        EXPECT_EQ(group->TakeLastErrorCode(), c.refused.empty() ? 0 : kTooLarge);
        for (std::size_t i = 0; i < c.onDrive.size(); ++i) EXPECT_EQ(OnDrive(static_cast<WORD>(101 + i)), c.onDrive[i]);
        // The parameter on its own says the same.
        for (WORD reg : c.refused) {
            auto* parameter = static_cast<CParameter*>(group->FindChild(reg));
            EXPECT_EQ(parameter->DoDownload(false), 0);
            EXPECT_EQ(parameter->TakeLastErrorCode(), kTooLarge);
            EXPECT_EQ(parameter->GetLastError(0), Line(kTooLarge, 57, reg) + L"\n");
        }
    }
}

// A value written, and what the parameter holds when the write fails: read back
// (a write the drive took is no failure, and the report says what the read back
// found), the old value marked as not read and its group to be read again where
// nothing tells what the drive holds. Nothing is read back when nothing went to
// the drive. Before each write the parameter holds 7, stale: the drive 3.
TEST_F(TransferTest, AFailedWriteLeavesWhatTheDriveHoldsOrMarksTheValueNotRead) {
    using Outcome = CParameterWrite::Outcome;
    using FaultKind = CFaultInjector::Kind;
    constexpr WORD kReg = 103;
    constexpr UINT kSignalNotWritten = 229;
    constexpr UINT kTakenAfterAll = 912;
    CParameter* parameter = Add(*m_first, kReg);
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    const auto fault = [this](FaultKind kind, int count, std::uint8_t code = 0) {
        m_simulator.Faults().Add(kNode, {.kind = kind, .count = count, .exceptionCode = code});
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        int type;
        bool notReadBefore;
        DWORD value;   // written
        Outcome outcome;
        WORD status;
        CString failure;
        WORD drive;    // the drive's value afterwards
        DWORD memory;  // the parameter's
        bool notRead;
        std::optional<std::uint64_t> requests;   // where it tells whether a read back was made
    };
    const Case cases[] = {
        {"written", {}, 1, false, 40, Outcome::Written, 0, L"", 40, 40, false, {}},
        {"written over a value not read", {}, 1, true, 41, Outcome::Written, 0, L"", 41, 41, false, {}},
        {"a value above 16 bits",
         {},
         1,
         false,
         0x10005,
         Outcome::NotSent,
         kTooLarge,
         Line(kTooLarge, 57, kReg) + L"\n",
         3,
         7,
         false,
         0},
        // The failed read leaves its status behind; the refusal of a signal has none.
        {"a signal after a failed read",
         [&] {
             drive.RefuseReads(kReg, 2);
             EXPECT_EQ(0, parameter->DoUpload());
             parameter->GetLastError(0);
         },
         CParameter::kSignal, true, 40, Outcome::NotSent, 0, Text(kSignalNotWritten), 3, 7, true, 0},
        {"refused by the drive",
         {},
         1,
         false,
         2000,
         Outcome::NotTaken,
         kIllegalValue,
         Line(kIllegalValue, 57, kReg) + L"\n",
         3,
         3,
         false,
         {}},
        // The first answer garbled, the drive busy for the second attempt: the
        // bus reads the value back and finds it written.
        {"taken, its answer garbled",
         [&] {
             fault(FaultKind::BadCrc, 1);
             fault(FaultKind::Exception, 1, 6);
         },
         1,
         false,
         40,
         Outcome::Written,
         0,
         L"",
         40,
         40,
         false,
         {}},
        // The bus's read back lost too: the write is not confirmed, and the
        // parameter's own read back finds it taken.
        {"taken, its answer and the bus's read back lost",
         [&] {
             fault(FaultKind::BadCrc, 1);
             fault(FaultKind::Exception, 1, 6);
             fault(FaultKind::NoAnswer, 1);
         },
         1,
         false,
         40,
         Outcome::TakenAfterAll,
         kNotConfirmed,
         L"",
         40,
         40,
         false,
         {}},
        {"taken, its answer and every read back lost",
         [&] {
             fault(FaultKind::BadCrc, 1);
             fault(FaultKind::Exception, 1, 6);
             fault(FaultKind::NoAnswer, 64);
         },
         1,
         false,
         40,
         Outcome::Unknown,
         kNotConfirmed,
         Line(kNotConfirmed, 57, kReg) + L"\n",
         40,
         7,
         true,
         {}},
        // Both attempts taken, both answers garbled: the bus reads the value
        // back and finds it written (two writes, one read).
        {"taken, every answer garbled", [&] { fault(FaultKind::BadCrc, 2); }, 1, false, 40, Outcome::Written, 0, L"",
         40, 40, false, 3},
        // Both attempts unanswered: the drive may have taken one (its answers
        // lost), so the write is not confirmed; read back, it has not got it.
        {"not taken, no answer", [&] { fault(FaultKind::NoAnswer, 2); }, 1, false, 40, Outcome::NotTaken, kNotConfirmed,
         Line(kNotConfirmed, 57, kReg) + L"\n", 3, 3, false, 3},
        {"the drive gone", [&] { m_simulator.Faults().Gone(kNode); }, 1, false, 40, Outcome::Unknown, kNotConfirmed,
         Line(kNotConfirmed, 57, kReg) + L"\n", 3, 7, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(drive.SetValue(kReg, 3));
        parameter->SetType(c.type);
        parameter->SetDWValue(7, false);
        parameter->SetDriveDependent(c.notReadBefore);
        m_first->SetUpdated(true);
        if (c.before) c.before();
        const std::uint64_t before = Requests();
        parameter->SetDWValue(c.value, false);

        const CParameterWrite write = CParameterWrite::Run(*parameter, 7);
        if (c.requests) {
            // The simulator counts a request as its thread takes it, which a loaded machine may do late.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (Requests() - before < *c.requests && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(*c.requests, Requests() - before);
        }
        m_simulator.Faults().ClearAll();
        drive.RefuseReads(kReg, 0);
        EXPECT_EQ(c.outcome, write.GetOutcome());
        EXPECT_EQ(c.outcome == Outcome::Written || c.outcome == Outcome::TakenAfterAll, write.IsWritten());
        EXPECT_EQ(c.status, write.GetStatus());
        EXPECT_EQ(c.failure, write.GetFailure());
        // A write taken after all is reported by what the read back found, never by the write's failure.
        CString taken = Text(kTakenAfterAll);
        taken.Replace(L"REPLACE", CString::FormatC(L"%d", kReg));
        EXPECT_EQ(c.outcome == Outcome::TakenAfterAll ? taken + L"\n" : c.failure, write.GetReport());
        EXPECT_EQ(c.drive, OnDrive(kReg));
        EXPECT_EQ(c.memory, parameter->GetDWValue());
        EXPECT_EQ(c.notRead, parameter->IsDriveDependent());
        EXPECT_EQ(c.outcome != Outcome::Unknown, m_first->IsUpdated());
        if (c.notRead) {
            // Once the drive answers, a read of the group gives its value.
            EXPECT_EQ(1, m_first->DoUpload()) << m_first->GetLastError(0).ToUtf8();
            EXPECT_EQ(c.drive, parameter->GetDWValue());
            EXPECT_FALSE(parameter->IsDriveDependent());
        }
    }
}

TEST_F(TransferTest, WholeTreeTransfers) {
    CParameter* p101 = Add(*m_first, 101);
    CParameter* p106 = Add(*m_first, 106);
    CParameter* p201 = Add(*m_second, 201);
    CParameter* p203 = Add(*m_second, 203);
    EXPECT_EQ(m_root.DoUpload(), 1);
    EXPECT_EQ(p101->GetValue(), 1);
    EXPECT_EQ(p106->GetValue(), 6);
    EXPECT_EQ(p203->GetValue(), 103);

    // A refused value fails its group; the root goes on with the next group.
    p106->SetValue(WORD{5000}, false);
    p201->SetValue(WORD{7}, false);
    EXPECT_EQ(m_root.DoDownload(false), 0);
    EXPECT_EQ(OnDrive(201), 7);
    EXPECT_EQ(OnDrive(101), 1);
    EXPECT_EQ(m_root.GetLastError(0), Line(kIllegalValue, 57, 106) + L"\n\n");

    // A drive lost stops the download at the first group: the first frame and its
    // retry, which met nothing of the drive (not confirmed: it may have taken them).
    p106->SetValue(WORD{6}, false);
    p201->SetValue(WORD{8}, false);
    m_simulator.Faults().Add(kNode, {.kind = CFaultInjector::Kind::NoAnswer, .count = CFaultInjector::kForever});
    std::uint64_t before = Requests();
    EXPECT_EQ(m_root.DoDownload(false), 0);
    m_simulator.Faults().ClearAll();
    EXPECT_EQ(OnDrive(201), 7);
    EXPECT_EQ(Requests() - before, 2u);
    EXPECT_EQ(m_root.GetLostStatus(), pvn::comm::kNotConfirmed);

    // A drive whose every answer comes garbled answers all the same: a garbled
    // answer may hide a write taken, one read checks it, and the write is not
    // confirmed. Each value is told alone and the download goes on, here to
    // its end before the bus's rule counts the drive lost: two sends and a read each.
    p201->SetValue(WORD{9}, false);
    m_simulator.Faults().Add(kNode, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    before = Requests();
    EXPECT_EQ(m_root.DoDownload(false), 0);
    m_simulator.Faults().ClearAll();
    EXPECT_EQ(OnDrive(201), 9) << "the garbled answer hid a write the drive took";
    EXPECT_EQ(Requests() - before, 4u * 3u);
    EXPECT_EQ(m_root.GetLostStatus(), 0);
    EXPECT_EQ(m_root.GetNotReachedCount(), 0u);
    EXPECT_EQ(m_root.GetWriteResults().size(), 4u);
    for (const CParameterGroup::WriteResult& result : m_root.GetWriteResults())
        EXPECT_EQ(result.status, pvn::comm::kNotConfirmed);
}

// A whole-tree upload reads every group past registers the drive refuses and
// reports all of them at the end; a parameter it did not read keeps its value
// but is marked as not read, so it is neither stored nor downloaded as the
// drive's. Only a lost drive ends the upload early.
TEST_F(TransferTest, WholeTreeUploadReadsEveryGroupPastRefusedRegisters) {
    struct Case {
        const char* name;
        std::vector<WORD> first, second;   // registers of the two groups
        bool driveGone;
        std::vector<std::vector<std::pair<WORD, WORD>>> lines;   // per failing group: status, register
        std::vector<WORD> notRead;
    };
    const Case cases[] = {
        {"refused in the first group", {101, 107, 102}, {201, 203}, false, {{{kIllegalAddress, 107}}}, {107}},
        {"refused in both groups", {107, 101}, {201, 299, 202}, false,
         {{{kIllegalAddress, 107}}, {{kIllegalAddress, 299}}}, {107, 299}},
        {"drive lost", {101, 102}, {201}, true, {{{kNoAnswer, 101}, {kNoAnswer, 102}}}, {101, 102, 201}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_simulator.Faults().ClearAll();
        for (WORD reg : {101, 102, 103, 104, 105, 106, 201, 202, 203})
            m_simulator.Drive(kNode)->SetValue(reg, static_cast<WORD>(reg - 100));
        CParameterGroup root(&m_target);
        CParameterGroup* first = AddGroup(root, L"1");
        CParameterGroup* second = AddGroup(root, L"2");
        std::vector<CParameter*> parameters;
        for (WORD reg : c.first) parameters.push_back(Add(*first, reg));
        for (WORD reg : c.second) parameters.push_back(Add(*second, reg));
        for (CParameter* parameter : parameters) parameter->SetValue(WORD{7}, false);   // a file's default
        if (c.driveGone) m_simulator.Faults().Gone(kNode);
        const std::uint64_t before = Requests();

        EXPECT_EQ(root.DoUpload(), 0);
        CString expected;
        for (const auto& group : c.lines) {
            for (const auto& [status, reg] : group) expected += Line(status, 58, reg) + L"\n";
            expected += L"\n";
        }
        EXPECT_EQ(root.GetLastError(0), expected);
        for (CParameter* parameter : parameters) {
            const WORD reg = parameter->GetRegister();
            const bool notRead = std::find(c.notRead.begin(), c.notRead.end(), reg) != c.notRead.end();
            EXPECT_EQ(parameter->IsDriveDependent(), notRead) << reg;
            EXPECT_EQ(parameter->GetValue(), notRead ? 7 : reg - 100) << reg;
            EXPECT_EQ(parameter->IsModified(), 0) << reg;
        }
        if (c.driveGone) {
            // The first block and its retry, nothing after. The simulator counts a
            // request as its thread takes it, which a loaded machine may do late.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (Requests() - before < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(Requests() - before, 2u);
        }
        // What was not read is not written back.
        m_simulator.Faults().ClearAll();
        for (CParameter* parameter : parameters) parameter->SetDWValue(9, false);
        root.DoDownload(false);
        for (WORD reg : c.notRead) EXPECT_NE(OnDrive(reg), 9) << reg;
    }

    // A value the user changed and the drive refused to give stays the user's.
    CParameter* changed = Add(*m_first, 107);
    changed->SetValue(WORD{42}, false);
    changed->SetModified(1);
    EXPECT_EQ(m_root.DoUpload(), 0);
    EXPECT_FALSE(changed->IsDriveDependent());
    EXPECT_EQ(changed->GetValue(), 42);
    EXPECT_EQ(changed->IsModified(), 1);
}

TEST_F(TransferTest, OnlineReferenceReadsItsGroupFromTheDrive) {
    Add(*m_first, 101);
    Add(*m_first, 103);  // the drive holds 3: a resolution of 1000
    Fields fields;
    fields.reg = 201;
    fields.unit = L"#p103#";
    CParameter* user = AddParameter(*m_second, fields);
    CString none, resolution = L"#p103#";
    user->SetReferences(none, none, resolution, none, none, none);

    EXPECT_EQ(user->GetResolution(), 1);  // offline: the value held here, 0
    CParameterSet::SetOnline(true);
    EXPECT_EQ(user->GetResolution(), 1000);
    EXPECT_TRUE(m_first->IsUpdated());
    const std::uint64_t before = Requests();
    EXPECT_EQ(user->GetResolution(), 1000);
    EXPECT_EQ(Requests(), before);  // read once
}

} // namespace
