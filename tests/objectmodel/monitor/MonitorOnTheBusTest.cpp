// Register monitors sampling a simulated drive on a pseudo-terminal: four at once
// at 20 ms, their documents saved and opened again, stop conditions in the drive's
// units, and a drive that stops answering.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CDrive.h"
#include "CDriveInfo.h"
#include "CLineHealth.h"
#include "CMonitorFile.h"
#include "CReadCounter.h"
#include "CRegisterFunctions.h"
#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {
constexpr WORD kNode = 2;
constexpr WORD kFirstLive = 3001;  // registers 3001-3004 count their reads
constexpr WORD kLiveCount = 4;
constexpr WORD kPlainRegister = 2100;
using Clock = std::chrono::steady_clock;

class MonitorOnTheBus : public CSimBusFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        CRegisterMap registers;
        registers.Define(kPlainRegister, {0, -32768, 32767, true});
        m_simulator.AddDrive(kNode, 1, std::move(registers));
        CountReadsOfTheLiveRegisters();
        std::string error;
        ASSERT_TRUE(m_simulator.Start(kPort, m_ports.Path(), error)) << error;
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2, kFaultTimeOutMs)));
    }

    // A live register answers each read with the number of reads so far: a
    // monitor that stores every reading once holds 1, 2, 3 ... without a gap.
    void CountReadsOfTheLiveRegisters() { m_readCounter.Install(m_simulator, kFirstLive, kLiveCount); }
    WORD Reads(WORD reg) { return m_readCounter.Reads(reg); }

    static std::unique_ptr<CDriveMonitor> RegisterMonitor(WORD reg, DWORD interval, RecordingListener& listener) {
        auto monitor = std::make_unique<CDriveMonitor>();
        monitor->SetMonitorIndex(CString::FormatC(L"%d", reg));
        monitor->SetMonitorName(CString::FormatC(L"Signal %d", reg));
        monitor->SetMonitorRegister(reg);
        monitor->SetMonitorInterval(interval);
        monitor->SetSampleCount(100000);
        monitor->SetUpdateListener(&listener);
        return monitor;
    }

    TempFolder m_folder;

private:
    CReadCounter m_readCounter;
};
} // namespace

TEST_F(MonitorOnTheBus, FourMonitorsSampleInOrderWithoutGapsAndTheirDocumentReopensTheSame) {
    constexpr int kInterval = 20;
    RecordingListener listeners[kLiveCount];
    std::vector<std::unique_ptr<CDriveMonitor>> monitors;
    for (WORD i = 0; i < kLiveCount; ++i) monitors.push_back(RegisterMonitor(kFirstLive + i, kInterval, listeners[i]));

    const auto begin = Clock::now();
    for (auto& monitor : monitors) monitor->StartMonitor();
    for (RecordingListener& listener : listeners) ASSERT_TRUE(listener.WaitForSamples(25));
    for (auto& monitor : monitors) monitor->StopMonitor();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();

    std::vector<IMonitorBlock*> list;
    for (WORD i = 0; i < kLiveCount; ++i) {
        SCOPED_TRACE(testing::Message() << "monitor " << i);
        const std::vector<Sample> samples = StoredSamples(*monitors[i]->GetMonitorData());
        ASSERT_GE(samples.size(), 10u);
        // Never more often than the interval allows.
        EXPECT_LE(samples.size(), static_cast<std::size_t>(elapsed / kInterval + 2));
        for (std::size_t n = 0; n < samples.size(); ++n) {
            ASSERT_EQ(samples[n].value, static_cast<double>(n + 1)) << "sample " << n;
            if (n > 0) {
                ASSERT_GT(samples[n].time, samples[n - 1].time) << "sample " << n;
            }
        }
        // Every reading is stored, but for one still on the bus when the run was stopped.
        EXPECT_GE(Reads(kFirstLive + i), samples.size());
        EXPECT_LE(Reads(kFirstLive + i), samples.size() + 1);
        EXPECT_EQ(listeners[i].Samples(), samples);
        list.push_back(monitors[i].get());
    }

    CMonitorFile file;
    file.SetFileName(m_folder.File("four.pvm"));
    ASSERT_TRUE(file.Save(list)) << file.GetErrorMessage().ToUtf8();
    EXPECT_EQ(file.CountMonitors(), kLiveCount);
    std::vector<std::unique_ptr<CDriveMonitor>> reopened(kLiveCount);
    std::vector<IMonitorBlock*> reopenedList;
    for (auto& monitor : reopened) reopenedList.push_back((monitor = std::make_unique<CDriveMonitor>()).get());
    ASSERT_TRUE(file.Load(reopenedList)) << file.GetErrorMessage().ToUtf8();
    for (WORD i = 0; i < kLiveCount; ++i) {
        EXPECT_EQ(reopened[i]->GetMonitorRegister(), kFirstLive + i);
        EXPECT_EQ(reopened[i]->GetMonitorName(), monitors[i]->GetMonitorName());
        EXPECT_EQ(reopened[i]->GetMonitorInterval(), static_cast<DWORD>(kInterval));
        EXPECT_EQ(reopened[i]->GetSampleCount(), 100000);
        EXPECT_EQ(StoredSamples(*reopened[i]->GetMonitorData()), StoredSamples(*monitors[i]->GetMonitorData()));
    }
}

