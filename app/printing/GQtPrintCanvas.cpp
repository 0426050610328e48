#include "GQtPrintCanvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPrinter>
#include <QtMath>
#include <string>

#include "GPrintFaces.h"
#include "GTextLayout.h"

namespace {
// Text drawn before any font is selected uses the device's 10-point font.
const GPrintFont kDeviceFont = GPrintFont::CreatePointFont(100, L"Arial");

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

GQtPrintCanvas::GQtPrintCanvas(QPrinter& printer) : m_printer(printer), m_font(kDeviceFont) {}

GQtPrintCanvas::~GQtPrintCanvas() {
    if (m_painter.isActive()) m_painter.end();
}

int GQtPrintCanvas::HorzRes() const { return m_printer.width(); }
int GQtPrintCanvas::VertRes() const { return m_printer.height(); }
int GQtPrintCanvas::LogPixelsY() const { return m_printer.logicalDpiY(); }

bool GQtPrintCanvas::StartDoc(const GDocInfo& info) {
    m_printer.setDocName(QString::fromStdWString(info.docName));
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
    Flush();
    if (m_printer.printerState() == QPrinter::Error) return Fail();
    return true;
}

bool GQtPrintCanvas::Fail() {
    m_failed = true;
    return false;
}

GPrintFont GQtPrintCanvas::SelectFont(const GPrintFont& font) {
    m_face = nullptr;
    return std::exchange(m_font, font);
}

std::unique_ptr<GQtPrintCanvas::Face> GQtPrintCanvas::MakeFace(const GPrintFont& font) const {
    auto face = std::make_unique<Face>();
    face->font = QFont(GPrintFaces::Resolve(font.face));
    face->font.setPixelSize(std::max(1, font.EmHeight(LogPixelsY())));
    face->font.setWeight(font.IsBold() ? QFont::Bold : QFont::Normal);
    face->raw = QRawFont::fromFont(face->font);
    face->ascent = qCeil(face->raw.ascent());
    face->height = face->ascent + qCeil(face->raw.descent());
    QString latin;
    for (int c = 0; c < 256; ++c) latin.append(QChar(c));
    const QList<quint32> indexes = face->raw.glyphIndexesForString(latin);
    const QList<QPointF> advances = face->raw.advancesForGlyphIndexes(indexes);
    for (int c = 0; c < 256 && c < indexes.size(); ++c)
        face->latin[static_cast<std::size_t>(c)] = Glyph{indexes[c], qRound(advances[c].x())};
    return face;
}

GQtPrintCanvas::Face& GQtPrintCanvas::CurrentFace() {
    if (!m_face) {
        auto& face = m_faces[m_font];
        if (!face) face = MakeFace(m_font);
        m_face = face.get();
    }
    return *m_face;
}

GQtPrintCanvas::Glyph GQtPrintCanvas::GlyphOf(Face& face, wchar_t ch) const {
    if (static_cast<unsigned>(ch) < 256) return face.latin[static_cast<std::size_t>(ch)];
    auto found = face.others.find(ch);
    if (found != face.others.end()) return found->second;
    const char32_t codePoint = static_cast<char32_t>(ch);
    const QList<quint32> indexes = face.raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    Glyph glyph;
    if (!indexes.isEmpty()) {
        glyph.index = indexes.front();
        glyph.advance = qRound(face.raw.advancesForGlyphIndexes(QList<quint32>{glyph.index}).front().x());
    }
    face.others.emplace(ch, glyph);
    return glyph;
}

bool GQtPrintCanvas::LookUp(Face& face, std::wstring_view text) {
    m_glyphs.clear();
    m_advances.clear();
    bool complete = true;
    for (wchar_t ch : text) {
        const Glyph glyph = GlyphOf(face, ch);
        complete = complete && glyph.index != 0;
        m_glyphs.push_back(glyph);
        m_advances.push_back(glyph.advance);
    }
    return complete;
}

int GQtPrintCanvas::TextHeight() { return CurrentFace().height; }

QSize GQtPrintCanvas::TextExtent(std::wstring_view text) {
    Face& face = CurrentFace();
    if (LookUp(face, text)) {
        int width = 0;
        for (int advance : m_advances) width += advance;
        return QSize(width, face.height);
    }
    const QFontMetrics metrics(face.font, &m_printer);
    return QSize(metrics.horizontalAdvance(QString::fromStdWString(std::wstring(text))), face.height);
}

bool GQtPrintCanvas::DrawText(std::wstring_view text, const GRect& rect, unsigned format) {
    if (!m_painter.isActive()) return Fail();
    Face& face = CurrentFace();
    const std::vector<std::wstring_view> lines = GTextLayout::SplitLines(text, format);
    int top = rect.top;
    for (std::wstring_view line : lines) {
        if (top != rect.top && top >= rect.bottom) break;   // below the rectangle
        const std::wstring plain = GTextLayout::WithoutLineBreaks(line);
        if (!LookUp(face, plain)) {
            DrawWithFallback(face, text, rect, format);
            return true;
        }
        const GClippedLine clipped = GTextLayout::ClipLine(m_advances, rect.left, rect.right, format);
        int x = clipped.x;
        const qreal baseline = top + face.ascent;
        for (std::size_t i = clipped.first; i < clipped.first + clipped.count; ++i) {
            face.pendingGlyphs.append(m_glyphs[i].index);
            face.pendingPositions.append(QPointF(x, baseline));
            x += m_glyphs[i].advance;
        }
        top += face.height;
    }
    return true;
}

void GQtPrintCanvas::DrawWithFallback(Face& face, std::wstring_view text, const GRect& rect, unsigned format) {
    Flush();
    m_painter.save();
    m_painter.setFont(face.font);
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
    for (auto& [font, face] : m_faces) {
        if (face->pendingGlyphs.isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(face->raw);
        run.setGlyphIndexes(face->pendingGlyphs);
        run.setPositions(face->pendingPositions);
        m_painter.drawGlyphRun(QPointF(0, 0), run);
        face->pendingGlyphs.clear();
        face->pendingPositions.clear();
    }
}
