// Register access of the facade against simulated drives on a real pseudo-terminal.
#include <gmock/gmock.h>

#include <numeric>

#include "CSimBusFixture.h"
#include "CommStatus.h"

using namespace pvn::comm;
using ::testing::Each;
using ::testing::ElementsAre;

namespace {
// Runs register calls of the static facade against simulated drives, checking both what the caller
// gets back and what each drive then holds. Every test connects first, then calls the facade and
// looks into the simulator. Calls without a node reach node 3, the first one connected. The
// request counter runs on through a test, and connecting adds nothing to it, so exact counts show
// how lists were packed into frames.
constexpr WORD kRegisterNode = 3;
constexpr WORD kModelRegister = 86;
constexpr WORD kFirstParameter = 1000;    // 1000-1099 hold 0..1000; parameter n starts at n - 1000
constexpr WORD kOpenParameter = 1100;     // 1100-2199 take any value
// Reads give 42 here; a write is refused with kIllegalAddress, not kIllegalValue.
constexpr WORD kReadOnly = 2200;
// The number after it is missing too, unless a test defines it.
constexpr WORD kMissing = 5000;
} // namespace

// Two attempts with the long wait keep a slow machine from causing repeats, which would upset the
// exact request counts.
class FacadeRegisterTest : public CSimBusFixture {
protected:
    // Every request here is answered: the wait of a drive that is there.
    void ConnectToDrives(std::initializer_list<WORD> nodes) { Connect(nodes, 2, simbus::kAnswerTimeOutMs); }
};

// Register 1005 starts at 5 in both drives, so writing 77 to node 4 shows at once if the node
// argument were ignored.
TEST_F(FacadeRegisterTest, SingleReadsAndWritesWithAndWithoutNode) {
    ConnectToDrives({kRegisterNode, 4});
    WORD value = 0;
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kModelRegister, &value));
    EXPECT_EQ(720, value);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(4, 1005, 77));
    EXPECT_EQ(77, *m_simulator.Drive(4)->Value(1005));
    EXPECT_EQ(1005 - kFirstParameter, *m_simulator.Drive(kRegisterNode)->Value(1005));   // the other drive untouched
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(4, 1005, &value));
    EXPECT_EQ(77, value);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(1010, 500));
    EXPECT_EQ(500, *m_simulator.Drive(kRegisterNode)->Value(1010));
}

TEST_F(FacadeRegisterTest, SingleAccessRefusalsGiveTheirStatus) {
    ConnectToDrives({kRegisterNode});
    WORD value = 1234;
    EXPECT_EQ(kIllegalAddress, CCommunicationFacade::ReadRegister(kMissing, &value));
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(1234, value);
    EXPECT_EQ(kIllegalAddress, CCommunicationFacade::WriteRegister(kReadOnly, 1));
    // One above the limit of 1000 for this register.
    EXPECT_EQ(kIllegalValue, CCommunicationFacade::WriteRegister(kFirstParameter, 1001));
    EXPECT_EQ(kBadNode, CCommunicationFacade::ReadRegister(0, kModelRegister, &value));
    // Modbus drives have addresses 1 to 247, so 0 and 248 lie just outside either end.
    EXPECT_EQ(kBadNode, CCommunicationFacade::WriteRegister(248, kFirstParameter, 1));
    EXPECT_EQ(kInvalidArgument, CCommunicationFacade::ReadRegister(kModelRegister, nullptr));
}

TEST_F(FacadeRegisterTest, ThousandConsecutiveRegistersTravelInTheFewestFrames) {
    ConnectToDrives({kRegisterNode});
    std::vector<WORD> registers(1000);
    std::iota(registers.begin(), registers.end(), kFirstParameter);
    // No register read here holds 0xFFFF, so an entry left unfilled fails the checks.
    std::vector<WORD> values(1000, 0xFFFF), statuses(1000, 0xFFFF);
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters(registers, values, statuses, 1000));
    EXPECT_THAT(statuses, Each(kOk));
    for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(i, values[i]);
    EXPECT_EQ(8u, m_simulator.Stats().requests);   // 125 registers per frame

    // Each value changes, so the write can't pass by leaving the old ones. Register 1099 gets 106,
    // still within its limit.
    for (WORD& value : values) value = static_cast<WORD>(value + 7);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegisters(registers, values, statuses, 1000));
    EXPECT_THAT(statuses, Each(kOk));
    // Eight write frames carry 984 registers and a ninth the other 16; the 8 earlier reads are
    // still in the counter.
    EXPECT_EQ(8u + 9u, m_simulator.Stats().requests);   // 123 registers per frame
    EXPECT_EQ(7, *m_simulator.Drive(kRegisterNode)->Value(kFirstParameter));
    // Register 1999 held 999. The new 1006 is accepted because registers from 1100 on have no
    // limit of 1000.
    EXPECT_EQ(1006, *m_simulator.Drive(kRegisterNode)->Value(kFirstParameter + 999));
}

