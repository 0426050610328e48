#pragma once
// A face's font program as a PDF file embeds it: the face's tables put back
// together into one TrueType (or CFF-flavoured OpenType) file, compressed, with
// the figures a font descriptor needs. A face is read and compressed once per
// process; every later document embeds the same bytes.
#include <QByteArray>
#include <QRawFont>
#include <memory>
#include <string>

class GPdfFontProgram {
public:
    enum class Kind { TrueType, OpenTypeCff };

    // The program of the raw font's face; null when the face has neither
    // TrueType nor CFF outlines to embed.
    static std::shared_ptr<const GPdfFontProgram> Of(const QRawFont& font);

    Kind kind = Kind::TrueType;
    QByteArray compressed;     // the font file, zlib-compressed (FlateDecode)
    int length = 0;            // the font file's length before compression
    std::string postScriptName;
    int unitsPerEm = 1000;
    int glyphCount = 0;
    // In thousandths of the em, as a font descriptor gives them.
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int ascent = 0;
    int descent = 0;
    bool italic = false;

    // Design units in thousandths of the em.
    int PerMille(int units) const { return units * 1000 / unitsPerEm; }

private:
    static std::shared_ptr<const GPdfFontProgram> Build(const QRawFont& font);
};
