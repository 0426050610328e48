#pragma once
// A canvas that prints nothing and records every document, page, text and image
// call with what it would put on paper. By default it measures in fixed-pitch
// metrics: a character is half the font's em wide, a line is the em plus a
// quarter, so layout tests can reckon every position without a printer. With
// the printer's metrics it measures the fonts exactly as the canvas that prints
// does, which lays a report out as it would be printed without drawing it. A call
// can be made to fail to test what the job does then.
#include <optional>
#include <vector>

#include "GPrinterFaces.h"
#include "GPrinterFont.h"
#include "IPrintCanvas.h"

class GRecordingCanvas : public IPrintCanvas {
public:
    struct Record {
        enum Kind { StartDoc, EndDoc, AbortDoc, StartPage, EndPage, Text, Image };
        Record() = default;
        explicit Record(Kind recordKind) : kind(recordKind) {}

        Kind kind = Text;
        int page = 0;              // 1 for the first page
        GRect rect;                // the rectangle given (text, image)
        unsigned format = 0;
        int x = 0;                 // text: left edge of the first character drawn
        int y = 0;                 // text: top of the line drawn
        std::wstring text;         // text: the characters drawn on this line
        GPrintFont font;
        std::wstring output;       // StartDoc: the document's output
        std::wstring docName;      // StartDoc
    };

    enum class Metrics { FixedPitch, Printer };

    explicit GRecordingCanvas(int horzRes = 4800, int vertRes = 6600, int dotsPerInch = 600,
                              Metrics metrics = Metrics::FixedPitch);

    // The n-th call (1 for the first) of that kind fails, and the canvas counts as
    // failed from then on.
    void FailOn(Record::Kind kind, int occurrence);

    const std::vector<Record>& Records() const { return m_records; }
    // The text records, optionally only those of one page.
    std::vector<Record> Texts(int page = 0) const;
    int PagesStarted() const { return m_page; }

    // The fixed-pitch metrics of a font.
    int CharWidth(const GPrintFont& font) const;
    int LineHeight(const GPrintFont& font) const;

    int HorzRes() const override { return m_horzRes; }
    int VertRes() const override { return m_vertRes; }
    int LogPixelsY() const override { return m_dotsPerInch; }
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
    // False when this call is the one made to fail.
    bool Passes(Record::Kind kind);
    void Add(Record record);
    // The selected font at the printer's resolution (printer metrics).
    GPrinterFont& PrinterFont();
    // The advances of the line's characters in m_advances.
    void Measure(std::wstring_view line);

    int m_horzRes;
    int m_vertRes;
    int m_dotsPerInch;
    Metrics m_metrics;
    GPrinterFaces<GPrinterFont> m_fonts;
    int m_page = 0;
    bool m_failed = false;
    std::optional<Record::Kind> m_failKind;
    int m_failOccurrence = 0;
    int m_calls[7] = {};
    std::vector<Record> m_records;
    std::vector<int> m_advances;   // scratch
    std::vector<GPrinterFont::Glyph> m_glyphs;   // scratch
};
