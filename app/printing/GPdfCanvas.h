#pragma once
// The canvas that prints to a PDF file and writes the PDF itself. A line of
// text goes out as one string of glyph numbers in an embedded font (a Type0
// font over a subset of the face's TrueType program holding the glyphs the
// document uses, one per face), each glyph as wide as the
// layout measured it, so the text lands exactly where the layout put it; a
// character map for text extraction goes with every font. A line with a
// character the report font lacks is shaped by Qt with its font fallback and
// its glyphs placed one by one. Images are embedded compressed.
//
// Page size, orientation, margins and resolution come from the printer
// settings; the layout works in printer dots, which the page's transformation
// turns into points. The file gets its name only when the document is finished
// (GPdfWriter): an aborted or failed document leaves no file.
#include <QPrinter>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GPdfWriter.h"
#include "GPrinterFaces.h"
#include "GPrinterFont.h"
#include "IPrintCanvas.h"

class GPdfFontProgram;
class QGlyphRun;
class QPainterPath;
class QRawFont;

class GPdfCanvas : public IPrintCanvas {
public:
    explicit GPdfCanvas(QPrinter& printer);
    ~GPdfCanvas() override;
    GPdfCanvas(const GPdfCanvas&) = delete;
    GPdfCanvas& operator=(const GPdfCanvas&) = delete;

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
    // A font of the document: its program, and the glyphs used with their widths
    // (thousandths of the em) and characters.
    struct PdfFont {
        std::string name;   // the resource name
        int object = 0;     // the Type0 font's object
        std::shared_ptr<const GPdfFontProgram> program;
        std::vector<double> widths;          // by glyph; negative: not used
        std::vector<char32_t> characters;    // by glyph; 0: none known
        // Glyphs only ever placed one by one: their width decides nothing yet,
        // and a line of text that places glyphs by their widths sets it.
        std::vector<bool> placedOnly;
        // A glyph used; placed: drawn at a position of its own, not moved along by the width.
        void Use(quint32 glyph, double width, char32_t character, bool placed = false);
    };
    // A report font at the printer's resolution and its document font (null when
    // its face cannot be embedded: its text is drawn as outlines). Each size of a
    // face has a document font of its own, whose widths are the layout's advances
    // at that size; all of a face's document fonts share one font file.
    struct Face {
        Face(const GPrintFont& font, int dotsPerInch) : metrics(font, dotsPerInch) {}
        GPrinterFont metrics;
        PdfFont* pdf = nullptr;
        double perMilleOfDot = 0;   // a dot in thousandths of the em
    };

    Face& CurrentFace();
    PdfFont* AddFont(std::shared_ptr<const GPdfFontProgram> program);
    PdfFont* ReportFont(std::shared_ptr<const GPdfFontProgram> program, const QFont& font);
    PdfFont* FallbackFont(const QRawFont& raw);
    void DrawLine(Face& face, std::wstring_view line, int top, const GRect& rect, unsigned format);
    void DrawWithFallback(Face& face, std::wstring_view line, int top, const GRect& rect, unsigned format);
    void DrawRun(Face& face, const QGlyphRun& run, QPointF origin, std::wstring_view line);
    // The face's missing-glyph box at each position.
    void DrawMissingGlyphs(Face& face, QPointF origin, const QList<QPointF>& positions);
    void AppendOutline(const QPainterPath& path);
    void SetFont(const PdfFont& font, double size);
    // The page's text object: opened for a run of text lines, closed before
    // anything else is drawn.
    void BeginText();
    void EndText();
    // A face's font file in the document: its object and the font name it goes by.
    struct FontFile {
        int object = 0;
        std::string name;
    };
    void WriteFonts();
    FontFile WriteFontFile(const GPdfFontProgram& program, const std::vector<quint32>& glyphs);
    void WriteFont(const PdfFont& font, const FontFile& file);
    void WriteCatalog(int catalog, int info);
    bool Fail();

    void AppendInt(long long value);
    void AppendNumber(double value);
    void AppendHexGlyph(quint32 glyph);
    void AppendGlyphBytes(quint32 glyph);

    QPrinter& m_printer;
    GPdfWriter m_writer;
    // The page: size in points and the transformation from dots to points.
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    std::string m_pageMatrix;
    // Objects of the document referred to before they are written.
    int m_pagesObject = 0;
    int m_resourcesObject = 0;
    std::vector<int> m_pageObjects;
    std::vector<std::unique_ptr<PdfFont>> m_pdfFonts;
    // The first document font of each face, which its fallback runs use too.
    std::map<const GPdfFontProgram*, PdfFont*> m_fontOfProgram;
    // By face, pixel size, weight and italics (a weight the face lacks is made up,
    // wider than the face's own glyphs).
    std::map<std::tuple<const GPdfFontProgram*, int, int, bool>, PdfFont*> m_fontOfSize;
    std::vector<std::pair<std::string, int>> m_images;   // resource name, object
    GPrinterFaces<Face> m_faces;
    // The page being drawn: its content, and the font its text state has.
    std::string m_content;
    bool m_inPage = false;
    const PdfFont* m_contentFont = nullptr;
    double m_contentFontSize = 0;
    bool m_inText = false;
    int m_lineX = 0;   // the last text line's start in text space
    int m_lineY = 0;
    bool m_failed = false;
    std::vector<GPrinterFont::Glyph> m_glyphs;   // scratch
    std::vector<int> m_advances;   // scratch
};
