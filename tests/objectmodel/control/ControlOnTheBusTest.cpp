// Control panels and drive status against simulated drives on a pseudo-terminal:
// AC and DC register drives, a panel-link drive and SAP drives, each built from
// its sample definition file. Commands change the simulated drive; status,
// faults and alarms come back through the listeners on the status thread; a
// drive that stops answering is reported lost once; the panel-link watchdog
// keeps control and its loss is seen.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "CControlDriveSet.h"
#include "CControlPanelSettings.h"
#include "CControlPanelSmall.h"
#include "CDrivePicture.h"
#include "CSAPControlPanel.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "CStepFunction.h"
#include "CommandWordFrames.h"
#include "ControlTestSupport.h"
#include "ValueText.h"

using namespace controltest;
using namespace std::chrono_literals;

namespace {
constexpr WORD kAcNode = 1;
constexpr WORD kDcNode = 2;
constexpr WORD kSapNode = 3;
constexpr WORD kPanelLinkNode = 4;
// Every drive is asked for its type here when the bus is scanned.
constexpr WORD kDriveTypeRegister = 85;
constexpr WORD kSapDcNode = 5;
constexpr DWORD kUpdateRateMs = 40;
// Status bits of the simulated SAP drives.
constexpr DWORD kSapRunning = 0x0004, kSapFault = 0x0008, kSapRemote = 0x0200, kSapReverse = 0x0400;
constexpr const wchar_t* kFatalNoPanel = L"Fatal error. No m_prControlPanel while StatusUpdate\n";

float FloatOf(DWORD raw) {
    float value = 0.0f;
    __builtin_memcpy(&value, &raw, sizeof value);
    return value;
}

// The parameters the SAP drive's definition file names for its status, in the
// register view (group x 100 + index).
void AddSapStatusParameters(CSAPDriveModel& drive) {
    for (BYTE index : {2, 3, 4, 6}) {
        CSAPParameterStore::Parameter value;
        value.group = 1;
        value.index = index;
        value.maximum = 0xFFFF;
        value.value = static_cast<WORD>(100 + index);
        drive.Parameters().AddParameter(value);
    }
    for (BYTE index = 1; index <= 5; ++index) {
        CSAPParameterStore::Parameter word;
        word.group = 3;
        word.index = index;
        word.maximum = 0xFFFF;
        drive.Parameters().AddParameter(word);
    }
}
} // namespace

class ControlOnTheBus : public CSimBusFixture, public TextsFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        LoadTexts();
        sap = &services.AddSapDrive(kSapNode, CSAPDriveModel::Sample());
        AddSapStatusParameters(*sap);
        sapDc = &services.AddSapDrive(kSapDcNode, CSAPDriveModel::Sample());
        AddSapStatusParameters(*sapDc);
        panelLink = &services.AddPanelLinkDrive(kPanelLinkNode, CPanelLinkDriveModel::Sample());
        // Under two keep-alive periods (2700 ms): a drive that got none gives control up
        // before the second, and a keep-alive late on a busy machine still counts.
        panelLink->SetWatchdogTimeout(5000);
        controls.emplace(m_simulator);
        ac = &controls->AddRegisterDrive(kAcNode, 1);
        dc = &controls->AddRegisterDrive(kDcNode, 2);
        panelLinkControl = &controls->AddPanelLinkControl(kPanelLinkNode, *panelLink);
        const auto codes = CControlPanelSettings().GetServiceCodes();
        ac->SetServiceCodes({codes.busControlOn, codes.busControlOff});
        StartBus({});
    }
    void TearDown() override {
        UnloadTexts();
        CSimBusFixture::TearDown();
    }

    // The drive at the node, built from its sample definition file, the bus
    // addressed to it. Most tests make the drive stop answering, and each lost
    // answer costs a time-out: the shorter wait for faults.
    std::unique_ptr<BuiltDrive> Build(WORD node, std::unique_ptr<CDriveInfo> info, const char* file) {
        EXPECT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(node, 2, kFaultTimeOutMs)));
        auto built = std::make_unique<BuiltDrive>(std::move(info), DriveFile(file), folder.Path());
        EXPECT_TRUE(built->statusBuilt && built->panelBuilt) << built->context.errorText.ToUtf8();
        return built;
    }
    CSimulatedDrive& Registers(WORD node) { return *m_simulator.Drive(node); }
    WORD RegisterValue(WORD node, WORD reg) { return Registers(node).Value(reg).value_or(0xFFFF); }
    static void StartStatus(BuiltDrive& drive, StatusRecorder& reports, IDriveLostListener* lost = nullptr) {
        drive.status->SetStatusUpdateRate(kUpdateRateMs);
        drive.status->SetStatusListener(&reports);
        if (lost) drive.status->AddDriveListener(lost);
        drive.status->StartStatusUpdate();
    }

    TempFolder folder;
    CServiceDriveSet services{m_simulator};
    std::optional<CControlDriveSet> controls;   // wraps the services' functions, so made after them
    CSAPDriveModel* sap = nullptr;
    CSAPDriveModel* sapDc = nullptr;
    CPanelLinkDriveModel* panelLink = nullptr;
    CRegisterDriveControl* ac = nullptr;
    CRegisterDriveControl* dc = nullptr;
    CPanelLinkDriveControl* panelLinkControl = nullptr;
    // Runs inside each message box, as other code runs while a modal box is open;
    // set before any thread that raises boxes starts.
    std::function<void(const CString&)> insideBox;
    MessageRecorder boxes{[this](const CString& text) {
        if (insideBox) insideBox(text);
    }};

    std::uint64_t Requests() const { return m_simulator.Stats().requests; }
    bool WaitForRequests(std::uint64_t count, std::chrono::milliseconds limit = kGenerousWait) const {
        return WaitFor([&] { return Requests() >= count; }, limit);
    }
    void AnswerSlowly(WORD node, std::chrono::milliseconds delay) {
        m_simulator.Faults().Add(
            node, {.kind = CFaultInjector::Kind::Slow, .count = CFaultInjector::kForever, .delay = delay});
    }
};

// --- commands ---

