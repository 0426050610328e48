#pragma once
// A report font made for a printer's resolution: Qt's font and raw font, the
// line height and ascent, and each character's glyph and advance in dots,
// looked up once. The canvas that prints measures and draws with it; the
// recording canvas can measure with it too, so that a recorded layout cuts
// cells and headings exactly where the printed one does.
#include <QFont>
#include <QRawFont>
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GPrintFont.h"

class QPaintDevice;

class GPrinterFont {
public:
    struct Glyph {
        quint32 index = 0;   // 0: the font has no glyph for the character
        int advance = 0;
    };

    GPrinterFont(const GPrintFont& font, int dotsPerInch);

    const QFont& Font() const { return m_font; }
    const QRawFont& Raw() const { return m_raw; }
    // Ascent plus descent, and the ascent, in dots.
    int Height() const { return m_height; }
    int Ascent() const { return m_ascent; }

    Glyph GlyphOf(wchar_t ch);
    // The glyphs and advances of the text; false when the font lacks a glyph.
    bool LookUp(std::wstring_view text, std::vector<Glyph>& glyphs, std::vector<int>& advances);
    // The text's width in dots: its glyphs' advances, or for a text with a
    // character the font lacks, Qt's measuring with its font fallback (on the
    // device when one is given).
    int Width(std::wstring_view text, const QPaintDevice* device = nullptr);

private:
    QFont m_font;
    QRawFont m_raw;
    int m_height = 0;
    int m_ascent = 0;
    std::array<Glyph, 256> m_latin{};
    std::unordered_map<wchar_t, Glyph> m_others;
};
