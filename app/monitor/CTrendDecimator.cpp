/*
 * Turns a time window into the points of one chart line. Collect finds the window's sample
 * numbers, then either copies the samples in chunks through ReadSamples or asks the store for the
 * extremes of each pixel column. Both ways end in chart values in the same two parallel lists, so
 * the caller draws them alike.
 */
#include "CTrendDecimator.h"

#include <algorithm>
#include <cstdint>

#include "CMonitorData.h"

namespace {

constexpr std::size_t kChunk = 4096;

// Copies the samples numbered first .. end - 1 (or from the oldest still held, when
// the sampler has overwritten some meanwhile) and hands each to the sink.
template <typename Sink>
void ReadSamples(const CMonitorData& data, std::uint64_t first, std::uint64_t end, Sink&& sink) {
    // Needs first < end: the difference is unsigned and would wrap around.
    std::vector<double> values(std::min<std::uint64_t>(kChunk, end - first));
    std::vector<double> times(values.size());
    std::uint64_t next = first;
    while (next < end) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(values.size(), end - next));
        const std::size_t copied = data.CopySamples(next, values.data(), times.data(), wanted);
        // The loop does not advance next itself but relies on CopySamples for it; a copy of
        // nothing must end the loop, or it would spin.
        if (copied == 0) break;
        for (std::size_t i = 0; i < copied; ++i) sink(times[i], values[i]);
    }
}

// The extremes are already readings, signed where that was asked for, so only the scaling is
// applied, not ChartValue's sign conversion.
void Append(TrendSeriesData& out, const CMonitorData::Extreme& point, const MonitorRules::SignalScaling& scaling) {
    out.times.push_back(point.time);
    out.values.push_back(MonitorRules::ChartValueOfReading(point.value, scaling));
}

} // namespace

TrendSeriesData CTrendDecimator::Collect(const CMonitorData& data, const MonitorRules::SignalScaling& scaling,
                                         double from, double to, int columns) {
    TrendSeriesData out;
    const std::uint64_t first = data.FindFirstAtOrAfter(from);
    const std::uint64_t end = data.FindFirstAfter(to);
    if (end <= first) return out;
    columns = std::max(columns, 1);
    const std::uint64_t count = end - first;

    // A plot of 800 columns draws up to 1600 samples one by one; from 1601 on it gets column
    // extremes, again at most 1600 points.
    if (count <= 2 * static_cast<std::uint64_t>(columns)) {
        out.times.reserve(count);
        out.values.reserve(count);
        ReadSamples(data, first, end, [&](double time, double stored) {
            out.times.push_back(time);
            out.values.push_back(MonitorRules::ChartValue(stored, scaling));
        });
        return out;
    }

    out.decimated = true;
    std::vector<CMonitorData::SpanExtremes> spans(static_cast<std::size_t>(columns));
    data.GetSpanExtremes(from, to, spans.size(), MonitorRules::ChartReadsSigned(scaling), spans.data());
    // A negative coefficient turns the smallest reading into the largest value.
    const bool falls = MonitorRules::ChartValueFalls(scaling);
    for (const CMonitorData::SpanExtremes& span : spans) {
        if (!span.used) continue;
        CMonitorData::Extreme low = span.min;
        CMonitorData::Extreme high = span.max;
        // Only matters when both extremes have the same time: the lower chart value then goes out
        // first.
        if (falls) std::swap(low, high);
        const bool same = low.time == high.time && low.value == high.value;
        const bool lowFirst = low.time <= high.time;
        Append(out, lowFirst ? low : high, scaling);
        // A column whose two extremes are the same sample gives one point, not two.
        if (!same) Append(out, lowFirst ? high : low, scaling);
    }
    return out;
}
