// Where an AC register drive takes its commands from, as its status reads
// show it, against a simulated drive on a pseudo-terminal: a drive in the PC's
// local control that leaves it at the drive's side (its control place switched
// at the drive, another master's release, its own bus watchdog lapsing) is
// out of local mode after the next status read, the loss is kept once for the
// program to tell, and the watchdog writes nothing more; the user's own
// give-back is no loss, and a watchdog write that fails is one. A reference
// step under way when the drive is switched at its side ends without writing
// its base back; that base is given again when the PC takes control again. A
// panel-link drive, whose status word shows whether the tool holds control,
// is followed alike. A reference given once the loss is seen, told or not yet,
// is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CControlDriveSet.h"
#include "CControlPanelSettings.h"
#include "CControlPanelSmall.h"
#include "CControlPlaceCommands.h"
#include "CPanelLinkDriveControl.h"
#include "CPanelLinkDriveModel.h"
#include "CRegisterDriveControl.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "ControlTestSupport.h"

using namespace controltest;

namespace {
constexpr WORD kAcNode = 1;
constexpr WORD kPanelLinkNode = 4;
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
        m_simulator.SetRequestObserver({});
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

// Control taken and lost between two status reads leaves the drive's status
// word as the last report showed it: the loss is reported all the same, so
// that the windows that tell it learn of it.
TEST_F(ControlPlace, AControlHeldAndLostBetweenTwoReportsIsReported) {
    ASSERT_TRUE(reports.WaitForReport([](const StatusRecorder::Report& report) { return !report.unknown; }));
    drive->status->StopStatusUpdate();
    ASSERT_TRUE(Panel().SetLocalMode());
    ASSERT_TRUE(Panel().UploadStatusWord());
    ASSERT_EQ(std::optional(true), Panel().StatusShowsPcControl());
    ac->SwitchControlPlace(true);
    ASSERT_TRUE(Panel().UploadStatusWord());
    ASSERT_FALSE(Panel().IsLocalMode());
    const std::size_t before = reports.Reports().size();
    drive->status->StartStatusUpdate();
    EXPECT_TRUE(WaitFor([&] { return reports.Reports().size() > before; })) << "the loss is news";
    EXPECT_TRUE(Panel().TakeLostControl());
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

TEST_F(ControlPlace, AStepWhoseDriveIsSwitchedAtTheDriveWritesNoReferenceAfterTheSwitch) {
    constexpr WORD kReference = CRegisterDriveControl::kAcReference;
    constexpr std::uint8_t kWriteSingle = 6, kWriteMultiple = 16;
    const CSimulatedDrive& registers = *m_simulator.Drive(kAcNode);
    TakeControl();
    ASSERT_TRUE(Panel().GiveReference(250));   // 25.0 Hz
    Panel().SetStepReference(5.0);
    Panel().SetStepDuration(10000);
    ASSERT_TRUE(Panel().RunStepFunction());
    ASSERT_EQ(std::optional<std::uint16_t>(300), registers.Value(kReference));

    std::mutex lock;
    int referenceWrites = 0;
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        if (frame.size() < 4 || frame[0] != kAcNode || (frame[1] != kWriteSingle && frame[1] != kWriteMultiple)) return;
        if ((frame[2] << 8 | frame[3]) != kReference) return;
        std::lock_guard guard(lock);
        ++referenceWrites;
    });
    std::string error;
    ASSERT_TRUE(CControlPlaceCommands::Execute(*controls, "place 1 drive", error)) << error;
    ASSERT_TRUE(WaitFor([&] { return !Panel().IsLocalMode(); }));
    // It ends at the loss (the step function's own tests show it ends at once).
    EXPECT_TRUE(WaitFor([&] { return !Panel().IsStepUnderWay(); }));
    // A reference or a step given while the loss is seen but not yet told is refused.
    EXPECT_FALSE(Panel().GiveReference(260));
    EXPECT_FALSE(Panel().RunStepFunction());
    EXPECT_TRUE(Panel().TakeLostControl());
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(0, referenceWrites) << "a reference write after the switch";
    }
    EXPECT_EQ(std::optional<std::uint16_t>(300), registers.Value(kReference));

    // Taken again at the bus, the drive gets the reference the user gave.
    ASSERT_TRUE(CControlPlaceCommands::Execute(*controls, "place 1 bus", error)) << error;
    TakeControl();
    EXPECT_EQ(std::optional<std::uint16_t>(250), registers.Value(kReference));
    EXPECT_TRUE(Panel().GiveReference(260));
    EXPECT_EQ(std::optional<std::uint16_t>(260), registers.Value(kReference));
}

