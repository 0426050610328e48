// The trend chart's window without a chart: the view port, the zoom history,
// following the newest sample while monitoring, and the scroll bar's mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CMonitorChartModel.h"

namespace {

CMonitorChartModel Model(double xAxisLength, double yMin, double yMax) {
    CMonitorChartModel model;
    model.m_dXAxisLength = xAxisLength;
    model.m_dScrollSpan = xAxisLength;
    model.m_dYMin = yMin;
    model.m_dYMax = yMax;
    model.m_nSampleInterval = 20;
    model.ResetZoom();
    return model;
}

MonitorChartWindow Build(CMonitorChartModel& model) { return model.BuildWindow(model.ViewPort()); }

struct Follow {
    double newest;
    double xFrom;
    double xTo;
    double viewPortLeft;
    double viewPortWidth;
};

// While monitoring with auto-scroll the window ends at the newest sample, starting
// at 0 until the data is longer than the window; the view port tracks it.
TEST(MonitorChartModel, WhileMonitoringTheWindowFollowsTheNewestSample) {
    CMonitorChartModel model = Model(10.0, 0.0, 100.0);
    model.m_bMonitoring = true;
    model.m_bAutoScroll = true;
    const Follow steps[] = {{0.0, 0.0, 10.0, 0.0, 1.0},   {4.0, 0.0, 10.0, 0.0, 1.0},
                            {25.0, 15.0, 25.0, 0.6, 0.4}, {30.0, 20.0, 30.0, 2.0 / 3.0, 1.0 / 3.0},
                            {100.0, 90.0, 100.0, 0.9, 0.1}};
    for (const Follow& step : steps) {
        SCOPED_TRACE(step.newest);
        model.m_dNewestTime = step.newest;
        const MonitorChartWindow window = Build(model);
        EXPECT_DOUBLE_EQ(window.xFrom, step.xFrom);
        EXPECT_DOUBLE_EQ(window.xTo, step.xTo);
        EXPECT_NEAR(model.ViewPort().left, step.viewPortLeft, 1e-12);
        EXPECT_NEAR(model.ViewPort().width, step.viewPortWidth, 1e-12);
        // The samples drawn reach a fifth of the interval beyond each edge (20 ms: 0.1 s).
        EXPECT_DOUBLE_EQ(window.sampleFrom, step.xFrom - 0.1);
        EXPECT_DOUBLE_EQ(window.sampleTo, step.xTo + 0.1);
        EXPECT_EQ(model.ZoomHistory().size(), 1u) << "following the data never lengthens the history";
    }
    EXPECT_DOUBLE_EQ(model.m_dScrollSpan, 100.0);
}

TEST(MonitorChartModel, AScrolledOrDraggedWindowStopsFollowing) {
    CMonitorChartModel model = Model(10.0, 0.0, 100.0);
    model.m_bMonitoring = true;
    model.m_bAutoScroll = true;
    model.m_dNewestTime = 50.0;
    Build(model);   // 40 .. 50, span 50
    ASSERT_DOUBLE_EQ(model.m_dScrollSpan, 50.0);

    MonitorScrollBarState bar = model.ScrollBarFor();
    ASSERT_TRUE(model.OnHScroll(MonitorScrollCode::ThumbTrack, MonitorScrollBarState::kRange / 5, bar));
    EXPECT_FALSE(model.m_bAutoScroll);
    model.m_dNewestTime = 60.0;
    MonitorChartWindow window = Build(model);
    EXPECT_NEAR(window.xFrom, 10.0, 1e-6);   // left 0.2 of the span of 50
    EXPECT_NEAR(window.xTo, 20.0, 1e-6);

    model.m_bAutoScroll = true;
    model.m_bDragged = true;   // the user pressed in the plot while zooming
    window = Build(model);
    EXPECT_FALSE(model.m_bAutoScroll);
    EXPECT_NEAR(window.xFrom, 10.0, 1e-6);
}

// Stopped, Reset Zoom shows 0 .. x-axis length over the full y range, and the
// scroll bar is enabled only when the data is longer than that.
TEST(MonitorChartModel, ResetZoomShowsTheFirstAxisLengthAndTheFullRange) {
    struct Case {
        double dataEnd;
        double width;
        bool scrollBar;
    };
    for (const Case& c : {Case{0.0, 1.0, false}, Case{6.0, 1.0, false}, Case{10.0, 1.0, false}, Case{40.0, 0.25, true}}) {
        SCOPED_TRACE(c.dataEnd);
        CMonitorChartModel model = Model(10.0, -50.0, 150.0);
        model.m_dDataEnd = model.m_dNewestTime = c.dataEnd;
        model.ResetZoom();
        EXPECT_DOUBLE_EQ(model.ViewPort().width, c.width);
        EXPECT_EQ(model.ScrollBarFor().enabled, c.scrollBar);
        const MonitorChartWindow window = Build(model);
        EXPECT_DOUBLE_EQ(window.xFrom, 0.0);
        EXPECT_DOUBLE_EQ(window.xTo, 10.0);
        EXPECT_DOUBLE_EQ(window.yBottom, -50.0);
        EXPECT_DOUBLE_EQ(window.yTop, 150.0);
        ASSERT_EQ(model.ZoomHistory().size(), 1u);
    }
}

// A dragged rectangle zooms in (pushed on the history); Zoom Out goes back one
// record, and with a single record applies that one again.
TEST(MonitorChartModel, ZoomingInPushesRecordsThatZoomOutTakesBack) {
    CMonitorChartModel model = Model(10.0, 0.0, 200.0);
    model.m_dDataEnd = model.m_dNewestTime = 40.0;
    model.ResetZoom();
    Build(model);
    EXPECT_FALSE(model.CanZoomOut());

    model.ZoomToPlotFractions(0.5, 1.0, 0.25, 0.75);   // right half, middle half of the values
    MonitorChartWindow window = Build(model);
    EXPECT_NEAR(window.xFrom, 5.0, 1e-9);
    EXPECT_NEAR(window.xTo, 10.0, 1e-9);
    EXPECT_NEAR(window.yTop, 150.0, 1e-9);
    EXPECT_NEAR(window.yBottom, 50.0, 1e-9);
    ASSERT_EQ(model.ZoomHistory().size(), 2u);
    EXPECT_TRUE(model.CanZoomOut());

    // At the window's left edge: the window narrows in x as well.
    model.ZoomToPlotFractions(0.0, 0.5, 0.0, 0.5);
    window = Build(model);
    EXPECT_NEAR(window.xFrom, 5.0, 1e-9);
    EXPECT_NEAR(window.xTo, 7.5, 1e-9);
    EXPECT_NEAR(window.yTop, 150.0, 1e-9);
    EXPECT_NEAR(window.yBottom, 100.0, 1e-9);
    ASSERT_EQ(model.ZoomHistory().size(), 3u);

    model.ZoomOut();
    window = Build(model);
    EXPECT_NEAR(window.xFrom, 5.0, 1e-9);
    EXPECT_NEAR(window.xTo, 10.0, 1e-9);
    EXPECT_NEAR(window.yBottom, 50.0, 1e-9);
    model.ZoomOut();
    window = Build(model);
    EXPECT_EQ(model.ZoomHistory().size(), 1u);
    EXPECT_NEAR(window.xTo, 10.0, 1e-9);
    EXPECT_NEAR(window.yTop, 200.0, 1e-9);
    model.ZoomOut();   // one record: applied again
    window = Build(model);
    EXPECT_EQ(model.ZoomHistory().size(), 1u);
    EXPECT_NEAR(window.xFrom, 0.0, 1e-9);
    EXPECT_NEAR(model.ViewPort().width, 0.25, 1e-9);
}

// Settings not stored yet give a y range of 1 .. 1; a file without samples gives
// no data end: nothing divides by zero.
TEST(MonitorChartModel, AnEmptyYRangeOrNoDataNeverDividesByZero) {
    CMonitorChartModel model = Model(10.0, 1.0, 1.0);
    model.ZoomToPlotFractions(0.2, 0.4, 0.2, 0.4);
    Build(model);
    model.ZoomOut();
    model.ZoomOut();
    const MonitorViewPort& port = model.ViewPort();
    for (double fraction : {port.left, port.top, port.width, port.height}) EXPECT_TRUE(std::isfinite(fraction));
    EXPECT_DOUBLE_EQ(port.width, 1.0);
    EXPECT_DOUBLE_EQ(port.height, 1.0);
    const MonitorChartWindow window = Build(model);
    EXPECT_DOUBLE_EQ(window.yTop, 1.0);
    EXPECT_DOUBLE_EQ(window.yBottom, 1.0);

    model.m_bMonitoring = true;
    model.m_bAutoScroll = false;
    model.ViewPort().left = 0.3;   // moved before any sample came
    const MonitorChartWindow empty = Build(model);
    EXPECT_TRUE(std::isfinite(model.ViewPort().left));
    EXPECT_TRUE(std::isfinite(empty.xFrom) && std::isfinite(empty.xTo));
}

struct ScrollCase {
    const char* name;
    MonitorScrollCode code;
    int track;
    int page;
    int position;   // before
    int expected;   // after
};

TEST(MonitorChartModel, ScrollActionsMoveTheBarAndGiveTheViewPortsLeftEdge) {
    constexpr int kMax = MonitorScrollBarState::kRange;
    const ScrollCase cases[] = {
        {"line down: a tenth of the page", MonitorScrollCode::LineDown, 0, 1000, 5000, 5100},
        {"line up", MonitorScrollCode::LineUp, 0, 1000, 5000, 4900},
        {"a small page steps by 1", MonitorScrollCode::LineDown, 0, 10, 5000, 5001},
        {"page down", MonitorScrollCode::PageDown, 0, 1000, 5000, 6000},
        {"page up below the start stops at 0", MonitorScrollCode::PageUp, 0, 1000, 500, 0},
        {"thumb position keeps it", MonitorScrollCode::ThumbPosition, 77, 1000, 5000, 5000},
        {"thumb track takes the track", MonitorScrollCode::ThumbTrack, 123456, 1000, 5000, 123456},
        {"top", MonitorScrollCode::Top, 0, 1000, 5000, 0},
        {"bottom", MonitorScrollCode::Bottom, 0, 1000, 5000, kMax},
        {"past the end stops at the end", MonitorScrollCode::PageDown, 0, 1000, kMax - 10, kMax},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorScrollBarState bar;
        bar.enabled = true;
        bar.page = c.page;
        bar.position = c.position;
        const double left = CMonitorChartModel::ScrollBarToViewPort(c.code, c.track, bar);
        EXPECT_EQ(bar.position, c.expected);
        EXPECT_DOUBLE_EQ(left, static_cast<double>(c.expected) / kMax);
    }
}

TEST(MonitorChartModel, TheScrollBarShowsTheViewPort) {
    CMonitorChartModel model = Model(10.0, 0.0, 1.0);
    model.ViewPort().width = 0.25;
    model.ViewPort().left = 0.5;
    const MonitorScrollBarState bar = model.ScrollBarFor();
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.page, static_cast<int>(std::ceil(0.25 * MonitorScrollBarState::kRange)));
    EXPECT_EQ(bar.position, static_cast<int>(0.5 * MonitorScrollBarState::kRange + 0.5));

    MonitorScrollBarState moved = bar;
    EXPECT_FALSE(model.OnHScroll(MonitorScrollCode::EndScroll, 0, moved)) << "the end of a scroll draws nothing";
    // The view port stays inside the data: a bar at its end leaves the last page shown.
    EXPECT_TRUE(model.OnHScroll(MonitorScrollCode::Bottom, 0, moved));
    EXPECT_DOUBLE_EQ(model.ViewPort().left, 0.75);
}

} // namespace