TEST_F(ControlOnTheBus, AnACRegisterDriveIsTakenStartedTurnedResetAndGivenBack) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    CControlPanel& panel = *drive->panel;
    const WORD serviceData = RegisterValue(kAcNode, 13);

    ASSERT_TRUE(panel.SetLocalMode()) << ::testing::PrintToString(Errors());
    EXPECT_TRUE(ac->IsUnderBusControl());
    EXPECT_TRUE(panel.IsLocalMode());
    EXPECT_EQ(RegisterValue(kAcNode, 13), serviceData ^ CControlPanelSettings().GetServiceCodes().serviceDataMask);
    // A second take neither repeats the handshake nor undoes the first.
    const int serviceWrites = ac->ServiceWrites();
    EXPECT_FALSE(panel.SetLocalMode());
    EXPECT_EQ(ac->ServiceWrites(), serviceWrites);
    EXPECT_TRUE(ac->IsUnderBusControl());

    EXPECT_TRUE(panel.Start());
    EXPECT_TRUE(ac->IsRunning());
    EXPECT_TRUE(panel.Reverse());
    EXPECT_TRUE(ac->IsReverse());
    // The status word a command reads goes into the drive's picture, as a tick's does.
    const CDrivePicture::Facts beforeReverse = drive->status->Picture().Now();
    EXPECT_TRUE(beforeReverse.running.known && beforeReverse.running.value);
    EXPECT_TRUE(beforeReverse.pcControl.known && beforeReverse.pcControl.value);
    EXPECT_FALSE(beforeReverse.reference.known) << "its status read does not carry the reference";
    EXPECT_EQ(RegisterValue(kAcNode, 301), 0x0808);   // reverse keeps the start bit
    EXPECT_TRUE(panel.Stop());
    EXPECT_FALSE(ac->IsRunning());
    const CDrivePicture::Facts afterStop = drive->status->Picture().Now();
    EXPECT_TRUE(afterStop.running.known && !afterStop.running.value) << "the Stop's look at the drive";
    EXPECT_EQ(RegisterValue(kAcNode, 301), 0x0810);   // stop keeps the reverse bit
    EXPECT_TRUE(panel.Forward());
    EXPECT_FALSE(ac->IsReverse());

    EXPECT_TRUE(panel.SetReference(250));
    EXPECT_EQ(RegisterValue(kAcNode, 310), 250);
    EXPECT_TRUE(panel.UploadReference());
    EXPECT_EQ(panel.GetReference(), 250);
    EXPECT_EQ(panel.GetReferenceUnit(), CString(L"Hz"));

    ac->RaiseFault(Registers(kAcNode), 2);
    EXPECT_TRUE(panel.Reset());
    EXPECT_FALSE(ac->IsFaulted());

    EXPECT_FALSE(panel.OpenContactor());
    EXPECT_EQ(boxes.Texts().back(), CString(L"CACControlPanel::OpenContactor() ") + Text(43));

    EXPECT_TRUE(panel.SetRemoteMode());
    EXPECT_FALSE(ac->IsUnderBusControl());
    EXPECT_FALSE(panel.IsLocalMode());
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(ControlOnTheBus, ARegisterDriveWhoseWatchdogWriteFailsLeavesLocalModeAndSaysSo) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    ASSERT_TRUE(drive->panel->SetLocalMode());
    auto& panel = dynamic_cast<CControlPanelSmall&>(*drive->panel);
    EXPECT_TRUE(panel.TimerExpired(nullptr));
    EXPECT_EQ(ac->WatchdogWrites(), 1);
    m_simulator.Faults().Gone(kAcNode);
    EXPECT_FALSE(panel.TimerExpired(nullptr));
    EXPECT_FALSE(panel.IsLocalMode());
    EXPECT_TRUE(HasErrorStartingWith(Text(28)));
    EXPECT_TRUE(HasErrorStartingWith(Text(46)));
}

TEST_F(ControlOnTheBus, ARegisterDriveThatMissesTheGiveBackKeepsItsWatchdog) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    ASSERT_TRUE(drive->panel->SetLocalMode());
    m_simulator.Faults().Gone(kAcNode);
    EXPECT_FALSE(drive->panel->SetRemoteMode());
    EXPECT_TRUE(HasErrorStartingWith(Text(34)));
    // The panel still holds control, and keeps it alive.
    EXPECT_TRUE(drive->panel->IsLocalMode());
    m_simulator.Faults().ClearAll();
    EXPECT_TRUE(drive->panel->SetRemoteMode());
    EXPECT_FALSE(ac->IsUnderBusControl());
}

