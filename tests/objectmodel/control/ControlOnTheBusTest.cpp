// Control panels against simulated drives on a pseudo-terminal: commands change
// the simulated drive; the panel-link watchdog keeps control and its loss is
// seen; a reference step is applied and undone.
#include "ControlOnTheBusFixture.h"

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

// The AC drive runs in reverse from the PC; the user turns it forward and the
// drive takes it, but every answer is lost. A Stop before a status read after
// it keeps that direction: the status read before it shows the reverse the
// user replaced, and a stop with it would turn the drive back.
TEST_F(ControlOnTheBus, AStopKeepsADirectionWhoseAnswerWasLostUntilAStatusReadTells) {
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(panel.Reverse());
    ASSERT_TRUE(ac->IsReverse());
    // The Forward's own status read answers; its write is carried out unanswered.
    m_simulator.Faults().Add(kAcNode, {.kind = CFaultInjector::Kind::Slow, .count = 1});
    m_simulator.Faults().Add(kAcNode, {.kind = CFaultInjector::Kind::AnswerLost, .count = CFaultInjector::kForever});
    EXPECT_FALSE(panel.Forward());
    m_simulator.Faults().ClearAll();
    ASSERT_FALSE(ac->IsReverse()) << "the drive took the Forward";
    panel.Stop();
    EXPECT_FALSE(ac->IsRunning());
    EXPECT_FALSE(ac->IsReverse()) << "the Stop turned the drive back to reverse";
}

