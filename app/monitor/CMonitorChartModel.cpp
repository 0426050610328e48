/*
 * Turns the view port's fractions into axis ranges for each chart and turns user actions back into
 * fractions. Zooming and scrolling change only the view port or the history; the next BuildWindow
 * works out the ranges and records them at the head of the history. That record is what the
 * following call compares the view port with, and what ZoomOut returns to. BuildWindow also sets
 * the data end that the other methods divide by, so they work with the extent of the last chart
 * built.
 */
#include "CMonitorChartModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// The narrowest view port: a zoom never collapses an axis to nothing.
constexpr double kNarrowest = 1e-9;
// How far the view port's left edge may stand from the window's before the
// window is taken from the view port (rounding of earlier divisions).
constexpr double kTolerance = 0.001;

void ClampAxis(double& start, double& size) {
    if (!std::isfinite(size) || size > 1.0) size = 1.0;
    if (size < kNarrowest) size = kNarrowest;
    if (!std::isfinite(start) || start < 0.0) start = 0.0;
    if (start > 1.0 - size) start = 1.0 - size;
}

double Clamp01(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }
} // namespace

void CMonitorChartModel::ValidateViewPort(MonitorViewPort& viewPort) {
    ClampAxis(viewPort.left, viewPort.width);
    ClampAxis(viewPort.top, viewPort.height);
}

MonitorChartWindow CMonitorChartModel::BuildWindow(MonitorViewPort& viewPort) {
    MonitorChartWindow window;
    const double range = m_dYMax - m_dYMin;
    // The top fraction counts down from the maximum: for values 0 to 100, top 0.25 and height 0.5
    // give 75 down to 25.
    window.yTop = m_dYMax - viewPort.top * range;
    window.yBottom = m_dYMax - (viewPort.top + viewPort.height) * range;

    m_dDataEnd = m_dNewestTime;
    if (m_zoomHistory.empty()) m_zoomHistory.push_front({0.0, m_dXAxisLength, m_dYMin, m_dYMax});
    double xFrom = m_zoomHistory.front().xFrom;
    double xTo = m_zoomHistory.front().xTo;
    // The flag is not cleared here, so auto-scroll is ended by each build for as long as it stays
    // set.
    if (m_bDragged) m_bAutoScroll = false;

    const MonitorChartWindow x = m_bMonitoring ? MonitoringWindow(viewPort, xFrom, xTo)
                                               : StoppedWindow(viewPort, xFrom, xTo);
    window.xFrom = x.xFrom;
    window.xTo = x.xTo;
    Record({window.xFrom, window.xTo, window.yBottom, window.yTop});

    const double margin = m_nSampleInterval / 200.0;
    window.sampleFrom = window.xFrom - margin;
    window.sampleTo = window.xTo + margin;
    return window;
}

// While monitoring, the window is as wide as the view port's share of the scroll
// span and, with auto-scroll, ends at the newest sample.
MonitorChartWindow CMonitorChartModel::MonitoringWindow(MonitorViewPort& viewPort, double xFrom, double xTo) {
    const double dataEnd = m_dDataEnd;
    double width = viewPort.width * m_dScrollSpan;
    // A scroll span of 0 gives no width; the x-axis length stands in.
    if (width == 0.0) width = m_dXAxisLength;
    // Without data the quotient is infinite: the view port keeps its width.
    if (dataEnd > 0.0 && width / dataEnd <= 1.0) viewPort.width = width / dataEnd;
    if (m_bAutoScroll) {
        xFrom = std::max(0.0, dataEnd - width);
        xTo = xFrom + width;
        // The view port ends at the right edge, matching a window that ends at the newest sample.
        viewPort.left = 1.0 - viewPort.width;
    } else if (m_dScrollSpan > 0.0 && viewPort.left != xFrom / m_dScrollSpan) {
        // The user moved the window.
        xFrom = viewPort.left * m_dScrollSpan;
        xTo = xFrom + width;
        if (dataEnd > 0.0) viewPort.left = xFrom / dataEnd;
    }
    // The next call multiplies by the span what this call divided by the data end, so the window
    // keeps its width in time. With length 10 and data end 25, the width fraction becomes 0.4 and
    // the window 15 to 25; at data end 26, 0.4 * 25 is again 10. While the data is shorter than
    // the window, the span stays as it is.
    if (dataEnd > width) m_dScrollSpan = dataEnd;
    return {xFrom, xTo, 0.0, 0.0, 0.0, 0.0};
}

