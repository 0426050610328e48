// The drive monitor against a panel-link drive model wired straight to the
// communication library: settings, decoding by data type, runs, stop conditions
// and the ends of runs.
#include "CDriveMonitor.h"

#include <chrono>
#include <memory>
#include <thread>

#include "CCommunicationFacade.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {
constexpr WORD kGroup = 1;
using Clock = std::chrono::steady_clock;

class DriveMonitorTest : public MonitorTest {
protected:
    // A monitor of parameter 1.index of the drive, sampling at the interval, with
    // the recording listener attached.
    std::unique_ptr<CDriveMonitor> Monitor(WORD index, DWORD interval, RecordingListener& listener) {
        auto monitor = std::make_unique<CDriveMonitor>();
        monitor->SetLargeDriveParameter(kGroup, index);
        monitor->SetMonitorInterval(interval);
        monitor->SetSampleCount(10000);
        monitor->SetUpdateListener(&listener);
        return monitor;
    }
    void SetSignal(WORD index, DWORD value) { SetOnDrive(m_drive, kGroup, index, value); }
    // Stop conditions on: at or above (condition 0) or at or below the stop value.
    static void StopWhen(CDriveMonitor& monitor, int condition, double stopValue, DWORD durationMs) {
        monitor.SetStopCondition(condition);
        monitor.SetStopValue(stopValue);
        monitor.SetStopDuration(durationMs);
        monitor.EnableStopConditions(true);
    }
    // Whether no sample arrives for a while: the run has ended.
    static bool StaysQuiet(RecordingListener& listener) {
        std::this_thread::sleep_for(100ms);  // a tick still under way may finish
        const std::size_t before = listener.Count();
        std::this_thread::sleep_for(200ms);
        return listener.Count() == before;
    }

    CPanelLinkDriveModel m_drive;
    PanelLinkExchange m_exchange{m_drive};
};

void ExpectInTimeOrder(const std::vector<Sample>& samples) {
    for (std::size_t i = 1; i < samples.size(); ++i) EXPECT_LT(samples[i - 1].time, samples[i].time) << "sample " << i;
}
} // namespace

TEST_F(DriveMonitorTest, ValueSourceAndSampleStoreAreCreatedOnFirstUse) {
    CDriveMonitor monitor;
    EXPECT_EQ(monitor.GetMonitorRegister(), 0);
    EXPECT_EQ(monitor.GetMonitorMaxValue(), 0.0);
    EXPECT_EQ(monitor.GetMonitorMinValue(), 0.0);
    EXPECT_EQ(monitor.GetMonitorResolution(), -1);
    monitor.SetMonitorMaxValue(5.0);  // no value source: nothing to set
    EXPECT_EQ(monitor.GetMonitorMaxValue(), 0.0);
    EXPECT_FALSE(monitor.SetSampleCount(100));
    EXPECT_EQ(monitor.GetSampleCount(), 0);

    EXPECT_EQ(monitor.GetMonitorInterval(), 1000u);  // creates both
    EXPECT_EQ(monitor.GetMonitorResolution(), 1);
    EXPECT_EQ(monitor.GetSampleCount(), 1);
    EXPECT_TRUE(monitor.SetSampleCount(100));
    EXPECT_EQ(monitor.GetSampleCount(), 100);
    monitor.SetMonitorMaxValue(5.5);
    EXPECT_EQ(monitor.GetMonitorMaxValue(), 5.5);

    EXPECT_EQ(monitor.GetStopDuration(), 1000u);
    EXPECT_EQ(monitor.GetStopCondition(), 0);
    EXPECT_FALSE(monitor.AreStopConditionsEnabled());
    EXPECT_EQ(monitor.GetDataType(), 2);
    EXPECT_EQ(monitor.GetMonitorScale(), 1.0);
    EXPECT_FALSE(monitor.IsLargeDrive());
}