// The AC drive runs in reverse from the PC. A watchdog write whose answer was
// lost leaves the panel counting control lost though the drive kept it, and
// the drive takes a Forward (answered or not); the user's take then meets no
// answer. The Stop sent meanwhile (as a reconnection holds it) keeps the
// Forward: the status read before it shows the reverse the user replaced.
TEST_F(ControlOnTheBus, AFailedTakeKeepsForTheStopADirectionTheDriveMayHaveTaken) {
    using Kind = CFaultInjector::Kind;
    struct Case {
        const char* what;
        bool forwardAnswered;
    };
    for (const Case& c : {Case{"the Forward's answer lost, then the watchdog's", false},
                          Case{"the watchdog's answer lost, then the Forward answered", true}}) {
        SCOPED_TRACE(c.what);
        auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
        auto& panel = dynamic_cast<CControlPanelSmall&>(*drive->panel);
        ASSERT_TRUE(panel.SetLocalMode());
        ASSERT_TRUE(panel.Start());
        ASSERT_TRUE(panel.Reverse());
        if (c.forwardAnswered) {
            m_simulator.Faults().Add(kAcNode, {.kind = Kind::AnswerLost, .count = CFaultInjector::kForever});
            EXPECT_FALSE(panel.TimerExpired(nullptr));
            m_simulator.Faults().ClearAll();
            EXPECT_TRUE(panel.Forward());
            m_simulator.Faults().Gone(kAcNode);
        } else {
            // The Forward's own status read answers; its write is carried out unanswered.
            m_simulator.Faults().Add(kAcNode, {.kind = Kind::Slow, .count = 1});
            m_simulator.Faults().Add(kAcNode, {.kind = Kind::AnswerLost, .count = CFaultInjector::kForever});
            EXPECT_FALSE(panel.Forward());
            EXPECT_FALSE(panel.TimerExpired(nullptr));
        }
        ASSERT_FALSE(panel.IsLocalMode());
        EXPECT_FALSE(panel.SetLocalMode());
        m_simulator.Faults().ClearAll();
        ASSERT_TRUE(ac->IsUnderBusControl());
        ASSERT_FALSE(ac->IsReverse()) << "the drive took the Forward";
        const CStopOrder stop = panel.GetStopOrder();
        ASSERT_FALSE(stop.IsEmpty());
        stop.Send();
        EXPECT_FALSE(ac->IsRunning());
        EXPECT_FALSE(ac->IsReverse()) << "the Stop turned the drive back to reverse";
    }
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

// A step under way when the DC drive is given back writes nothing more to it;
// the take that follows gives it the reference the step went from.
TEST_F(ControlOnTheBus, ADCDriveTakenAgainGetsBackTheReferenceAStepWentFrom) {
    auto drive = Build(kDcNode, Identification(2, 612), "GVR612.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.SetReference(1500));
    panel.SetStepReference(25.0);
    panel.SetStepDuration(3600L * 1000);
    ASSERT_TRUE(panel.RunStepFunction());
    EXPECT_EQ(RegisterValue(kDcNode, 82), 1525);
    ASSERT_TRUE(panel.SetRemoteMode());
    EXPECT_EQ(RegisterValue(kDcNode, 82), 1525);
    ASSERT_TRUE(panel.SetLocalMode());
    EXPECT_EQ(RegisterValue(kDcNode, 82), 1500);
    EXPECT_FALSE(panel.IsStepUnderWay());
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

// A give-back of a SAP drive whose every answer came garbled or was lost on
// its way back (two attempts, each carried out) fails, and the drive shows
// itself given back: the status reads after it leave it so, for the word they
// send is the one the user asked last. One the drive refused it never carried
// out: the reads keep the PC's control it still holds.
TEST_F(ControlOnTheBus, AGiveBackTheSAPDriveMayHaveTakenStandsAfterItFailed) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    struct Case {
        const char* what;
        CFaultInjector::Fault fault;
        bool givenBack;   // the drive carried the give-back out
    };
    const Case cases[] = {
        {"every answer garbled", {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever}, true},
        {"every answer lost", {.kind = CFaultInjector::Kind::AnswerLost, .count = CFaultInjector::kForever}, true},
        {"refused by the drive",
         {.kind = CFaultInjector::Kind::Exception, .count = CFaultInjector::kForever, .exceptionCode = 4},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(panel.SetLocalMode());
        ASSERT_TRUE(drive->status->UploadStatusWord());
        ASSERT_TRUE(sap->StatusWord() & kSapRemote);
        m_simulator.Faults().Add(kSapNode, c.fault);
        EXPECT_FALSE(panel.SetRemoteMode()) << "reported failed";
        m_simulator.Faults().ClearAll();
        ASSERT_EQ((sap->StatusWord() & kSapRemote) == 0, c.givenBack);
        ClearStore();
        for (int read = 0; read < 2; ++read) ASSERT_TRUE(drive->status->UploadStatusWord()) << read;
        EXPECT_EQ((sap->StatusWord() & kSapRemote) == 0, c.givenBack) << "the status reads follow the drive";
        EXPECT_EQ(panel.IsRemoteMode(), c.givenBack);
    }
}

// A step of a SAP drive cut short by a give-back owes the drive the reference
// the user gave (5.3, stepped by 7 to 12.3): the next take carries it, in its
// own message, whether the step ended while the PC was away or was still
// under way; the next step goes from it. For the AC and the DC SAP drive.
TEST_F(ControlOnTheBus, TheReferenceAStepCutShortByAGiveBackOwesComesWithTheNextTake) {
    constexpr std::int32_t kGiven = 5300, kStepped = 12300;
    struct Case {
        const char* what;
        WORD node;
        WORD type, model;
        const char* file;
        long stepMs;
        bool endedWhileAway;
    };
    const Case cases[] = {
        {"AC, the step ended while away", kSapNode, 1, 876, "MVR876.ini", 1500, true},
        {"AC, the step still under way", kSapNode, 1, 876, "MVR876.ini", 60000, false},
        {"DC, the step ended while away", kSapDcNode, 2, 936, "GVR936.ini", 1500, true},
        {"DC, the step still under way", kSapDcNode, 2, 936, "GVR936.ini", 60000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSAPDriveModel& model = c.node == kSapNode ? *sap : *sapDc;
        auto drive = Build(c.node, Identification(c.type, c.model), c.file);
        CControlPanel& panel = *drive->panel;
        ASSERT_TRUE(panel.SetLocalMode());
        ASSERT_TRUE(drive->status->UploadStatusWord());
        ASSERT_TRUE(panel.GiveReferenceText(L"5.3"));
        panel.SetStepReference(7.0);
        panel.SetStepDuration(c.stepMs);
        ASSERT_TRUE(panel.RunStepFunction());
        ASSERT_EQ(model.GivenReference(), kStepped);
        ASSERT_TRUE(panel.SetRemoteMode());
        ASSERT_TRUE(drive->status->UploadStatusWord());
        if (c.endedWhileAway) ASSERT_TRUE(WaitFor([&] { return !panel.IsStepUnderWay(); }));

        // Every reference message that carries the control value from here on.
        std::mutex lock;
        std::vector<std::int32_t> takenWith;
        const DWORD control = model.Control().GetBits().control;
        m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
            if (frame.size() < 14 || frame[0] != c.node || frame[1] != 0x42 || frame[3] != 0x02 || frame[4] != 0x07)
                return;
            const auto field = [&frame](std::size_t at) {
                return static_cast<DWORD>((frame[at] << 24) | (frame[at + 1] << 16) | (frame[at + 2] << 8) |
                                          frame[at + 3]);
            };
            if ((field(6) & control) == 0) return;
            std::lock_guard guard(lock);
            takenWith.push_back(static_cast<std::int32_t>(field(10)));
        });
        EXPECT_TRUE(panel.SetLocalMode());
        m_simulator.SetRequestObserver({});
        EXPECT_EQ(model.GivenReference(), kGiven);
        EXPECT_EQ(panel.GetGivenReferenceText(), CString(L"5.3"));
        EXPECT_FALSE(panel.IsStepUnderWay());
        {
            std::lock_guard guard(lock);
            EXPECT_FALSE(takenWith.empty());
            EXPECT_THAT(takenWith, ::testing::Each(kGiven)) << "the take never carried the stepped reference";
        }
        EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

        panel.SetStepDuration(60000);
        ASSERT_TRUE(WaitFor([&] { return panel.RunStepFunction(); }));
        EXPECT_EQ(model.GivenReference(), kStepped) << "the next step goes from 5.3";
        ASSERT_TRUE(panel.SetRemoteMode());
    }
}

// Local on a SAP drive that runs under its own control takes it as it is: it
// runs on, now under the PC's control, until the user stops it.
TEST_F(ControlOnTheBus, LocalTakesARunningSAPDriveWithoutStoppingIt) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(panel.SetRemoteMode());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    ASSERT_TRUE((sap->StatusWord() & kSapRunning) != 0);
    ASSERT_FALSE(sap->StatusWord() & kSapRemote);

    EXPECT_TRUE(panel.SetLocalMode());
    EXPECT_TRUE((sap->StatusWord() & kSapRunning) != 0) << "no stop the user did not give";
    EXPECT_TRUE(sap->StatusWord() & kSapRemote);
    ASSERT_TRUE(drive->status->UploadStatusWord());
    EXPECT_TRUE(drive->status->IsRunning());
    EXPECT_TRUE(panel.Stop());
    EXPECT_FALSE((sap->StatusWord() & kSapRunning) != 0);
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

// The SAP drive runs in reverse from the PC; the user turns it forward and
// the drive takes it, but every answer is lost, and the bus loses the drive
// (the status reads no longer send the control value). The Stop keeps the
// direction the drive was told last: the status read before it showed the
// reverse the user has replaced, and a stop with it would turn the drive back.
TEST_F(ControlOnTheBus, AStopKeepsTheSAPDirectionWhoseAnswersWereLost) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    class CountingListener : public IDriveLostListener {
    public:
        void DriveLost() override { ++count; }
        std::atomic<int> count{0};
    } lost;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    ASSERT_TRUE(panel.Reverse());
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(drive->status->UploadStatusWord());
    ASSERT_EQ(sap->StatusWord() & (kSapRunning | kSapReverse), kSapRunning | kSapReverse);
    // The Forward's own status read answers; the Forward and all after it are
    // carried out unanswered.
    m_simulator.Faults().Add(kSapNode, {.kind = CFaultInjector::Kind::Slow, .count = 1});
    m_simulator.Faults().Add(kSapNode, {.kind = CFaultInjector::Kind::AnswerLost, .count = CFaultInjector::kForever});
    EXPECT_FALSE(panel.Forward());
    ASSERT_FALSE(sap->StatusWord() & kSapReverse) << "the drive took the Forward";
    StatusRecorder reports;
    StartStatus(*drive, reports, &lost);
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!CCommunicationFacade::IsDriveLostDeclared(kSapNode)) CCommunicationFacade::DeclareDriveLost(kSapNode);
            return lost.count > 0;
        },
        kGenerousWait));
    drive->status->StopStatusUpdate();
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kSapNode, 2, kFaultTimeOutMs)));
    // A status read after the loss goes without the control value; its answer is lost too.
    EXPECT_FALSE(drive->status->UploadStatusWord());
    m_simulator.Faults().ClearAll();

    panel.Stop();
    EXPECT_FALSE(sap->StatusWord() & kSapRunning);
    EXPECT_FALSE(sap->StatusWord() & kSapReverse) << "the Stop turned the drive back to reverse";
}