class PanelLinkControlPlace : public CSimBusFixture, public TextsFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        LoadTexts();
        model = &services.AddPanelLinkDrive(kPanelLinkNode, CPanelLinkDriveModel::Sample());
        controls.emplace(m_simulator);
        control = &controls->AddPanelLinkControl(kPanelLinkNode, *model);
        StartBus({});
        EXPECT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kPanelLinkNode, 2, kFaultTimeOutMs)));
        drive = std::make_unique<BuiltDrive>(PanelLinkIdentification(), DriveFile("MvrLStd.ini"), folder.Path());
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
    CControlPanel& Panel() { return *drive->panel; }
    // Local control taken, and a status read since shows it.
    void TakeControl() {
        ASSERT_TRUE(Panel().SetLocalMode());
        ASSERT_TRUE(WaitFor([&] { return Panel().StatusShowsPcControl() == std::optional(true); }));
        ASSERT_TRUE(Panel().HoldsControl());
    }
    bool Place(const char* line) {
        std::string error;
        const bool done = CControlPlaceCommands::Execute(*controls, line, error);
        EXPECT_TRUE(done) << line << ": " << error;
        return done;
    }
    float Reference() {
        DWORD raw = 0;
        model->GetValue(200, 3, raw);
        float value = 0.0f;
        static_assert(sizeof value == sizeof raw);
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }

    TempFolder folder;
    CServiceDriveSet services{m_simulator};
    std::optional<CControlDriveSet> controls;
    CPanelLinkDriveModel* model = nullptr;
    CPanelLinkDriveControl* control = nullptr;
    StatusRecorder reports;
    std::unique_ptr<BuiltDrive> drive;
};

