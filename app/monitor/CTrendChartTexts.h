#pragma once
// The texts a chart draws, caught as it is drawn: a paint device that draws
// nothing and keeps each text with its place (the left end of its base line
// and its top, in the device's pixels), its font and its colour. The printed
// chart hands its texts to the printer this way, so that a PDF holds them as
// text and not as pixels of the chart's image.
#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

struct TrendChartLabel {
    QString text;
    QPointF baseline;   // left end of the base line
    double top = 0.0;   // of the font's line
    QFont font;
    QColor colour;
};

class CTrendChartTexts : public QPaintDevice {
public:
    // A device of the size, with the resolution an image of that size has.
    CTrendChartTexts(int width, int height);
    ~CTrendChartTexts() override;
    CTrendChartTexts(const CTrendChartTexts&) = delete;
    CTrendChartTexts& operator=(const CTrendChartTexts&) = delete;

    QPaintEngine* paintEngine() const override;
    const std::vector<TrendChartLabel>& Labels() const { return m_labels; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;
    int m_width;
    int m_height;
    int m_dpiX;
    int m_dpiY;
    std::unique_ptr<Engine> m_engine;
    std::vector<TrendChartLabel> m_labels;
};