// Only 1001 and 1002 are neighbours, so the refused registers stand in runs of their own. Their
// values keep 0xBEEF, which is why a caller must look at the statuses after kBlockReadDone.
TEST_F(FacadeRegisterTest, BlockReadGivesPerRegisterStatusesWhenTheDriveRefusesSome) {
    ConnectToDrives({kRegisterNode});
    const std::vector<WORD> registers{1001, 1002, kMissing, 1003, kReadOnly, kMissing + 1};
    std::vector<WORD> values(6, 0xBEEF), statuses(6, 0xFFFF);
    EXPECT_EQ(kBlockReadDone, CCommunicationFacade::ReadRegisters(registers, values, statuses, 6));
    EXPECT_THAT(statuses, ElementsAre(kOk, kOk, kIllegalAddress, kOk, kOk, kIllegalAddress));
    EXPECT_THAT(values, ElementsAre(1, 2, 0xBEEF, 3, 42, 0xBEEF));
}

TEST_F(FacadeRegisterTest, BlockReadSplitsARefusedRunToSaveItsGoodRegisters) {
    ConnectToDrives({kRegisterNode});
    // Now 5001 exists and holds 99 while its neighbour 5000 is still missing.
    m_simulator.Drive(kRegisterNode)->Define(kMissing + 1, {99, 0, 0xFFFF, true});
    const std::vector<WORD> registers{kMissing, kMissing + 1};   // one frame, refused as a whole
    std::vector<WORD> values(2, 0), statuses(2, 0);
    EXPECT_EQ(kBlockReadDone, CCommunicationFacade::ReadRegisters(registers, values, statuses, 2));
    EXPECT_THAT(statuses, ElementsAre(kIllegalAddress, kOk));
    EXPECT_EQ(99, values[1]);
}

TEST_F(FacadeRegisterTest, BlockWriteReportsEachRefusedRegisterAndWritesTheRest) {
    ConnectToDrives({kRegisterNode});
    const std::vector<WORD> registers{1020, 1021, 1022, kReadOnly};
    const std::vector<WORD> values{10, 5000, 30, 1};   // 5000 is above the limit of 1021
    std::vector<WORD> statuses(4, 0);
    // The result matches the first refusal in the list, not the later kIllegalAddress. A block
    // read with refusals gives kBlockReadDone instead.
    EXPECT_EQ(kIllegalValue, CCommunicationFacade::WriteRegisters(registers, values, statuses, 4));
    EXPECT_THAT(statuses, ElementsAre(kOk, kIllegalValue, kOk, kIllegalAddress));
    CSimulatedDrive& drive = *m_simulator.Drive(kRegisterNode);
    EXPECT_EQ(10, *drive.Value(1020));
    // The refused write leaves the starting value, 1021 - 1000.
    EXPECT_EQ(21, *drive.Value(1021));
    EXPECT_EQ(30, *drive.Value(1022));
}

TEST_F(FacadeRegisterTest, ListsKeepTheirOrderAndGrowShortOutputs) {
    ConnectToDrives({kRegisterNode});
    // The repeated 1105 shows whether list order is kept: sorting or merging the entries could
    // lose which write came last.
    const std::vector<WORD> registers{kOpenParameter + 5, kOpenParameter + 1, kOpenParameter + 5};
    std::vector<WORD> statuses;
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegisters(registers, {1, 2, 3}, statuses, 3));
    EXPECT_EQ(3, *m_simulator.Drive(kRegisterNode)->Value(kOpenParameter + 5));   // the later write wins
    std::vector<WORD> values;
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters(registers, values, statuses, 3));
    // Both places of 1105 read 3, the value written last.
    EXPECT_THAT(values, ElementsAre(3, 2, 3));
    EXPECT_THAT(statuses, ElementsAre(kOk, kOk, kOk));
}

TEST_F(FacadeRegisterTest, BadListArgumentsSendNothingAndMarkEveryRegister) {
    ConnectToDrives({kRegisterNode});
    // Starting from kOk makes it visible that the refused call overwrote the statuses.
    std::vector<WORD> values(2), statuses(2, kOk);
    EXPECT_EQ(kInvalidArgument, CCommunicationFacade::ReadRegisters({1000}, values, statuses, 2));
    EXPECT_THAT(statuses, Each(kInvalidArgument));
    // Here the registers suffice for the count, but the values are one short.
    EXPECT_EQ(kInvalidArgument, CCommunicationFacade::WriteRegisters({1000, 1001}, {1}, statuses, 2));
    EXPECT_EQ(kInvalidArgument, CCommunicationFacade::ReadRegisters({1000}, values, statuses, -1));
    // A count of 0 is valid and succeeds with nothing to do, unlike -1.
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters({}, values, statuses, 0));
    EXPECT_EQ(0u, m_simulator.Stats().requests);
}