// Stopped, the window is the head record's unless the view port was moved or
// resized since (a scroll, a drag, a zoom): then the view port's share of the data.
MonitorChartWindow CMonitorChartModel::StoppedWindow(const MonitorViewPort& viewPort, double xFrom, double xTo) const {
    const double dataEnd = m_dDataEnd;
    if (dataEnd > 0.0) {
        const double recordLeft = xFrom / dataEnd;
        // A window longer than the data counts as the full width. With data to 5 and a record of 0
        // to 10 the share is 1, which matches a full view port, so the axis stays 0 to 10 and does
        // not shrink to the data.
        const double recordWidth = std::min(1.0, (xTo - xFrom) / dataEnd);
        if (std::fabs(viewPort.left - recordLeft) > kTolerance || std::fabs(viewPort.width - recordWidth) > kTolerance) {
            // With data to 40, left 0.5 and width 0.25 give 20 to 30.
            const double width = viewPort.width * dataEnd;
            xFrom = std::max(0.0, viewPort.left * dataEnd);
            xTo = xFrom + width;
        }
    }
    return {xFrom, xTo, 0.0, 0.0, 0.0, 0.0};
}

void CMonitorChartModel::Record(const MonitorZoomRecord& record) {
    if (!m_zoomHistory.empty()) {
        const MonitorZoomRecord& head = m_zoomHistory.front();
        // Only the extents are compared, not the positions, and both must shrink. From 0 to 10 by
        // 0 to 100, a view of 2 to 6 by 20 to 80 is pushed; a scrolled view of the same size
        // replaces the head, so scrolling does not lengthen the history. The head reference is
        // invalid after pop_front.
        const bool inside = head.xTo - head.xFrom > record.xTo - record.xFrom &&
                            head.yTop - head.yBottom > record.yTop - record.yBottom;
        if (!inside) m_zoomHistory.pop_front();
    }
    m_zoomHistory.push_front(record);
}

void CMonitorChartModel::ResetZoom() {
    m_zoomHistory.clear();
    m_zoomHistory.push_front({0.0, m_dXAxisLength, m_dYMin, m_dYMax});
    m_viewPort.left = 0.0;
    // Data to 40 with an axis length of 10 gives 0.25; data shorter than the axis gives the full
    // width. Both agree with the record above, so a stopped chart keeps that window.
    m_viewPort.width = m_dDataEnd != 0.0 && m_dDataEnd >= m_dXAxisLength ? m_dXAxisLength / m_dDataEnd : 1.0;
    m_viewPort.top = 0.0;
    m_viewPort.height = 1.0;
    ValidateViewPort(m_viewPort);
}

void CMonitorChartModel::SetYRange(double bottom, double top) {
    for (MonitorZoomRecord& record : m_zoomHistory)
        if (record.yBottom == m_dYMin && record.yTop == m_dYMax) {
            record.yBottom = bottom;
            record.yTop = top;
        }
    // Stored last, because the loop recognizes full-range records by the old limits. Records of a
    // zoomed part keep their values.
    m_dYMin = bottom;
    m_dYMax = top;
}

// Drops the head and derives the view port from the record below, the reverse of BuildWindow. The
// next build then finds the same extents and replaces that record instead of adding one.
void CMonitorChartModel::ZoomOut() {
    if (m_zoomHistory.size() > 1) m_zoomHistory.pop_front();
    if (m_zoomHistory.empty()) return;
    const MonitorZoomRecord& head = m_zoomHistory.front();
    // A y range of no height (the chart's settings not stored yet give 1 .. 1) and
    // a data end of 0 (nothing sampled, a file without samples) show everything.
    const double range = m_dYMax - m_dYMin;
    if (range != 0.0) {
        m_viewPort.height = (head.yTop - head.yBottom) / range;
        m_viewPort.top = (m_dYMax - head.yTop) / range;
    } else {
        m_viewPort.height = 1.0;
        m_viewPort.top = 0.0;
    }
    if (m_dDataEnd != 0.0) {
        // A record longer than the data gives more than 1, as 10 / 5 = 2; ValidateViewPort brings
        // it back to 1.
        m_viewPort.width = (head.xTo - head.xFrom) / m_dDataEnd;
        m_viewPort.left = head.xFrom / m_dDataEnd;
    } else {
        m_viewPort.width = 1.0;
        m_viewPort.left = 0.0;
    }
    ValidateViewPort(m_viewPort);
}