TEST_F(ControlOnTheBus, ADCRegisterDriveRunsAndSwitchesItsContactor) {
    auto drive = Build(kDcNode, Identification(2, 612), "GVR612.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    EXPECT_TRUE(dc->IsUnderBusControl());
    EXPECT_FALSE(panel.SetLocalMode());   // the control value toggles: a second one would give control back
    EXPECT_TRUE(dc->IsUnderBusControl());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE(panel.IsLocalMode());
    // The DC watchdog re-reads the drive's status.
    EXPECT_TRUE(dynamic_cast<CControlPanelSmall&>(panel).TimerExpired(nullptr));

    // The start value switches the drive on, which closes its main contactor.
    EXPECT_TRUE(panel.Start());
    EXPECT_TRUE(dc->IsRunning());
    EXPECT_TRUE(dc->IsContactorClosed());
    EXPECT_TRUE(panel.SetReference(1500));
    EXPECT_EQ(RegisterValue(kDcNode, 82), 1500);
    EXPECT_TRUE(panel.Stop());
    EXPECT_FALSE(dc->IsRunning());
    // The contactor commands write the values the definition file names ContactorOFF
    // (close) and ContactorON (open); the sample drive reads 0x0100 as "off".
    EXPECT_TRUE(panel.CloseContactor());
    EXPECT_EQ(RegisterValue(kDcNode, 81), 0x0100);
    EXPECT_FALSE(dc->IsContactorClosed());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE(dynamic_cast<CControlPanelSmall&>(panel).IsContactorOpened());
    EXPECT_TRUE(panel.OpenContactor());
    EXPECT_EQ(RegisterValue(kDcNode, 81), 0x0800);
    EXPECT_TRUE(dc->IsContactorClosed());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE(dynamic_cast<CControlPanelSmall&>(panel).IsContactorClosed());

    dc->RaiseFault(Registers(kDcNode), 3);
    EXPECT_TRUE(panel.Reset());
    EXPECT_FALSE(dc->IsFaulted());
    EXPECT_FALSE(panel.Reverse());
    EXPECT_EQ(boxes.Texts().back(), CString(L"CDCControlPanel::Reverse() ") + Text(43));

    EXPECT_TRUE(panel.SetRemoteMode());
    EXPECT_FALSE(dc->IsUnderBusControl());
    EXPECT_TRUE(panel.SetRemoteMode());   // nothing to give back: nothing sent
    EXPECT_FALSE(dc->IsUnderBusControl());
}

// The release goes out only after a good status read; until it has been written
// the drive stays under bus control, and the watchdog (and local mode) stay too.
TEST_F(ControlOnTheBus, ADCDriveKeepsItsWatchdogUntilTheReleaseHasBeenWritten) {
    struct Case {
        const char* name;
        std::vector<CFaultInjector::Fault> faults;   // for the requests of the first give-back
    };
    const CFaultInjector::Fault passes{.kind = CFaultInjector::Kind::Slow};
    const CFaultInjector::Fault refused{
        .kind = CFaultInjector::Kind::Exception, .count = CFaultInjector::kForever, .exceptionCode = 4};
    const CFaultInjector::Fault silent{.kind = CFaultInjector::Kind::NoAnswer, .count = CFaultInjector::kForever};
    const Case cases[] = {{"status read fails", {silent}}, {"release write refused", {passes, refused}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = Build(kDcNode, Identification(2, 612), "GVR612.ini");
        ASSERT_TRUE(drive->panel->SetLocalMode());
        ASSERT_TRUE(dc->IsUnderBusControl());
        for (const auto& fault : c.faults) m_simulator.Faults().Add(kDcNode, fault);
        EXPECT_FALSE(drive->panel->SetRemoteMode());
        EXPECT_TRUE(dc->IsUnderBusControl());
        m_simulator.Faults().ClearAll();
        // The watchdog still re-reads the drive's status every 2000 ms.
        const std::uint64_t before = Requests();
        EXPECT_TRUE(WaitForRequests(before + 1));
        EXPECT_TRUE(drive->panel->SetRemoteMode());
        EXPECT_FALSE(dc->IsUnderBusControl());
        ClearStore();
    }
}

TEST_F(ControlOnTheBus, APanelLinkDriveIsTakenStartedTurnedGivenAReferenceAndGivenBack) {
    auto drive = Build(kPanelLinkNode, PanelLinkIdentification(), "MvrLStd.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    EXPECT_EQ(panelLink->ControlMode(), 1);
    EXPECT_TRUE(panel.IsLocalMode());
    EXPECT_FALSE(panel.SetLocalMode());

    EXPECT_TRUE(panel.Start());
    EXPECT_TRUE(panelLinkControl->IsRunning());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE(drive->status->IsRunning());
    EXPECT_TRUE(panel.Reverse());
    EXPECT_TRUE(panelLinkControl->IsReverse());
    EXPECT_EQ(panelLinkControl->LastControlWord(), 0x0040u | 8 | 2 | 1024);

    EXPECT_TRUE(panel.SetReferenceStringValue(L"1200"));
    DWORD raw = 0;
    ASSERT_TRUE(panelLink->GetValue(200, 3, raw));
    EXPECT_EQ(FloatOf(raw), 1200.0f);
    EXPECT_TRUE(panel.UploadReference());
    EXPECT_EQ(panel.GetReferenceStringValue(), CString(L"1200"));
    EXPECT_EQ(panel.GetReferenceUnit(), CString(L"rpm"));
    // Not a number: refused, the drive keeps its reference.
    EXPECT_FALSE(panel.SetReferenceStringValue(L"fast"));
    EXPECT_TRUE(HasErrorStartingWith(Text(CControlPanelSmall::kReferenceNotANumber)));
    ASSERT_TRUE(panelLink->GetValue(200, 3, raw));
    EXPECT_EQ(FloatOf(raw), 1200.0f);
    ClearStore();

    EXPECT_TRUE(panel.Stop());
    EXPECT_FALSE(panelLinkControl->IsRunning());
    panelLinkControl->RaiseFault(L"OVERCURRENT", 1);
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_EQ(drive->status->GetLastErrorCode(), CString(L"OVERCURRENT"));
    EXPECT_TRUE(panel.Reset());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_FALSE(drive->status->IsFault());

    EXPECT_TRUE(panel.SetRemoteMode());
    EXPECT_EQ(panelLink->ControlMode(), 0);
    EXPECT_TRUE(panel.IsRemoteMode());
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(ControlOnTheBus, TheSAPPanelSendsItsCommandsInTheReferenceMessage) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    const auto drivesStatus = [this](DWORD bits) { return (sap->StatusWord() & bits) == bits; };
    ASSERT_TRUE(panel.SetLocalMode());
    EXPECT_TRUE(drivesStatus(kSapRemote));
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE(panel.IsLocalMode());

    EXPECT_TRUE(panel.Start());
    EXPECT_TRUE(drivesStatus(kSapRunning));
    ASSERT_TRUE(drive->status->UploadStatusWord());   // start is a pulse: the status read sends the kept word
    EXPECT_TRUE(drivesStatus(kSapRunning));
    EXPECT_TRUE(panel.Reverse());
    EXPECT_TRUE(drivesStatus(kSapRunning | kSapReverse));

    EXPECT_TRUE(panel.SetReferenceStringValue(L"25.5"));
    EXPECT_EQ(panel.GetReferenceStringValue(), CString(L"-25.5"));   // the drive's actual reference, in reverse
    EXPECT_EQ(panel.GetReferenceUnit(), CString(L"Hz"));
    EXPECT_FALSE(panel.SetReferenceStringValue(L"25,5 Hz"));
    EXPECT_TRUE(HasErrorStartingWith(Text(CControlPanelSmall::kReferenceNotANumber)));
    DWORD scratch = 0;
    ASSERT_EQ(panel.ReadStatus(scratch), 0);
    EXPECT_EQ(panel.GetReferenceStringValue(), CString(L"-25.5"));
    // The status read's answer carries the reference into the drive's picture.
    ASSERT_TRUE(drive->status->UploadStatusWord());
    const CDrivePicture::Facts facts = drive->status->Picture().Now();
    EXPECT_TRUE(facts.reference.known);
    EXPECT_EQ(facts.reference.value, CString(L"-25.5"));
    ClearStore();

    EXPECT_TRUE(panel.Stop());
    EXPECT_FALSE(drivesStatus(kSapRunning));
    sap->RaiseFault(1);
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE(drive->status->IsFault());
    EXPECT_TRUE(panel.Reset());
    EXPECT_FALSE(drivesStatus(kSapFault));

    EXPECT_TRUE(panel.SetRemoteMode());
    EXPECT_FALSE(drivesStatus(kSapRemote));
    EXPECT_FALSE(panel.OpenContactor());   // not a DC drive
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// A fault reset acts on each reference message the drive takes: with its
// answer garbled it went out once, the drive carried it out once, and the
// panel says the command was not confirmed; the drive's status tells the rest.
TEST_F(ControlOnTheBus, ASAPResetWithAGarbledAnswerGoesOutOnce) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    sap->RaiseFault(1);
    ASSERT_TRUE(drive->status->UploadStatusWord());
    ASSERT_TRUE(drive->status->IsFault());
    const DWORD resetBit = sap->Control().GetBits().reset;
    std::atomic<int> resets{0};
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        const bool reference = frame.size() >= 10 && frame[1] == 0x42 && frame[3] == 0x02 && frame[4] == 0x07;
        const DWORD command =
            reference ? static_cast<DWORD>((frame[6] << 24) | (frame[7] << 16) | (frame[8] << 8) | frame[9]) : 0;
        if ((command & resetBit) != 0 && resets++ == 0)
            m_simulator.Faults().Add(kSapNode, {.kind = CFaultInjector::Kind::BadCrc});
    });
    EXPECT_FALSE(panel.Reset());
    m_simulator.SetRequestObserver({});
    EXPECT_EQ(resets.load(), 1) << "the reset went out once";
    EXPECT_FALSE((sap->StatusWord() & kSapFault) == kSapFault) << "the drive took it";
    EXPECT_TRUE(HasErrorStartingWith(CCommunicationFacade::GetErrorMessage(pvn::comm::kNotConfirmed, false)));
    ClearStore();
    // The status reads after it keep the drive under the PC's control.
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE((sap->StatusWord() & kSapRemote) == kSapRemote);
    EXPECT_TRUE(panel.SetRemoteMode());
}

// A SAP drive under the PC's control, running: a status read that gets no answer,
// and a Start that gets none, hand nothing back. The reads after them send the
// control the user took, and the drive runs on under the PC's control.
TEST_F(ControlOnTheBus, AFailedSAPStatusReadOrCommandKeepsThePCsControl) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    ASSERT_TRUE((sap->StatusWord() & kSapRemote) == kSapRemote);
    struct Case {
        const char* what;
        std::function<void()> fail;
    } cases[] = {
        {"a status read", [&] { EXPECT_FALSE(drive->status->UploadStatusWord()); }},
        {"a Start", [&] { EXPECT_FALSE(panel.Start()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_simulator.Faults().Add(kSapNode, {.kind = CFaultInjector::Kind::NoAnswer, .count = 2});
        c.fail();
        m_simulator.Faults().ClearAll();
        ClearStore();
        ASSERT_TRUE(drive->status->UploadStatusWord());
        EXPECT_TRUE((sap->StatusWord() & kSapRemote) == kSapRemote) << "still under the PC's control";
        EXPECT_TRUE(drive->status->IsRunning());
    }
    EXPECT_TRUE(panel.Stop());
    EXPECT_TRUE(panel.SetRemoteMode());
}

// The SAP drive runs from the PC and the bus loses it (no status read failed:
// the bus told). Away from the PC its own control takes over and it runs on.
// Once it answers again, a look at it (a status read) leaves it under its own
// control: the status reads no longer send the control value kept from before.
TEST_F(ControlOnTheBus, AStatusReadOfASAPDriveBackFromALossTakesNoControlOverIt) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    class CountingListener : public IDriveLostListener {
    public:
        void DriveLost() override { ++count; }
        std::atomic<int> count{0};
    } lost;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.Start());
    StatusRecorder reports;
    StartStatus(*drive, reports, &lost);
    ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
    // A status read already under way may answer after the declaration and
    // clear it (the drive is there): declare again until the loss is told.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!CCommunicationFacade::IsDriveLostDeclared(kSapNode)) CCommunicationFacade::DeclareDriveLost(kSapNode);
            return lost.count > 0;
        },
        kGenerousWait));
    drive->status->StopStatusUpdate();
    sap->LeaveBusControl();
    // The bus answers the node again.
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kSapNode, 2, kFaultTimeOutMs)));

    const CCommandOutcome::Look look = panel.LookAtDrive();
    ASSERT_TRUE(look.read);
    EXPECT_TRUE(look.running);
    EXPECT_FALSE(look.pcControl) << "the drive stays under its own control";
    EXPECT_FALSE(sap->StatusWord() & kSapRemote);
    // The user's next command carries the control value again.
    EXPECT_TRUE(panel.Stop());
    DWORD status = 0;
    ASSERT_EQ(panel.ReadStatus(status), 0);
    EXPECT_TRUE(sap->StatusWord() & kSapRemote);
    EXPECT_FALSE(sap->StatusWord() & kSapRunning);
}