// A register signal is compared in its display units, as its own data type
// reads the register, in whole numbers: a signed -10 at resolution 10 is -1; an
// unsigned 40000 is 4000, never a negative number that no "at or above" meets.
TEST_F(MonitorOnTheBus, StopConditionsCompareTheSignalInItsUnits) {
    constexpr int kSigned = 2, kUnsigned = 8;
    struct Case {
        WORD raw;
        int dataType;
        int condition;
        double stopValue;
        bool stops;
    };
    for (const Case& c :
         {Case{static_cast<WORD>(-10), kSigned, 1, -1.0, true}, Case{static_cast<WORD>(-15), kSigned, 0, 0.0, false},
          Case{15, kSigned, 0, 1.0, true}, Case{19, kSigned, 0, 2.0, false}, Case{40000, kUnsigned, 0, 3000.0, true},
          Case{40000, kUnsigned, 1, 0.0, false}, Case{40000, kSigned, 0, 3000.0, false},
          Case{65535, kUnsigned, 0, 6553.0, true}}) {
        SCOPED_TRACE(testing::Message() << "raw " << c.raw << " data type " << c.dataType);
        m_simulator.Drive(kNode)->SetValue(kPlainRegister, c.raw);
        RecordingListener listener;
        auto monitor = RegisterMonitor(kPlainRegister, 20, listener);
        monitor->SetMonitorResolution(10);
        monitor->SetDataType(c.dataType);
        monitor->SetStopCondition(c.condition);
        monitor->SetStopValue(c.stopValue);
        monitor->SetStopDuration(150);
        monitor->EnableStopConditions(true);

        monitor->StartMonitor();
        ASSERT_TRUE(listener.WaitForSamples(1));
        EXPECT_EQ(listener.Samples().front().value, c.raw);  // the listener gets the raw register value
        if (c.stops) {
            EXPECT_TRUE(listener.WaitForStop());
        } else {
            std::this_thread::sleep_for(400ms);   // longer than the stop duration
            EXPECT_EQ(listener.Stopped(), 0);
        }
        monitor->StopMonitor();
        EXPECT_EQ(listener.Stopped(), c.stops ? 1 : 0);
        EXPECT_EQ(StoredSamples(*monitor->GetMonitorData()).front().value, c.raw);
    }
}

