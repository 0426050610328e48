/*
 * Builds a PDF document object by object as the layout draws. Between StartPage and EndPage, the
 * drawing calls add operators to one in-memory content string, which EndPage compresses and writes
 * as the page's stream; an image goes to the writer at once as an object of its own. Text calls
 * also record the glyphs used, with widths and characters, in the document's fonts, and EndDoc
 * turns those records into font files, width arrays and character maps once all pages are known.
 * The order is StartDoc, then pages, then EndDoc or AbortDoc. A failure recorded along the way
 * makes EndDoc refuse to finish the document.
 */
#include "GPdfCanvas.h"

#include <QDateTime>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "GPdfFontProgram.h"
#include "GTextLayout.h"

namespace {
// Text drawn before any font is selected uses the device's 10-point font.
const GPrintFont kPdfDeviceFont = GPrintFont::CreatePointFont(100, L"Arial");
constexpr char kHex[] = "0123456789ABCDEF";
// A character map's ranges hold at most this many entries.
constexpr std::size_t kMapBlock = 100;

// Three decimals are written and then trimmed: 0.12 becomes "0.120" and then "0.12", while 100
// becomes "100.000" and then "100". The decimal point is always a point, whatever the locale, as
// PDF syntax requires. The value must fit the 32-character buffer.
void AppendNumberTo(std::string& out, double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    std::string_view number(buffer, static_cast<std::size_t>(end - buffer));
    while (number.back() == '0') number.remove_suffix(1);
    // The point stops the zero trimming above, so the zeros of a whole number such as 100 survive.
    if (number.back() == '.') number.remove_suffix(1);
    // A tiny negative value such as -0.0001 rounds to "-0.000" and is trimmed to "-0"; it goes out
    // as plain zero.
    out += number == "-0" ? std::string_view("0") : number;
}

// Writes just the low 16 bits, always as four digits, so a glyph number has to be below 65536.
void AppendHex16(std::string& out, unsigned value) {
    const char digits[4] = {kHex[(value >> 12) & 15], kHex[(value >> 8) & 15], kHex[(value >> 4) & 15], kHex[value & 15]};
    out.append(digits, 4);
}

// A character as UTF-16 hex digits (a pair of surrogates beyond the first plane).
void AppendUtf16Hex(std::string& out, char32_t character) {
    if (character < 0x10000) {
        AppendHex16(out, character);
        return;
    }
    // U+1F600 leaves an offset of 0xF600: the upper ten bits give D800 + 3D, the lower ten DC00 +
    // 200, so the output is D83DDE00.
    const char32_t offset = character - 0x10000;
    AppendHex16(out, 0xD800 + (offset >> 10));
    AppendHex16(out, 0xDC00 + (offset & 0x3FF));
}

// A text string of the document information: UTF-16 with its byte order mark.
std::string InfoText(const QString& text) {
    std::string out = "<FEFF";
    // A QChar is already a UTF-16 unit, so surrogate pairs pass through unchanged.
    for (QChar c : text) AppendHex16(out, c.unicode());
    return out + ">";
}

// A flate stream's data: qCompress puts the length in front of the zlib stream.
QByteArray Deflate(const char* data, std::size_t size, int level) {
    // The length prefix is four bytes long. A PDF reader expects the bare zlib stream, so the
    // prefix has to go.
    return qCompress(reinterpret_cast<const uchar*>(data), static_cast<qsizetype>(size), level).mid(4);
}

// The view owns nothing: the byte array must outlive it, so callers keep the compressed data in a
// named variable until it is written.
std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// The glyph runs of a laid out line from left to right, so that text
// extraction reads them in order.
QList<QGlyphRun> RunsLeftToRight(const QTextLayout& layout) {
    QList<QGlyphRun> runs = layout.glyphRuns();
    const auto leftEdge = [](const QGlyphRun& run) { return run.positions().isEmpty() ? 0.0 : run.positions().front().x(); };
    // The sort is stable, so runs with equal left edges keep the order Qt gave them.
    std::stable_sort(runs.begin(), runs.end(),
                     [&leftEdge](const QGlyphRun& a, const QGlyphRun& b) { return leftEdge(a) < leftEdge(b); });
    return runs;
}

// A CID font's widths of the glyphs used (negative: not used), neighbours in one run.
std::string WidthArray(const std::vector<double>& widths) {
    // Each run is its first glyph number followed by the widths in brackets. Widths {-1, 500, 600,
    // -1, 250} give a run "1 [500 600 ]" and a run "4 [250 ]".
    std::string array = "[";
    for (std::size_t glyph = 0; glyph < widths.size();) {
        if (widths[glyph] < 0) {
            ++glyph;
            continue;
        }
        array += std::to_string(glyph) + " [";
        // Moves the outer loop's index on, which is why that loop has no step of its own; it stops
        // at the next unused glyph or at the end.
        for (; glyph < widths.size() && widths[glyph] >= 0; ++glyph) {
            AppendNumberTo(array, widths[glyph]);
            array += ' ';
        }
        array += "]\n";
    }
    return array + "]";
}

// The character map from glyph numbers back to characters (0: none known), in
// blocks of the size a map allows.
std::string ToUnicodeMap(const std::vector<char32_t>& characters) {
    // Pairs are collected first because each block states its entry count before its entries.
    std::vector<std::pair<unsigned, char32_t>> mapped;
    for (std::size_t glyph = 0; glyph < characters.size(); ++glyph)
        if (characters[glyph] != 0) mapped.emplace_back(static_cast<unsigned>(glyph), characters[glyph]);
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // 250 mapped glyphs make blocks of 100, 100 and 50. With none mapped no block is written, and
    // the map is still complete.
    for (std::size_t at = 0; at < mapped.size(); at += kMapBlock) {
        const std::size_t count = std::min(kMapBlock, mapped.size() - at);
        map += std::to_string(count) + " beginbfchar\n";
        for (std::size_t i = at; i < at + count; ++i) {
            map += '<';
            AppendHex16(map, mapped[i].first);
            map += "> <";
            AppendUtf16Hex(map, mapped[i].second);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
}
} // namespace

// Keeps the three per-glyph arrays the same length; a glyph number beyond them extends all three,
// with the new entries marked as unused.
void GPdfCanvas::PdfFont::Use(quint32 glyph, double width, char32_t character, bool placed) {
    if (glyph >= widths.size()) {
        widths.resize(glyph + 1, -1.0);
        characters.resize(glyph + 1, 0);
        placedOnly.resize(glyph + 1, false);
    }
    // The first use sets the width, and a line drawn by widths replaces one set by a placed glyph.
    // Placed at 500 and later used in a line at 512, the glyph ends at 512, and further placed
    // uses leave that alone.
    if (widths[glyph] < 0 || (placedOnly[glyph] && !placed)) {
        widths[glyph] = width;
        placedOnly[glyph] = placed;
    }
    // The first known character wins. A use that passes 0 leaves the slot open for a later use
    // that knows the character.
    if (characters[glyph] == 0) characters[glyph] = character;
}

GPdfCanvas::GPdfCanvas(QPrinter& printer) : m_printer(printer), m_faces(kPdfDeviceFont) {}

// Cancel runs here on every path, including after a finished document.
GPdfCanvas::~GPdfCanvas() { m_writer.Cancel(); }

int GPdfCanvas::HorzRes() const { return m_printer.width(); }
int GPdfCanvas::VertRes() const { return m_printer.height(); }
int GPdfCanvas::LogPixelsY() const { return m_printer.logicalDpiY(); }

// Returns false so that callers can record and report a failure in one expression, as in "return
// ok || Fail()". Nothing in this class clears the flag again, so one failure lasts for the
// canvas's lifetime.
bool GPdfCanvas::Fail() {
    m_failed = true;
    return false;
}

bool GPdfCanvas::StartDoc(const GDocInfo& info) {
    // A file name in the document info takes precedence over the one set on the printer; with
    // neither, the document fails to start.
    const QString file = info.output.empty() ? m_printer.outputFileName() : QString::fromStdWString(info.output);
    if (file.isEmpty() || !m_writer.Open(file)) return Fail();
    m_printer.setDocName(QString::fromStdWString(info.docName));

    // The layout's dots run from the printable area's top left corner downwards;
    // PDF's points from the paper's bottom left corner upwards.
    const int dotsPerInch = std::max(1, m_printer.resolution());
    const QPageLayout layout = m_printer.pageLayout();
    const QRect paper = layout.fullRectPoints();
    const QRect printable = layout.paintRectPixels(dotsPerInch);
    m_pageWidth = paper.width();
    m_pageHeight = paper.height();
    const double scale = 72.0 / dotsPerInch;
    m_pageMatrix.clear();
    // AppendNumber writes to m_content, so the matrix is built there: the two strings are swapped
    // now and swapped back once it is complete.
    std::swap(m_pageMatrix, m_content);
    AppendNumber(scale);
    m_content += " 0 0 ";
    AppendNumber(-scale);
    m_content += ' ';
    AppendNumber(printable.left() * scale);
    m_content += ' ';
    // At 600 dots per inch the scale is 0.12. With the printable area 100 dots from the left and
    // top of a page 842 points high, the result is "0.12 0 0 -0.12 12 830 cm"; the negative factor
    // turns the y axis downwards.
    AppendNumber(m_pageHeight - printable.top() * scale);
    m_content += " cm\n";
    std::swap(m_pageMatrix, m_content);

    // Every page names its parent and its resources, but both can be written only at the end, so
    // their object numbers are reserved here.
    m_pagesObject = m_writer.Reserve();
    m_resourcesObject = m_writer.Reserve();
    return !m_writer.HasFailed() || Fail();
}

bool GPdfCanvas::StartPage() {
    if (!m_writer.IsOpen() || m_inPage) return Fail();
    // Each page's content starts with the dots-to-points matrix, so everything drawn after it can
    // use layout dots.
    m_content = m_pageMatrix;
    // A new content stream starts with no font selected; without this reset SetFont could skip the
    // page's first selection.
    m_contentFont = nullptr;
    m_inText = false;
    m_inPage = true;
    return true;
}

bool GPdfCanvas::EndPage() {
    if (!m_inPage) return Fail();
    m_inPage = false;
    // An open text object must be closed before the content is packed, or the stream would end
    // without its "ET".
    EndText();
    const int contents = m_writer.Reserve();
    const int page = m_writer.Reserve();
    // Level 1 is zlib's fastest setting.
    const QByteArray packed = Deflate(m_content.data(), m_content.size(), 1);
    m_writer.WriteStream(contents, "/Filter /FlateDecode", View(packed));
    std::string dictionary = "<< /Type /Page /Parent " + std::to_string(m_pagesObject) + " 0 R /MediaBox [0 0 ";
    // The same swap as in StartDoc, so that AppendNumber writes into the dictionary. The page's
    // content has already been compressed, and the second swap puts it back to be cleared below.
    std::swap(dictionary, m_content);
    AppendNumber(m_pageWidth);
    m_content += ' ';
    AppendNumber(m_pageHeight);
    m_content += "] /Resources " + std::to_string(m_resourcesObject) + " 0 R /Contents " + std::to_string(contents) +
                 " 0 R >>";
    std::swap(dictionary, m_content);
    m_writer.BeginObject(page);
    m_writer.Write(dictionary);
    m_writer.EndObject();
    // The order of this list becomes the page order in the page tree.
    m_pageObjects.push_back(page);
    m_content.clear();
    return !m_writer.HasFailed() || Fail();
}

bool GPdfCanvas::EndDoc() {
    // After any recorded failure the document is not finished, even if the writer is still open.
    if (!m_writer.IsOpen() || m_failed) return Fail();
    // A page left open by the caller is completed rather than lost.
    if (m_inPage) EndPage();
    if (m_pageObjects.empty()) {
        // A document has at least one page, if a blank one.
        StartPage();
        EndPage();
    }
    // This must follow the last page: the font subsets, widths and character maps depend on every
    // glyph drawn.
    WriteFonts();
    const int catalog = m_writer.Reserve();
    const int info = m_writer.Reserve();
    WriteCatalog(catalog, info);
    if (!m_writer.Finish(catalog, info)) return Fail();
    return true;
}

void GPdfCanvas::AbortDoc() {
    m_inPage = false;
    m_writer.Cancel();
}

GPrintFont GPdfCanvas::SelectFont(const GPrintFont& font) { return m_faces.Select(font); }

// Gives the selected font's face at the printer's resolution. The callback supplies what the
// face's constructor leaves unset: the document font, null if there is no font program, and the
// width factor.
GPdfCanvas::Face& GPdfCanvas::CurrentFace() {
    return m_faces.Current(LogPixelsY(), [this](Face& face) {
        face.pdf = ReportFont(GPdfFontProgram::Of(face.metrics.Raw()), face.metrics.Font());
        // A PDF width is in thousandths of the font size. At 50 pixels a dot counts 20, so an
        // advance of 25 dots becomes a width of 500.
        face.perMilleOfDot = 1000.0 / std::max(1, face.metrics.Font().pixelSize());
    });
}

// Registers a new document font with all glyphs unused and returns a pointer owned by m_pdfFonts,
// or null without a program.
GPdfCanvas::PdfFont* GPdfCanvas::AddFont(std::shared_ptr<const GPdfFontProgram> program) {
    if (!program) return nullptr;
    auto font = std::make_unique<PdfFont>();
    font->name = 'F';
    font->name += std::to_string(m_pdfFonts.size() + 1);
    // Only the number is taken here; WriteFont fills the object in at the end of the document.
    font->object = m_writer.Reserve();
    font->widths.assign(static_cast<std::size_t>(program->glyphCount), -1.0);
    font->characters.assign(static_cast<std::size_t>(program->glyphCount), 0);
    font->placedOnly.assign(static_cast<std::size_t>(program->glyphCount), false);
    // emplace keeps an existing entry, so the map stays at the face's first font when further
    // sizes are added. It has to run before the program pointer is moved away below.
    m_fontOfProgram.emplace(program.get(), font.get());
    font->program = std::move(program);
    // The fonts are held by unique_ptr so that their addresses survive growth of the vector; both
    // maps, the faces and m_contentFont keep plain pointers to them.
    m_pdfFonts.push_back(std::move(font));
    return m_pdfFonts.back().get();
}

GPdfCanvas::PdfFont* GPdfCanvas::ReportFont(std::shared_ptr<const GPdfFontProgram> program, const QFont& font) {
    if (!program) return nullptr;
    // Report fonts of one face and size (a name and its substitute) measure alike.
    PdfFont*& pdf = m_fontOfSize[{program.get(), font.pixelSize(), font.weight(), font.italic()}];
    // The slot was reached by reference, so the new font is stored in the map at the same time.
    // The key had to be built before the program is moved.
    if (!pdf) pdf = AddFont(std::move(program));
    return pdf;
}

// Any size of the face will do here, because fallback glyphs are placed one by one and do not
// depend on the font's widths.
GPdfCanvas::PdfFont* GPdfCanvas::FallbackFont(const QRawFont& raw) {
    std::shared_ptr<const GPdfFontProgram> program = GPdfFontProgram::Of(raw);
    if (!program) return nullptr;
    const auto found = m_fontOfProgram.find(program.get());
    return found != m_fontOfProgram.end() ? found->second : AddFont(std::move(program));
}

int GPdfCanvas::TextHeight() { return CurrentFace().metrics.Height(); }

QSize GPdfCanvas::TextExtent(std::wstring_view text) {
    GPrinterFont& metrics = CurrentFace().metrics;
    return QSize(metrics.Width(text, &m_printer), metrics.Height());
}

bool GPdfCanvas::DrawText(std::wstring_view text, const GRect& rect, unsigned format) {
    if (!m_inPage) return Fail();
    Face& face = CurrentFace();
    GTextLayout::ForEachLine(text, rect, format, face.metrics.Height(), [&](std::wstring_view line, int top) {
        DrawLine(face, line, top, rect, format);
        return true;
    });
    return true;
}

// The usual path for a line: one Td move and one string, with the reader advancing by the font's
// widths. A line goes to the fallback if the face has no document font or the glyph lookup fails.
void GPdfCanvas::DrawLine(Face& face, std::wstring_view line, int top, const GRect& rect, unsigned format) {
    if (!face.pdf || !face.metrics.LookUp(line, m_glyphs, m_advances)) {
        DrawWithFallback(face, line, top, rect, format);
        return;
    }
    // Picks the range of characters to draw and the starting x; nothing is written if none remain.
    const GClippedLine clipped = GTextLayout::ClipLine(m_advances, rect.left, rect.right, format);
    if (clipped.count == 0) return;
    BeginText();
    SetFont(*face.pdf, face.metrics.Font().pixelSize());
    // From the last line's start to this one's (text space runs upwards).
    const int x = clipped.x;
    const int y = -(top + face.metrics.Ascent());
    // Td moves relative to the start of the previous line, not to the end of its text. With the
    // last start at y -180, a line at top 200 with ascent 40 has y -240 and is written as a move
    // of -60.
    AppendInt(x - m_lineX);
    m_content += ' ';
    AppendInt(y - m_lineY);
    m_content += " Td (";
    // Updated only after both differences are written, and in step with every Td; a missed update
    // would shift all later lines of the text object.
    m_lineX = x;
    m_lineY = y;
    for (std::size_t i = clipped.first; i < clipped.first + clipped.count; ++i) {
        const GPrinterFont::Glyph glyph = m_glyphs[i];
        // Glyphs and characters run in parallel, one glyph per character of the line. This use is
        // not a placed one, so its width is binding: the reader moves on by it.
        face.pdf->Use(glyph.index, glyph.advance * face.perMilleOfDot, static_cast<char32_t>(line[i]));
        AppendGlyphBytes(glyph.index);
    }
    m_content += ") Tj\n";
}

// Successive lines share one text object, so calling this again while it is open does nothing.
void GPdfCanvas::BeginText() {
    if (m_inText) return;
    // The page matrix turns y downwards, which would mirror the glyphs; this text matrix turns
    // them upright again. It also sets the line start to the origin, so m_lineX and m_lineY
    // restart at zero.
    m_content += "BT 1 0 0 -1 0 0 Tm\n";
    m_inText = true;
    m_lineX = 0;
    m_lineY = 0;
}

// The selected font is graphics state and outlives the text object, so m_contentFont is left as it
// is.
void GPdfCanvas::EndText() {
    if (!m_inText) return;
    m_content += "ET\n";
    m_inText = false;
}

// Lets Qt shape the line as a whole, aligns it by its natural width and draws each resulting glyph
// run inside a clip rectangle.
void GPdfCanvas::DrawWithFallback(Face& face, std::wstring_view line, int top, const GRect& rect, unsigned format) {
    const QString text = QString::fromStdWString(std::wstring(line));
    QTextLayout layout(text, face.metrics.Font(), &m_printer);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (!textLine.isValid()) {
        layout.endLayout();
        return;
    }
    // Makes the single layout line take in the whole text; only the first line created is drawn.
    textLine.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    const double width = textLine.naturalTextWidth();
    double x = rect.left;
    // In a rectangle 400 wide starting at 100, a text 150 wide starts at 225 when centred and at
    // 350 when right-aligned. A centred text 500 wide starts at 50 and is clipped on both sides.
    if (format & printformat::DT_CENTER)
        x = rect.left + (rect.Width() - width) / 2;
    else if (format & printformat::DT_RIGHT)
        x = rect.right - width;

    // Qt's shaping does not cut whole characters: the rectangle clips instead.
    EndText();
    // "Q" brings back the font that was selected before "q", so the tracking variables are saved
    // and restored with it. Otherwise SetFont could skip a selection the page still needs.
    const PdfFont* fontBefore = m_contentFont;
    const double sizeBefore = m_contentFontSize;
    m_content += "q ";
    AppendInt(rect.left);
    m_content += ' ';
    AppendInt(top);
    m_content += ' ';
    AppendInt(rect.Width());
    m_content += ' ';
    // The clip reaches from this line's top to the bottom of the rectangle; a line starting below
    // the bottom gets an empty clip instead of a negative height.
    AppendInt(std::max(0, rect.bottom - top));
    m_content += " re W n\n";
    for (const QGlyphRun& run : RunsLeftToRight(layout)) DrawRun(face, run, QPointF(x, top), line);
    m_content += "Q\n";
    // The clip's state ends with the fonts selected inside it.
    m_contentFont = fontBefore;
    m_contentFontSize = sizeBefore;
}

void GPdfCanvas::DrawRun(Face& face, const QGlyphRun& run, QPointF origin, std::wstring_view line) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    // Null means the run's face has no font program to embed; the run is then drawn as shapes,
    // without text to extract.
    PdfFont* pdf = FallbackFont(raw);
    if (!pdf) {
        // Glyph 0 stands for a missing character, so a run of nothing but zeros has no outlines of
        // its own worth drawing.
        const bool anyGlyph = raw.isValid() && std::any_of(glyphs.begin(), glyphs.end(), [](quint32 g) { return g != 0; });
        if (anyGlyph) {
            // A face that cannot be embedded: its glyphs as filled outlines.
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                AppendOutline(raw.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
        } else {
            // Characters no installed face has: the missing-glyph box in their place.
            DrawMissingGlyphs(face, origin, positions);
        }
        return;
    }
    // The characters of the glyphs, for text extraction.
    std::map<quint32, char32_t> characters;
    for (wchar_t c : line) {
        const char32_t codePoint = static_cast<char32_t>(c);
        // Qt reports glyphs, not their characters, so each character of the line is looked up in
        // the run's face to build the reverse table. Glyphs that shaping substituted, such as
        // ligatures, may not be found and are recorded without a character.
        const QList<quint32> found = raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
        if (found.size() == 1 && found.front() != 0) characters.emplace(found.front(), codePoint);
    }
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    const double perMille = 1000.0 / std::max(1.0, raw.pixelSize());
    SetFont(*pdf, raw.pixelSize());
    // A text object of its own: the caller has closed the shared one, and m_inText stays false
    // because this one is closed again below.
    m_content += "BT\n";
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const auto character = characters.find(glyphs[i]);
        pdf->Use(glyphs[i], advances[i].x() * perMille, character == characters.end() ? 0 : character->second, true);
        // Each glyph gets an absolute text matrix, so the font's widths have no effect on its
        // position. The -1 turns it upright as in BeginText.
        m_content += "1 0 0 -1 ";
        AppendNumber(origin.x() + positions[i].x());
        m_content += ' ';
        AppendNumber(origin.y() + positions[i].y());
        m_content += " Tm <";
        AppendHexGlyph(glyphs[i]);
        m_content += "> Tj\n";
    }
    m_content += "ET\n";
}

void GPdfCanvas::DrawMissingGlyphs(Face& face, QPointF origin, const QList<QPointF>& positions) {
    // Without a document font the box is drawn from the outline of glyph 0.
    if (!face.pdf) {
        const QPainterPath box = face.metrics.Raw().pathForGlyph(0);
        for (const QPointF& position : positions) AppendOutline(box.translated(origin + position));
        return;
    }
    const double size = face.metrics.Font().pixelSize();
    const double perMille = 1000.0 / std::max(1.0, size);
    const QList<QPointF> advance = face.metrics.Raw().advancesForGlyphIndexes(QList<quint32>{0});
    // Marks glyph 0 as used so that the font subset includes it, with no character to extract.
    face.pdf->Use(0, advance.isEmpty() ? 0.0 : advance.front().x() * perMille, 0, true);
    SetFont(*face.pdf, size);
    m_content += "BT\n";
    for (const QPointF& position : positions) {
        m_content += "1 0 0 -1 ";
        AppendNumber(origin.x() + position.x());
        m_content += ' ';
        AppendNumber(origin.y() + position.y());
        m_content += " Tm <0000> Tj\n";
    }
    m_content += "ET\n";
}

// The path is already in page dots with y downwards, as Qt has it, so its coordinates go out
// without a flip.
void GPdfCanvas::AppendOutline(const QPainterPath& path) {
    if (path.isEmpty()) return;
    for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element element = path.elementAt(e);
        AppendNumber(element.x);
        m_content += ' ';
        AppendNumber(element.y);
        // A curve is a curve element followed by two data elements. The first two points end in a
        // space and "c" follows the third, giving "x1 y1 x2 y2 x3 y3 c".
        m_content += element.isMoveTo() ? " m\n" : element.isLineTo() ? " l\n" : " ";
        // A curve's end point is the last of its two data elements.
        if (element.type == QPainterPath::CurveToDataElement &&
            (e + 1 == path.elementCount() || path.elementAt(e + 1).type != QPainterPath::CurveToDataElement))
            m_content += "c\n";
    }
    // Filling closes open subpaths by itself, so no closing operator is written.
    m_content += "f\n";
}

