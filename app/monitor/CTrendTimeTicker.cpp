#include "CTrendTimeTicker.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {
// Steps up to a day, in seconds.
constexpr double kRoundSteps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,   0.2,   0.5,   1,     2,
                                  5,     10,    15,    30,   60,   120,  300,   600,   900,   1800,  3600,
                                  7200,  10800, 21600, 43200, 86400};
constexpr double kDay = 86400.0;
// The gap between two labels, in average characters of the label font.
constexpr int kGapCharacters = 2;
} // namespace

double CTrendTimeTicker::RoundStep(double minimum) {
    for (double step : kRoundSteps)
        if (step >= minimum) return step;
    // Beyond a day: 1, 2 or 5 times a power of ten days.
    double decade = 1.0;
    for (;;) {
        for (double factor : {1.0, 2.0, 5.0})
            if (factor * decade * kDay >= minimum) return factor * decade * kDay;
        decade *= 10.0;
    }
}

int CTrendTimeTicker::WidestLabel(const QFontMetrics& metrics, double from, double to) {
    const QLocale locale;
    int widest = 0;
    for (double time : {from, to})
        widest = std::max(widest, metrics.horizontalAdvance(getTickLabel(time, locale, QLatin1Char('g'), 0)));
    return widest;
}

void CTrendTimeTicker::FitLabels(const QFont& font, double from, double to, int plotWidth) {
    const double span = to - from;
    if (!(span > 0.0) || plotWidth <= 0 || !std::isfinite(span)) {
        m_step = 0.0;
        setTimeFormat(QString::fromLatin1(kSecondsFormat));
        return;
    }
    const QFontMetrics metrics(font);
    const double secondsPerPixel = span / plotWidth;
    const int gap = kGapCharacters * metrics.averageCharWidth();
    // Milliseconds only where the ticks come closer than a second.
    setTimeFormat(QString::fromLatin1(kMillisecondsFormat));
    m_step = RoundStep((WidestLabel(metrics, from, to) + gap) * secondsPerPixel);
    if (m_step >= 1.0) {
        setTimeFormat(QString::fromLatin1(kSecondsFormat));
        m_step = std::max(1.0, RoundStep((WidestLabel(metrics, from, to) + gap) * secondsPerPixel));
    }
}

double CTrendTimeTicker::getTickStep(const QCPRange& range) {
    return m_step > 0.0 ? m_step : QCPAxisTickerTime::getTickStep(range);
}