// The drive gives its reference limits in thousandths: 1500 is 1.5, not 1.
TEST_F(ControlOnTheBus, TheSAPPanelsReferenceLimitsKeepTheirFractions) {
    sap->SetReferenceLimits(-1500, 2750);
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    EXPECT_EQ(drive->panel->GetReferenceMax(), 2.75);
    EXPECT_EQ(drive->panel->GetReferenceMin(), -1.5);
}

// The drive gives its reference limits in its status answers. Until one came
// (its first status read failed), a reference has nothing to be held against:
// it is refused with the word why, and no reference reaches the drive. Once
// the drive answered, its limits hold.
TEST_F(ControlOnTheBus, ASAPReferenceIsRefusedUntilTheDriveGaveItsLimits) {
    sap->SetReferenceLimits(-1500, 2750);
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    m_simulator.Faults().Gone(kSapNode);
    EXPECT_EQ(panel.GetReferenceMax(), 0.0) << "the first status read failed";
    EXPECT_FALSE(panel.ReferenceLimitsKnown());
    EXPECT_FALSE(panel.SetReferenceStringValue(L"1000"));
    EXPECT_TRUE(HasErrorStartingWith(Text(CSAPControlPanel::kReferenceLimitsUnknown) + L"1000"));
    ClearStore();

    m_simulator.Faults().Clear(kSapNode);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kSapNode, 2, kFaultTimeOutMs)));
    EXPECT_FALSE(panel.SetReferenceStringValue(L"1000")) << "past the limits the drive gave";
    EXPECT_TRUE(panel.ReferenceLimitsKnown());
    EXPECT_FALSE(HasErrorStartingWith(Text(CSAPControlPanel::kReferenceLimitsUnknown)));
    EXPECT_NE(sap->ActualReference(), 1000000);
    ClearStore();
    EXPECT_TRUE(panel.SetReferenceStringValue(L"2.5")) << ::testing::PrintToString(Errors());
}

TEST_F(ControlOnTheBus, ADCSAPDriveGetsItsContactorAndDCCommandWords) {
    auto drive = Build(kSapDcNode, Identification(2, 936), "GVR936.ini");
    auto& panel = dynamic_cast<CSAPControlPanel&>(*drive->panel);
    ASSERT_TRUE(panel.SetLocalMode());
    EXPECT_TRUE(sapDc->StatusWord() & kSapRemote);
    // The command word last sent stays as the word every status read sends.
    EXPECT_TRUE(panel.CloseContactor());
    EXPECT_EQ(panel.GetKeptCommandWord(), 64u | 0x0400);   // second step of the close
    EXPECT_TRUE(panel.Start());
    EXPECT_EQ(panel.GetKeptCommandWord(), 0x0400u);        // DC start: the off bit goes
    EXPECT_TRUE(panel.Stop());
    EXPECT_EQ(panel.GetKeptCommandWord(), 64u | 0x0400);
    EXPECT_TRUE(panel.OpenContactor());
    EXPECT_EQ(panel.GetKeptCommandWord(), 0x0400u);
    EXPECT_TRUE(sapDc->StatusWord() & kSapRemote);
    EXPECT_TRUE(panel.SetRemoteMode());
    EXPECT_FALSE(sapDc->StatusWord() & kSapRemote);
}

// --- status, faults and alarms through the listeners ---

TEST_F(ControlOnTheBus, ARegisterDrivesStatusFaultAndOperatingPointReachTheListenerOnTheStatusThread) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    ASSERT_TRUE(drive->panel->SetLocalMode());
    ASSERT_TRUE(drive->panel->SetReference(500));
    ASSERT_TRUE(drive->panel->Start());
    StatusRecorder reports;
    StartStatus(*drive, reports);
    StatusRecorder::Report running{};
    ASSERT_TRUE(reports.WaitForReport([](const auto& r) { return r.running; }, &running));
    EXPECT_NE(running.thread, std::this_thread::get_id());
    EXPECT_TRUE(running.forward);
    EXPECT_EQ(running.frequency, CString(L"50 Hz"));
    // The current of a running drive is live: 5.2 A, give or take 0.2 A.
    EXPECT_THAT(running.current, ::testing::AnyOf(CString(L"5 A"), CString(L"5.1 A"), CString(L"5.2 A"),
                                                   CString(L"5.3 A"), CString(L"5.4 A")));

    ac->RaiseFault(Registers(kAcNode), 1);
    StatusRecorder::Report fault{};
    ASSERT_TRUE(reports.WaitForReport([](const auto& r) { return r.fault; }, &fault));
    EXPECT_EQ(fault.faultText, CString(L"OVERCURRENT"));
    EXPECT_FALSE(fault.running);
    ac->RaiseAlarm(Registers(kAcNode), true);
    ASSERT_TRUE(reports.WaitForReport([](const auto& r) { return r.warning; }));

    // An unchanged drive is not reported again.
    drive->status->StopStatusUpdate();
    const std::size_t count = reports.Reports().size();
    drive->status->StartStatusUpdate();
    ASSERT_TRUE(WaitForRequests(Requests() + 16));   // some ticks' worth of status reads
    EXPECT_EQ(reports.Reports().size(), count);
}

TEST_F(ControlOnTheBus, ASAPDrivesFaultAlarmAndNoticeReachTheirListeners) {
    folder.Write("Texts.txt", "FAN\t1\t\t\t\t\tOVERCURRENT\r\nALN\t2001\t\t\t\t\tOVERTEMPERATURE\r\n");
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    ASSERT_TRUE(drive->drive.texts->LoadTextFile(FileIn(folder, "Texts.txt")));
    StatusRecorder reports;
    StartStatus(*drive, reports);
    EXPECT_LE(drive->status->GetStatusUpdateRate(), CDriveStatus::kSapMaxUpdateRateMs);

    sap->RaiseFault(1);
    sap->RaiseAlarm(2001);
    StatusRecorder::Report both{};
    ASSERT_TRUE(reports.WaitForReport([](const auto& r) { return r.fault && r.warning; }, &both));
    EXPECT_EQ(both.faultText, CString(L"OVERCURRENT, OVERTEMPERATURE"));
    EXPECT_NE(both.thread, std::this_thread::get_id());

    // A fault without text is reported to the error store once.
    sap->RaiseAlarm(0);
    sap->RaiseFault(77);
    ASSERT_TRUE(reports.WaitForReport([](const auto& r) { return r.fault && !r.warning; }));
    ASSERT_TRUE(WaitForRequests(Requests() + 24));   // some more ticks with the fault
    int reported = 0;
    for (const CString& error : Errors()) reported += error == CString::FormatC(L"%ls 77", Text(346).GetString());
    EXPECT_EQ(reported, 1);

    sap->PostNotice(5);
    EXPECT_TRUE(WaitFor([&] { return drive->notices.count > 0; }));
}

