#pragma once
// One trend chart as the monitor view builds it, ready to be drawn: its size,
// the plot area, the axes' ranges, the lines with their colours and labels, and
// the two texts under the plot that give the window's first and last second.
// Sizes and places are pixels of the chart; colours 0xRRGGBB.
#include <cstdint>
#include <vector>

#include "CString.h"
#include "CTrendDecimator.h"

enum class TrendLineStyle { Solid, DotDash, Dash, Dot };

struct TrendChartSeries {
    CString label;
    std::uint32_t colour = 0;
    TrendLineStyle style = TrendLineStyle::Solid;
    bool pointMarks = false;
    TrendSeriesData data;   // empty: only the legend lists the signal
};

struct TrendChartText {
    int x = 0;
    int y = 0;
    CString text;
};

struct TrendChartPicture {
    int width = 0;
    int height = 0;
    int plotLeft = 0;
    int plotTop = 0;
    int plotWidth = 0;
    int plotHeight = 0;
    int legendLeft = 0;
    int legendTop = 0;
    double xFrom = 0.0;
    double xTo = 0.0;
    double yBottom = 0.0;
    double yTop = 0.0;
    std::vector<TrendChartSeries> series;
    std::vector<TrendChartText> texts;   // red, 8 points, top left at (x, y)
};
