#pragma once
// A face as PDF files embed it: the figures a font descriptor needs and the
// font file each document gets. A TrueType face goes in as a subset of the
// glyphs the document uses (GPdfFontSubset); a CFF-flavoured OpenType face goes
// in whole. A face's tables are read once per process; the subsets are made
// per document.
#include <QByteArray>
#include <QRawFont>
#include <memory>
#include <string>
#include <vector>

#include "GPdfFontFile.h"
#include "GPdfFontSubset.h"

class GPdfFontProgram {
public:
    enum class Kind { TrueType, OpenTypeCff };

    // A font file for one document.
    struct File {
        QByteArray compressed;   // zlib-compressed (FlateDecode)
        int length = 0;          // the file's length before compression
        std::string fontName;    // the PostScript name, with a subset's tag in front
    };

    // The program of the raw font's face; null when the face has neither
    // TrueType nor CFF outlines to embed.
    static std::shared_ptr<const GPdfFontProgram> Of(const QRawFont& font);
    // The same made afresh and kept nowhere: for a face of a font file read
    // directly, which the program keeps for no other document.
    static std::shared_ptr<const GPdfFontProgram> Build(const QRawFont& font);

    // The font file for a document that uses these glyphs (by glyph number).
    File Embed(const std::vector<quint32>& glyphs) const;

    Kind kind = Kind::TrueType;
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
    GPdfFontFile::Tables m_tables;     // TrueType: the tables subsets are made of
    GPdfFontSubset::Names m_names;
    File m_whole;                      // CFF: the whole face's file
};