// The drive gives its reference limits in thousandths: 1500 is 1.5, not 1.
TEST_F(ControlOnTheBus, TheSAPPanelsReferenceLimitsKeepTheirFractions) {
    sap->SetReferenceLimits(-1500, 2750);
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    EXPECT_EQ(drive->panel->GetReferenceMax(), 2.75);
    EXPECT_EQ(drive->panel->GetReferenceMin(), -1.5);
}

// A typed reference reaches the drive in thousandths as typed: the binary
// error of a decimal fraction (32.3 x 1000 = 32299.99...) never takes a
// thousandth off; digits past the thousandths are dropped.
TEST_F(ControlOnTheBus, ASAPReferenceReachesTheDriveInThousandthsAsTyped) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    const struct {
        const wchar_t* typed;
        std::int32_t sent;
    } cases[] = {{L"32.3", 32300}, {L"-32.3", -32300}, {L"4.35", 4350}, {L"1.2349", 1234}, {L"-1.2349", -1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        ASSERT_TRUE(panel.SetReferenceStringValue(c.typed)) << ::testing::PrintToString(Errors());
        EXPECT_EQ(sap->GivenReference(), c.sent);
    }
}

// A Stop order made during a step may go long after it was made (a
// reconnection sends the Stop that stands once the drive answers again): it
// carries the references as the panel holds them then, never the stepped one
// that the step's put-back replaced meanwhile.
TEST_F(ControlOnTheBus, ASAPStopOrderSentAfterAStepsPutBackCarriesTheBase) {
    auto drive = Build(kSapNode, Identification(1, 876), "MVR876.ini");
    CControlPanel& panel = *drive->panel;
    ASSERT_TRUE(panel.SetLocalMode());
    ASSERT_TRUE(panel.SetReferenceStringValue(L"30"));
    panel.SetStepReference(5.0);
    panel.SetStepDuration(80);
    ASSERT_TRUE(panel.RunStepFunction());
    ASSERT_EQ(sap->GivenReference(), 35000);
    const CStopOrder order = panel.GetStopOrder();
    ASSERT_TRUE(WaitFor([&] { return !panel.IsStepUnderWay(); }));
    ASSERT_EQ(sap->GivenReference(), 30000);
    EXPECT_EQ(0, order.Send());
    EXPECT_EQ(sap->GivenReference(), 30000);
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

// A reference the user gives during a step ends the step. One the drive
// refused never reached it: the drive still holds the stepped reference, and
// the step goes on to put its base back. One whose answer alone was lost may be
// the drive's: the step's base must not overwrite it.
TEST_F(ControlOnTheBus, AReferenceGivenDuringAStepThatTheDriveRefusedLeavesTheStepToPutItsBaseBack) {
    struct Case {
        const char* what;
        CFaultInjector::Fault fault;
        bool stepGoesOn;
        WORD driveHolds;   // once the faults are gone and the step ended
    };
    const Case cases[] = {
        {"refused",
         {.kind = CFaultInjector::Kind::Exception, .count = CFaultInjector::kForever, .exceptionCode = 3},
         true,
         4000},
        {"its answer lost", {.kind = CFaultInjector::Kind::AnswerLost, .count = CFaultInjector::kForever}, false, 4200},
    };
    auto drive = Build(kAcNode, Identification(1, 612), "MVR612.ini");
    CControlPanel& panel = *drive->panel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(panel.SetReference(4000));
        panel.SetStepReference(10.0);
        panel.SetStepDuration(300);
        ASSERT_TRUE(panel.RunStepFunction());
        ASSERT_EQ(RegisterValue(kAcNode, 310), 4100);
        m_simulator.Faults().Add(kAcNode, c.fault);
        EXPECT_FALSE(panel.GiveReference(4200));
        EXPECT_EQ(panel.IsStepUnderWay(), c.stepGoesOn);
        m_simulator.Faults().Clear(kAcNode);
        EXPECT_TRUE(WaitFor([&] { return !panel.IsStepUnderWay(); }));
        EXPECT_EQ(RegisterValue(kAcNode, 310), c.driveHolds);
        ClearStore();
    }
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
