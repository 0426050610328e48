#pragma once
// The canvas that prints: a QPainter on a QPrinter, in printer dots. Text goes
// out as glyph runs of the report's fonts, collected per font over a page and
// drawn when the page ends, which keeps a long report's output cheap; a text
// with a character the font lacks is drawn by Qt with its font fallback.
#include <QPainter>
#include <vector>

#include "GPrinterFaces.h"
#include "GPrinterFont.h"
#include "IPrintCanvas.h"

class QPrinter;

class GQtPrintCanvas : public IPrintCanvas {
public:
    explicit GQtPrintCanvas(QPrinter& printer);
    ~GQtPrintCanvas() override;
    GQtPrintCanvas(const GQtPrintCanvas&) = delete;
    GQtPrintCanvas& operator=(const GQtPrintCanvas&) = delete;

    int HorzRes() const override;
    int VertRes() const override;
    int LogPixelsY() const override;
    bool StartDoc(const GDocInfo& info) override;
    bool EndDoc() override;
    void AbortDoc() override;
    bool StartPage() override;
    bool EndPage() override;
    GPrintFont SelectFont(const GPrintFont& font) override;
    int TextHeight() override;
    QSize TextExtent(std::wstring_view text) override;
    bool DrawText(std::wstring_view text, const GRect& rect, unsigned format) override;
    bool DrawImage(const GRect& target, const QImage& image) override;
    bool HasFailed() const override { return m_failed; }

private:
    // A font at this printer's resolution and the glyphs of the page not yet drawn.
    struct Face {
        Face(const GPrintFont& font, int dotsPerInch) : metrics(font, dotsPerInch) {}
        GPrinterFont metrics;
        QList<quint32> pendingGlyphs;
        QList<QPointF> pendingPositions;
    };

    Face& CurrentFace();
    // Queues the glyphs of one line (without line breaks) at top, cut at the
    // rectangle's edges; false when the font lacks one of them.
    bool QueueLine(Face& face, std::wstring_view line, int top, const GRect& rect, unsigned format);
    void DrawWithFallback(Face& face, std::wstring_view text, const GRect& rect, unsigned format);
    void Flush();
    bool Fail();

    QPrinter& m_printer;
    QPainter m_painter;
    GPrinterFaces<Face> m_faces;
    int m_pagesStarted = 0;
    bool m_failed = false;
    QString m_outputFile;   // the file this document writes, removed when it is aborted
    std::vector<GPrinterFont::Glyph> m_glyphs;   // scratch
    std::vector<int> m_advances;   // scratch
};
