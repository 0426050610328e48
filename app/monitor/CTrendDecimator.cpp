#include "CTrendDecimator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CMonitorData.h"

namespace {

constexpr std::size_t kChunk = 4096;

struct Point {
    double time;
    double value;
};

// The extremes that fall into each pixel column.
class ColumnExtremes {
public:
    ColumnExtremes(double from, double to, int columns)
        : m_from(from), m_columnWidth((to - from) / columns), m_columns(static_cast<std::size_t>(columns)) {}

    void Add(const Point& point) {
        if (std::isnan(point.value)) return;
        Column& column = m_columns[ColumnOf(point.time)];
        if (!column.used) {
            column = Column{true, point, point};
            return;
        }
        if (point.value < column.min.value) column.min = point;
        if (point.value > column.max.value) column.max = point;
    }

    void Emit(TrendSeriesData& out) const {
        for (const Column& column : m_columns) {
            if (!column.used) continue;
            const bool same = column.min.time == column.max.time && column.min.value == column.max.value;
            const Point& earlier = column.min.time <= column.max.time ? column.min : column.max;
            const Point& later = column.min.time <= column.max.time ? column.max : column.min;
            out.times.push_back(earlier.time);
            out.values.push_back(earlier.value);
            if (same) continue;
            out.times.push_back(later.time);
            out.values.push_back(later.value);
        }
    }

private:
    struct Column {
        bool used = false;
        Point min{};
        Point max{};
    };

    std::size_t ColumnOf(double time) const {
        if (!(m_columnWidth > 0.0)) return 0;
        const double column = std::floor((time - m_from) / m_columnWidth);
        if (!(column > 0.0)) return 0;
        return std::min(static_cast<std::size_t>(column), m_columns.size() - 1);
    }

    double m_from;
    double m_columnWidth;
    std::vector<Column> m_columns;
};

// Copies the samples numbered first .. end - 1 (or from the oldest still held, when
// the sampler has overwritten some meanwhile) and hands each to the sink.
template <typename Sink>
void ReadSamples(const CMonitorData& data, std::uint64_t first, std::uint64_t end, Sink&& sink) {
    std::vector<double> values(kChunk), times(kChunk);
    std::uint64_t next = first;
    while (next < end) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - next));
        const std::size_t copied = data.CopySamples(next, values.data(), times.data(), wanted);
        if (copied == 0) break;
        for (std::size_t i = 0; i < copied; ++i) sink(times[i], values[i]);
    }
}

// The largest summary level whose blocks hold no more samples than a column, or -1.
int LevelFor(std::uint64_t samplesPerColumn) {
    int level = -1;
    for (int l = 0; l < CMonitorData::kSummaryLevels; ++l)
        if (CMonitorData::SummaryBlockSize(l) <= samplesPerColumn) level = l;
    return level;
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
    ColumnExtremes extremes(from, to, columns);
    const auto addSample = [&](double time, double stored) {
        extremes.Add({time, MonitorRules::ChartValue(stored, scaling)});
    };
    const int level = LevelFor(count / static_cast<std::uint64_t>(columns));
    const std::uint64_t size = level < 0 ? 0 : CMonitorData::SummaryBlockSize(level);
    const std::uint64_t firstBlock = level < 0 ? 0 : (first + size - 1) / size;
    const std::uint64_t endBlock = level < 0 ? 0 : end / size;
    if (level < 0 || firstBlock >= endBlock) {
        ReadSamples(data, first, end, addSample);
        extremes.Emit(out);
        return out;
    }

    ReadSamples(data, first, firstBlock * size, addSample);
    const bool readsSigned = MonitorRules::ChartReadsSigned(scaling);
    std::vector<CMonitorData::BlockSummary> blocks(std::min<std::uint64_t>(kChunk, endBlock - firstBlock));
    std::uint64_t block = firstBlock;
    while (block < endBlock) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(blocks.size(), endBlock - block));
        const std::size_t copied = data.CopyBlockSummaries(level, block, blocks.data(), wanted);
        for (std::size_t i = 0; i < copied; ++i) {
            const CMonitorData::BlockSummary& b = blocks[i];
            const CMonitorData::Extreme& low = readsSigned ? b.signedMin : b.min;
            const CMonitorData::Extreme& high = readsSigned ? b.signedMax : b.max;
            extremes.Add({low.time, MonitorRules::ChartValueOfReading(low.value, scaling)});
            extremes.Add({high.time, MonitorRules::ChartValueOfReading(high.value, scaling)});
        }
        block += copied;
        // Blocks the sampler overwrote meanwhile: the rest is read sample by sample.
        if (copied < wanted) break;
    }
    ReadSamples(data, block * size, end, addSample);
    extremes.Emit(out);
    return out;
}
