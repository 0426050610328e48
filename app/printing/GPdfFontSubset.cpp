/*
 * Cuts a face down in steps: Closure finds the glyphs to keep, KeptGlyphs and KeptMetrics rewrite
 * the per-glyph tables with the rest blanked, and GPdfFontFile::Assemble joins the result.
 * Outlines is the common reader of glyf and loca, which Closure and Build each set up over the
 * same face. As the glyph count does not change, maxp and hhea are copied as they are, but head's
 * offset format has to follow the new loca.
 */
#include "GPdfFontSubset.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "FontTableBytes.h"

namespace {

// Places in the tables the subset reads or changes.
constexpr int kHeadLocaFormat = 50;   // indexToLocFormat: 0 short offsets, 1 long
constexpr int kHheaMetricCount = 34;  // numberOfHMetrics
constexpr int kMaxpGlyphCount = 4;    // numGlyphs
constexpr int kPostHeader = 32;       // the glyph-name table without its names

// Composite glyph component flags.
constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kHasScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHasXYScale = 0x0040;
constexpr quint16 kHasTwoByTwo = 0x0080;

// Short offsets count words, so they reach this far.
constexpr qsizetype kShortLocaLimit = 0x1FFFE;

using fonttablebytes::Put16;
using fonttablebytes::Put32;
using fonttablebytes::U16;
using fonttablebytes::U32;

// Gives a reference into the face, or to one shared empty array when the tag is absent, so callers
// may keep the reference while the face lives unchanged. The tag must have four characters, spaces
// included.
const QByteArray& TableOf(const GPdfFontFile::Tables& face, const char* tag) {
    static const QByteArray none;
    const auto found = face.find(QByteArray(tag, 4));
    return found == face.end() ? none : found->second;
}

// The glyph outlines of the face: where each glyph's data lies in glyf.
class Outlines {
public:
    // Keeps references to the glyf and loca of the face, which must therefore outlive this object.
    explicit Outlines(const GPdfFontFile::Tables& face)
        : m_glyf(TableOf(face, "glyf")),
          m_loca(TableOf(face, "loca")),
          m_longOffsets(U16(TableOf(face, "head"), kHeadLocaFormat) != 0),
          m_count(U16(TableOf(face, "maxp"), kMaxpGlyphCount)) {}

    quint32 Count() const { return m_count; }

    // The glyph's data; empty for a glyph without outline or one the tables do not hold.
    QByteArrayView Glyph(quint32 glyph) const {
        // Checked first because the end of a glyph is read from entry glyph + 1; loca holds one
        // entry more than there are glyphs.
        if (glyph >= m_count) return {};
        const qsizetype start = Offset(glyph);
        const qsizetype end = Offset(glyph + 1);
        // Equal offsets mark a glyph without outline, such as a space. Reversed offsets, or an end
        // past glyf, are treated the same way.
        if (start >= end || end > m_glyf.size()) return {};
        return QByteArrayView(m_glyf.constData() + start, end - start);
    }

    // The glyphs a composite glyph is made of (none for a simple one).
    std::vector<quint32> Components(quint32 glyph) const {
        const QByteArrayView data = Glyph(glyph);
        std::vector<quint32> parts;
        // Glyph data opens with a ten-byte header whose first field is the contour count; a
        // negative count marks a composite, and its component records follow the header.
        if (data.size() < 10 || static_cast<qint16>(qFromBigEndian<quint16>(data.data())) >= 0) return parts;
        for (qsizetype at = 10; at + 4 <= data.size();) {
            const quint16 flags = qFromBigEndian<quint16>(data.data() + at);
            parts.push_back(qFromBigEndian<quint16>(data.data() + at + 2));
            // A component is its flags and glyph number (4 bytes), two arguments as words or
            // bytes, then one, two or four 2-byte scale values. Word arguments with an x and y
            // scale make a step of 4 + 4 + 4 = 12.
            at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
            if (flags & kHasScale)
                at += 2;
            else if (flags & kHasXYScale)
                at += 4;
            else if (flags & kHasTwoByTwo)
                at += 8;
            if (!(flags & kMoreComponents)) break;
        }
        return parts;
    }

private:
    qsizetype Offset(quint32 glyph) const {
        // Short entries hold half the byte offset: a stored 50 means byte 100.
        return m_longOffsets ? qsizetype(U32(m_loca, 4 * qsizetype(glyph))) : 2 * qsizetype(U16(m_loca, 2 * qsizetype(glyph)));
    }