void GPdfCanvas::SetFont(const PdfFont& font, double size) {
    // Skips the operator when the state already matches. That holds only as long as m_contentFont
    // follows every "q", "Q" and new page.
    if (m_contentFont == &font && m_contentFontSize == size) return;
    m_contentFont = &font;
    m_contentFontSize = size;
    m_content += '/';
    m_content += font.name;
    m_content += ' ';
    AppendNumber(size);
    m_content += " Tf\n";
}

bool GPdfCanvas::DrawImage(const GRect& target, const QImage& image) {
    if (!m_inPage) return Fail();
    // Nothing to draw counts as success, and no object is written for it.
    if (image.isNull() || target.Width() <= 0 || target.Height() <= 0) return true;
    // Transparent parts show the white paper.
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    std::string pixels;
    const auto rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    pixels.reserve(rowBytes * static_cast<std::size_t>(rgb.height()));
    // QImage pads its rows to four bytes, while PDF wants them packed: a row 5 pixels wide takes
    // 16 bytes in memory, of which 15 are copied.
    for (int y = 0; y < rgb.height(); ++y) pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rowBytes);
    const QByteArray compressed = Deflate(pixels.data(), pixels.size(), 6);

    const int object = m_writer.Reserve();
    std::string name = "Im";
    name += std::to_string(m_images.size() + 1);
    m_images.emplace_back(name, object);
    // Can be written in the middle of a page because the page's own content stays in memory until
    // EndPage. Every call embeds its image anew, even one already drawn.
    m_writer.WriteStream(object,
                         "/Type /XObject /Subtype /Image /Width " + std::to_string(rgb.width()) + " /Height " +
                             std::to_string(rgb.height()) +
                             " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true /Filter /FlateDecode",
                         View(compressed));
    // The image's first row at the target's top.
    EndText();
    m_content += "q ";
    AppendInt(target.Width());
    m_content += " 0 0 ";
    // An image fills the unit square with its first row at y = 1. For a target from 100 to 500
    // across and 200 to 500 down, the matrix is "400 0 0 -300 100 500", which puts that row at
    // 200.
    AppendInt(-target.Height());
    m_content += ' ';
    AppendInt(target.left);
    m_content += ' ';
    AppendInt(target.bottom);
    m_content += " cm /" + name + " Do Q\n";
    return !m_writer.HasFailed() || Fail();
}

