// Reads any bytes as a font file, as a damaged font on a user's machine would
// come to the PDF canvas. The subsetter takes the tables the file's directory
// names, whether or not the font engine would load the file; where Qt loads it,
// the face's program is made and embeds the glyphs of a text of several scripts
// and a few glyph numbers taken from the input. Nothing may crash, and a subset
// is a font file whose table directory lies within it.
#include <QByteArray>
#include <QGuiApplication>
#include <QRawFont>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "GPdfFontFile.h"
#include "GPdfFontProgram.h"
#include "GPdfFontSubset.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

quint32 U32(const QByteArray& bytes, qsizetype at) {
    return at >= 0 && at + 4 <= bytes.size() ? qFromBigEndian<quint32>(bytes.constData() + at) : 0;
}
quint16 U16(const QByteArray& bytes, qsizetype at) {
    return at >= 0 && at + 2 <= bytes.size() ? qFromBigEndian<quint16>(bytes.constData() + at) : 0;
}

// The tables a file's directory names and holds.
GPdfFontFile::Tables Directory(const QByteArray& file) {
    GPdfFontFile::Tables tables;
    const int count = U16(file, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (entry + 16 > file.size()) break;
        const qsizetype offset = U32(file, entry + 8);
        const qsizetype length = U32(file, entry + 12);
        if (offset + length <= file.size()) tables.emplace(file.mid(entry, 4), file.mid(offset, length));
    }
    return tables;
}

// Every table of an assembled file within it, in the directory's order.
bool Whole(const QByteArray& file, std::size_t tables) {
    if (U16(file, 4) != tables) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (U32(file, entry + 8) + qsizetype(U32(file, entry + 12)) > file.size()) return false;
    }
    return true;
}

// Glyph numbers from the input's last bytes, beside the missing glyph's.
std::vector<quint32> GlyphsOf(const QByteArray& file) {
    std::vector<quint32> glyphs{0};
    for (qsizetype at = std::max<qsizetype>(0, file.size() - 8); at + 2 <= file.size(); at += 2) glyphs.push_back(U16(file, at));
    return glyphs;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_font_subset";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const GPdfFontFile::Tables tables = Directory(file);
    std::vector<quint32> glyphs = GlyphsOf(file);
    GPdfFontSubset::Closure(tables, glyphs);
    const QByteArray subset = GPdfFontSubset::Build(tables, glyphs, GPdfFontSubset::Names{"Family", "Style", "Name"});
    Check(Whole(subset, Directory(subset).size()));

    const QRawFont raw(file, 20);
    if (!raw.isValid()) return 0;
    const std::shared_ptr<const GPdfFontProgram> program = GPdfFontProgram::Build(raw);
    if (!program) return 0;
    for (quint32 glyph : raw.glyphIndexesForString(QStringLiteral("Motor Drehzahl ÄÖÜ हिन्दी 漢字 ∑")))
        glyphs.push_back(glyph);
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    const GPdfFontProgram::File embedded = program->Embed(glyphs);
    Check(!embedded.compressed.isEmpty());
    return 0;
}
