// The trend chart's time axis as the chart itself lays it out: at every plot
// width and every window of seconds, each tick label's rectangle stays clear of
// the next one's, the labels tell their ticks apart, and a plot of usable width
// shows more than one tick.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCoreApplication>
#include <QFontMetrics>

#include "CTrendChartPainter.h"
#include "CTrendTimeTicker.h"
#include "TrendChartPicture.h"

namespace {

struct AxisLabel {
    QString text;
    QRect rect;
};

// The x axis's tick labels where the plot draws them: centred on their ticks,
// as wide as the axis's label font makes them.
std::vector<AxisLabel> TimeLabels(QCustomPlot& plot) {
    const QFontMetrics metrics(plot.xAxis->tickLabelFont());
    const QVector<double> ticks = plot.xAxis->tickVector();
    const QVector<QString> texts = plot.xAxis->tickVectorLabels();
    std::vector<AxisLabel> labels;
    for (int i = 0; i < ticks.size(); ++i) {
        QRect rect = metrics.boundingRect(texts[i]);
        rect.moveCenter(QPoint(qRound(plot.xAxis->coordToPixel(ticks[i])), rect.center().y()));
        labels.push_back({texts[i], rect});
    }
    return labels;
}

// The chart as the monitor view shows it: the view's margins around the plot.
TrendChartPicture Window(int width, double from, double to) {
    TrendChartPicture picture;
    picture.width = width;
    picture.height = 400;
    picture.plotLeft = 65;
    picture.plotTop = 20;
    picture.plotWidth = std::max(1, width - 100);
    picture.plotHeight = 265;
    picture.xFrom = from;
    picture.xTo = to;
    picture.yBottom = 0;
    picture.yTop = 100;
    return picture;
}

TEST(TrendTimeAxis, TickLabelsNeverOverlapAtAnyWidthOrZoom) {
    const int widths[] = {260, 420, 640, 900, 1100, 1600, 2500};
    // From a few milliseconds to days in view, at the start and far into a run.
    const std::pair<double, double> windows[] = {
        {0, 0.004},   {0, 0.05},     {12.3, 12.9}, {0, 1},        {0, 10},         {3, 13.5},
        {0, 60},      {59.5, 125.25}, {0, 600},     {0, 3600},     {5000, 8600},    {0, 36000},
        {0, 400000},  {359990, 360001}, {0, 4e6},
    };
    QCustomPlot plot;
    CTrendChartPainter::Prepare(plot);
    plot.show();   // a hidden widget takes its new size only when shown
    for (int width : widths) {
        plot.resize(width, 400);
        QCoreApplication::processEvents();
        for (const auto& [from, to] : windows) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", seconds " << from << " to " << to);
            CTrendChartPainter::Show(plot, Window(width, from, to));
            plot.replot(QCustomPlot::rpImmediateRefresh);
            const std::vector<AxisLabel> labels = TimeLabels(plot);
            if (width >= 420) {
                EXPECT_GE(labels.size(), 2u);
            }
            for (std::size_t i = 1; i < labels.size(); ++i) {
                EXPECT_LT(labels[i - 1].rect.right(), labels[i].rect.left())
                    << labels[i - 1].text.toStdString() << " runs into " << labels[i].text.toStdString();
                EXPECT_NE(labels[i - 1].text, labels[i].text) << "two ticks with one label";
            }
        }
    }
}

TEST(TrendTimeAxis, MillisecondsAppearOnlyWhereTicksLieCloserThanASecond) {
    QCustomPlot plot;
    CTrendChartPainter::Prepare(plot);
    plot.resize(1100, 400);
    plot.show();
    QCoreApplication::processEvents();
    struct Case {
        double from, to;
        bool milliseconds;
    } cases[] = {{0, 1, true}, {0, 5, true}, {0, 60, false}, {0, 3600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        CTrendChartPainter::Show(plot, Window(1100, c.from, c.to));
        plot.replot(QCustomPlot::rpImmediateRefresh);
        auto ticker = qSharedPointerDynamicCast<CTrendTimeTicker>(plot.xAxis->ticker());
        ASSERT_TRUE(ticker);
        EXPECT_EQ(ticker->Step() < 1.0, c.milliseconds);
        EXPECT_EQ(plot.xAxis->tickVectorLabels().value(1).contains(QLatin1Char('.')), c.milliseconds);
    }
}

TEST(TrendTimeAxis, RoundStepsGoOnBeyondADay) {
    EXPECT_EQ(CTrendTimeTicker::RoundStep(0.0004), 0.001);
    EXPECT_EQ(CTrendTimeTicker::RoundStep(40), 60);
    EXPECT_EQ(CTrendTimeTicker::RoundStep(86401), 2 * 86400);
    EXPECT_EQ(CTrendTimeTicker::RoundStep(3e6), 50 * 86400);
}

} // namespace
