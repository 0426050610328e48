#pragma once
// How the signal monitor names a signal and turns its samples into the values it
// shows: the label of the legend and the numeric bars, and the value the chart
// and the numeric list draw from a stored sample. A resolution below 1 (0 for "none given", -1 for a monitor
// without a value source) divides by 1.
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CDriveMonitor;

namespace MonitorRules {

// Index text, two blanks, name, " * " and the coefficient with two decimals.
CString SignalLabel(const CString& index, const CString& name, double scale);
CString SignalLabel(CDriveMonitor& monitor);

int UsableResolution(int resolution);

// What a monitor's stored samples need to become shown values.
struct SignalScaling {
    bool largeDrive = false;
    int dataType = 2;
    int resolution = 1;
    double scale = 1.0;
};
SignalScaling ScalingOf(CDriveMonitor& monitor);

// The chart: a large drive's samples as stored; a register sample (read as a
// signed 16-bit number for data type 2) divided by the resolution, times the
// coefficient. Monotonic in the stored value (or its signed reading), so the
// chart's decimation turns a block's extremes into the extremes it draws.
bool ChartReadsSigned(const SignalScaling& scaling);
// The chart's value of a reading (the stored value, or its signed reading).
double ChartValueOfReading(double reading, const SignalScaling& scaling);
// True when a larger reading gives a smaller chart value (a negative coefficient).
bool ChartValueFalls(const SignalScaling& scaling);
double ChartValue(double stored, const SignalScaling& scaling);
// The numeric list: read as a signed 16-bit number for data type 2, divided by
// the resolution unless the drive is a large drive, times the coefficient.
double ListValue(double stored, const SignalScaling& scaling);

// The y axis of the Auto Y-axis choice: from the lowest to the highest of the
// values given (the chart values of the window drawn) with a twentieth of their
// span on each side, widened to whole steps of 1, 2 or 5 times a power of ten
// (about five steps in all), so the axis moves only when the values leave it;
// a side that the values do not cross stays at 0. A flat line gets a span of
// its own tenth (at least 1). False, and nothing set, without a finite value.
bool AutoYRange(const std::vector<const std::vector<double>*>& values, double& bottom, double& top);

} // namespace MonitorRules
