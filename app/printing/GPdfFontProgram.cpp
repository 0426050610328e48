#include "GPdfFontProgram.h"

#include <QtEndian>
#include <array>
#include <map>
#include <mutex>

namespace {

// The tables of a CFF face a reader draws with, plus those that name and
// describe it; layout tables (kerning, substitutions) are left out, the
// document places every glyph itself.
// The head table up to the glyph offsets' format, the last field read.
constexpr int kHeadSize = 54;
// The style bits of the head table (macStyle); bit 1: italic.
constexpr int kHeadMacStyle = 44;

constexpr std::array<const char*, 9> kCffTables = {"CFF ", "OS/2", "cmap", "head", "hhea",
                                                   "hmtx", "maxp", "name", "post"};

quint16 U16(const QByteArray& table, int at) {
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}
qint16 S16(const QByteArray& table, int at) { return static_cast<qint16>(U16(table, at)); }

// A flate stream's data: qCompress puts the length in front of the zlib stream.
GPdfFontProgram::File Compressed(const QByteArray& file, std::string fontName) {
    return GPdfFontProgram::File{qCompress(file, 6).mid(4), static_cast<int>(file.size()), std::move(fontName)};
}

// The face's PostScript name from its naming table (name 6), else made of the
// family and style names; only the characters a PDF name takes plainly.
std::string PostScriptName(const QRawFont& font, const QByteArray& names) {
    QString name;
    const int count = U16(names, 2);
    const int strings = U16(names, 4);
    for (int i = 0; i < count && name.isEmpty(); ++i) {
        const int record = 6 + i * 12;
        if (U16(names, record + 6) != 6) continue;
        const int platform = U16(names, record);
        const int length = U16(names, record + 8);
        const int at = strings + U16(names, record + 10);
        if (at + length > names.size()) continue;
        if (platform == 1)
            name = QString::fromLatin1(names.constData() + at, length);
        else if (platform == 3 || platform == 0)
            for (int c = 0; c + 1 < length; c += 2) name.append(QChar(U16(names, at + c)));
    }
    if (name.isEmpty()) name = font.familyName() + QLatin1Char('-') + font.styleName();
    std::string plain;
    for (QChar c : name)
        if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("()<>[]{}/%#").contains(c))
            plain.push_back(static_cast<char>(c.unicode()));
    return plain;
}

GPdfFontFile::Tables ReadTables(const QRawFont& font, const auto& tags) {
    GPdfFontFile::Tables tables;
    for (const auto& tag : tags) {
        QByteArray data = font.fontTable(QByteArray(tag).constData());
        if (!data.isEmpty()) tables.emplace(QByteArray(tag), std::move(data));
    }
    return tables;
}

} // namespace

std::shared_ptr<const GPdfFontProgram> GPdfFontProgram::Of(const QRawFont& font) {
    // A run of characters no installed face has comes back from shaping in a raw
    // font without a face behind it: no tables and no names (asking for its family
    // reads past an empty list). Such a font, and one without the tables every
    // TrueType or OpenType file has, has nothing to embed.
    if (!font.isValid()) return nullptr;
    QByteArray key = font.fontTable("head");
    if (key.size() < kHeadSize) return nullptr;
    // A face is known by its tables, not by the name it was asked for: the same
    // file reached as a report font, under a substitute's name or as a fallback
    // is one program, and one font file in a document.
    for (const char* tag : {"hhea", "maxp", "OS/2"}) key += font.fontTable(tag);
    static std::mutex mutex;
    static std::map<QByteArray, std::shared_ptr<const GPdfFontProgram>> programs;
    const std::lock_guard lock(mutex);
    auto found = programs.find(key);
    if (found == programs.end()) found = programs.emplace(key, Build(font)).first;
    return found->second;
}

std::shared_ptr<const GPdfFontProgram> GPdfFontProgram::Build(const QRawFont& font) {
    const bool trueType = !font.fontTable("glyf").isEmpty();
    if (!trueType && font.fontTable("CFF ").isEmpty()) return nullptr;
    GPdfFontFile::Tables tables = trueType ? ReadTables(font, GPdfFontSubset::FaceTables()) : ReadTables(font, kCffTables);
    const QByteArray& head = tables[QByteArray("head")];
    const QByteArray& hhea = tables[QByteArray("hhea")];
    const QByteArray& maxp = tables[QByteArray("maxp")];
    if (head.size() < kHeadSize || hhea.size() < 36 || maxp.size() < 6) return nullptr;
    if (trueType && tables[QByteArray("loca")].isEmpty()) return nullptr;

    auto program = std::make_shared<GPdfFontProgram>();
    program->kind = trueType ? Kind::TrueType : Kind::OpenTypeCff;
    program->unitsPerEm = std::max<int>(1, U16(head, 18));
    program->xMin = program->PerMille(S16(head, 36));
    program->yMin = program->PerMille(S16(head, 38));
    program->xMax = program->PerMille(S16(head, 40));
    program->yMax = program->PerMille(S16(head, 42));
    program->ascent = program->PerMille(S16(hhea, 4));
    program->descent = program->PerMille(S16(hhea, 6));
    program->glyphCount = U16(maxp, 4);
    program->italic = (U16(head, kHeadMacStyle) & 2) != 0;
    program->postScriptName = PostScriptName(font, font.fontTable("name"));
    program->m_names = GPdfFontSubset::Names{font.familyName(), font.styleName(), program->postScriptName};
    if (trueType)
        program->m_tables = std::move(tables);
    else
        program->m_whole = Compressed(GPdfFontFile::Assemble(GPdfFontFile::kOpenTypeCff, tables), program->postScriptName);
    return program;
}

GPdfFontProgram::File GPdfFontProgram::Embed(const std::vector<quint32>& glyphs) const {
    if (kind != Kind::TrueType) return m_whole;
    return Compressed(GPdfFontSubset::Build(m_tables, glyphs, m_names),
                      GPdfFontSubset::Tag(postScriptName, glyphs) + '+' + postScriptName);
}
