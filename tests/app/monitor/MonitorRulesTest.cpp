// The values the monitor shows: a receiver's hand-over of raw and converted
// samples, the chart's and the numeric list's reading of stored samples, and the
// signals' labels.
#include <cstdint>

#include <cmath>
#include <vector>

#include "CMonitorUpdateReceiver.h"
#include "MonitorSignalRules.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {

struct RawCase {
    const char* name;
    WORD raw;
    int dataType;
    int resolution;
    double scale;
    double shown;
};

// A raw register reading is stored as it came; the chart gives it its sign,
// resolution and coefficient, and the receiver hands over its label and time.
TEST(MonitorReceiver, RawRegisterReadingsGetSignResolutionAndCoefficient) {
    const RawCase cases[] = {
        {"signed -10 at resolution 10", static_cast<WORD>(-10), 2, 10, 1.0, -1.0},
        {"the same bits unsigned", static_cast<WORD>(-10), 0, 10, 1.0, 6552.6},
        {"0x8000 signed", 0x8000, 2, 4, 0.5, -32768 / 4.0 * 0.5},
        {"0x8000 unsigned", 0x8000, 8, 4, 0.5, 32768 / 4.0 * 0.5},
        {"resolution 0 divides by 1", 1500, 2, 0, 2.0, 3000.0},
        {"resolution -1 (no value source) divides by 1", 1500, 2, -1, 1.0, 1500.0},
        {"negative coefficient", 200, 8, 100, -3.0, -6.0},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        CMonitorUpdateReceiver receiver(&sink, L"1.02  SPEED * 1.00", c.scale, c.resolution, c.dataType);
        receiver.UpdateRawValue(12.5, c.raw);
        ASSERT_EQ(sink.samples.size(), 1u);
        EXPECT_EQ(sink.samples[0].time, 12.5);
        EXPECT_EQ(sink.samples[0].label, CString(L"1.02  SPEED * 1.00"));
        EXPECT_DOUBLE_EQ(MonitorRules::ChartValue(c.raw, {false, c.dataType, c.resolution, c.scale}), c.shown);
    }
}

TEST(MonitorReceiver, ConvertedValuesAreOnlyMultipliedAndNothingGoesWithoutLabelOrSink) {
    RecordingSink sink;
    CMonitorUpdateReceiver receiver(&sink, L"label", 2.5, 10, 2);
    receiver.UpdateValue(1.0, -7.0);   // resolution and data type do not apply
    ASSERT_EQ(sink.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(MonitorRules::ListValue(-7.0, {true, 2, 10, 2.5}), -17.5);

    receiver.Configure(&sink, L"", 2.5, 10, 2);
    receiver.UpdateValue(2.0, 1.0);
    receiver.UpdateRawValue(2.0, 1);
    receiver.Configure(nullptr, L"label", 2.5, 10, 2);
    receiver.UpdateValue(3.0, 1.0);
    receiver.MonitorStopped();
    EXPECT_EQ(sink.samples.size(), 1u);
    EXPECT_EQ(sink.stopped, 0);

    receiver.Configure(&sink, L"label", 2.5, 10, 2);
    receiver.MonitorStopped();
    EXPECT_EQ(sink.stopped, 1);
}

// The receiver keeps the signal's new scaling (a resolution below 1 as 1) and
// hands over every sample across the changes.
TEST(MonitorReceiver, ScalingChangesAreKeptAndSamplesGoOn) {
    RecordingSink sink;
    CMonitorUpdateReceiver receiver(&sink, L"label", 1.0, 1, 0);
    receiver.UpdateRawValue(0.0, 0xFFFF);
    receiver.SetDataType(2);
    receiver.SetResolution(0);
    EXPECT_EQ(receiver.GetDataType(), 2);
    EXPECT_EQ(receiver.GetResolution(), 1);
    receiver.UpdateRawValue(0.1, 0xFFFF);
    receiver.SetResolution(100);
    receiver.UpdateRawValue(0.2, 0xFF9C);
    ASSERT_EQ(sink.samples.size(), 3u);
    EXPECT_EQ(sink.samples[2].time, 0.2);
    EXPECT_EQ(receiver.GetResolution(), 100);
}

struct StoredCase {
    const char* name;
    MonitorRules::SignalScaling scaling;
    double stored;
    double chart;
    double list;
};

// Stored register samples are the unsigned 16-bit readings; a large drive's are
// its converted values.
TEST(MonitorRules, StoredSamplesAsTheChartAndTheNumericListShowThem) {
    const StoredCase cases[] = {
        {"data type 2: 65535 is -1", {false, 2, 10, 3.0}, 65535, -0.3, -0.3},
        {"unsigned", {false, 8, 10, 3.0}, 65535, 19660.5, 19660.5},
        {"resolution 0", {false, 8, 0, 1.0}, 40, 40, 40},
        {"resolution -1", {false, 2, -1, 1.0}, 40, 40, 40},
        {"large drive: the chart takes the value as stored", {true, 108, 10, 2.0}, 12.5, 12.5, 25.0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(MonitorRules::ChartValue(c.stored, c.scaling), c.chart);
        EXPECT_DOUBLE_EQ(MonitorRules::ListValue(c.stored, c.scaling), c.list);
    }
}

TEST(MonitorRules, ALabelIsIndexNameAndCoefficient) {
    EXPECT_EQ(MonitorRules::SignalLabel(L"1.03", L"OUTPUT FREQ", 13.0), CString(L"1.03  OUTPUT FREQ * 13.00"));
    EXPECT_EQ(MonitorRules::SignalLabel(L"26.05", L"x", 0.126), CString(L"26.05  x * 0.13"));
}

// The Auto Y-axis: the values' span with a margin, in whole steps of 1, 2 or 5
// times a power of ten, no side beyond 0 that the values do not cross.
TEST(MonitorRules, TheAutomaticAxisSpansTheValuesInWholeSteps) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::vector<std::vector<double>> values;
        double bottom, top;
    } cases[] = {
        {"a 30 Hz trace", {{29.5, 30.0, 30.4}}, 29.4, 30.6},
        {"a flat line", {{30.0, 30.0}}, 29.0, 31.0},
        {"a flat 0", {{0.0}}, 0.0, 0.2},
        {"from 0 up: no axis below 0", {{0.0, 30.0}}, 0.0, 40.0},
        {"below 0 only: no axis above it", {{-30.0, -5.0}}, -35.0, 0.0},
        {"across 0", {{-120.0, 480.0}}, -200.0, 600.0},
        {"two signals together", {{1.0, 2.0}, {4.8}}, 0.0, 5.0},
        {"values that are no number are passed over", {{nan, 5.0, 6.0}}, 4.8, 6.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const std::vector<double>*> lists;
        for (const auto& list : c.values) lists.push_back(&list);
        double bottom = 0, top = 0;
        ASSERT_TRUE(MonitorRules::AutoYRange(lists, bottom, top));
        EXPECT_NEAR(bottom, c.bottom, 1e-9);
        EXPECT_NEAR(top, c.top, 1e-9);
    }
    double bottom = 7, top = 8;
    const std::vector<double> none, noNumber{nan};
    EXPECT_FALSE(MonitorRules::AutoYRange({&none, &noNumber}, bottom, top));
    EXPECT_EQ(bottom, 7.0);
    EXPECT_EQ(top, 8.0);
}

} // namespace
