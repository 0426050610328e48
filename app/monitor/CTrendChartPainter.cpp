/*
 * Translates a TrendChartPicture into QCustomPlot settings. Prepare sets what is the same for
 * every picture; Show then replaces the ranges, graphs, texts and legend position, and relies on
 * Prepare having turned the automatic margins off. For images, Lay runs both on a temporary plot
 * and DrawImage paints the result. RenderForPaper paints twice, first to collect the texts and
 * then to get the image without them.
 */
#include "CTrendChartPainter.h"

#include <qcustomplot.h>

#include <algorithm>

#include "CTrendTimeTicker.h"
#include "QtText.h"
#include "TrendChartPicture.h"

namespace {

constexpr int kTextPointSize = 8;
constexpr int kLineWidth = 2;
constexpr double kMarkSize = 7.0;

Qt::PenStyle PenStyleOf(TrendLineStyle style) {
    switch (style) {
    case TrendLineStyle::DotDash: return Qt::DashDotLine;
    case TrendLineStyle::Dash: return Qt::DashLine;
    case TrendLineStyle::Dot: return Qt::DotLine;
    default: return Qt::SolidLine;
    }
}

// Reads the number as 0xRRGGBB, so 0xFF0000 is red; fromRgb ignores the top byte and gives an
// opaque colour.
QColor ColourOf(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

QFont SmallFont() {
    QFont font;
    font.setPointSize(kTextPointSize);
    return font;
}

// Seconds on the time axis, one label per round step that leaves each label room.
void SetTimeTicks(QCustomPlot& plot, const TrendChartPicture& picture, double xTo) {
    auto ticker = qSharedPointerDynamicCast<CTrendTimeTicker>(plot.xAxis->ticker());
    if (!ticker) {
        ticker = QSharedPointer<CTrendTimeTicker>::create();
        plot.xAxis->setTicker(ticker);
    }
    ticker->FitLabels(plot.xAxis->tickLabelFont(), picture.xFrom, xTo, picture.plotWidth);
}

void PlaceLegend(QCustomPlot& plot, const TrendChartPicture& picture) {
    QCPLayoutInset* inset = plot.axisRect()->insetLayout();
    // Inset positions are fractions of the axis rectangle, and above 1 they lie below it: with
    // plotTop 20, plotHeight 200 and legendTop 240 the result is 1.1. The lower bound of 1 avoids
    // dividing by zero.
    const double top = static_cast<double>(picture.legendTop - picture.plotTop) / std::max(1, picture.plotHeight);
    const double left = static_cast<double>(picture.legendLeft - picture.plotLeft) / std::max(1, picture.plotWidth);
    inset->setInsetPlacement(0, QCPLayoutInset::ipFree);
    // The height of 0.01 is deliberately too small: the layout enlarges an inset to its minimum
    // size, so the legend becomes as tall as its rows need.
    inset->setInsetRect(0, QRectF(left, top, 0.9, 0.01));
}

} // namespace

void CTrendChartPainter::Prepare(QCustomPlot& plot) {
    plot.setBackground(Qt::white);
    plot.setInteractions(QCP::Interactions());
    // Long wide lines stroked as one antialiased path cost seconds; drawn segment
    // by segment they cost milliseconds and look the same at two pixels.
    plot.setPlottingHint(QCP::phFastPolylines, true);
    // With automatic margins QCustomPlot would override those that Show sets, and the plot area
    // would leave the place the picture gives it.
    plot.axisRect()->setAutoMargins(QCP::msNone);
    plot.axisRect()->setBackground(Qt::white);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
        axis->setBasePen(QPen(Qt::black, 1));
        axis->setTickLabelFont(SmallFont());
        axis->grid()->setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0));
    }
    plot.xAxis->setTicker(QSharedPointer<CTrendTimeTicker>::create());
    plot.legend->setVisible(true);
    plot.legend->setFont(SmallFont());
    plot.legend->setBrush(Qt::NoBrush);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    plot.legend->setRowSpacing(0);
    plot.legend->setIconSize(24, 10);
}

