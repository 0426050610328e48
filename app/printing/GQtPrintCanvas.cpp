/*
 * Draws a document through QPainter, collecting text as glyph runs instead of painting it at once.
 * DrawText splits the text into lines and QueueLine appends their clipped glyphs to the selected
 * face; Flush paints what is queued, one run per face. Text with a character the font lacks goes
 * to Qt's own drawing. Images, that fallback and the end of a page flush first, so queued glyphs
 * land on their own page and before what follows. Failures are kept in m_failed through Fail.
 */
#include "GQtPrintCanvas.h"

#include <QFile>
#include <QGlyphRun>
#include <QPrinter>
#include <string>

#include "GTextLayout.h"

namespace {
// Text drawn before any font is selected uses the device's 10-point font.
const GPrintFont kQtDeviceFont = GPrintFont::CreatePointFont(100, L"Arial");

// Translates the format for Qt's own drawing; centring wins when both alignment flags are set.
int QtAlignment(unsigned format) {
    int flags = Qt::AlignTop;
    if (format & printformat::DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & printformat::DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & printformat::DT_SINGLELINE) flags |= Qt::TextSingleLine;
    return flags;
}
} // namespace

GQtPrintCanvas::GQtPrintCanvas(QPrinter& printer) : m_printer(printer), m_faces(kQtDeviceFont) {}

GQtPrintCanvas::~GQtPrintCanvas() {
    if (m_painter.isActive()) m_painter.end();
}

int GQtPrintCanvas::HorzRes() const { return m_printer.width(); }
int GQtPrintCanvas::VertRes() const { return m_printer.height(); }
int GQtPrintCanvas::LogPixelsY() const { return m_printer.logicalDpiY(); }

bool GQtPrintCanvas::StartDoc(const GDocInfo& info) {
    m_printer.setDocName(QString::fromStdWString(info.docName));
    // Format and file name are set before begin, as Qt does not let them change while printing.
    if (!info.output.empty()) {
        if (m_printer.outputFormat() != QPrinter::PdfFormat) m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(QString::fromStdWString(info.output));
    }
    m_outputFile = QString::fromStdWString(info.output);
    return m_painter.begin(&m_printer);
}

bool GQtPrintCanvas::EndDoc() {
    if (!m_painter.isActive()) return Fail();
    Flush();
    if (!m_painter.end() || m_printer.printerState() == QPrinter::Error) return Fail();
    return true;
}

void GQtPrintCanvas::AbortDoc() {
    // Aborting comes before ending the painter, and the file is removed last, when the painter no
    // longer writes to it. Text still queued is dropped.
    m_printer.abort();
    if (m_painter.isActive()) m_painter.end();
    // What was written of the file is an unfinished document.
    if (!m_outputFile.isEmpty()) QFile::remove(m_outputFile);
}

bool GQtPrintCanvas::StartPage() {
    if (!m_painter.isActive()) return Fail();
    // Beginning to paint opened the first page; every further one is a new page.
    if (m_pagesStarted++ > 0 && !m_printer.newPage()) return Fail();
    return true;
}

bool GQtPrintCanvas::EndPage() {
    if (!m_painter.isActive()) return Fail();
    // The queue holds this page's text; left until newPage, it would be painted on the next one.
    Flush();
    if (m_printer.printerState() == QPrinter::Error) return Fail();
    return true;
}

bool GQtPrintCanvas::Fail() {
    m_failed = true;
    return false;
}

GPrintFont GQtPrintCanvas::SelectFont(const GPrintFont& font) { return m_faces.Select(font); }

GQtPrintCanvas::Face& GQtPrintCanvas::CurrentFace() { return m_faces.Current(LogPixelsY()); }

int GQtPrintCanvas::TextHeight() { return CurrentFace().metrics.Height(); }

QSize GQtPrintCanvas::TextExtent(std::wstring_view text) {
    GPrinterFont& metrics = CurrentFace().metrics;
    return QSize(metrics.Width(text, &m_printer), metrics.Height());
}

bool GQtPrintCanvas::DrawText(std::wstring_view text, const GRect& rect, unsigned format) {
    if (!m_painter.isActive()) return Fail();
    Face& face = CurrentFace();
    // The mark to go back to: with 40 glyphs queued before and 52 when a line fails, the lists
    // shrink to 40 and Qt draws the text once.
    const qsizetype queued = face.pendingGlyphs.size();
    const bool complete =
        GTextLayout::ForEachLine(text, rect, format, face.metrics.Height(), [&](std::wstring_view line, int top) {
            return QueueLine(face, line, top, rect, format);
        });
    if (!complete) {
        // Qt draws the whole text with its font fallback, the lines queued before included.
        face.pendingGlyphs.resize(queued);
        face.pendingPositions.resize(queued);
        DrawWithFallback(face, text, rect, format);
    }
    return true;
}

bool GQtPrintCanvas::QueueLine(Face& face, std::wstring_view line, int top, const GRect& rect, unsigned format) {
    if (!face.metrics.LookUp(line, m_glyphs, m_advances)) return false;
    const GClippedLine clipped = GTextLayout::ClipLine(m_advances, rect.left, rect.right, format);
    const auto queued = face.pendingGlyphs.size();
    const auto count = static_cast<qsizetype>(clipped.count);
    face.pendingGlyphs.resize(queued + count);
    face.pendingPositions.resize(queued + count);
    // Taken after resizing, which can move the data.
    quint32* glyph = face.pendingGlyphs.data() + queued;
    QPointF* position = face.pendingPositions.data() + queued;
    int x = clipped.x;
    // Glyph positions lie on the baseline: top 300 and ascent 69 give 369.
    const qreal baseline = top + face.metrics.Ascent();
    for (std::size_t i = clipped.first; i < clipped.first + clipped.count; ++i) {
        *glyph++ = m_glyphs[i].index;
        *position++ = QPointF(x, baseline);
        x += m_glyphs[i].advance;
    }
    return true;
}

void GQtPrintCanvas::DrawWithFallback(Face& face, std::wstring_view text, const GRect& rect, unsigned format) {
    // Painted first so that earlier text stays below; save and restore keep this clip and font out
    // of later drawing.
    Flush();
    m_painter.save();
    m_painter.setFont(face.metrics.Font());
    m_painter.setClipRect(rect.ToQRect());
    m_painter.drawText(rect.ToQRect(), QtAlignment(format), QString::fromStdWString(std::wstring(text)));
    m_painter.restore();
}

bool GQtPrintCanvas::DrawImage(const GRect& target, const QImage& image) {
    if (!m_painter.isActive()) return Fail();
    Flush();
    m_painter.drawImage(target.ToQRect(), image);
    return true;
}

void GQtPrintCanvas::Flush() {
    // Faces are painted in the order of their fonts, not in the order of the DrawText calls.
    // Positions are absolute, hence the origin at 0, 0. Both lists hold one entry per glyph and
    // are cleared together.
    m_faces.ForEach([this](Face& face) {
        if (face.pendingGlyphs.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(face.metrics.Raw());
        run.setGlyphIndexes(face.pendingGlyphs);
        run.setPositions(face.pendingPositions);
        m_painter.drawGlyphRun(QPointF(0, 0), run);
        face.pendingGlyphs.clear();
        face.pendingPositions.clear();
    });
}
