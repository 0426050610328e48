#include "GPdfFontProgram.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <vector>

namespace {

// The tables a PDF reader uses to draw the glyphs, plus those that name and
// describe the face; layout tables (kerning, substitutions) are left out, the
// document places every glyph itself.
constexpr std::array<const char*, 14> kTrueTypeTables = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                                         "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
constexpr std::array<const char*, 9> kCffTables = {"CFF ", "OS/2", "cmap", "head", "hhea",
                                                   "hmtx", "maxp", "name", "post"};

quint16 U16(const QByteArray& table, int at) {
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}
qint16 S16(const QByteArray& table, int at) { return static_cast<qint16>(U16(table, at)); }

quint32 Checksum(const QByteArray& data) {
    quint32 sum = 0;
    QByteArray padded = data;
    padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
    for (qsizetype i = 0; i < padded.size(); i += 4) sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

void Put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}
void Put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

// An sfnt file of the tables (sorted by tag, as the format wants them).
QByteArray SfntFile(quint32 version, const std::map<QByteArray, QByteArray>& tables) {
    const auto count = static_cast<quint16>(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    Put32(file, version);
    Put16(file, count);
    Put16(file, static_cast<quint16>(power * 16));
    Put16(file, log2);
    Put16(file, static_cast<quint16>(count * 16 - power * 16));
    quint32 offset = 12 + 16u * count;
    for (const auto& [tag, data] : tables) {
        file.append(tag);
        Put32(file, Checksum(data));
        Put32(file, offset);
        Put32(file, static_cast<quint32>(data.size()));
        offset += static_cast<quint32>((data.size() + 3) & ~qsizetype(3));
    }
    for (const auto& [tag, data] : tables) {
        file.append(data);
        file.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    }
    return file;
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

} // namespace

std::shared_ptr<const GPdfFontProgram> GPdfFontProgram::Of(const QRawFont& font) {
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const GPdfFontProgram>> programs;
    const QString key = font.familyName() + QLatin1Char('|') + font.styleName() + QLatin1Char('|') +
                        QString::number(font.weight()) + QLatin1Char('|') + QString::number(font.style());
    const std::lock_guard lock(mutex);
    auto found = programs.find(key);
    if (found == programs.end()) found = programs.emplace(key, Build(font)).first;
    return found->second;
}

std::shared_ptr<const GPdfFontProgram> GPdfFontProgram::Build(const QRawFont& font) {
    const bool trueType = !font.fontTable("glyf").isEmpty();
    if (!trueType && font.fontTable("CFF ").isEmpty()) return nullptr;
    std::map<QByteArray, QByteArray> tables;
    const auto add = [&](const auto& names) {
        for (const char* name : names) {
            QByteArray data = font.fontTable(name);
            if (!data.isEmpty()) tables.emplace(QByteArray(name, 4), std::move(data));
        }
    };
    if (trueType)
        add(kTrueTypeTables);
    else
        add(kCffTables);
    const QByteArray& head = tables[QByteArray("head")];
    const QByteArray& hhea = tables[QByteArray("hhea")];
    const QByteArray& maxp = tables[QByteArray("maxp")];
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6) return nullptr;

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
    program->italic = font.style() != QFont::StyleNormal;
    program->postScriptName = PostScriptName(font, font.fontTable("name"));
    const QByteArray file = SfntFile(trueType ? 0x00010000u : 0x4F54544Fu /* OTTO */, tables);
    program->length = static_cast<int>(file.size());
    // qCompress puts the length in front of the zlib stream; the stream alone is the filter's data.
    program->compressed = qCompress(file, 6).mid(4);
    return program;
}