void CTrendChartPainter::Show(QCustomPlot& plot, const TrendChartPicture& picture) {
    const int right = std::max(0, picture.width - picture.plotLeft - picture.plotWidth);
    const int bottom = std::max(0, picture.height - picture.plotTop - picture.plotHeight);
    plot.axisRect()->setMargins(QMargins(picture.plotLeft, picture.plotTop, right, bottom));

    double xTo = picture.xTo;
    // Written as a negation so that a NaN end also counts as an empty range and becomes one second
    // wide.
    if (!(xTo > picture.xFrom)) xTo = picture.xFrom + 1.0;
    plot.xAxis->setRange(picture.xFrom, xTo);
    // A y range of no height (limits not set yet) is shown one unit each way.
    double yBottom = std::min(picture.yBottom, picture.yTop);
    // Limits given the wrong way round are put in order, and equal limits of 5 become 4 to 6.
    double yTop = std::max(picture.yBottom, picture.yTop);
    if (!(yTop > yBottom)) {
        yBottom -= 1.0;
        yTop += 1.0;
    }
    plot.yAxis->setRange(yBottom, yTop);
    SetTimeTicks(plot, picture, xTo);

    plot.clearGraphs();
    for (const TrendChartSeries& series : picture.series) {
        QCPGraph* graph = plot.addGraph();
        graph->setName(ToQString(series.label));
        QPen pen(ColourOf(series.colour), kLineWidth, PenStyleOf(series.style));
        graph->setPen(pen);
        graph->setAdaptiveSampling(false);   // the points come decimated already
        if (series.pointMarks) graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, kMarkSize));
        // The closing `true` says the times are in ascending order already. QCustomPlot then skips
        // sorting, so the series must keep that order.
        graph->setData(QVector<double>(series.data.times.begin(), series.data.times.end()),
                       QVector<double>(series.data.values.begin(), series.data.values.end()), true);
    }

    plot.clearItems();
    for (const TrendChartText& text : picture.texts) {
        // The plot takes ownership of the item; clearItems deletes it at the next Show.
        auto* item = new QCPItemText(&plot);
        item->setClipToAxisRect(false);
        item->position->setType(QCPItemPosition::ptAbsolute);
        item->position->setCoords(text.x, text.y);
        item->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        // RenderForPaper recognises these texts by exactly this red, so the two places must change
        // together.
        item->setColor(Qt::red);
        item->setFont(SmallFont());
        item->setText(ToQString(text.text));
    }
    PlaceLegend(plot, picture);
}

namespace {

// The plot is laid out at its normal size and the painter enlarges it, so 400 by 300 at scale 3
// gives 1200 by 900 pixels with the same proportions, only finer.
QImage DrawImage(QCustomPlot& plot, int width, int height, int scale) {
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.scale(scale, scale);
    plot.toPainter(&painter, width, height);
    painter.end();
    return image;
}

} // namespace

// The chart set up and laid out at the picture's size, at least a pixel each way.
void CTrendChartPainter::Lay(QCustomPlot& plot, const TrendChartPicture& picture) {
    plot.resize(std::max(1, picture.width), std::max(1, picture.height));
    Prepare(plot);
    Show(plot, picture);
}

// The temporary plot is a widget, so this has to run on the user-interface thread, as does
// RenderForPaper.
QImage CTrendChartPainter::Render(const TrendChartPicture& picture, int scale) {
    QCustomPlot plot;
    Lay(plot, picture);
    return DrawImage(plot, plot.width(), plot.height(), std::max(1, scale));
}

QImage CTrendChartPainter::RenderForPaper(const TrendChartPicture& picture, int scale,
                                          std::vector<TrendChartLabel>& texts) {
    QCustomPlot plot;
    Lay(plot, picture);
    const int width = plot.width();
    const int height = plot.height();
    // Drawn once to catch the texts where they fall, then into the image without them.
    {
        CTrendChartTexts caught(width, height);
        QCPPainter painter(&caught);
        plot.toPainter(&painter, width, height);
        painter.end();
        texts.clear();
        for (const TrendChartLabel& label : caught.Labels())
            if (label.colour != QColor(Qt::red)) texts.push_back(label);
    }
    // The texts are made transparent, not removed, so they still take up their space and the
    // second drawing matches the positions collected in the first.
    const QColor none(Qt::transparent);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) axis->setTickLabelColor(none);
    for (int item = 0; item < plot.legend->itemCount(); ++item)
        if (QCPAbstractLegendItem* entry = plot.legend->item(item)) entry->setTextColor(none);
    return DrawImage(plot, width, height, std::max(1, scale));
}
