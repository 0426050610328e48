#include "CMonitorData.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {
// Each sample's time is its value plus this, so a pair shows whether it belongs together.
constexpr double kTimeOffset = 100.0;

void Add(CMonitorData& data, double value) { data.AddSample(value, value + kTimeOffset); }

void AddRange(CMonitorData& data, int first, int last) {
    for (int v = first; v <= last; ++v) Add(data, v);
}

// Walks the store the way its readers do and returns the values; every time must
// belong to its value.
std::vector<double> Walk(CMonitorData& data) {
    std::vector<double> values;
    const double* value = data.GetOldestValue();
    const double* time = data.GetOldestTime();
    while (value && time) {
        EXPECT_EQ(*time, *value + kTimeOffset) << "value " << *value;
        values.push_back(*value);
        value = data.GetNextValue();
        time = data.GetNextTime();
    }
    return values;
}

using Values = std::vector<double>;

// A store with its capacity set and samples 1 .. last added.
class MonitorDataTest : public ::testing::Test {
protected:
    void Fill(DWORD capacity, int last) {
        ASSERT_TRUE(data.SetSampleCount(capacity));
        AddRange(data, 1, last);
    }
    CMonitorData data;
};

struct RingCase {
    const char* name;
    DWORD capacity;
    int added;  // samples 1 .. added
    Values walk;
    friend void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }
};
class MonitorDataRingTest : public MonitorDataTest, public ::testing::WithParamInterface<RingCase> {};
} // namespace