void GPdfCanvas::WriteFonts() {
    // The glyphs each face's file holds: those of all the document fonts over it.
    std::map<const GPdfFontProgram*, std::vector<bool>> used;
    for (const auto& font : m_pdfFonts) {
        // Several sizes of a face add to the same flags: if one uses glyph 5 and another glyph 9,
        // the shared file holds both.
        std::vector<bool>& glyphs = used[font->program.get()];
        glyphs.resize(std::max(glyphs.size(), font->widths.size()), false);
        for (std::size_t glyph = 0; glyph < font->widths.size(); ++glyph)
            if (font->widths[glyph] >= 0) glyphs[glyph] = true;
    }
    std::map<const GPdfFontProgram*, FontFile> files;
    // The glyph numbers are collected in ascending order, each once.
    for (const auto& [program, flags] : used) {
        std::vector<quint32> glyphs;
        for (std::size_t glyph = 0; glyph < flags.size(); ++glyph)
            if (flags[glyph]) glyphs.push_back(static_cast<quint32>(glyph));
        files.emplace(program, WriteFontFile(*program, glyphs));
    }
    // Comes after the file loop because each font's descriptor refers to its face's file object.
    for (const auto& font : m_pdfFonts) WriteFont(*font, files.at(font->program.get()));
    std::string resources = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    for (const auto& font : m_pdfFonts) resources += " /" + font->name + " " + std::to_string(font->object) + " 0 R";
    resources += " >> /XObject <<";
    for (const auto& [name, object] : m_images) resources += " /" + name + " " + std::to_string(object) + " 0 R";
    resources += " >> >>";
    // All pages share this one resource dictionary under the number reserved in StartDoc, so it
    // can list every font and image of the document.
    m_writer.BeginObject(m_resourcesObject);
    m_writer.Write(resources);
    m_writer.EndObject();
}

