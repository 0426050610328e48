// The drive status against simulated drives: status, faults and alarms come back
// through the listeners on the status thread; a drive that stops answering is
// reported lost once; listeners, getters, stops and message boxes while ticks run.
#include "ControlOnTheBusFixture.h"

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
        {2, kRefusedTicks * 8, true},   // refused tick after tick (a read may be asked more than once)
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
