#pragma once
// Draws a built trend chart (TrendChartPicture) with QCustomPlot: the plot area,
// the time and value axes, one line per signal in its colour and style with
// optional circle marks, the legend under the plot and the red texts at the
// window's edges. The monitor view's chart and the printed chart both use it.
#include <QImage>
#include <vector>

#include "CTrendChartTexts.h"

class QCustomPlot;
struct TrendChartPicture;

class CTrendChartPainter {
public:
    // The plot's fixed set-up: white, no interactions of its own, a legend
    // without a frame, time labels on the x axis.
    static void Prepare(QCustomPlot& plot);
    // Replaces what the plot shows by the picture; the caller replots.
    static void Show(QCustomPlot& plot, const TrendChartPicture& picture);
    // The picture drawn into an image `scale` times its size (for paper).
    static QImage Render(const TrendChartPicture& picture, int scale);
    // For paper: the picture drawn as Render draws it but for its black texts
    // (the axes' figures and the signals' names), which come back in `texts`,
    // placed in the picture's pixels, for the printer to draw as text. The red
    // texts under the plot stay in the image.
    static QImage RenderForPaper(const TrendChartPicture& picture, int scale, std::vector<TrendChartLabel>& texts);

private:
    static void Lay(QCustomPlot& plot, const TrendChartPicture& picture);
};