// Silent, every answer garbled, or every answer later than both attempts of a
// request wait: each of the three kinds of drive is reported lost once, and the
// bus says why.
TEST_F(ControlOnTheBus, ADriveThatStopsAnsweringIsReportedLostOnce) {
    struct Kind {
        WORD node;
        std::function<std::unique_ptr<CDriveInfo>()> info;
        const char* file;
    };
    const Kind kinds[] = {{kAcNode, [] { return Identification(1, 612); }, "MVR612.ini"},
                          {kPanelLinkNode, [] { return PanelLinkIdentification(); }, "MvrLStd.ini"},
                          {kSapNode, [] { return Identification(1, 876); }, "MVR876.ini"}};
    const struct Lasting {
        const char* name;
        CFaultInjector::Fault fault;
        pvn::comm::LineFault reason;
    } faults[] = {
        {"silent",
         {.kind = CFaultInjector::Kind::NoAnswer, .count = CFaultInjector::kForever},
         pvn::comm::LineFault::kSilent},
        {"garbled",
         {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever},
         pvn::comm::LineFault::kGarbled},
        {"late",
         {.kind = CFaultInjector::Kind::Slow,
          .count = CFaultInjector::kForever,
          .delay = std::chrono::milliseconds(3 * kFaultTimeOutMs)},
         pvn::comm::LineFault::kLate},
    };
    for (const Kind& kind : kinds) {
        for (const Lasting& lasting : faults) {
            SCOPED_TRACE(::testing::Message() << kind.file << ", " << lasting.name);
            auto drive = Build(kind.node, kind.info(), kind.file);
            StatusRecorder reports;
            LostRecorder lost;
            StartStatus(*drive, reports, &lost);
            ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
            m_simulator.Faults().Add(kind.node, lasting.fault);
            EXPECT_TRUE(WaitFor([&] { return lost.count > 0; }));
            // Five ticks in which no second report may come (the status thread
            // has ended: nothing on the bus shows that it did).
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * kUpdateRateMs));
            EXPECT_EQ(lost.count, 1);
            // A SAP drive whose service goes unanswered has lost its connection:
            // it is lost at once, before any late answer can come.
            const bool lostAtOnce = kind.node == kSapNode && lasting.reason == pvn::comm::LineFault::kLate;
            EXPECT_EQ(lostAtOnce ? pvn::comm::LineFault::kSilent : lasting.reason,
                      CCommunicationFacade::GetLineFault(kind.node));
            drive->status->StopStatusUpdate();
            m_simulator.Faults().ClearAll();
            // Until the drive answers again in time: the late answers the
            // simulator still holds back are out before the next drive is built.
            // The drive-type register, which a register drive answers with its
            // value: a refusal fits every earlier read that went unanswered, so
            // after a run of them only a value shows the drive caught up at once.
            ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kind.node, 2, kFaultTimeOutMs)));
            EXPECT_TRUE(WaitFor([&] {
                WORD value = 0;
                const WORD status = CCommunicationFacade::ReadRegister(kind.node, kDriveTypeRegister, &value);
                return status == 0 || pvn::comm::IsDriveRefusal(status);
            }));
        }
    }
}

// A status read that the drive answers busy or failing, or refuses for a few
// ticks (exception answers 1-3), does not end the status updates: they go on
// and see the drive go afterwards. Refused tick after tick, the status reads
// stop with one message, and the ticks still watch for the drive going.
TEST_F(ControlOnTheBus, AStatusReadThatFailsOrIsRefusedLeavesTheUpdatesWatchingForALostDrive) {
    constexpr int kRefusedTicks = CDriveStatus::kRefusedTicksBeforeStop;
    const struct Case {
        std::uint8_t code;
        int refusals;
        bool readsStop;
    } cases[] = {
        {6, 12, false},                  // busy: more refusals than one tick has reads
        {4, 12, false},                  // drive failure
        {1, kRefusedTicks - 1, false},   // function, address, value refused now and then
        {2, kRefusedTicks - 1, false},
        {3, kRefusedTicks - 1, false},
        {2, kRefusedTicks * 8, true},    // refused tick after tick (a read may be asked more than once)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "exception " << int(c.code) << " x" << c.refusals);
        CErrorStorage::ClearErrorArray();
        auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
        StatusRecorder reports;
        LostRecorder lost;
        StartStatus(*drive, reports, &lost);
        ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
        m_simulator.Faults().Add(
            kAcNode, {.kind = CFaultInjector::Kind::Exception, .count = c.refusals, .exceptionCode = c.code});
        EXPECT_TRUE(WaitForRequests(Requests() + c.refusals + 4)) << "the updates went on";
        EXPECT_EQ(CErrorStorage::IsError() != 0, c.readsStop);
        EXPECT_TRUE(drive->status->IsStatusUpdateRunning());
        EXPECT_FALSE(drive->status->AreStatusReadsStopped()) << "the drive answered again: the reads went on";
        m_simulator.Faults().Gone(kAcNode);
        EXPECT_TRUE(WaitFor([&] { return lost.count > 0; }));
        drive->status->StopStatusUpdate();
        m_simulator.Faults().ClearAll();
    }
}

// One status read that gets no answer on any attempt is a passing fault, not
// the drive gone: the drive is lost only when the next operations get none either.
TEST_F(ControlOnTheBus, OneOperationWithoutAnAnswerDoesNotLoseTheDrive) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    StatusRecorder reports;
    LostRecorder lost;
    StartStatus(*drive, reports, &lost);
    ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
    for (int round = 0; round < 3; ++round) {
        m_simulator.Faults().Add(kAcNode,
                                 {.kind = CFaultInjector::Kind::NoAnswer, .count = 2});   // both attempts of one read
        EXPECT_TRUE(WaitForRequests(Requests() + 12));
    }
    EXPECT_EQ(lost.count, 0);
    EXPECT_TRUE(drive->status->IsStatusUpdateRunning());
    drive->status->StopStatusUpdate();
}

