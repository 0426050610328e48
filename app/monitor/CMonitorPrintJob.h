#pragma once
// Prints the monitor's chart on one page: the date and time, the title and the
// page number at the top, the product and the maker at the bottom, and the
// chart as the screen shows its time window, over the full y range with the
// lines of signals 2 to 4 dashed, drawn as an image laid out for the paper
// with its figures and signal names printed over it as text.
#include <vector>

#include "CTrendChartTexts.h"
#include "GPrintJob.h"
#include "TrendChartPicture.h"

class CMonitorController;
struct MonitorPrintTexts;

class CMonitorPrintJob : public GPrintJob {
public:
    // The chart image is drawn at this many times the screen's pixels, for paper.
    static constexpr int kDetail = 2;
    // The screen's resolution the chart's size is reckoned in.
    static constexpr double kScreenDotsPerInch = 96.0;

    explicit CMonitorPrintJob(CMonitorController& controller);

    // Where the chart goes on a page: below the header, across the page in the
    // proportions of the chart on the screen, above the footer.
    static GRect ChartRect(int bitmapWidth, int bitmapHeight, int dotsPerInch, const GRect& page);
    // The chart of the last page printed, and the rectangle of dots it took.
    const TrendChartPicture& PrintedChart() const { return m_printed; }
    const GRect& PrintedRect() const { return m_printedRect; }

protected:
    void PrintContent() override;

private:
    void PrintHeaderFooter(const MonitorPrintTexts& texts, const GRect& page);
    void PrintChartTexts(const std::vector<TrendChartLabel>& texts, const GRect& target);

    CMonitorController& m_controller;
    TrendChartPicture m_printed;
    GRect m_printedRect;
};