TEST_P(MonitorDataRingTest, KeepsTheNewestSamplesOldestFirst) {
    const RingCase& c = GetParam();
    Fill(c.capacity, c.added);

    EXPECT_EQ(Walk(data), c.walk);
    EXPECT_EQ(data.GetSize(), c.capacity);  // the capacity, not the samples held
    const double* newest = data.GetNewestValue();
    if (c.walk.empty()) {
        EXPECT_EQ(newest, nullptr);
        EXPECT_EQ(data.GetNewestTime(), nullptr);
    } else {
        ASSERT_NE(newest, nullptr);
        EXPECT_EQ(*newest, c.walk.back());
        EXPECT_EQ(*data.GetNewestTime(), c.walk.back() + kTimeOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rings, MonitorDataRingTest,
    ::testing::Values(RingCase{"Wrapped", 3, 5, {3, 4, 5}}, RingCase{"ExactlyFull", 3, 3, {1, 2, 3}},
                      RingCase{"PartlyFilled", 5, 2, {1, 2}}, RingCase{"CapacityOne", 1, 3, {3}},
                      RingCase{"CapacityZeroKeepsNothing", 0, 3, {}}, RingCase{"Empty", 4, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorDataTest, ANewStoreHoldsOneSample) {
    EXPECT_EQ(data.GetSize(), 1u);
    EXPECT_EQ(data.GetOldestValue(), nullptr);
    AddRange(data, 1, 2);
    EXPECT_EQ(Walk(data), Values{2});
}

TEST_F(MonitorDataTest, ShrinkingKeepsTheOldestAndGrowingKeepsAll) {
    Fill(5, 5);
    ASSERT_TRUE(data.SetSampleCount(2));
    EXPECT_EQ(Walk(data), (Values{1, 2}));
    Add(data, 6);
    EXPECT_EQ(Walk(data), (Values{2, 6}));

    ASSERT_TRUE(data.SetSampleCount(4));
    EXPECT_EQ(Walk(data), (Values{2, 6}));
    AddRange(data, 7, 9);  // behind the kept ones, then wrapping
    EXPECT_EQ(Walk(data), (Values{6, 7, 8, 9}));
    EXPECT_EQ(data.GetSize(), 4u);
}

TEST_F(MonitorDataTest, CapacityZeroAfterSamplesHoldsNothingAndCanGrowAgain) {
    Fill(3, 3);
    ASSERT_TRUE(data.SetSampleCount(0));
    EXPECT_EQ(data.GetSize(), 0u);
    AddRange(data, 4, 6);
    EXPECT_EQ(Walk(data), Values{});
    EXPECT_EQ(data.GetNewestValue(), nullptr);

    ASSERT_TRUE(data.SetSampleCount(2));
    Add(data, 7);
    EXPECT_EQ(Walk(data), Values{7});
}

TEST_F(MonitorDataTest, ResetEmptiesAndKeepsTheCapacity) {
    Fill(3, 5);
    data.Reset();
    EXPECT_EQ(data.GetSize(), 3u);
    EXPECT_EQ(data.GetNextValue(), nullptr);  // a walk starts with the oldest
    EXPECT_EQ(Walk(data), Values{});
    EXPECT_EQ(data.GetNewestValue(), nullptr);
    Add(data, 7);
    EXPECT_EQ(Walk(data), Values{7});
}

TEST_F(MonitorDataTest, AWalkGoesOnAcrossACapacityChange) {
    Fill(5, 5);
    EXPECT_EQ(*data.GetOldestValue(), 1);
    EXPECT_EQ(*data.GetNextValue(), 2);
    ASSERT_TRUE(data.SetSampleCount(10));
    EXPECT_EQ(*data.GetNextValue(), 3);
    EXPECT_EQ(*data.GetNextValue(), 4);
    EXPECT_EQ(*data.GetNextValue(), 5);
    EXPECT_EQ(data.GetNextValue(), nullptr);
}

// A writer adding between the two calls of a pair must not make the reader pair
// one sample's value with another sample's time.
TEST_F(MonitorDataTest, TheSecondCallOfAPairGivesTheSameSample) {
    Fill(3, 3);

    EXPECT_EQ(*data.GetOldestValue(), 1);
    Add(data, 4);  // overwrites sample 1
    EXPECT_EQ(*data.GetOldestTime(), 1 + kTimeOffset);

    EXPECT_EQ(*data.GetNextTime(), 2 + kTimeOffset);  // time first works as well
    AddRange(data, 5, 6);                              // overwrites 2 and 3
    EXPECT_EQ(*data.GetNextValue(), 2);
    // Samples overwritten under the walk are skipped; the walk stays in order.
    EXPECT_EQ(*data.GetNextValue(), 4);
    EXPECT_EQ(*data.GetNextTime(), 4 + kTimeOffset);

    EXPECT_EQ(*data.GetNewestValue(), 6);
    Add(data, 7);
    EXPECT_EQ(*data.GetNewestTime(), 6 + kTimeOffset);
    EXPECT_EQ(*data.GetNewestTime(), 7 + kTimeOffset);  // a new pair starts with the newest
    EXPECT_EQ(*data.GetNewestValue(), 7);
}

TEST_F(MonitorDataTest, ConcurrentWriterAndReaderNeverSeeTornPairs) {
    constexpr int kWalks = 60;
    constexpr int kBurst = 400;   // samples the writer adds while a walk runs: twice the store
    Fill(200, 0);
    std::atomic<int> walksStarted{0};
    std::atomic<int> burstsBegun{-1};
    std::atomic<int> lastAdded{0};

    // The writer adds a burst of samples at the start and then with each walk the
    // reader starts, and waits between them: it runs while the walks do, and
    // spends no processor time while a loaded machine keeps the reader waiting.
    std::thread writer([&] {
        int v = 0;
        for (int burst = 0; burst <= kWalks; ++burst) {
            for (int started = walksStarted.load(); started < burst; started = walksStarted.load())
                walksStarted.wait(started);
            burstsBegun = burst;
            burstsBegun.notify_one();
            for (int i = 0; i < kBurst; ++i) {
                Add(data, ++v);
                lastAdded = v;
                if (v % 16 == 0) std::this_thread::yield();   // let the reader in, as a real sampler would
            }
        }
    });
    // The writer ends after its last burst, also when a failed check ends the walks early.
    struct JoinAtEnd {
        std::atomic<int>& walksStarted;
        std::thread& writer;
        ~JoinAtEnd() {
            walksStarted = kWalks;
            walksStarted.notify_one();
            writer.join();
        }
    } joinAtEnd{walksStarted, writer};
    while (lastAdded < 200) std::this_thread::yield();  // walk a full store

    bool resized = false;
    for (int walk = 1; walk <= kWalks; ++walk) {
        walksStarted = walk;
        walksStarted.notify_one();
        for (int begun = burstsBegun.load(); begun < walk; begun = burstsBegun.load()) burstsBegun.wait(begun);
        const Values values = Walk(data);  // checks every pair
        for (std::size_t i = 1; i < values.size(); ++i)
            ASSERT_LT(values[i - 1], values[i]) << "walk " << walk;
        const double* newest = data.GetNewestValue();
        const double* newestTime = data.GetNewestTime();
        if (newest && newestTime) {
            ASSERT_EQ(*newestTime, *newest + kTimeOffset);
        }
        if (walk % 10 == 0) {
            data.SetSampleCount(resized ? 200 : 100);  // the user changes the sample amount
            resized = !resized;
        }
    }
}

// The bulk forms that monitor documents use: chunks in order, and a copy that
// falls behind the writer goes on from the oldest sample still held.
TEST_F(MonitorDataTest, BulkAddAndCopyKeepThePairsInOrder) {
    ASSERT_TRUE(data.SetSampleCount(5));
    const double values[] = {1, 2, 3, 4, 5, 6, 7};
    const double times[] = {101, 102, 103, 104, 105, 106, 107};
    data.AddSamples(values, times, 7);
    EXPECT_EQ(Walk(data), (Values{3, 4, 5, 6, 7}));

    double v[2], t[2];
    std::uint64_t next = 0;
    ASSERT_EQ(data.CopySamples(next, v, t, 2), 2u);
    EXPECT_EQ((Values{v[0], v[1]}), (Values{3, 4}));
    EXPECT_EQ((Values{t[0], t[1]}), (Values{103, 104}));
    AddRange(data, 8, 11);  // 5 and 6 are overwritten before the copy reaches them
    ASSERT_EQ(data.CopySamples(next, v, t, 2), 2u);
    EXPECT_EQ((Values{v[0], v[1]}), (Values{7, 8}));
    ASSERT_EQ(data.CopySamples(next, v, t, 2), 2u);
    EXPECT_EQ((Values{v[0], v[1]}), (Values{9, 10}));
    ASSERT_EQ(data.CopySamples(next, v, t, 2), 1u);
    EXPECT_EQ(v[0], 11);
    EXPECT_EQ(t[0], 11 + kTimeOffset);
    EXPECT_EQ(data.CopySamples(next, v, t, 2), 0u);
}

namespace {
// A pseudo-random register signal: values over the whole 16-bit range, so that
// the signed reading differs from the stored one, and times that only grow.
double SignalValue(std::uint64_t n) { return static_cast<double>((n * 7919u + (n * n) % 977u) % 65536u); }
double SignalTime(std::uint64_t n) { return 0.02 * static_cast<double>(n) + (n % 3 == 0 ? 0.005 : 0.0); }

struct SummaryCase {
    const char* name;
    DWORD capacity;
    std::uint64_t added;
    bool resizeTo3000;   // the sample amount changes after the samples were added
    friend void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }
};
class MonitorDataSummaryTest : public MonitorDataTest, public ::testing::WithParamInterface<SummaryCase> {};
} // namespace

// Each span's extremes, as stored and read as signed register values, with their
// times, equal those a walk over the span's samples finds (the earliest of equal
// ones), whatever the summary blocks the store reads them from.
TEST_P(MonitorDataSummaryTest, SpanExtremesMatchAWalkOverTheSamples) {
    const SummaryCase& c = GetParam();
    ASSERT_TRUE(data.SetSampleCount(c.capacity));
    for (std::uint64_t n = 0; n < c.added; ++n) data.AddSample(SignalValue(n), SignalTime(n));
    if (c.resizeTo3000) {
        ASSERT_TRUE(data.SetSampleCount(3000));
        data.AddSample(1.0, 1e6);
    }
    std::uint64_t first = 0, end = 0;
    data.GetHeldRange(first, end);
    std::vector<double> values, times;
    for (std::uint64_t n = first; n < end; ++n) {
        double v = 0, t = 0;
        ASSERT_TRUE(data.GetSample(n, v, t));
        values.push_back(v);
        times.push_back(t);
    }
    double beyond = 0;
    EXPECT_FALSE(data.GetSample(end, beyond, beyond));

    const double from = times.front() + 1.3;
    const double to = times.back() - 0.7;
    for (bool signedReading : {false, true})
        for (std::size_t spans : {std::size_t{1}, std::size_t{7}, std::size_t{300}}) {
            SCOPED_TRACE(testing::Message() << spans << " spans" << (signedReading ? ", signed" : ""));
            std::vector<CMonitorData::SpanExtremes> got(spans);
            data.GetSpanExtremes(from, to, spans, signedReading, got.data());
            std::vector<CMonitorData::SpanExtremes> expected(spans, CMonitorData::SpanExtremes{});
            std::size_t span = 0;
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (times[i] < from || times[i] > to) continue;
                while (span + 1 < spans && times[i] >= from + (to - from) * (span + 1) / spans) ++span;
                CMonitorData::SpanExtremes& e = expected[span];
                const double value = signedReading ? CSampleSummary::AsSigned16(values[i]) : values[i];
                if (!e.used) e = {true, {value, times[i]}, {value, times[i]}};
                if (value < e.min.value) e.min = {value, times[i]};
                if (value > e.max.value) e.max = {value, times[i]};
            }
            for (std::size_t i = 0; i < spans; ++i) {
                SCOPED_TRACE(testing::Message() << "span " << i);
                ASSERT_EQ(got[i].used, expected[i].used);
                if (!got[i].used) continue;
                ASSERT_EQ(got[i].min.value, expected[i].min.value);
                ASSERT_EQ(got[i].min.time, expected[i].min.time);
                ASSERT_EQ(got[i].max.value, expected[i].max.value);
                ASSERT_EQ(got[i].max.time, expected[i].max.time);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Summaries, MonitorDataSummaryTest,
    ::testing::Values(SummaryCase{"PartlyFilled", 5000, 3000, false}, SummaryCase{"Wrapped", 4100, 40000, false},
                      SummaryCase{"WrappedAtABlockEdge", 2048, 6144, false},
                      SummaryCase{"ShrunkAfterWrapping", 5000, 9000, true},
                      SummaryCase{"GrownAfterWrapping", 1000, 5000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorDataTest, SignedReadingsTakeTheLowSixteenBitsOfTheWholeNumber) {
    struct Case {
        double value;
        std::int16_t reading;
    } cases[] = {{0, 0}, {32767, 32767}, {32768, -32768}, {65535, -1}, {65535.9, -1}, {65536, 0}, {-1, -1},
                 {70000, 4464}, {std::nan(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(CSampleSummary::AsSigned16(c.value), c.reading) << c.value;
}

// The window ends of the chart: the first sample at or after a time, and the
// first after it, among the samples held.
TEST_F(MonitorDataTest, TimesAreFoundByBinarySearchAmongTheHeldSamples) {
    ASSERT_TRUE(data.SetSampleCount(4));
    for (double t : {1.0, 2.0, 2.0, 3.0, 4.0, 5.0}) data.AddSample(t * 10, t);   // holds 2, 3, 4, 5 (numbers 2-5)
    std::uint64_t first = 0, end = 0;
    data.GetHeldRange(first, end);
    ASSERT_EQ(first, 2u);
    ASSERT_EQ(end, 6u);
    struct Case {
        double time;
        std::uint64_t atOrAfter;
        std::uint64_t after;
    } cases[] = {{0.0, 2, 2}, {1.0, 2, 2}, {2.0, 2, 3}, {2.5, 3, 3}, {3.0, 3, 4}, {5.0, 5, 6}, {9.0, 6, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(data.FindFirstAtOrAfter(c.time), c.atOrAfter) << c.time;
        EXPECT_EQ(data.FindFirstAfter(c.time), c.after) << c.time;
    }
    data.Reset();
    EXPECT_EQ(data.FindFirstAtOrAfter(0.0), 0u);
    double v = 0, t = 0;
    EXPECT_FALSE(data.GetSample(0, v, t));
}