// A tick whose read fails (no answer, a garbled one) tells the listener that
// the status is not known, once for the whole run of failed reads; the first
// read that works reports the status whole again, unchanged as it is, so that
// nothing keeps showing "not known" of a drive that answers. A drive that
// refuses its status reads for good leaves the status not known too.
TEST_F(ControlOnTheBus, AFailedStatusReadLeavesTheStatusNotKnownUntilAReadWorks) {
    const struct {
        const char* name;
        CFaultInjector::Fault fault;
    } lines[] = {
        {"no answer", {.kind = CFaultInjector::Kind::NoAnswer, .count = 4}},
        {"garbled", {.kind = CFaultInjector::Kind::BadCrc, .count = 4}},
        {"refused for good",
         {.kind = CFaultInjector::Kind::Exception, .count = CFaultInjector::kForever, .exceptionCode = 2}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        CErrorStorage::ClearErrorArray();
        auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
        ASSERT_TRUE(drive->panel->SetLocalMode());
        ASSERT_TRUE(drive->panel->SetReference(500));
        ASSERT_TRUE(drive->panel->Start());
        StatusRecorder reports;
        StartStatus(*drive, reports);
        ASSERT_TRUE(reports.WaitForReport([](const auto& r) { return r.running; }));
        const std::size_t before = reports.Reports().size();
        m_simulator.Faults().Add(kAcNode, line.fault);
        ASSERT_TRUE(WaitFor([&] { return reports.Reports().size() > before && reports.Reports().back().unknown; }));
        if (line.fault.count == CFaultInjector::kForever) {
            ASSERT_TRUE(WaitFor([&] { return drive->status->AreStatusReadsStopped(); }));
            m_simulator.Faults().ClearAll();
        }
        StatusRecorder::Report again{};
        ASSERT_TRUE(WaitFor([&] {
            const auto all = reports.Reports();
            if (all.size() <= before + 1 || all.back().unknown) return false;
            again = all.back();
            return true;
        })) << "the drive answers again: its status is reported";
        EXPECT_TRUE(again.running);
        EXPECT_EQ(again.frequency, CString(L"50 Hz"));
        const auto all = reports.Reports();
        EXPECT_EQ(std::count_if(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(),
                                [](const auto& r) { return r.unknown; }),
                  1)
            << "told once";
        drive->status->StopStatusUpdate();
        drive->panel->Stop();
        drive->panel->SetRemoteMode();
        m_simulator.Faults().ClearAll();
        CErrorStorage::ClearErrorArray();
    }
}

// Refused for good, the status reads stop; the drive going is still seen.
TEST_F(ControlOnTheBus, StatusReadsRefusedForGoodStillSeeTheDriveGo) {
    CErrorStorage::ClearErrorArray();
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    StatusRecorder reports;
    LostRecorder lost;
    StartStatus(*drive, reports, &lost);
    ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
    m_simulator.Faults().Add(
        kAcNode, {.kind = CFaultInjector::Kind::Exception, .count = CFaultInjector::kForever, .exceptionCode = 2});
    ASSERT_TRUE(WaitFor([&] { return drive->status->AreStatusReadsStopped(); }));
    EXPECT_EQ(CErrorStorage::GetErrorArray().size(), 1u) << "said once";
    m_simulator.Faults().ClearAll();
    m_simulator.Faults().Gone(kAcNode);
    EXPECT_TRUE(WaitFor([&] { return lost.count > 0; }));
    drive->status->StopStatusUpdate();
    m_simulator.Faults().ClearAll();
    CErrorStorage::ClearErrorArray();
}

// The drive goes while a tick is under way: the read that finds it gone ends
// the tick, without the tick's other reads timing out too; the next ticks'
// reads without an answer report it lost.
TEST_F(ControlOnTheBus, ADriveLostDuringATicksLaterReadsIsReportedByThatTick) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    StatusRecorder reports;
    LostRecorder lost;
    StartStatus(*drive, reports, &lost);
    ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
    const std::uint64_t before = Requests();
    // One more request is answered (the next tick's status word, mostly); then the drive is gone.
    m_simulator.Faults().Add(kAcNode, {.kind = CFaultInjector::Kind::Slow});
    m_simulator.Faults().Gone(kAcNode);
    ASSERT_TRUE(WaitFor([&] { return lost.count > 0; }));
    EXPECT_LE(Requests() - before, 8u) << "the answered read, then three reads without an answer and their retries "
                                          "(one more in flight)";
    drive->status->StopStatusUpdate();
    m_simulator.Faults().ClearAll();
}

// --- threads: listeners, getters, stops and message boxes while ticks run ---

// The tick must not call a listener that was removed (and deleted) while the
// tick read the drive.
TEST_F(ControlOnTheBus, AStatusListenerRemovedAndDeletedDuringATickIsNotCalled) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
        auto reports = std::make_unique<StatusRecorder>();
        AnswerSlowly(kAcNode, 30ms);
        const std::uint64_t before = Requests();
        drive->status->SetStatusUpdateRate(1);
        drive->status->SetStatusListener(reports.get());
        drive->status->StartStatusUpdate();
        // The first tick has something to report; it is now reading the drive.
        ASSERT_TRUE(WaitForRequests(before + 1));
        drive->status->RemoveStatusListener();
        reports.reset();
        drive->status->StopStatusUpdate();
        m_simulator.Faults().ClearAll();
    }
}

// A tick that waits for a slow drive holds no lock that the flags, the status
// word and the operating-point texts need.
TEST_F(ControlOnTheBus, StatusGettersAnswerAtOnceWhileATickWaitsForASlowDrive) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    ASSERT_TRUE(drive->panel->SetReference(500));
    StatusRecorder reports;
    StartStatus(*drive, reports);
    StatusRecorder::Report first{};
    ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }, &first));
    AnswerSlowly(kAcNode, 100ms);   // a tick of eight reads now takes about 0.8 s
    CDriveStatus& status = *drive->status;
    const std::uint64_t until = Requests() + 10;
    auto slowest = std::chrono::steady_clock::duration::zero();
    while (Requests() < until) {
        const auto asked = std::chrono::steady_clock::now();
        status.IsRunning();
        status.IsForward();
        status.IsFault();
        status.IsWarning();
        status.GetStatusWord();
        status.GetAdvancedStatusWord();
        status.GetFrequency();
        status.GetCurrent();
        slowest = std::max(slowest, std::chrono::steady_clock::now() - asked);
        std::this_thread::sleep_for(1ms);   // the window asks again and again, not in a tight loop
    }
    EXPECT_LT(slowest, 60ms);
    EXPECT_EQ(status.GetFrequency(), first.frequency);
    drive->status->StopStatusUpdate();
}

// The drive-lost listener stops the status on the status thread while the
// user-interface thread stops it too: both return.
TEST_F(ControlOnTheBus, ADriveLostListenerAndAnotherThreadStopTheStatusAtOnce) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    class StoppingListener : public IDriveLostListener {
    public:
        explicit StoppingListener(CDriveStatus& status) : m_status(status) {}
        void DriveLost() override {
            entered.set_value();
            // Stop once the other thread is inside its stop.
            WaitFor([&] { return !m_status.IsStatusUpdateRunning(); }, kGenerousWait);
            m_status.StopStatusUpdate();
            ++count;
        }
        std::promise<void> entered;
        std::atomic<int> count{0};

    private:
        CDriveStatus& m_status;
    } lost(*drive->status);
    StatusRecorder reports;
    StartStatus(*drive, reports, &lost);
    ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
    m_simulator.Faults().Gone(kAcNode);
    ASSERT_EQ(lost.entered.get_future().wait_for(kGenerousWait), std::future_status::ready);
    auto stop = std::async(std::launch::async, [&] { drive->status->StopStatusUpdate(); });
    ASSERT_EQ(stop.wait_for(kGenerousWait), std::future_status::ready);
    EXPECT_EQ(lost.count, 1);
    EXPECT_FALSE(drive->status->IsStatusUpdateRunning());
    drive->status->StopStatusUpdate();   // once more: nothing left to stop
}

// The same text raised tick after tick is raised once, and again only after a
// tick without it; raised on the status thread, it is handed over without waiting.
TEST_F(ControlOnTheBus, AStatusMessageIsRaisedOnceWhileItsConditionLastsAndWithoutWaiting) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    StatusRecorder reports;
    drive->status->SetControlPanel(nullptr);   // every tick now misses its panel
    StartStatus(*drive, reports);
    ASSERT_TRUE(WaitForRequests(Requests() + 4));   // four ticks: one status read each
    ASSERT_TRUE(WaitFor([&] { return boxes.Count(kFatalNoPanel) > 0; }));
    EXPECT_EQ(boxes.Count(kFatalNoPanel), 1);
    EXPECT_TRUE(boxes.Boxes().back().style & pvn::MB_NOWAIT);

    drive->status->SetControlPanel(drive->panel.get());
    ASSERT_TRUE(reports.WaitForReport([](const auto&) { return true; }));
    drive->status->SetControlPanel(nullptr);
    ASSERT_TRUE(WaitForRequests(Requests() + 4));
    ASSERT_TRUE(WaitFor([&] { return boxes.Count(kFatalNoPanel) > 1; }));
    EXPECT_EQ(boxes.Count(kFatalNoPanel), 2);
    drive->status->StopStatusUpdate();
}

// A box raised while the status reads the drive appears once the reads are over:
// while it is open, the status's getters answer.
TEST_F(ControlOnTheBus, WhileAStatusMessageBoxIsOpenTheGettersAnswer) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    std::atomic<int> blocked{0};
    insideBox = [&](const CString&) {
        auto asked = std::async(std::launch::async, [&] { return drive->status->IsFault(); });
        if (asked.wait_for(2s) != std::future_status::ready) ++blocked;
    };
    ac->RaiseFault(Registers(kAcNode), 1);
    drive->status->SetFaultLoggerRegisters({9999});   // a register the drive refuses: the fault read fails
    StatusRecorder reports;
    StartStatus(*drive, reports);
    ASSERT_TRUE(WaitFor([&] { return !boxes.Texts().empty(); }, kGenerousWait));
    drive->status->StopStatusUpdate();
    insideBox = nullptr;
    EXPECT_EQ(boxes.Texts().front(), CString(L"Error getting error\nCDriveStatus::GetError(WORD)"));
    EXPECT_EQ(blocked, 0);
}

