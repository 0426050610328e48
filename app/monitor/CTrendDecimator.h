#pragma once
// The samples of one signal that the trend chart draws for a time window, read
// from the monitor's sample store. The window's ends are found by binary search;
// while the window holds at most two samples per pixel column of the plot, every
// sample is drawn; otherwise each column gets the smallest and the largest value
// that fall into it, in time order, read from the store's block summaries where
// whole blocks fit into a column. So a chart costs in pixels, not in samples.
#include <vector>

#include "MonitorSignalRules.h"

class CMonitorData;

struct TrendSeriesData {
    std::vector<double> times;
    std::vector<double> values;
    bool decimated = false;   // the points are column extremes, not every sample
};

class CTrendDecimator {
public:
    // The samples with from <= time <= to, as chart values, for a plot `columns`
    // pixels wide.
    static TrendSeriesData Collect(const CMonitorData& data, const MonitorRules::SignalScaling& scaling, double from,
                                   double to, int columns);
};
