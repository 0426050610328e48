/*
 * QPainter gets the engine from paintEngine() and sends its drawing calls there. Shapes and images
 * are dropped, while each text that is not blank becomes a label at the end of the device's list,
 * in drawing order. The answers of metric() let texts be measured as on an image of the same size.
 * Nothing here empties the list, so a second drawing on the same device adds to the first.
 */
#include "CTrendChartTexts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

// Draws nothing; keeps the texts.
class CTrendChartTexts::Engine : public QPaintEngine {
public:
    // With all features claimed, QPainter emulates nothing: texts arrive as texts and in the
    // painter's own coordinates, which drawTextItem has to map itself.
    explicit Engine(CTrendChartTexts& device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}

    void drawTextItem(const QPointF& point, const QTextItem& item) override {
        const QString text = item.text();
        if (text.trimmed().isEmpty()) return;
        const QPainter* drawing = painter();
        const QTransform transform = drawing ? drawing->combinedTransform() : QTransform();
        const QFontMetricsF metrics(item.font(), &m_device);
        TrendChartLabel label;
        label.text = text;
        label.baseline = transform.map(point);
        // The ascent comes off before the mapping so that it scales too: a base line at y 50, an
        // ascent of 12 and a scale of 2 give a top of 76 and a base line at 100.
        label.top = transform.map(QPointF(point.x(), point.y() - metrics.ascent())).y();
        label.font = item.font();
        label.colour = drawing ? drawing->pen().color() : QColor(Qt::black);
        m_device.m_labels.push_back(label);
    }

private:
    CTrendChartTexts& m_device;
};

// The resolution is set only in the body, so metric() must not run earlier; the engine's
// constructor just stores the reference.
CTrendChartTexts::CTrendChartTexts(int width, int height)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_engine(std::make_unique<Engine>(*this)) {
    // The texts are measured as on the image the chart is drawn into.
    const QImage like(1, 1, QImage::Format_RGB32);
    m_dpiX = like.logicalDpiX();
    m_dpiY = like.logicalDpiY();
}

CTrendChartTexts::~CTrendChartTexts() = default;

QPaintEngine* CTrendChartTexts::paintEngine() const { return m_engine.get(); }

int CTrendChartTexts::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth: return m_width;
    case PdmHeight: return m_height;
    // In whole numbers, with 25.4 mm to the inch: 960 pixels at 96 dpi give 254 mm.
    case PdmWidthMM: return m_width * 254 / (10 * m_dpiX);
    case PdmHeightMM: return m_height * 254 / (10 * m_dpiY);
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return m_dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return m_dpiY;
    case PdmDevicePixelRatio: return 1;
    // Qt reads this as a fixed-point number, so the bare scale means a ratio of 1.0.
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}
