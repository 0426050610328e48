#pragma once
// A measurement and its floor, timed in turn within one run, pair by pair. On a
// shared machine other work slows single runs down at random: each pair's ratio
// is taken while the machine is in one state, and the report gives the median
// of the pairs with their min and max, never the best of the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

// Tells scripts/bench-summary which counters make a row of its table: the
// ratio, the figure measured and its floor. The names travel in the name of a
// counter of their own (table:<ratio>:<measured>:<floor>, value 0), as the
// benchmark's output carries numbers only; the summary leaves it out of its
// lists.
inline void NameRatio(benchmark::State& state, const std::string& ratio, const std::string& measured,
                      const std::string& floor) {
    state.counters["table:" + ratio + ":" + measured + ":" + floor] = 0.0;
}

class PairedTimes {
public:
    void Add(double floorSeconds, double measuredSeconds) {
        m_floor.push_back(floorSeconds);
        m_measured.push_back(measuredSeconds);
        m_ratio.push_back(measuredSeconds / floorSeconds);
    }

    // Sets <floorName>_ms and <measuredName>_ms (medians) and <ratioName>,
    // <ratioName>_min and <ratioName>_max (of the pairs' ratios), and names the
    // three for the summary table (NameRatio).
    void Report(benchmark::State& state, const std::string& floorName, const std::string& measuredName,
                const std::string& ratioName = "ratio") const {
        if (m_ratio.empty()) return;
        NameRatio(state, ratioName, measuredName + "_ms", floorName + "_ms");
        state.counters[floorName + "_ms"] = 1000.0 * Median(m_floor);
        state.counters[measuredName + "_ms"] = 1000.0 * Median(m_measured);
        state.counters[ratioName] = Median(m_ratio);
        state.counters[ratioName + "_min"] = *std::min_element(m_ratio.begin(), m_ratio.end());
        state.counters[ratioName + "_max"] = *std::max_element(m_ratio.begin(), m_ratio.end());
    }

    const std::vector<double>& Ratios() const { return m_ratio; }

    static double Median(std::vector<double> values) {
        if (values.empty()) return 0.0;
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        if (values.size() % 2 == 1) return *middle;
        return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
    }

private:
    std::vector<double> m_floor, m_measured, m_ratio;
};

} // namespace bench