// --- the panel-link watchdog ---

TEST_F(ControlOnTheBus, ThePanelLinkWatchdogKeepsControlAndItsLossIsSeen) {
    auto drive = Build(kPanelLinkNode, PanelLinkIdentification(), "MvrLStd.ini");
    ASSERT_TRUE(drive->panel->SetLocalMode());
    // The second keep-alive comes past the drive's 5000 ms from the take: control
    // is still the tool's only because the keep-alives renewed it.
    ASSERT_TRUE(WaitFor([&] { return panelLink->WatchdogRequests() >= 2; }));
    EXPECT_EQ(panelLink->ControlMode(), 1);

    m_simulator.Faults().Gone(kPanelLinkNode);
    EXPECT_TRUE(WaitFor([&] { return HasErrorStartingWith(Text(46)); }));
    EXPECT_FALSE(drive->panel->IsLocalMode());
}

// --- the step function ---

TEST_F(ControlOnTheBus, AReferenceStepOfARegisterDriveIsAppliedAndUndone) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetReference(500));
    panel.SetStepReference(2.5);
    panel.SetStepDuration(60);
    ASSERT_TRUE(panel.RunStepFunction());
    EXPECT_EQ(RegisterValue(kAcNode, 310), 525);
    EXPECT_FALSE(panel.RunStepFunction());   // one step at a time
    EXPECT_TRUE(WaitFor([&] { return RegisterValue(kAcNode, 310) == 500; }));

    // The default step is one per cent of the present reference: 12 counts of 1200.
    ASSERT_TRUE(panel.SetReference(1200));
    panel.SetStepReference(0.0);
    EXPECT_DOUBLE_EQ(panel.GetStepReference(), 1.2);
    EXPECT_TRUE(WaitFor([&] { return panel.RunStepFunction(); }));
    EXPECT_EQ(RegisterValue(kAcNode, 310), 1212);
    EXPECT_TRUE(WaitFor([&] { return RegisterValue(kAcNode, 310) == 1200; }));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// The reference is held against the drive's limits (0 to 500.0 Hz) before it
// is sent, the stepped one too: a value past them is refused with the limits
// and the register keeps its value, never fitted to a limit nor wrapped.
TEST_F(ControlOnTheBus, AStepOrAReferenceBeyondTheLimitsIsRefusedAndAFailedRestoreIsReported) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetReference(4000));
    for (WORD raw : {WORD{5001}, WORD{9999}, WORD{0xFFFF}}) {
        EXPECT_FALSE(panel.SetReference(raw)) << raw;
        EXPECT_TRUE(HasErrorStartingWith(L"The reference " + valuetext::RangeEndText(raw / 10.0) +
                                         L" is outside the drive's limits, 0 to 500"))
            << ::testing::PrintToString(Errors());
        EXPECT_EQ(RegisterValue(kAcNode, 310), 4000);
        ClearStore();
    }
    for (double step : {-500.0, 100.1}) {   // 4000 - 5000 would wrap to 60536; 500.1 is past the maximum
        panel.SetStepReference(step);
        EXPECT_FALSE(panel.RunStepFunction()) << step;
        EXPECT_TRUE(HasErrorStartingWith(L"The stepped reference " + valuetext::RangeEndText(400 + step) +
                                         L" is outside the drive's limits, 0 to 500"))
            << ::testing::PrintToString(Errors());
        EXPECT_EQ(RegisterValue(kAcNode, 310), 4000);
        ClearStore();
    }

    panel.SetStepReference(10.0);
    panel.SetStepDuration(150);
    ASSERT_TRUE(panel.RunStepFunction());
    EXPECT_EQ(RegisterValue(kAcNode, 310), 4100);
    m_simulator.Faults().Gone(kAcNode);
    EXPECT_TRUE(WaitFor([] { return HasErrorStartingWith(Text(CStepFunction::kRestoreFailed)); }));
}

TEST_F(ControlOnTheBus, AReferenceStepOfASAPDriveStepsItsReferenceText) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(panel.SetReferenceStringValue(L"30"));
    // Past the drive's limits (-50 to 50): refused, the reference kept is not changed.
    EXPECT_FALSE(panel.SetReferenceStringValue(L"9999"));
    EXPECT_TRUE(HasErrorStartingWith(L"The reference 9999 is outside the drive's limits, -50 to 50"))
        << ::testing::PrintToString(Errors());
    ClearStore();
    panel.SetStepReference(20.1);
    EXPECT_FALSE(panel.RunStepFunction());
    EXPECT_TRUE(HasErrorStartingWith(L"The stepped reference 50.1 is outside the drive's limits, -50 to 50"))
        << ::testing::PrintToString(Errors());
    ClearStore();
    EXPECT_TRUE(WaitFor([&] {
        DWORD scratch = 0;
        panel.ReadStatus(scratch);
        return panel.GetReferenceStringValue() == CString(L"30.0");
    }));
    panel.SetStepReference(5.0);
    panel.SetStepDuration(80);
    ASSERT_TRUE(panel.RunStepFunction());
    EXPECT_EQ(panel.GetReferenceStringValue(), CString(L"35.0"));
    EXPECT_TRUE(WaitFor([&] {
        DWORD scratch = 0;
        panel.ReadStatus(scratch);
        return panel.GetReferenceStringValue() == CString(L"30.0");
    }));
}

// --- Stop ---

// What the line to the drive does while the user presses Stop.
struct StopLine {
    const char* name;
    std::optional<CFaultInjector::Fault> fault;
    bool declaredLost;
    CControlPanel::StopOutcome outcome;
};
void PrintTo(const StopLine& line, std::ostream* out) { *out << line.name; }

class StopOnTheBus : public ControlOnTheBus, public ::testing::WithParamInterface<StopLine> {};

