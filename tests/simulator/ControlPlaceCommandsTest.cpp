// The simulator's commands that move a register AC drive out of bus control
// from the drive's side: its control place switched at the drive, and its own
// bus watchdog lapsing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CControlDriveSet.h"
#include "CControlPlaceCommands.h"
#include "CDriveSimulator.h"

namespace {
constexpr std::uint16_t kAcNode = 1, kDcNode = 2;
constexpr std::uint16_t kServiceRegister = 12, kBusControlOn = 0x4D31;

class ControlPlaceCommands : public ::testing::Test {
protected:
    ControlPlaceCommands() {
        m_ac = &m_controls.AddRegisterDrive(kAcNode, 1);
        m_controls.AddRegisterDrive(kDcNode, 2);
    }
    // A master writes the bus-control-on code, as the program takes local control.
    void MasterTakesControl() {
        CSimulatedDrive& drive = *m_simulator.Drive(kAcNode);
        m_ac->BeforeRequest(drive);
        drive.SetValue(kServiceRegister, kBusControlOn);
        m_ac->AfterWrite(drive, kServiceRegister, 1);
    }
    // The drive as the next request finds it.
    bool UnderBusControl() {
        m_ac->BeforeRequest(*m_simulator.Drive(kAcNode));
        return m_ac->IsUnderBusControl();
    }
    bool Run(const std::string& line) {
        std::string error;
        EXPECT_TRUE(CControlPlaceCommands::Handles(line)) << line;
        const bool done = CControlPlaceCommands::Execute(m_controls, line, error);
        EXPECT_EQ(done, error.empty()) << line << ": " << error;
        return done;
    }

    CDriveSimulator m_simulator;
    CControlDriveSet m_controls{m_simulator};
    CRegisterDriveControl* m_ac = nullptr;
};

TEST_F(ControlPlaceCommands, EachCommandTakesTheDriveOutOfBusControlAndSaysWhetherAMasterGetsItBack) {
    struct Case {
        std::vector<std::string> lines;
        bool takenBack;   // a master that asks for bus control again gets it
    };
    const Case cases[] = {
        {{"place 1 drive"}, false},
        {{"place 1 drive", "place 1 bus"}, true},
        {{"watchdog 1 now"}, true},
        {{"watchdog 1 0x14"}, true},   // 20 ms without a watchdog write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        m_ac->SwitchControlPlace(false);
        m_ac->SetWatchdogTimeout(std::chrono::seconds(30));
        MasterTakesControl();
        ASSERT_TRUE(UnderBusControl());
        for (const std::string& line : c.lines) ASSERT_TRUE(Run(line));
        if (c.lines.back().starts_with("watchdog 1 0x")) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        EXPECT_FALSE(UnderBusControl()) << "the drive runs its own control";
        MasterTakesControl();
        EXPECT_EQ(c.takenBack, UnderBusControl());
    }
}

TEST_F(ControlPlaceCommands, OtherLinesAreNotTheirsAndBadOnesAreRefusedWithTheReason) {
    EXPECT_FALSE(CControlPlaceCommands::Handles("gone 1"));
    EXPECT_FALSE(CControlPlaceCommands::Handles(""));
    struct Case {
        const char* line;
        const char* reason;   // a part of it
    };
    const Case cases[] = {
        {"place 1", "usage"},
        {"place 1 somewhere", "usage: place NODE drive|bus"},
        {"place 9 drive", "no register AC drive at node 9"},
        {"place 2 drive", "no register AC drive at node 2"},
        {"watchdog x now", "not a node: x"},
        {"watchdog 1 soon", "usage: watchdog NODE now|MS"},
        {"watchdog 1 70000", "usage: watchdog NODE now|MS"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CControlPlaceCommands::Execute(m_controls, c.line, error)) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
}
}   // namespace
