#pragma once
// The canvas that prints: a QPainter on a QPrinter, in printer dots. Text goes
// out as glyph runs of the report's fonts, collected per font over a page and
// drawn when the page ends, which keeps a long report's output cheap; a text
// with a character the font lacks is drawn by Qt with its font fallback.
#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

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
    struct Glyph {
        quint32 index = 0;
        int advance = 0;
    };
    // A font at this printer's resolution, its glyphs looked up once, and the
    // glyphs of the page not yet drawn.
    struct Face {
        QFont font;
        QRawFont raw;
        int height = 0;
        int ascent = 0;
        std::array<Glyph, 256> latin{};
        std::unordered_map<wchar_t, Glyph> others;
        QList<quint32> pendingGlyphs;
        QList<QPointF> pendingPositions;
    };

    Face& CurrentFace();
    std::unique_ptr<Face> MakeFace(const GPrintFont& font) const;
    Glyph GlyphOf(Face& face, wchar_t ch) const;
    // The glyphs of the text in m_glyphs; false when the font lacks one.
    bool LookUp(Face& face, std::wstring_view text);
    void DrawWithFallback(Face& face, std::wstring_view text, const GRect& rect, unsigned format);
    void Flush();
    bool Fail();

    QPrinter& m_printer;
    QPainter m_painter;
    std::map<GPrintFont, std::unique_ptr<Face>> m_faces;
    GPrintFont m_font;
    Face* m_face = nullptr;
    int m_pagesStarted = 0;
    bool m_failed = false;
    QString m_outputFile;   // the file this document writes, removed when it is aborted
    std::vector<Glyph> m_glyphs;   // scratch
    std::vector<int> m_advances;   // scratch
};