// A Stop reaches each kind of drive running in local control, whatever its line
// does: answers fine, answers garbled for good (the drive carries out every
// request, only its answers are spoiled), answers late for good (three
// time-outs), or garbled and the drive declared lost by the bus. Within 2 s of
// Stop the simulated drive stands (a bounded poll on it); the stop command is
// on the wire, with every attempt where no answer comes; and the panel tells
// what the drive showed: stopped on a fine line, not confirmed otherwise.
TEST_P(StopOnTheBus, ReachesEveryKindOfDrive) {
    using Outcome = CControlPanel::StopOutcome;
    const StopLine& line = GetParam();
    struct Kind {
        const char* name;
        WORD node;
        std::function<std::unique_ptr<CDriveInfo>()> info;
        const char* file;
        std::optional<WORD> commandRegister;
        DWORD stopBit;
        std::function<bool()> running;
    };
    // The panel-link drive last: after garbled answers of its own the bus takes
    // a while to settle its requests again.
    const Kind kinds[] = {
        {"register AC", kAcNode, [] { return Identification(1, 612); }, "MVR612.ini", 301, 0x0010,
         [this] { return ac->IsRunning(); }},
        {"register DC", kDcNode, [] { return Identification(2, 612); }, "GVR612.ini", 81, 0x0400,
         [this] { return dc->IsRunning(); }},
        {"SAP", kSapNode, [] { return Identification(1, 876); }, "MVR876.ini", std::nullopt, 0x0010,
         [this] { return (sap->StatusWord() & kSapRunning) != 0; }},
        {"panel-link", kPanelLinkNode, [] { return PanelLinkIdentification(); }, "MvrLStd.ini", std::nullopt, 0x0010,
         [this] { return panelLinkControl->IsRunning(); }},
    };
    std::mutex framesLock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard lock(framesLock);
        frames.push_back(frame);
    });
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto drive = Build(kind.node, kind.info(), kind.file);
        CControlPanel& panel = *drive->panel;
        ASSERT_TRUE(panel.SetLocalMode());
        ASSERT_TRUE(drive->status->UploadStatusWord());
        ASSERT_TRUE(panel.IsLocalMode());
        ASSERT_TRUE(panel.Start());
        ASSERT_TRUE(WaitFor(kind.running)) << "the drive runs";
        ASSERT_TRUE(drive->status->UploadStatusWord());   // the status the Stop starts from
        if (line.fault) m_simulator.Faults().Add(kind.node, *line.fault);
        if (line.declaredLost) CCommunicationFacade::DeclareDriveLost(kind.node);
        {
            std::lock_guard lock(framesLock);
            frames.clear();
        }
        auto stopping = std::async(std::launch::async, [&panel] { return panel.Stop(); });
        EXPECT_TRUE(WaitFor([&] { return !kind.running(); }, std::chrono::milliseconds(2000)))
            << "the drive stands within 2 s of Stop";
        EXPECT_EQ(stopping.get(), line.outcome == Outcome::kStopped);
        EXPECT_EQ(panel.GetStopOutcome(), line.outcome);
        std::vector<DWORD> stops;
        {
            std::lock_guard lock(framesLock);
            for (const auto& frame : frames)
                if (frame[0] == kind.node)
                    if (const std::optional<DWORD> word = CommandWordIn(frame, kind.commandRegister);
                        word && (*word & kind.stopBit))
                        stops.push_back(*word);
        }
        // Every attempt goes out where no answer of its own comes (two here); a SAP
        // message whose first answer comes late may be settled by it.
        EXPECT_GE(stops.size(), 1u);
        if (kind.node != kSapNode) EXPECT_EQ(stops.size(), line.fault ? 2u : 1u);
        m_simulator.Faults().Clear(kind.node);
        // Late answers still due come before the next drive's requests.
        ASSERT_TRUE(WaitFor([this] { return m_simulator.Stats().answers >= m_simulator.Stats().requests; }));
    }
    m_simulator.SetRequestObserver({});
    // Nothing of the Stops went to the error store: what they came to is the caller's to tell.
    EXPECT_FALSE(HasErrorStartingWith(Text(25)));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StopOnTheBus,
    ::testing::Values(
        StopLine{"AnswersFine", std::nullopt, false, CControlPanel::StopOutcome::kStopped},
        StopLine{"AnswersGarbledForGood",
                 CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever}, false,
                 CControlPanel::StopOutcome::kNotConfirmed},
        StopLine{"AnswersLateForGood",
                 CFaultInjector::Fault{.kind = CFaultInjector::Kind::Slow,
                                       .count = CFaultInjector::kForever,
                                       .delay = std::chrono::milliseconds(1800)},   // three time-outs of the fixture
                 false, CControlPanel::StopOutcome::kNotConfirmed},
        StopLine{"GarbledAndDeclaredLost",
                 CFaultInjector::Fault{.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever}, true,
                 CControlPanel::StopOutcome::kNotConfirmed}),
    [](const ::testing::TestParamInfo<StopLine>& info) { return std::string(info.param.name); });

// A drive that left the PC's control while it ran (its own watchdog lapsed; a
// panel-link drive refuses the PC's control meanwhile) runs on under its
// remote control: it answers the stop command and ignores it. One stop is on
// the wire, the drive still runs, and the panel tells what its status showed:
// under remote control, not taken. The register drive's panel leaves its
// local mode, so that control can be taken again, and taking it and stopping
// stops the drive.
TEST_F(ControlOnTheBus, AStopADriveUnderItsRemoteControlIgnoresIsToldSo) {
    const struct {
        const char* name;
        WORD node;
        std::function<std::unique_ptr<CDriveInfo>()> info;
        const char* file;
        std::optional<WORD> commandRegister;
        std::function<bool()> running;
        std::function<void(bool)> outOfControl;
    } kinds[] = {
        {"register AC", kAcNode, [] { return Identification(1, 612); }, "MVR612.ini", 301,
         [this] { return ac->IsRunning(); },
         [this](bool out) { ac->SetWatchdogTimeout(std::chrono::milliseconds(out ? 1 : 30000)); }},
        {"panel-link", kPanelLinkNode, [] { return PanelLinkIdentification(); }, "MvrLStd.ini", std::nullopt,
         [this] { return panelLinkControl->IsRunning(); },
         [this](bool out) {
             panelLink->SetControlRefused(out);
             panelLink->SetWatchdogTimeout(out ? 1 : 3000);
         }},
    };
    std::mutex framesLock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard lock(framesLock);
        frames.push_back(frame);
    });
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto drive = Build(kind.node, kind.info(), kind.file);
        CControlPanel& panel = *drive->panel;
        ASSERT_TRUE(panel.SetLocalMode());
        ASSERT_TRUE(panel.Start());
        ASSERT_TRUE(WaitFor(kind.running));
        kind.outOfControl(true);
        // A read lets the drive see that its watchdog lapsed.
        ASSERT_TRUE(WaitFor([&] { return drive->status->UploadStatusWord() && !panel.LookAtDrive().pcControl; }));
        {
            std::lock_guard lock(framesLock);
            frames.clear();
        }
        EXPECT_FALSE(panel.Stop());
        EXPECT_EQ(panel.GetStopOutcome(), CControlPanel::StopOutcome::kRemoteControl);
        EXPECT_TRUE(kind.running()) << "the drive runs on";
        std::size_t stops = 0;
        {
            std::lock_guard lock(framesLock);
            for (const auto& frame : frames)
                if (const std::optional<DWORD> word = CommandWordIn(frame, kind.commandRegister);
                    frame[0] == kind.node && word && (*word & 0x0010))
                    ++stops;
        }
        EXPECT_EQ(stops, 1u);
        EXPECT_FALSE(panel.IsLocalMode()) << "the panel does not take the drive for held in local control";

        kind.outOfControl(false);
        EXPECT_TRUE(panel.SetLocalMode());
        panel.Stop();
        EXPECT_EQ(panel.GetStopOutcome(), CControlPanel::StopOutcome::kStopped);
        EXPECT_FALSE(kind.running());
        panel.SetRemoteMode();
    }
    m_simulator.SetRequestObserver({});
}

// The sequence of the field report, counted on the wire: an AC drive running
// in local control whose answers come garbled for good. Stop sends the stop
// command with both attempts, then one status read with both attempts, and no
// other request: a Stop never waits for a status read, and the read that checks
// it changes nothing in the drive.
TEST_F(ControlOnTheBus, AStopThroughAGarblingLineIsTheStopCommandAndOneStatusReadOnTheWire) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(ac->IsRunning());
    std::mutex framesLock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.Faults().Add(kAcNode, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard lock(framesLock);
        frames.push_back(frame);
    });
    EXPECT_FALSE(panel.Stop());
    m_simulator.SetRequestObserver({});
    EXPECT_FALSE(ac->IsRunning());
    EXPECT_EQ(panel.GetStopOutcome(), CControlPanel::StopOutcome::kNotConfirmed);
    const std::vector<std::uint8_t> stop{kAcNode, 6, 0x01, 0x2D, 0x00, 0x10};   // 301 = 0x0010
    const std::vector<std::uint8_t> read{kAcNode, 3, 0x01, 0x2F, 0x00, 0x01};   // 303, one register
    EXPECT_EQ(frames, (std::vector<std::vector<std::uint8_t>>{stop, stop, read, read}));
    m_simulator.Faults().Clear(kAcNode);
}
