// Where an AC register drive takes its commands from, as its status reads
// show it, against a simulated drive on a pseudo-terminal: a drive in the PC's
// local control that leaves it at the drive's side (its control place switched
// at the drive, another master's release, its own bus watchdog lapsing) is
// out of local mode after the next status read, the loss is kept once for the
// program to tell, and the watchdog writes nothing more; the user's own
// give-back is no loss, and a watchdog write that fails is one.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "CControlDriveSet.h"
#include "CControlPanelSettings.h"
#include "CControlPanelSmall.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "ControlTestSupport.h"

using namespace controltest;

namespace {
constexpr WORD kAcNode = 1;
constexpr WORD kServiceRegister = 12;
constexpr DWORD kUpdateRateMs = 40;
}   // namespace

class ControlPlace : public CSimBusFixture, public TextsFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        LoadTexts();
        controls.emplace(m_simulator);
        ac = &controls->AddRegisterDrive(kAcNode, 1);
        ac->SetServiceCodes({codes.busControlOn, codes.busControlOff});
        StartBus({});
        EXPECT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kAcNode, 2, kFaultTimeOutMs)));
        drive = std::make_unique<BuiltDrive>(Identification(1, 612), DriveFile("MVR612.ini"), folder.Path());
        ASSERT_TRUE(drive->statusBuilt && drive->panelBuilt);
        drive->status->SetStatusUpdateRate(kUpdateRateMs);
        drive->status->SetStatusListener(&reports);
        drive->status->StartStatusUpdate();
    }
    void TearDown() override {
        drive.reset();
        UnloadTexts();
        CSimBusFixture::TearDown();
    }
    CControlPanelSmall& Panel() { return dynamic_cast<CControlPanelSmall&>(*drive->panel); }
    // Local control taken, and a status read since shows i
    void TakeControl() {
        ASSERT_TRUE(Panel().SetLocalMode());
        ASSERT_TRUE(WaitFor([&] { return Panel().StatusShowsPcControl() == std::optional(true); }));
        ASSERT_TRUE(Panel().IsLocalMode());
    }
    // Another master on the line writes the drive's release.
    void OtherMasterReleases() {
        CSimulatedDrive& registers = *m_simulator.Drive(kAcNode);
        registers.SetValue(kServiceRegister, codes.busControlOff);
        ac->AfterWrite(registers, kServiceRegister, 1);
    }

    const CControlPanelSettings::ServiceCodes codes = CControlPanelSettings().GetServiceCodes();
    TempFolder folder;
    CServiceDriveSet services{m_simulator};
    std::optional<CControlDriveSet> controls;
    CRegisterDriveControl* ac = nullptr;
    StatusRecorder reports;
    std::unique_ptr<BuiltDrive> drive;
};

TEST_F(ControlPlace, ADriveThatLeavesThePCsControlIsSeenSoAndTheLossIsToldOnce) {
    struct Row {
        const char* name;
        std::function<void()> leave;
        bool loss;   // the PC lost a control it held
    };
    const Row rows[] = {
        {"switched at the drive", [this] { ac->SwitchControlPlace(true); }, true},
        {"another master's release", [this] { OtherMasterReleases(); }, true},
        {"its own watchdog lapsed", [this] { ac->LapseWatchdog(); }, true},
        {"a watchdog write that failed",
         [this] {
             m_simulator.Faults().Gone(kAcNode);
             EXPECT_FALSE(Panel().TimerExpired(nullptr));
             m_simulator.Faults().Clear(kAcNode);
         },
         true},
        {"the user's give-back", [this] { EXPECT_TRUE(Panel().SetRemoteMode()); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ac->SwitchControlPlace(false);
        TakeControl();
        EXPECT_FALSE(Panel().TakeLostControl()) << "nothing lost while the drive shows the PC's control";
        row.leave();
        EXPECT_TRUE(WaitFor([&] { return !Panel().IsLocalMode(); })) << "local mode ends with the next status read";
        EXPECT_EQ(row.loss, Panel().TakeLostControl());
        EXPECT_FALSE(Panel().TakeLostControl()) << "told once";
        // Nothing is written as if the PC held the drive.
        const int writes = ac->WatchdogWrites();
        EXPECT_FALSE(Panel().TimerExpired(nullptr));
        EXPECT_EQ(writes, ac->WatchdogWrites());
    }
    // Control taken again after a loss is kept alive again.
    TakeControl();
    EXPECT_TRUE(Panel().TimerExpired(nullptr));
    EXPECT_FALSE(Panel().TakeLostControl());
}

TEST_F(ControlPlace, ATakeTheDriveRefusesIsNoLossAndItsStatusShowsTheDrivesControl) {
    ac->SwitchControlPlace(true);
    Panel().SetLocalMode();
    // A read after the take shows the drive's own control: the command's look judges i
    ASSERT_TRUE(Panel().UploadStatusWord());
    EXPECT_FALSE(Panel().TakeLostControl());
    EXPECT_EQ(std::optional(false), Panel().StatusShowsPcControl());
    EXPECT_FALSE(Panel().LookAtDrive().pcControl);
    EXPECT_FALSE(Panel().IsLocalMode());
}
