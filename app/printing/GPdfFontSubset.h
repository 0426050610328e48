#pragma once
// A TrueType face cut down to the glyphs a document uses, as PDF files embed
// fonts: the glyphs keep their numbers (the document's character codes are the
// face's glyph numbers), every other glyph is left empty, and the parts of
// composite glyphs (an accented letter drawn from its letter and its accent)
// come along. Only the tables a reader draws with go in (outlines, metrics,
// hinting), with a naming table of the face's names only and a glyph-name table
// without names: no character map, no layout tables.
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "GPdfFontFile.h"

class GPdfFontSubset {
public:
    struct Names {
        QString family;
        QString style;
        std::string postScript;
    };

    // The tables of the face a subset is made from; the others are of no use to it.
    static const std::vector<QByteArray>& FaceTables();

    // The subset's font file of the face's tables (FaceTables) for the glyphs;
    // glyph numbers the face does not have are passed over.
    static QByteArray Build(const GPdfFontFile::Tables& face, const std::vector<quint32>& glyphs, const Names& names);

    // The glyphs a subset of these glyphs holds: them, the missing-glyph glyph
    // (number 0) and the parts of composite glyphs, in order.
    static std::vector<quint32> Closure(const GPdfFontFile::Tables& face, const std::vector<quint32>& glyphs);

    // The six capital letters put before the face's name ("ABCDEF+Name") that
    // tell this set of glyphs from other subsets of the face.
    static std::string Tag(std::string_view name, const std::vector<quint32>& glyphs);
};