TEST_F(DriveMonitorTest, SettingsReadBack) {
    CDriveMonitor monitor;
    monitor.SetMonitorScale(2.0);
    monitor.SetMonitorScale(3.0);
    EXPECT_EQ(monitor.GetMonitorScale(), 3.0);
    EXPECT_EQ(monitor.GetMonitorPreviousScale(), 2.0);

    struct Case {
        const wchar_t* text;
        WORD group, index;
    };
    for (const Case& c : {Case{L"3.17", 3, 17}, Case{L"12", 12, 0}, Case{L"a.5", 0, 5}}) {
        monitor.SetLargeDriveParameter(CString(c.text));
        WORD group = 99, index = 99;
        monitor.GetLargeDriveParameter(group, index);
        EXPECT_EQ(group, c.group) << CString(c.text).ToUtf8();
        EXPECT_EQ(index, c.index) << CString(c.text).ToUtf8();
        EXPECT_TRUE(monitor.IsLargeDrive());
    }
}

struct DecodeCase {
    const char* name;
    int dataType;
    int resolution;
    DWORD raw;
    double value;
};
class PanelLinkDecodeTest : public DriveMonitorTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(PanelLinkDecodeTest, APanelLinkSampleIsDecodedByItsDataType) {
    const DecodeCase& c = GetParam();
    SetSignal(1, c.raw);
    RecordingListener listener;
    auto monitor = Monitor(1, 1000, listener);
    monitor->SetDataType(c.dataType);
    monitor->SetMonitorResolution(c.resolution);

    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(1));
    monitor->StopMonitor();

    const std::vector<Sample> heard = listener.Samples();
    EXPECT_EQ(heard.front().value, c.value);
    EXPECT_LT(heard.front().time, 1.0);  // the first sample is taken at once, at the start of the axis
    EXPECT_EQ(StoredSamples(*monitor->GetMonitorData()).front(), heard.front());
}

