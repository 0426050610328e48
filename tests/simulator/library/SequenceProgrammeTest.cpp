// The sequence programmes of the library's drives as pvnsim runs them: start,
// pause, reset and forced states through written parameters, the active state and
// status following the triggers (inputs, change delay), and the transitions of each
// programme shape (8 states, 16 states basic, 16 states extended).
#include <gtest/gtest.h>

#include "LibraryTestSupport.h"

using pvntest::LoadLibraryDrive;

namespace {
constexpr std::uint16_t kEightStates = 5;        // MVR296
constexpr std::uint16_t kExtended = 6;           // MVR297
constexpr std::uint16_t kSixteenBasic = 19;      // MVR873
enum : WORD { kStopped = 0, kRunning = 1, kPaused = 2, kForced = 3 };
constexpr WORD kDi1 = 0x100;
constexpr WORD kDi2 = 0x010;
constexpr WORD kDi3 = 0x001;

// One library drive with a clock the test moves.
class Programme {
public:
    explicit Programme(std::uint16_t node) : m_drive(LoadLibraryDrive(node)) {
        if (m_drive.sap) m_drive.sap->SetClock([this] { return m_now; });
    }
    bool Loaded() const { return m_drive.sap != nullptr; }
    WORD Write(WORD reg, WORD value) { return m_drive.sap->WriteRegister(reg, value); }
    void Inputs(WORD di13) { m_drive.sap->SetParameterValue(1, 18, di13); }
    void Wait(std::uint64_t ms) { m_now += ms; }
    WORD Read(WORD reg) {
        WORD value = 0xFFFF;
        EXPECT_EQ(0, m_drive.sap->ReadRegister(reg, value)) << reg;
        return value;
    }
    WORD State() { return Read(168); }
    WORD Status() { return Read(167); }

private:
    CDriveLibrary::Drive m_drive;
    std::uint64_t m_now = 1000;
};
} // namespace

TEST(SequenceProgramme, StartPauseForceResumeResetAndStopFollowTheRunParameters) {
    for (std::uint16_t node : {kEightStates, kSixteenBasic, kExtended}) {
        SCOPED_TRACE(node);
        Programme drive(node);
        ASSERT_TRUE(drive.Loaded());
        EXPECT_EQ(0, drive.State());
        EXPECT_EQ(kStopped, drive.Status());

        ASSERT_EQ(0, drive.Write(8402, 11));
        EXPECT_EQ(1, drive.State());
        EXPECT_EQ(kRunning, drive.Status());

        ASSERT_EQ(0, drive.Write(8403, 6));
        EXPECT_EQ(kPaused, drive.Status());
        ASSERT_EQ(0, drive.Write(8405, 3));
        EXPECT_EQ(3, drive.State());
        EXPECT_EQ(kForced, drive.Status());

        ASSERT_EQ(0, drive.Write(8403, 0));
        EXPECT_EQ(3, drive.State());
        EXPECT_EQ(kRunning, drive.Status());

        ASSERT_EQ(0, drive.Write(8404, 6));
        EXPECT_EQ(1, drive.State());
        ASSERT_EQ(0, drive.Write(8404, 0));
        EXPECT_EQ(1, drive.State());

        ASSERT_EQ(0, drive.Write(8402, 0));
        EXPECT_EQ(0, drive.State());
        EXPECT_EQ(kStopped, drive.Status());
    }
}

TEST(SequenceProgramme, WritesThatCannotActChangeNothing) {
    Programme drive(kEightStates);
    ASSERT_TRUE(drive.Loaded());
    ASSERT_EQ(0, drive.Write(8405, 4));   // stopped: no state to force
    EXPECT_EQ(0, drive.State());
    ASSERT_EQ(0, drive.Write(8401, 0));   // disabled: a start does not start
    ASSERT_EQ(0, drive.Write(8402, 11));
    EXPECT_EQ(0, drive.State());
    ASSERT_EQ(0, drive.Write(8401, 4));
    EXPECT_EQ(1, drive.State());
    EXPECT_NE(0, drive.Write(8405, 9));   // no ninth state in an 8-state programme
    EXPECT_EQ(1, drive.State());
}

TEST(SequenceProgramme, TheSampleProgrammeFollowsItsTriggers) {
    // State 1 moves on with DI1, state 2 with the timer after its 5 s delay, state 3
    // returns to state 1 with DI2.
    for (std::uint16_t node : {kEightStates, kSixteenBasic, kExtended}) {
        SCOPED_TRACE(node);
        Programme drive(node);
        ASSERT_TRUE(drive.Loaded());
        ASSERT_EQ(0, drive.Write(8402, 11));
        EXPECT_EQ(1, drive.State());
        drive.Inputs(kDi1);
        EXPECT_EQ(2, drive.State());
        drive.Inputs(0);
        drive.Wait(4900);
        EXPECT_EQ(2, drive.State());
        drive.Wait(100);
        EXPECT_EQ(3, drive.State());
        drive.Inputs(kDi2);
        EXPECT_EQ(1, drive.State());

        ASSERT_EQ(0, drive.Write(8403, 2));   // paused by DI2, which is on
        EXPECT_EQ(kPaused, drive.Status());
        drive.Inputs(kDi1 | kDi2);
        EXPECT_EQ(1, drive.State());
        drive.Inputs(kDi1);                   // DI2 off: running again, DI1 moves on
        EXPECT_EQ(kRunning, drive.Status());
        EXPECT_EQ(2, drive.State());
    }
}

TEST(SequenceProgramme, EachShapeTakesItsOwnTransitionParameters) {
    constexpr WORD kDi3Trigger = 3;   // no state of the sample waits for DI3
    struct Case {
        const char* what;
        std::uint16_t node;
        WORD from;
        WORD trigger;      // register set to DI3
        WORD target;       // register of the target (0: none)
        WORD targetValue;
        WORD expected;
    };
    const Case cases[] = {
        {"8 states: last state to state 1 by 84.95", kEightStates, 8, 8495, 0, 0, 1},
        {"16 basic: state 8 to 9 by 84.98", kSixteenBasic, 8, 8498, 0, 0, 9},
        {"16 basic: last state to state 1", kSixteenBasic, 16, 8595, 0, 0, 1},
        {"16 basic: branch of state 12", kSixteenBasic, 12, 8556, 8557, 15, 15},
        {"extended: state 8 to 9 by 85.10", kExtended, 8, 8510, 0, 0, 9},
        {"extended: state 8 branch 3 by 84.95 to state 1", kExtended, 8, 8495, 0, 0, 1},
        {"extended: branch 2 of state 4", kExtended, 4, 8458, 8459, 12, 12},
        {"extended: branch 4 of state 10", kExtended, 10, 8518, 8519, 2, 2},
        {"a target of 0 leads nowhere", kExtended, 9, 8512, 8513, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Programme drive(c.node);
        ASSERT_TRUE(drive.Loaded());
        ASSERT_EQ(0, drive.Write(8402, 11));
        ASSERT_EQ(0, drive.Write(8403, 6));
        ASSERT_EQ(0, drive.Write(8405, c.from));
        if (c.target) {
            ASSERT_EQ(0, drive.Write(c.target, c.targetValue));
        }
        ASSERT_EQ(0, drive.Write(c.trigger, kDi3Trigger));
        EXPECT_EQ(c.from, drive.State());   // paused: no transition yet
        drive.Inputs(kDi3);
        ASSERT_EQ(0, drive.Write(8403, 0));
        EXPECT_EQ(c.expected, drive.State());
    }
}