GPdfCanvas::FontFile GPdfCanvas::WriteFontFile(const GPdfFontProgram& program, const std::vector<quint32>& glyphs) {
    const GPdfFontProgram::File file = program.Embed(glyphs);
    const int object = m_writer.Reserve();
    // The data arrives already compressed. A TrueType file also states its length before
    // compression, while the other kind is embedded as an OpenType file.
    m_writer.WriteStream(object,
                         program.kind == GPdfFontProgram::Kind::TrueType
                             ? "/Length1 " + std::to_string(file.length) + " /Filter /FlateDecode"
                             : std::string("/Subtype /OpenType /Filter /FlateDecode"),
                         View(file.compressed));
    return FontFile{object, file.fontName};
}

// Writes the chain a composite font needs: the Type0 font points to its descendant, that to the
// descriptor, and that to the font file shared by the face.
void GPdfCanvas::WriteFont(const PdfFont& font, const FontFile& file) {
    const GPdfFontProgram& program = *font.program;
    const bool trueType = program.kind == GPdfFontProgram::Kind::TrueType;
    const int descendant = m_writer.Reserve();
    const int descriptor = m_writer.Reserve();
    const int toUnicode = m_writer.Reserve();
    const std::string baseFont = "/" + file.name;

    m_writer.BeginObject(font.object);
    // With Identity-H the two bytes of each code are the glyph number itself, which is what
    // DrawLine and DrawRun write. The embedded file must therefore keep the face's glyph numbers.
    m_writer.Write("<< /Type /Font /Subtype /Type0 /BaseFont " + baseFont + " /Encoding /Identity-H /DescendantFonts [" +
                   std::to_string(descendant) + " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
    m_writer.EndObject();

    const std::string widths = WidthArray(font.widths);
    m_writer.BeginObject(descendant);
    m_writer.Write(std::string("<< /Type /Font /Subtype ") + (trueType ? "/CIDFontType2" : "/CIDFontType0") +
                   " /BaseFont " + baseFont +
                   " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                   std::to_string(descriptor) + " 0 R" + (trueType ? " /CIDToGIDMap /Identity" : "") + " /DW 1000 /W " +
                   widths + " >>");
    m_writer.EndObject();

    m_writer.BeginObject(descriptor);
    m_writer.Write("<< /Type /FontDescriptor /FontName " + baseFont + " /Flags " +
                   std::to_string(4 + (program.italic ? 64 : 0)) + " /FontBBox [" + std::to_string(program.xMin) + " " +
                   std::to_string(program.yMin) + " " + std::to_string(program.xMax) + " " +
                   std::to_string(program.yMax) + "] /ItalicAngle 0 /Ascent " + std::to_string(program.ascent) +
                   " /Descent " + std::to_string(program.descent) + " /CapHeight " + std::to_string(program.ascent) +
                   " /StemV 80 " + (trueType ? "/FontFile2 " : "/FontFile3 ") + std::to_string(file.object) + " 0 R >>");
    m_writer.EndObject();

    m_writer.WriteStream(toUnicode, "", ToUnicodeMap(font.characters));
}

void GPdfCanvas::WriteCatalog(int catalog, int info) {
    std::string kids;
    for (int page : m_pageObjects) kids += std::to_string(page) + " 0 R ";
    m_writer.BeginObject(m_pagesObject);
    // Completes the object reserved in StartDoc that each page names as its parent.
    m_writer.Write("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(m_pageObjects.size()) + " >>");
    m_writer.EndObject();
    m_writer.BeginObject(catalog);
    m_writer.Write("<< /Type /Catalog /Pages " + std::to_string(m_pagesObject) + " 0 R >>");
    m_writer.EndObject();
    // The time is taken in UTC to match the "Z" written after it.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_writer.BeginObject(info);
    m_writer.Write("<< /Title " + InfoText(m_printer.docName()) + " /Creator " + InfoText(m_printer.creator()) +
                   " /CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z) >>");
    m_writer.EndObject();
}

void GPdfCanvas::AppendInt(long long value) {
    char buffer[24];
    // The buffer holds any 64-bit integer, which needs at most 20 characters with its sign.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    m_content.append(buffer, static_cast<std::size_t>(end - buffer));
}

void GPdfCanvas::AppendNumber(double value) { AppendNumberTo(m_content, value); }

void GPdfCanvas::AppendHexGlyph(quint32 glyph) { AppendHex16(m_content, glyph); }

void GPdfCanvas::AppendGlyphBytes(quint32 glyph) {
    // A string's two bytes per glyph, escaped where a literal string needs it (a
    // bare carriage return would be read as a line feed).
    for (const char byte : {static_cast<char>(glyph >> 8), static_cast<char>(glyph & 0xFF)}) {
        // Glyph 0x0128 has the low byte 0x28, an opening parenthesis; unescaped, it would be taken
        // as string syntax. Other bytes, zero included, go out raw.
        if (byte == '(' || byte == ')' || byte == '\\') {
            m_content += '\\';
            m_content += byte;
        } else if (byte == '\r') {
            m_content += "\\r";
        } else {
            m_content += byte;
        }
    }
}