TEST_F(PanelLinkControlPlace, ADriveSwitchedAtItsSideIsSeenSoAndTheLossIsToldOnce) {
    struct Row {
        const char* name;
        std::function<void()> leave;
        bool loss;   // the PC lost a control it held
    };
    const Row rows[] = {
        {"switched at the drive", [this] { Place("place 4 drive"); }, true},
        {"a keep-alive that failed",
         [this] {
             m_simulator.Faults().Gone(kPanelLinkNode);
             EXPECT_FALSE(Panel().TimerExpired(nullptr));
             m_simulator.Faults().Clear(kPanelLinkNode);
         },
         true},
        // The keep-alive comes before any status read shows the lapse: it does
        // not take the control back that the drive took.
        {"its own watchdog lapsed",
         [this] {
             drive->status->StopStatusUpdate();
             model->SetWatchdogTimeout(50);
             EXPECT_TRUE(WaitFor([&] { return model->ControlMode() == 0; }));
             EXPECT_FALSE(Panel().TimerExpired(nullptr));
             EXPECT_EQ(0, model->ControlMode()) << "the keep-alive took the control back";
             model->SetWatchdogTimeout(5000);
             drive->status->StartStatusUpdate();
         },
         true},
        {"the user's give-back", [this] { EXPECT_TRUE(Panel().SetRemoteMode()); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Place("place 4 bus");
        TakeControl();
        EXPECT_FALSE(Panel().TakeLostControl()) << "nothing lost while the drive shows the tool's control";
        row.leave();
        EXPECT_TRUE(WaitFor([&] { return !Panel().HoldsControl(); })) << "local mode ends with the next status read";
        EXPECT_EQ(row.loss, Panel().TakeLostControl());
        EXPECT_FALSE(Panel().TakeLostControl()) << "told once";
        // Nothing is asked as if the tool held the drive.
        const int keepAlives = model->WatchdogRequests();
        EXPECT_FALSE(Panel().TimerExpired(nullptr));
        EXPECT_EQ(keepAlives, model->WatchdogRequests());
        EXPECT_TRUE(WaitFor([&] { return Panel().StatusShowsPcControl() == std::optional(false); }));
    }
    // Control taken again after a loss is kept alive again.
    TakeControl();
    EXPECT_TRUE(Panel().TimerExpired(nullptr));
    EXPECT_FALSE(Panel().TakeLostControl());
}

TEST_F(PanelLinkControlPlace, AStepWhoseDriveIsSwitchedAtTheDriveWritesNoReferenceAfterTheSwitch) {
    TakeControl();
    ASSERT_TRUE(Panel().GiveReferenceText(L"250"));
    Panel().SetStepReference(5.0);
    Panel().SetStepDuration(10000);
    ASSERT_TRUE(Panel().RunStepFunction());
    ASSERT_FLOAT_EQ(255.0f, Reference());

    ASSERT_TRUE(Place("place 4 drive"));
    EXPECT_TRUE(WaitFor([&] { return !Panel().IsStepUnderWay(); }));
    EXPECT_FALSE(Panel().GiveReferenceText(L"260")) << "a reference given while the loss is not yet told";
    EXPECT_FALSE(Panel().RunStepFunction()) << "a step given while the loss is not yet told";
    EXPECT_TRUE(Panel().TakeLostControl());
    EXPECT_FLOAT_EQ(255.0f, Reference()) << "a reference written after the switch";

    // Taken again at the bus, the drive gets the reference the user gave.
    ASSERT_TRUE(Place("place 4 bus"));
    TakeControl();
    EXPECT_FLOAT_EQ(250.0f, Reference());
}

// A drive switched at its side answers the command words it gets and keeps the
// last, and acts on it once the tool takes its control again. Taken again at
// the bus, it acts on nothing the user withdrew or did not give: Local takes
// the drive as it is, one that ran runs on, one that stood stands. A Stop the
// drive did not take is not left in it either.
TEST_F(PanelLinkControlPlace, ADriveTakenAgainActsOnNoWordItGotWhileItRefusedTheTool) {
    constexpr DWORD kStopBit = 0x0010;
    constexpr DWORD kStartWord = 0x000B;   // on, run, start
    const struct {
        const char* name;
        bool running;
        std::function<void()> whileRefused;
    } rows[] = {
        {"the user's Stop, which the drive did not take", true,
         [this] {
             EXPECT_FALSE(Panel().Stop());
             EXPECT_EQ(CControlPanel::StopOutcome::kRemoteControl, Panel().GetStopOutcome());
             EXPECT_EQ(0u, control->LastControlWord() & kStopBit) << "the stop word is left in the drive";
         }},
        {"a Stop sent again without the panel, as a reconnection's worker sends it", true,
         [this] { EXPECT_EQ(0, Panel().GetStopOrder().Send()); }},
        {"a start word from before", false,
         [] { EXPECT_EQ(0, CCommunicationFacade::PLWriteOperationalParameterValue(7, 1, kStartWord)); }},
        {"nothing", true, [] {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Place("place 4 bus");
        if (!Panel().HoldsControl()) TakeControl();
        if (row.running != control->IsRunning()) row.running ? Panel().Start() : Panel().Stop();
        ASSERT_EQ(row.running, control->IsRunning());
        ASSERT_TRUE(Place("place 4 drive"));
        ASSERT_TRUE(WaitFor([&] { return !Panel().HoldsControl(); }));
        Panel().TakeLostControl();
        row.whileRefused();
        ASSERT_EQ(row.running, control->IsRunning()) << "a drive out of the tool's control acts on no word";

        ASSERT_TRUE(Place("place 4 bus"));
        TakeControl();
        EXPECT_EQ(row.running, control->IsRunning()) << "the drive taken again acted on a word it kept";
    }
}
