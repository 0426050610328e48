// The chart's samples for a window: every sample while they are few, else the
// smallest and largest value of each pixel column, in time order, exactly as a
// walk over all samples would find them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CMonitorData.h"
#include "CTrendDecimator.h"

namespace {

// Compares CTrendDecimator with a plain walk over the same samples. Each case fills a CMonitorData
// with reproducible values spaced kInterval apart, has Collect reduce a window of them, and then
// lets Expected read the same data from oldest to newest and build the points by hand. The two
// lists must agree in length, order and exact value. The cases vary the fill of the ring, the
// window, the column count and the scaling.
double Value(std::uint64_t n) { return static_cast<double>((n * 7919u + (n * n) % 977u) % 65536u); }
constexpr double kInterval = 0.02;

struct Point {
    double time;
    double value;
    // Compares the doubles exactly: the decimator has to give the very same time and value, with
    // no tolerance.
    friend bool operator==(const Point&, const Point&) = default;
    friend void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.time << ", " << p.value << ")"; }
};

// What the chart must show, from a walk over every held sample.
std::vector<Point> Expected(CMonitorData& data, const MonitorRules::SignalScaling& scaling, double from, double to,
                            int columns) {
    std::vector<Point> inside;
    const double* value = data.GetOldestValue();
    const double* time = data.GetOldestTime();
    while (value && time) {
        // Both ends of the window count as inside. Values are scaled before extremes are sought,
        // so a scaling that reverses their order still yields the chart's own minimum and maximum.
        if (*time >= from && *time <= to) inside.push_back({*time, MonitorRules::ChartValue(*value, scaling)});
        value = data.GetNextValue();
        time = data.GetNextTime();
    }
    // Two points per column is the limit for drawing everything: 5000 samples in 2500 columns are
    // returned whole, one more would be reduced.
    if (inside.size() <= 2u * columns) return inside;
    struct Column {
        bool used = false;
        Point min{}, max{};
    };
    std::vector<Column> cells(columns);
    int c = 0;   // column c holds the times from from + (to - from) * c / columns on; times only grow
    // The column index carries over from sample to sample and may skip empty columns. Its bound
    // keeps a sample exactly at the window's end in the last column.
    for (const Point& p : inside) {
        while (c + 1 < columns && p.time >= from + (to - from) * (c + 1) / columns) ++c;
        Column& cell = cells[c];
        if (!cell.used) cell = {true, p, p};
        // Strict comparisons keep the earliest of equal values, which decides the time of the
        // point drawn.
        if (p.value < cell.min.value) cell.min = p;
        if (p.value > cell.max.value) cell.max = p;
    }
    std::vector<Point> points;
    for (const Column& cell : cells) {
        if (!cell.used) continue;
        const Point& first = cell.min.time <= cell.max.time ? cell.min : cell.max;
        const Point& second = cell.min.time <= cell.max.time ? cell.max : cell.min;
        points.push_back(first);
        // A column with one sample, or with equal values throughout, has the same point as minimum
        // and maximum and gives it once.
        if (!(first == second)) points.push_back(second);
    }
    return points;
}

struct Case {
    const char* name;
    DWORD capacity;
    // May exceed the capacity, as 700000 samples into 300000, so that the oldest ones have been
    // overwritten.
    std::uint64_t added;
    double from;
    double to;
    int columns;
    MonitorRules::SignalScaling scaling;
    bool decimated;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};
class TrendDecimatorTest : public ::testing::TestWithParam<Case> {};

TEST_P(TrendDecimatorTest, GivesEverySampleOrEachColumnsExtremes) {
    const Case& c = GetParam();
    CMonitorData data;
    ASSERT_TRUE(data.SetSampleCount(c.capacity));
    for (std::uint64_t n = 0; n < c.added; ++n) data.AddSample(Value(n), n * kInterval);

    const TrendSeriesData got = CTrendDecimator::Collect(data, c.scaling, c.from, c.to, c.columns);
    EXPECT_EQ(got.decimated, c.decimated);
    // The loop below indexes both vectors by the size of the first.
    ASSERT_EQ(got.times.size(), got.values.size());
    std::vector<Point> points;
    for (std::size_t i = 0; i < got.times.size(); ++i) points.push_back({got.times[i], got.values[i]});
    const std::vector<Point> expected = Expected(data, c.scaling, c.from, c.to, c.columns);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(points[i], expected[i]) << "point " << i;
    if (c.decimated) {
        EXPECT_LE(points.size(), 2u * c.columns);
    }
}

const MonitorRules::SignalScaling kSigned{false, 2, 10, 1.5};
const MonitorRules::SignalScaling kUnsigned{false, 8, 1, 1.0};
const MonitorRules::SignalScaling kFalling{false, 2, 100, -2.0};
const MonitorRules::SignalScaling kLarge{true, 108, 10, 3.0};

INSTANTIATE_TEST_SUITE_P(
    Windows, TrendDecimatorTest,
    ::testing::Values(
        Case{"FewSamplesAreAllDrawn", 10000, 500, 0.0, 10.0, 600, kSigned, false},
        Case{"JustTwoPerColumn", 10000, 5000, 0.0, 200.0, 2500, kUnsigned, false},
        Case{"ManyPerColumnFromSamples", 100000, 20000, 0.0, 400.0, 1000, kSigned, true},
        Case{"WholeMillionFromSummaries", 1000000, 1000000, 0.0, 20000.0, 800, kSigned, true},
        Case{"AWindowInsideTheData", 1000000, 400000, 1234.567, 6543.21, 700, kUnsigned, true},
        Case{"WrappedRingWindowFromBeforeTheOldest", 300000, 700000, 0.0, 14000.0, 900, kSigned, true},
        Case{"NegativeCoefficient", 200000, 200000, 10.0, 3000.0, 500, kFalling, true},
        Case{"LargeDriveValuesAsStored", 100000, 100000, 0.0, 2000.0, 300, kLarge, true},
        Case{"NoSampleInTheWindow", 10000, 1000, 500.0, 600.0, 500, kSigned, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
