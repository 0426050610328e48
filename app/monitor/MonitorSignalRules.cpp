/*
 * Turns stored samples into shown values and finds a y axis that fits them. The chart's path has
 * two steps, the signed reading and then the scaling, so that decimation can pick extremes among
 * readings and scale only those. The list's path is separate because it treats large drives
 * differently.
 */
#include "MonitorSignalRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "CDriveMonitor.h"
#include "CSampleSummary.h"

namespace MonitorRules {

CString SignalLabel(const CString& index, const CString& name, double scale) {
    return index + L"  " + name + L" * " + CString::FormatC(L"%.2f", scale);
}

CString SignalLabel(CDriveMonitor& monitor) {
    return SignalLabel(monitor.GetMonitorIndex(), monitor.GetMonitorName(), monitor.GetMonitorScale());
}

int UsableResolution(int resolution) { return resolution < 1 ? 1 : resolution; }

SignalScaling ScalingOf(CDriveMonitor& monitor) {
    return SignalScaling{monitor.IsLargeDrive(), monitor.GetDataType(), monitor.GetMonitorResolution(),
                         monitor.GetMonitorScale()};
}

bool ChartReadsSigned(const SignalScaling& scaling) { return !scaling.largeDrive && scaling.dataType == 2; }

double ChartValueOfReading(double reading, const SignalScaling& scaling) {
    if (scaling.largeDrive) return reading;
    return reading / UsableResolution(scaling.resolution) * scaling.scale;
}

bool ChartValueFalls(const SignalScaling& scaling) { return !scaling.largeDrive && scaling.scale < 0.0; }

double ChartValue(double stored, const SignalScaling& scaling) {
    return ChartValueOfReading(ChartReadsSigned(scaling) ? CSampleSummary::AsSigned16(stored) : stored, scaling);
}

// For a large drive the list still applies the sign and the coefficient, which the chart leaves
// out: 65535 of data type 2 with coefficient 2 is -2 here but 65535 in ChartValue.
double ListValue(double stored, const SignalScaling& scaling) {
    double value = scaling.dataType == 2 ? CSampleSummary::AsSigned16(stored) : stored;
    if (!scaling.largeDrive) value /= UsableResolution(scaling.resolution);
    return value * scaling.scale;
}

namespace {
// 1, 2 or 5 times a power of ten, the nearest at or above the value.
double NiceStep(double value) {
    // Needs a value above 0 for the logarithm. 15 gives power 10 and mantissa 1.5, so the step is
    // 20.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    const double mantissa = value / power;
    return (mantissa <= 1.0 ? 1.0 : mantissa <= 2.0 ? 2.0 : mantissa <= 5.0 ? 5.0 : 10.0) * power;
}
}   // namespace

bool AutoYRange(const std::vector<const std::vector<double>*>& values, double& bottom, double& top) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const std::vector<double>* list : values)
        for (double value : *list)
            if (std::isfinite(value)) {
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
            }
    // Still at their infinite start values: no finite value was seen.
    if (lowest > highest) return false;
    double span = highest - lowest;
    if (span <= 0.0) span = std::max(std::fabs(highest) / 10.0, 1.0);
    const double step = NiceStep(span / 5.0);
    const double margin = span / 20.0;
    // Values from 12 to 87 have span 75, step 20 and margin 3.75; 8.25 rounds down to 0 and 90.75
    // up to 100.
    bottom = std::floor((lowest - margin) / step) * step;
    top = std::ceil((highest + margin) / step) * step;
    // A signal that stays on one side of 0 gets no axis beyond it.
    if (lowest >= 0.0 && bottom < 0.0) bottom = 0.0;
    if (highest <= 0.0 && top > 0.0) top = 0.0;
    // A signal that is 0 throughout has both ends set to 0 by the two lines above; with its step
    // of 0.2 the axis becomes 0 to 0.2 instead of empty.
    if (top <= bottom) top = bottom + step;
    return true;
}

} // namespace MonitorRules
