#pragma once
// What the trend chart shows, without the chart: the view port (left, top, width
// and height as fractions 0..1 of the full ranges: time 0 .. data end, values
// y min .. y max, top = 0 at y max), the zoom history, the time window that
// follows the newest sample while monitoring, and the horizontal scroll bar's
// mapping onto the view port. The monitor view asks it for each chart's window
// and tells it what the user did; every rule here runs without a window.
#include <cstdint>
#include <deque>

struct MonitorViewPort {
    double left = 0.0;
    double top = 0.0;
    double width = 1.0;
    double height = 1.0;
};

// One view of the chart.
struct MonitorZoomRecord {
    double xFrom = 0.0;
    double xTo = 0.0;
    double yBottom = 0.0;
    double yTop = 0.0;
    friend bool operator==(const MonitorZoomRecord&, const MonitorZoomRecord&) = default;
};

// The window of one chart: its axes, and the time span whose samples are drawn
// (the axes widened by a fifth of a sample interval on each side, so that the
// lines run to the plot's edges).
struct MonitorChartWindow {
    double xFrom = 0.0;
    double xTo = 0.0;
    double yBottom = 0.0;
    double yTop = 0.0;
    double sampleFrom = 0.0;
    double sampleTo = 0.0;
};

// The horizontal scroll bar as the view shows it.
struct MonitorScrollBarState {
    static constexpr int kRange = 0x1FFFFFFF;
    bool enabled = false;
    int minimum = 0;
    int maximum = kRange;
    int page = 0;
    int position = 0;
};

// Scroll actions, numbered as the platform's scroll codes.
enum class MonitorScrollCode : int {
    LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5, Top = 6, Bottom = 7,
    EndScroll = 8
};

class CMonitorChartModel {
public:
    // The chart's full ranges and the data's extent, kept by the view.
    double m_dXAxisLength = 10.0;
    double m_dYMax = 0.0;
    double m_dYMin = 0.0;
    double m_dScrollSpan = 10.0;
    double m_dDataEnd = 0.0;
    double m_dNewestTime = 0.0;
    bool m_bAutoScroll = false;
    bool m_bMonitoring = false;
    int m_nSampleInterval = 1000;
    // Set when the user pressed the left button in the plot area while zooming by
    // selection; the next chart then stops following the newest samples.
    bool m_bDragged = false;

    MonitorViewPort& ViewPort() { return m_viewPort; }
    const MonitorViewPort& ViewPort() const { return m_viewPort; }
    const std::deque<MonitorZoomRecord>& ZoomHistory() const { return m_zoomHistory; }

    // The window of a new chart, shown through the view port given (the screen's,
    // or a copy for printing). Takes the data's end from the newest sample, may
    // move the view port, and records the window in the zoom history: pushed when
    // it lies inside the head record in both directions (a zoom-in), else in
    // place of the head.
    MonitorChartWindow BuildWindow(MonitorViewPort& viewPort);

    // One record: the x-axis length from 0 and the full y range; the view port
    // shows the first x-axis length of the data.
    void ResetZoom();
    // A new full y range (the Auto Y-axis follows the values): the records of
    // the zoom history that showed the whole old range show the new one.
    void SetYRange(double bottom, double top);
    // Back to the record before the head (or the head again when it is the only one).
    void ZoomOut();
    // The user dragged a rectangle over the plot: fractions of the plot area,
    // 0 at its left and top edges. The view port narrows to it.
    void ZoomToPlotFractions(double left, double right, double top, double bottom);
    // Keeps the view port inside the full ranges (what the chart viewer does with
    // every update of its view port).
    static void ValidateViewPort(MonitorViewPort& viewPort);

    // Zoom Out and Reset Zoom apply: two views to go between, and some data.
    bool CanZoomOut() const;

    // The scroll bar for the current view port: enabled while the view port is
    // narrower than the data.
    MonitorScrollBarState ScrollBarFor() const;
    // A scroll action on the bar: its new position (stored in the bar) and the
    // view port's left edge it stands for.
    static double ScrollBarToViewPort(MonitorScrollCode code, int trackPosition, MonitorScrollBarState& bar);
    // The user scrolled: stops following the newest samples; true when the chart
    // is to be drawn again (every action but the end of a scroll).
    bool OnHScroll(MonitorScrollCode code, int trackPosition, MonitorScrollBarState& bar);

private:
    MonitorChartWindow MonitoringWindow(MonitorViewPort& viewPort, double xFrom, double xTo);
    MonitorChartWindow StoppedWindow(const MonitorViewPort& viewPort, double xFrom, double xTo) const;
    void Record(const MonitorZoomRecord& record);

    MonitorViewPort m_viewPort;
    std::deque<MonitorZoomRecord> m_zoomHistory;   // newest first
};