void CMonitorChartModel::ZoomToPlotFractions(double left, double right, double top, double bottom) {
    left = Clamp01(left);
    right = Clamp01(right);
    top = Clamp01(top);
    bottom = Clamp01(bottom);
    // The rectangle may have been dragged in any direction.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // A click or a straight line has no area and leaves the view as it is.
    if (right - left <= 0.0 || bottom - top <= 0.0) return;
    // The edge moves before the width shrinks, since the fractions refer to the old width. Left
    // 0.2 and width 0.5 with a drag from 0.4 to 0.6 give left 0.4 and width 0.1.
    m_viewPort.left += left * m_viewPort.width;
    m_viewPort.width *= right - left;
    m_viewPort.top += top * m_viewPort.height;
    m_viewPort.height *= bottom - top;
    ValidateViewPort(m_viewPort);
}

bool CMonitorChartModel::CanZoomOut() const { return m_zoomHistory.size() >= 2 && m_dDataEnd != 0.0; }

MonitorScrollBarState CMonitorChartModel::ScrollBarFor() const {
    MonitorScrollBarState bar;
    bar.enabled = m_viewPort.width < 1.0;
    if (!bar.enabled) return bar;
    // Rounding up keeps the page at 1 or more: the narrowest view port, 1e-9, comes to about 0.54
    // of a step.
    bar.page = static_cast<int>(std::ceil(m_viewPort.width * MonitorScrollBarState::kRange));
    bar.position = static_cast<int>(m_viewPort.left * MonitorScrollBarState::kRange + 0.5);
    return bar;
}

double CMonitorChartModel::ScrollBarToViewPort(MonitorScrollCode code, int trackPosition, MonitorScrollBarState& bar) {
    // Counted in 64 bits, so that a step past either end cannot overflow before the clamp below.
    std::int64_t position = bar.position;
    // A line is a tenth of a page but at least one step, so that a tiny page still scrolls.
    const std::int64_t line = bar.page > 10 ? bar.page / 10 : 1;
    switch (code) {
    case MonitorScrollCode::LineUp: position -= line; break;
    case MonitorScrollCode::LineDown: position += line; break;
    case MonitorScrollCode::PageUp: position -= bar.page; break;
    case MonitorScrollCode::PageDown: position += bar.page; break;
    case MonitorScrollCode::ThumbTrack: position = trackPosition; break;
    case MonitorScrollCode::Top: position = bar.minimum; break;
    case MonitorScrollCode::Bottom: position = bar.maximum; break;
    // ThumbPosition lands here and keeps the position that the last ThumbTrack stored in the bar.
    default: break;
    }
    position = std::clamp<std::int64_t>(position, bar.minimum, bar.maximum);
    bar.position = static_cast<int>(position);
    // A bar without a range would divide by zero.
    if (bar.maximum <= bar.minimum) return 0.0;
    return static_cast<double>(position - bar.minimum) / static_cast<double>(bar.maximum - bar.minimum);
}

bool CMonitorChartModel::OnHScroll(MonitorScrollCode code, int trackPosition, MonitorScrollBarState& bar) {
    // Even the end of a scroll stops the following, though it asks for no new chart.
    m_bAutoScroll = false;
    if (code == MonitorScrollCode::EndScroll) return false;
    m_viewPort.left = ScrollBarToViewPort(code, trackPosition, bar);
    // Bottom yields a left edge of 1; with width 0.25 this pulls it back to 0.75, the last full
    // view.
    ValidateViewPort(m_viewPort);
    return true;
}