INSTANTIATE_TEST_SUITE_P(
    DataTypes, PanelLinkDecodeTest,
    ::testing::Values(DecodeCase{"Signed24LowestValue", 124, 1, 1u << 23, -8388608.0},
                      DecodeCase{"Signed24HighestValue", 124, 1, (1u << 23) - 1, 8388607.0},
                      DecodeCase{"Signed24MinusOne", 124, 1, (1u << 24) - 1, -1.0},
                      DecodeCase{"Signed24PositiveAsUnsigned32", 124, 1, 0xFF000005u, 4278190085.0},
                      DecodeCase{"Signed16WhateverTheUpperBits", 121, 1, 0x1234FFFFu, -1.0},
                      DecodeCase{"FloatByTheResolution", 108, 10, CPanelLinkDriveModel::FloatBits(12.34f), 12.3},
                      DecodeCase{"FloatWithAnUnsupportedResolution", 108, 7, CPanelLinkDriveModel::FloatBits(2.5f), 0.0},
                      DecodeCase{"OtherTypesUnsigned32", 2, 1, 0xFFFFFFFFu, 4294967295.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    int condition;
    DWORD value;
    double stopValue;
    bool enabled;
    bool stops;
};
class StopConditionTest : public DriveMonitorTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopConditionTest, ARunStopsItselfOnlyWhenItsConditionIsMet) {
    const StopCase& c = GetParam();
    SetSignal(1, c.value);
    RecordingListener listener;
    auto monitor = Monitor(1, 20, listener);
    StopWhen(*monitor, c.condition, c.stopValue, 100);
    monitor->EnableStopConditions(c.enabled);

    monitor->StartMonitor();
    if (c.stops) {
        ASSERT_TRUE(listener.WaitForStop());
        EXPECT_TRUE(StaysQuiet(listener));
        EXPECT_EQ(listener.Stopped(), 1);
    } else {
        std::this_thread::sleep_for(400ms);   // four times the stop duration
        EXPECT_EQ(listener.Stopped(), 0);
        EXPECT_TRUE(listener.WaitForSamples(listener.Count() + 2));   // the run samples on
        monitor->StopMonitor();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, StopConditionTest,
    ::testing::Values(StopCase{"AtOrAboveAbove", 0, 100, 50.0, true, true},
                      StopCase{"AtOrAboveEqual", 0, 50, 50.0, true, true},
                      StopCase{"AtOrAboveBelow", 0, 10, 50.0, true, false},
                      StopCase{"AtOrBelowBelow", 1, 10, 50.0, true, true},
                      StopCase{"AtOrBelowAbove", 1, 100, 50.0, true, false},
                      StopCase{"MetButDisabled", 0, 100, 50.0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveMonitorTest, TheRunEndsOneStopDurationAfterTheFirstMetSampleWhateverFollows) {
    SetSignal(1, 100);
    RecordingListener listener;
    auto monitor = Monitor(1, 20, listener);
    StopWhen(*monitor, 0, 50.0, 300);

    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(1));
    SetSignal(1, 0);  // no longer met: the wait goes on all the same
    ASSERT_TRUE(listener.WaitForStop());
    EXPECT_TRUE(StaysQuiet(listener));
    EXPECT_EQ(listener.Stopped(), 1);
    // The run lasted at least the stop duration, counted from its first sample.
    EXPECT_GE(monitor->GetPausePosition(), 0.3);
    const std::vector<Sample> samples = StoredSamples(*monitor->GetMonitorData());
    EXPECT_EQ(samples, listener.Samples());
    EXPECT_EQ(samples.back().value, 0.0);
}

TEST_F(DriveMonitorTest, AStopDurationWaitEndsWithItsRun) {
    SetSignal(1, 100);
    RecordingListener listener;
    auto monitor = Monitor(1, 20, listener);
    StopWhen(*monitor, 0, 50.0, 300);

    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(1));  // the wait is under way
    monitor->StopMonitor();
    SetSignal(1, 0);
    monitor->StartMonitor();
    std::this_thread::sleep_for(600ms);  // twice the stop duration
    EXPECT_EQ(listener.Stopped(), 0);
    EXPECT_TRUE(listener.WaitForSamples(listener.Count() + 2));   // the new run samples on
    monitor->StopMonitor();
}

TEST_F(DriveMonitorTest, AFailedReadEndsTheRunAndMarksTheMonitorStopped) {
    SetSignal(1, 7);
    RecordingListener listener;
    auto monitor = Monitor(1, 20, listener);
    StopWhen(*monitor, 0, 5.0, 200);  // a pending wait ends with the run as well

    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(2));
    // The drive goes silent and the bus finds it lost: the next reading ends the
    // run, well before the stop duration would run out.
    m_exchange.silent = true;
    CCommunicationFacade::DeclareDriveLost();
    // The ended run's time is on the axis: the monitor counts as stopped.
    const auto deadline = Clock::now() + kPatience;
    while (monitor->GetPausePosition() == 0.0 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_GT(monitor->GetPausePosition(), 0.0);
    const int requests = m_exchange.requests;
    m_exchange.silent = false;
    EXPECT_TRUE(StaysQuiet(listener));
    EXPECT_EQ(m_exchange.requests, requests);
    EXPECT_EQ(listener.Stopped(), 0);  // a failure is not a stop duration running out
    CCommunicationFacade::DeInit();    // the drive is no longer taken for lost

    const std::size_t before = listener.Count();
    const double pause = monitor->GetPausePosition();
    monitor->EnableStopConditions(false);
    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(before + 1));
    monitor->StopMonitor();
    EXPECT_GE(listener.Samples()[before].time, pause);
}

TEST_F(DriveMonitorTest, StoppingOneMonitorLeavesTheOthersRunning) {
    SetSignal(1, 1);
    SetSignal(2, 2);
    RecordingListener first, second;
    auto stopped = Monitor(1, 20, first);
    auto running = Monitor(2, 20, second);
    stopped->StartMonitor();
    running->StartMonitor();
    ASSERT_TRUE(first.WaitForSamples(2));
    ASSERT_TRUE(second.WaitForSamples(2));

    stopped->StopMonitor();
    const std::size_t after = first.Count();
    const std::size_t secondBefore = second.Count();
    EXPECT_TRUE(second.WaitForSamples(secondBefore + 5));
    EXPECT_EQ(first.Count(), after);
    running->StopMonitor();
}

// A restart within one interval of a stop must not leave the earlier run's thread
// sampling beside the new one: two threads would take about twice the samples.
TEST_F(DriveMonitorTest, ARestartNeverLeavesTwoThreadsSampling) {
    constexpr int kInterval = 100;
    constexpr int kStarts = 5;
    SetSignal(1, 1);
    RecordingListener listener;
    auto monitor = Monitor(1, kInterval, listener);

    const auto begin = Clock::now();
    for (int i = 0; i < kStarts; ++i) {
        monitor->StartMonitor();
        monitor->StopMonitor();
    }
    monitor->StartMonitor();
    std::this_thread::sleep_for(1s);   // the time the samples are counted in
    monitor->StopMonitor();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();

    // Each start samples at once; one thread then samples at most once per interval.
    const std::size_t most = kStarts + 1 + static_cast<std::size_t>(elapsed / kInterval) + 1;
    EXPECT_LE(listener.Count(), most);
    EXPECT_FALSE(listener.Overlapped());
    const std::vector<Sample> samples = StoredSamples(*monitor->GetMonitorData());
    EXPECT_EQ(samples, listener.Samples());
    ExpectInTimeOrder(samples);
}

TEST_F(DriveMonitorTest, TheTimeAxisGoesOnAcrossRunsUntilCleared) {
    SetSignal(1, 1);
    RecordingListener listener;
    auto monitor = Monitor(1, 20, listener);
    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(3));
    monitor->StopMonitor();
    const double pause = monitor->GetPausePosition();
    EXPECT_GT(pause, 0.0);
    const std::size_t firstRun = listener.Count();

    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(firstRun + 2));
    monitor->StopMonitor();
    const std::vector<Sample> samples = StoredSamples(*monitor->GetMonitorData());
    EXPECT_GE(samples[firstRun].time, pause);
    ExpectInTimeOrder(samples);

    monitor->ClearMonitorData();
    EXPECT_EQ(monitor->GetPausePosition(), 0.0);
    EXPECT_TRUE(StoredSamples(*monitor->GetMonitorData()).empty());
}