    const QByteArray& m_glyf;
    const QByteArray& m_loca;
    bool m_longOffsets;
    quint32 m_count;
};

// glyf and loca of the kept glyphs, every other glyph empty; short offsets when they reach.
struct GlyphTables {
    QByteArray glyf;
    QByteArray loca;
    bool longOffsets = false;
};

// Writes one offset per glyph and a closing one, so a dropped glyph starts where the next begins.
// In a face of two glyphs, with glyph 0 taking 18 bytes (padded to 20) and glyph 1 dropped, the
// offsets are 0, 20, 20. The kept list must have an entry for each glyph of the outlines.
GlyphTables KeptGlyphs(const Outlines& outlines, const std::vector<bool>& kept) {
    GlyphTables tables;
    std::vector<quint32> offsets;
    offsets.reserve(outlines.Count() + 1);
    for (quint32 glyph = 0; glyph < outlines.Count(); ++glyph) {
        offsets.push_back(static_cast<quint32>(tables.glyf.size()));
        if (!kept[glyph]) continue;
        const QByteArrayView data = outlines.Glyph(glyph);
        tables.glyf.append(data.data(), data.size());
        // Four-byte boundaries keep every offset even, as short offsets need.
        tables.glyf.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    }
    offsets.push_back(static_cast<quint32>(tables.glyf.size()));
    // The format can be chosen only once the total size is known. The limit halves to 0xFFFF, the
    // largest value a short entry can hold.
    tables.longOffsets = tables.glyf.size() > kShortLocaLimit;
    tables.loca.reserve(qsizetype(offsets.size()) * (tables.longOffsets ? 4 : 2));
    for (quint32 offset : offsets) {
        if (tables.longOffsets)
            Put32(tables.loca, offset);
        else
            Put16(tables.loca, static_cast<quint16>(offset / 2));
    }
    return tables;
}

// The horizontal metrics of the kept glyphs, zeros for the others. Glyphs past
// the last full entry take their advance from it, so it is always kept.
QByteArray KeptMetrics(const QByteArray& hmtx, quint32 fullEntries, const std::vector<bool>& kept) {
    // The size stays that of the source, so the metric count in hhea still describes the table.
    QByteArray metrics(hmtx.size(), '\0');
    const auto copy = [&](qsizetype at, qsizetype size) {
        // An entry that would reach past the end of hmtx stays zero.
        if (at >= 0 && at + size <= hmtx.size()) std::copy_n(hmtx.constData() + at, size, metrics.data() + at);
    };
    if (fullEntries > 0) copy(4 * qsizetype(fullEntries - 1), 4);
    for (quint32 glyph = 0; glyph < kept.size(); ++glyph) {
        if (!kept[glyph]) continue;
        if (glyph < fullEntries)
            copy(4 * qsizetype(glyph), 4);
        else
            copy(4 * qsizetype(fullEntries) + 2 * qsizetype(glyph - fullEntries), 2);
    }
    return metrics;
}

// A naming table of the family, style, full and PostScript names (Windows, Unicode, US English).
QByteArray NameTable(const GPdfFontSubset::Names& names) {
    // The records stay in ascending order of name number, as the table format asks.
    const std::pair<quint16, QString> records[] = {{1, names.family},
                                                   {2, names.style},
                                                   {4, names.family + QLatin1Char(' ') + names.style},
                                                   {6, QString::fromStdString(names.postScript)}};
    const auto count = static_cast<quint16>(std::size(records));
    QByteArray table;
    Put16(table, 0);
    Put16(table, count);
    // Where the strings begin: six header bytes and twelve per record, 54 for these four.
    Put16(table, 6 + 12 * count);
    QByteArray strings;
    for (const auto& [id, text] : records) {
        const QByteArray utf16 = [&text = text] {
            QByteArray bytes;
            for (QChar c : text) Put16(bytes, c.unicode());
            return bytes;
        }();
        // The last field is the text's offset from the start of the strings, so it must be read
        // before this text is appended.
        for (quint16 field : {quint16(3), quint16(1), quint16(0x0409), id, static_cast<quint16>(utf16.size()),
                              static_cast<quint16>(strings.size())})
            Put16(table, field);
        strings.append(utf16);
    }
    return table + strings;
}

// The glyph-name table's header as version 3, which names no glyphs.
QByteArray PostWithoutNames(const QByteArray& post) {
    QByteArray table = post.left(kPostHeader);
    // A table too short to hold the header is replaced by zeros, leaving the version as its one
    // set field.
    if (table.size() < kPostHeader) table = QByteArray(kPostHeader, '\0');
    // The length is passed explicitly because the literal begins with a zero byte.
    table.replace(0, 4, QByteArray("\x00\x03\x00\x00", 4));
    return table;
}

} // namespace

