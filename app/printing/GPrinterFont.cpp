/*
 * Turns a report font into whole-dot measures for one resolution. The constructor resolves the
 * face, sets its size in pixels and looks up the first 256 characters at once; GlyphOf adds others
 * to m_others as they come. LookUp and Width both go through GlyphOf, so measured and drawn
 * advances agree.
 */
#include "GPrinterFont.h"

#include <QFontMetrics>
#include <QtMath>
#include <algorithm>
#include <string>

#include "GPrintFaces.h"

GPrinterFont::GPrinterFont(const GPrintFont& font, int dotsPerInch) : m_font(GPrintFaces::Resolve(font.face)) {
    // A 9-point font at 600 dots per inch gives 90 x 600 / 720 = 75; Qt accepts only sizes above
    // 0.
    m_font.setPixelSize(std::max(1, font.EmHeight(dotsPerInch)));
    m_font.setWeight(font.IsBold() ? QFont::Bold : QFont::Normal);
    m_raw = QRawFont::fromFont(m_font);
    // Ascent and descent are rounded up separately, so 68.2 and 17.1 give 69 + 18 = 87.
    m_ascent = qCeil(m_raw.ascent());
    m_height = m_ascent + qCeil(m_raw.descent());
    QString latin;
    for (int c = 0; c < 256; ++c) latin.append(QChar(c));
    const QList<quint32> indexes = m_raw.glyphIndexesForString(latin);
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(indexes);
    for (int c = 0; c < 256 && c < indexes.size(); ++c)
        m_latin[static_cast<std::size_t>(c)] = Glyph{indexes[c], qRound(advances[c].x())};
}

GPrinterFont::Glyph GPrinterFont::GlyphOf(wchar_t ch) {
    if (static_cast<unsigned>(ch) < 256) return m_latin[static_cast<std::size_t>(ch)];
    auto found = m_others.find(ch);
    if (found != m_others.end()) return found->second;
    const char32_t codePoint = static_cast<char32_t>(ch);
    const QList<quint32> indexes = m_raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    Glyph glyph;
    if (!indexes.isEmpty()) {
        glyph.index = indexes.front();
        glyph.advance = qRound(m_raw.advancesForGlyphIndexes(QList<quint32>{glyph.index}).front().x());
    }
    // Characters without a glyph are kept too, with index 0, so they are searched for once.
    m_others.emplace(ch, glyph);
    return glyph;
}

bool GPrinterFont::LookUp(std::wstring_view text, std::vector<Glyph>& glyphs, std::vector<int>& advances) {
    glyphs.resize(text.size());
    advances.resize(text.size());
    bool complete = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph glyph = GlyphOf(text[i]);
        complete = complete && glyph.index != 0;
        glyphs[i] = glyph;
        advances[i] = glyph.advance;
    }
    return complete;
}

int GPrinterFont::Width(std::wstring_view text, const QPaintDevice* device) {
    int width = 0;
    for (wchar_t ch : text) {
        const Glyph glyph = GlyphOf(ch);
        if (glyph.index == 0) {
            // One missing glyph discards the sum, as the whole text is then measured with Qt's
            // fallback fonts.
            const QFontMetrics metrics(m_font, device);
            return metrics.horizontalAdvance(QString::fromStdWString(std::wstring(text)));
        }
        width += glyph.advance;
    }
    return width;
}