TEST_F(MonitorOnTheBus, ADriveThatStopsAnsweringEndsTheRunAndSaysWhy) {
    RecordingListener listener;
    auto monitor = RegisterMonitor(kPlainRegister, 20, listener);
    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(3));
    m_simulator.Faults().Gone(kNode);
    const auto deadline = Clock::now() + kPatience;
    while (monitor->GetPausePosition() == 0.0 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_GT(monitor->GetPausePosition(), 0.0);  // the run ended and the monitor counts as stopped
    ASSERT_TRUE(listener.WaitForFailure());
    EXPECT_EQ(listener.Failures(), std::vector<WORD>{pvn::comm::kNoAnswer}) << "told once, with the reason";
    const std::size_t heard = listener.Count();
    m_simulator.Faults().Clear(kNode);
    std::this_thread::sleep_for(200ms);   // ten intervals in which the drive answers and no reading may come
    EXPECT_EQ(listener.Count(), heard);

    monitor->StartMonitor();  // a new run samples again
    EXPECT_TRUE(listener.WaitForSamples(heard + 2));
    monitor->StopMonitor();
}

namespace {
// An answer takes the bus's declaration back (the drive answered), also the
// answer to a reading already under way when the drive was declared lost:
// declared again until a reading meets it.
void DeclareLostUntilTheRunEnds(RecordingListener& listener) {
    const auto deadline = Clock::now() + kPatience;
    while (listener.Failures().empty() && Clock::now() < deadline) {
        if (!CCommunicationFacade::IsDriveLostDeclared()) CCommunicationFacade::DeclareDriveLost();
        std::this_thread::sleep_for(5ms);
    }
}
} // namespace

// A drive busy or failing for a moment, one reading unanswered on every
// attempt, a burst of such faults that fails several readings in a row, or a
// burst of late answers that fails readings for longer than the bus takes to
// find a silent drive lost (the drive behind its requests, but there), costs
// samples, not the run. A drive busy for longer than that, one that refuses the
// signal, one the bus counts as lost (gone, or garbling every answer) or the bus
// declaring the drive lost ends the run with its reason, and Start begins a new
// one.
TEST_F(MonitorOnTheBus, PassingFailuresCostSamplesARefusalOrALostDriveEndsTheRun) {
    using Kind = CFaultInjector::Kind;
    using Fault = CFaultInjector::Fault;
    constexpr int kAttempts = 2;   // the settings' retries
    const Fault busy{.kind = Kind::Exception, .exceptionCode = 6};
    const Fault failing{.kind = Kind::Exception, .exceptionCode = 4};
    const Fault unanswered{.kind = Kind::NoAnswer, .count = kAttempts};   // every attempt of one reading
    const Fault late{.kind = Kind::Slow, .delay = 800ms};                 // against a 300 ms time-out
    const struct Case {
        const char* what;
        std::vector<Fault> faults;
        bool declareLost;
        WORD endsWith;   // 0: the run goes on
        DWORD timeOutMs = kFaultTimeOutMs;
        DWORD interval = 20;
    } cases[] = {
        {"busy twice", {{.kind = Kind::Exception, .count = 2, .exceptionCode = 6}}, false, 0},
        {"failing twice", {{.kind = Kind::Exception, .count = 2, .exceptionCode = 4}}, false, 0},
        {"busy for good",
         {{.kind = Kind::Exception, .count = CFaultInjector::kForever, .exceptionCode = 6}},
         false,
         pvn::comm::kDriveBusy},
        {"no such register", {{.kind = Kind::Exception, .exceptionCode = 2}}, false, pvn::comm::kIllegalAddress},
        {"the drive declared lost while it answers", {}, true, pvn::comm::kNoAnswer},
        // Last: for a while after a lost answer the bus checks its answers more
        // closely, and a single refusal in that time may not reach the monitor.
        {"a burst: busy, busy, unanswered, failing, busy", {busy, busy, unanswered, failing, busy}, false, 0},
        {"one reading unanswered", {unanswered}, false, 0},
        {"one reading garbled", {{.kind = Kind::BadCrc, .count = kAttempts}}, false, 0},
        // Readings fail for longer than three unanswered ones take, more of
        // them than fit in that time at the monitor's rate; the bus sees the
        // drive answer, behind.
        {"a burst of late answers", {late, late, late, late}, false, 0, 300, 500},
        {"the drive gone", {{.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}}, false, pvn::comm::kNoAnswer},
        {"every answer garbled",
         {{.kind = Kind::BadCrc, .count = CFaultInjector::kForever}},
         false,
         pvn::comm::kBadCrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, kAttempts, c.timeOutMs)));
        RecordingListener listener;
        auto monitor = RegisterMonitor(kPlainRegister, c.interval, listener);
        monitor->StartMonitor();
        ASSERT_TRUE(listener.WaitForSamples(2));
        for (const Fault& fault : c.faults) m_simulator.Faults().Add(kNode, fault);
        if (c.declareLost) DeclareLostUntilTheRunEnds(listener);
        if (c.endsWith != 0) {
            // The bus may take its rule's longest to count the drive lost: on a
            // busy machine some of the garbled answers come past the time-out,
            // late, and a drive heard late is lost only after four lost-drive times.
            const auto lostTime = std::chrono::milliseconds(CCommunicationFacade::GetLostDriveTime());
            const auto oneReading = std::chrono::milliseconds(kAttempts * c.timeOutMs);
            ASSERT_TRUE(listener.WaitForFailure(kPatience + CLineHealth::LostBound(lostTime, oneReading)));
            EXPECT_EQ(listener.Failures(), std::vector<WORD>{c.endsWith}) << "told once, with the reason";
            // The drive answers again, and the bus takes it back as a reconnection's scan does.
            m_simulator.Faults().ClearAll();
            ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, kAttempts, c.timeOutMs)));
            const std::size_t heard = listener.Count();
            monitor->StartMonitor();
            EXPECT_TRUE(listener.WaitForSamples(heard + 2)) << "Start begins a new run";
        } else {
            const std::size_t heard = listener.Count();
            EXPECT_TRUE(listener.WaitForSamples(heard + 5)) << "the run went on";
            EXPECT_TRUE(listener.Failures().empty());
        }
        monitor->StopMonitor();
        m_simulator.Faults().ClearAll();
    }
}