TEST_F(DriveMonitorTest, ADetachedListenerGetsNoMoreCallsAndTheStoreFillsOn) {
    SetSignal(1, 1);
    RecordingListener listener;
    auto monitor = Monitor(1, 10, listener);
    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(2));
    monitor->SetUpdateListener(nullptr);
    const std::size_t heard = listener.Count();
    const auto held = [&] {
        std::uint64_t first = 0, end = 0;
        monitor->GetMonitorData()->GetHeldRange(first, end);
        return end;
    };
    const std::uint64_t stored = held();
    const auto deadline = Clock::now() + kPatience;
    while (held() < stored + 3 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_GE(held(), stored + 3);
    monitor->StopMonitor();
    EXPECT_EQ(listener.Count(), heard);
}

// The listener is the program's: a monitor destroyed while it samples ends its
// threads and leaves the listener alone (the sanitizer sees any delete of it).
TEST_F(DriveMonitorTest, DestroyingARunningMonitorEndsItsThreadsAndKeepsTheListener) {
    SetSignal(1, 100);
    RecordingListener listener;
    auto monitor = Monitor(1, 10, listener);
    StopWhen(*monitor, 0, 50.0, 5000);
    monitor->StartMonitor();
    ASSERT_TRUE(listener.WaitForSamples(2));
    monitor.reset();
    const std::size_t heard = listener.Count();
    std::this_thread::sleep_for(100ms);   // ten intervals in which no call may come
    EXPECT_EQ(listener.Count(), heard);
    EXPECT_EQ(listener.Stopped(), 0);
}
