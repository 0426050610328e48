#pragma once
// The trend chart's time axis: labels of hours, minutes and seconds (with
// milliseconds where the ticks lie closer than a second), one tick every "round"
// time step that leaves each label its own width and a gap to the next. The step
// follows the plot's width in pixels and the seconds in view, so labels never run
// into each other, whatever the window's size or zoom.
#include <qcustomplot.h>

class CTrendTimeTicker : public QCPAxisTickerTime {
public:
    static constexpr const char* kSecondsFormat = "%h:%m:%s";
    static constexpr const char* kMillisecondsFormat = "%m:%s.%z";

    // Chooses the format and the step for the seconds from..to shown across
    // plotWidth pixels with labels in that font.
    void FitLabels(const QFont& font, double from, double to, int plotWidth);
    double Step() const { return m_step; }

    // The smallest round time step (1-2-5 of milliseconds, then 1, 2, 5, 10, 15, 30
    // seconds and minutes, 1, 2, 3, 6, 12 hours, then days) not below `minimum`.
    static double RoundStep(double minimum);

protected:
    double getTickStep(const QCPRange& range) override;

private:
    // The widest label of the current format at the two ends of the window.
    int WidestLabel(const QFontMetrics& metrics, double from, double to);

    double m_step = 0.0;   // 0: not fitted, the base ticker's choice
};
