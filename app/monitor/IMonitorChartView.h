#pragma once
// What the monitor's logic uses of the chart on the screen: its size, showing a
// built chart and the scroll bar, and the mouse's use (normal, or dragging a zoom
// rectangle).
#include "CMonitorChartModel.h"
#include "TrendChartPicture.h"

class IMonitorChartView {
public:
    virtual ~IMonitorChartView() = default;
    // The view's client size in pixels; the chart takes all but the scroll bar's strip.
    virtual void GetClientSize(int& width, int& height) const = 0;
    virtual void ShowChart(const TrendChartPicture& picture) = 0;
    virtual void ShowScrollBar(const MonitorScrollBarState& bar) = 0;
    virtual void SetZoomMode(bool zoomIn) = 0;
};