// GPdfFontProgram::Build reads a TrueType face by this list, so a table that the subset needs must
// be named here to reach it.
const std::vector<QByteArray>& GPdfFontSubset::FaceTables() {
    static const std::vector<QByteArray> tags = {"OS/2", "cvt ", "fpgm", "gasp", "glyf", "head",
                                                 "hhea", "hmtx", "loca", "maxp", "post", "prep"};
    return tags;
}

std::vector<quint32> GPdfFontSubset::Closure(const GPdfFontFile::Tables& face, const std::vector<quint32>& glyphs) {
    const Outlines outlines(face);
    std::vector<bool> kept(outlines.Count(), false);
    std::vector<quint32> pending = glyphs;
    // Glyph 0 goes in whatever the caller asks for, so even an empty request yields a glyph.
    pending.push_back(0);
    while (!pending.empty()) {
        const quint32 glyph = pending.back();
        pending.pop_back();
        // Numbers outside the face are dropped here. A glyph already marked is not expanded again,
        // so the loop ends even when composites refer to one another, and shared parts are taken
        // once.
        if (glyph >= kept.size() || kept[glyph]) continue;
        kept[glyph] = true;
        for (quint32 part : outlines.Components(glyph)) pending.push_back(part);
    }
    std::vector<quint32> closure;
    // Reading the marks by number gives an ascending list without duplicates, whatever order the
    // request had.
    for (quint32 glyph = 0; glyph < kept.size(); ++glyph)
        if (kept[glyph]) closure.push_back(glyph);
    return closure;
}

QByteArray GPdfFontSubset::Build(const GPdfFontFile::Tables& face, const std::vector<quint32>& glyphs,
                                 const Names& names) {
    const Outlines outlines(face);
    std::vector<bool> kept(outlines.Count(), false);
    for (quint32 glyph : Closure(face, glyphs)) kept[glyph] = true;

    GPdfFontFile::Tables subset;
    for (const char* tag : {"OS/2", "cvt ", "fpgm", "gasp", "maxp", "prep"}) {
        const QByteArray& table = TableOf(face, tag);
        if (!table.isEmpty()) subset.emplace(QByteArray(tag, 4), table);
    }
    GlyphTables glyphTables = KeptGlyphs(outlines, kept);
    QByteArray head = TableOf(face, "head");
    // Has to match the entry width KeptGlyphs chose, or loca would be misread. Writing through
    // data() detaches this copy, so the face's own head stays as it was for the next document.
    if (head.size() >= kHeadLocaFormat + 2)
        qToBigEndian<quint16>(glyphTables.longOffsets ? 1 : 0, head.data() + kHeadLocaFormat);
    subset.emplace("head", std::move(head));
    subset.emplace("glyf", std::move(glyphTables.glyf));
    subset.emplace("loca", std::move(glyphTables.loca));
    const QByteArray& hhea = TableOf(face, "hhea");
    subset.emplace("hhea", hhea);
    subset.emplace("hmtx", KeptMetrics(TableOf(face, "hmtx"), U16(hhea, kHheaMetricCount), kept));
    subset.emplace("name", NameTable(names));
    subset.emplace("post", PostWithoutNames(TableOf(face, "post")));
    return GPdfFontFile::Assemble(GPdfFontFile::kTrueType, subset);
}

// The same name and glyph list give the same tag. The numbers are mixed in as they come, so their
// order counts too.
std::string GPdfFontSubset::Tag(std::string_view name, const std::vector<quint32>& glyphs) {
    // FNV-1a over the name and the glyph numbers.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    };
    for (char c : name) mix(static_cast<unsigned char>(c));
    // Each number goes in as four bytes, lowest first, which keeps the tag independent of the
    // machine's byte order.
    for (quint32 glyph : glyphs)
        for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(glyph >> shift));
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        // Six base-26 digits, the lowest first: a hash of 27 would give BBAAAA.
        tag.push_back(static_cast<char>('A' + hash % 26));
        hash /= 26;
    }
    return tag;
}