// The program saves and opens all monitors of a drive as one document.
TEST_F(MonitorOnTheBus, ADrivesMonitorsAreSavedAndOpenedAsOneDocument) {
    RecordingListener listeners[kLiveCount];
    CDrive drive(std::make_unique<CDriveInfo>(m_folder.File("")));
    for (WORD i = 0; i < kLiveCount; ++i) {
        CDriveMonitor* monitor = drive.AddDriveMonitor();
        ASSERT_NE(monitor, nullptr);
        monitor->SetMonitorRegister(kFirstLive + i);
        monitor->SetMonitorInterval(20);
        monitor->SetSampleCount(1000);
        monitor->SetUpdateListener(&listeners[i]);
    }
    for (int i = 0; i < kLiveCount; ++i) EXPECT_TRUE(drive.StartMonitor(i));
    for (RecordingListener& listener : listeners) ASSERT_TRUE(listener.WaitForSamples(2));
    for (int i = 0; i < kLiveCount; ++i) EXPECT_TRUE(drive.StopMonitor(i));
    const CString path = m_folder.File("drive.pvm");
    ASSERT_TRUE(drive.SaveMonitorData(-1, path));

    CDrive reopened(std::make_unique<CDriveInfo>(m_folder.File("")));
    ASSERT_TRUE(reopened.LoadMonitorData(-1, path));
    ASSERT_EQ(reopened.GetDriveMonitorCount(), kLiveCount);
    for (int i = 0; i < kLiveCount; ++i) {
        const std::vector<Sample> samples = StoredSamples(*drive.GetMonitorData(i));
        EXPECT_GE(samples.size(), 2u);
        EXPECT_EQ(StoredSamples(*reopened.GetMonitorData(i)), samples);
        EXPECT_EQ(reopened.GetDriveMonitorIndex(static_cast<WORD>(kFirstLive + i)), i);
    }
}
