// What the simulated drives tell a test of the writes they receive, and the
// writes a test makes a SAP drive refuse.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "CSAPParameterStore.h"
#include "CSimulatedDrive.h"

// Checks that a write observer hears of refused writes as well as accepted ones, each with the
// status the writer got. Both tests gather the reports in a vector through a capturing callback.
// They compare the whole sequence at the end, so a missing, doubled or reordered report fails too.
TEST(WriteObserver, ARegisterDriveTellsEveryWriteWithItsRefusal) {
    CRegisterMap registers;
    registers.Define(101, {0, 0, 100, true});
    registers.Define(102, {0, 0, 100, true});
    CSimulatedDrive drive(1, 1, std::move(registers));
    std::vector<std::tuple<int, int, int>> seen;
    drive.SetWriteObserver([&](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
        seen.emplace_back(reg, value, refused);
    });
    EXPECT_EQ(CRegisterMap::kAccepted, drive.WriteRegister(101, 5));
    // 200 is above the limit of 100 for register 102, so 6 is not stored in 101 either. The
    // observer is told only of the register that caused the refusal, so expected holds no entry
    // for the 6.
    const std::uint8_t refused = drive.WriteRegisters(101, {6, 200});   // all or nothing
    EXPECT_NE(CRegisterMap::kAccepted, refused);
    EXPECT_EQ(CRegisterMap::kAccepted, drive.WriteRegisters(101, {7, 8}));
    const std::vector<std::tuple<int, int, int>> expected{{101, 5, 0}, {102, 200, refused}, {101, 7, 0}, {102, 8, 0}};
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(7, *drive.Value(101));
}

TEST(WriteObserver, ASapDriveTellsItsWritesAndRefusesWhatATestSays) {
    CSAPParameterStore store;
    CSAPParameterStore::Parameter voltage;
    voltage.group = 99;
    voltage.index = 5;
    voltage.value = 400;
    voltage.minimum = 115;
    voltage.maximum = 760;
    store.AddParameter(voltage);
    std::vector<std::tuple<int, int, int, int>> seen;
    store.SetWriteObserver([&](const CSAPParameterStore::WriteRecord& write) {
        seen.emplace_back(write.group, write.index, write.value, write.status);
    });
    constexpr WORD kRefused = 0x9204;
    EXPECT_EQ(0, store.Write(99, 5, 380));
    store.RefuseWrites(99, 5, kRefused);
    EXPECT_EQ(kRefused, store.Write(99, 5, 390));
    // 9905 is group 99 times 100 plus index 5, so the refusal set by group and index holds here
    // too.
    EXPECT_EQ(kRefused, store.WriteRegister(9905, 390));
    // Status 0 lifts the refusal; the next write is accepted again.
    store.RefuseWrites(99, 5, 0);
    EXPECT_EQ(0, store.WriteRegister(9905, 400));
    const std::vector<std::tuple<int, int, int, int>> expected{
        {99, 5, 380, 0}, {99, 5, 390, kRefused}, {99, 5, 390, kRefused}, {99, 5, 400, 0}};
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(400, store.Find(99, 5)->value);
}
