#include "MonitorSignalRules.h"

#include <cstdint>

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

double ListValue(double stored, const SignalScaling& scaling) {
    double value = scaling.dataType == 2 ? CSampleSummary::AsSigned16(stored) : stored;
    if (!scaling.largeDrive) value /= UsableResolution(scaling.resolution);
    return value * scaling.scale;
}

} // namespace MonitorRules
