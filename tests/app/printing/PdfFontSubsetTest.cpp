// The fonts the PDF canvas embeds: a TrueType face cut down to the glyphs a
// document uses loads again and draws those glyphs as the face does (accented
// letters made of parts included) and no others, with its checksums right and a
// subset tag before its name; a CFF face goes in whole. A page of the
// characters that matter (umlauts, symbols, Chinese through the fallback face)
// comes back from pdftotext, renders as Qt's canvas renders it, and the file
// stays small.
#include <QFileInfo>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GPdfCanvas.h"
#include "GPdfFontProgram.h"
#include "GQtPrintCanvas.h"
#include "PrintTestSupport.h"

namespace {

constexpr int kPixelSize = 50;

QByteArray Unpacked(const GPdfFontProgram::File& file) {
    char length[4];
    qToBigEndian<quint32>(static_cast<quint32>(file.length), length);
    return qUncompress(QByteArray(length, 4) + file.compressed);
}

std::vector<quint32> Sorted(QList<quint32> glyphs) {
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    return std::vector<quint32>(glyphs.begin(), glyphs.end());
}

// An sfnt file's tables by tag, and whether every checksum in it is right: each
// table's in the directory (the head's taken with its adjustment at zero), and
// the whole file's, which the head's adjustment makes come out at the format's number.
struct SfntTables {
    std::map<QByteArray, QByteArray> tables;
    bool checksumsRight = true;
};

quint32 Sum(QByteArray data) {
    data.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4) sum += qFromBigEndian<quint32>(data.constData() + i);
    return sum;
}

SfntTables ReadSfnt(const QByteArray& file) {
    SfntTables sfnt;
    const int count = qFromBigEndian<quint16>(file.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const char* entry = file.constData() + 12 + 16 * i;
        const QByteArray tag(entry, 4);
        QByteArray data = file.mid(qFromBigEndian<quint32>(entry + 8), qFromBigEndian<quint32>(entry + 12));
        QByteArray checked = data;
        if (tag == "head") checked.replace(8, 4, QByteArray(4, '\0'));
        if (Sum(checked) != qFromBigEndian<quint32>(entry + 4)) sfnt.checksumsRight = false;
        sfnt.tables.emplace(tag, std::move(data));
    }
    if (Sum(file) != 0xB1B0AFBAu) sfnt.checksumsRight = false;
    return sfnt;
}

QRawFont RawFont(const char* family) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(kPixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QRawFont::fromFont(font);
}

// A subset of a TrueType face loads as a font that draws the document's glyphs
// as the face does, the parts of composite ones (the umlauts) included, and
// leaves every other glyph empty: a much smaller file of the same glyph numbers.
TEST(PdfFontProgram, ASubsetOfATrueTypeFaceDrawsTheGlyphsUsedAsTheFaceDoesAndNoOthers) {
    ASSERT_TRUE(printtest::HasCjkFace());
    struct Case {
        const char* face;
        QString used;
        QString unused;
        bool longOffsets;   // the glyphs kept reach past what short glyph offsets can address
    };
    // Two thousand Chinese characters in a row.
    QString many;
    for (char16_t c = 0x4E00; c < 0x4E00 + 2000; ++c) many.append(QChar(c));
    const Case cases[] = {
        {"DejaVu Sans Condensed", "Drehzahl Überlast ÄÖÜäöüß °µ±Ω€²", "QWqw", false},
        {"DejaVu Sans Condensed", "A", "ÄÅ", false},
        {"DejaVu Serif Condensed", "Parameter und Signale", "Üü", false},
        {"WenQuanYi Micro Hei", "\u6F22\u5B57 Drehzahl", "\u9F8D", false},   // a face of a font collection
        {"WenQuanYi Micro Hei", many, "\u9F8D", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face + (" " + c.used.left(40).toStdString()));
        const QRawFont raw = RawFont(c.face);
        ASSERT_EQ(QString::fromLatin1(c.face), raw.familyName());
        const std::shared_ptr<const GPdfFontProgram> program = GPdfFontProgram::Of(raw);
        ASSERT_NE(nullptr, program);
        EXPECT_EQ(GPdfFontProgram::Kind::TrueType, program->kind);
        const std::vector<quint32> used = Sorted(raw.glyphIndexesForString(c.used));
        const GPdfFontProgram::File file = program->Embed(used);

        const QByteArray unpacked = Unpacked(file);
        ASSERT_EQ(file.length, unpacked.size());
        const SfntTables sfnt = ReadSfnt(unpacked);
        EXPECT_TRUE(sfnt.checksumsRight);
        EXPECT_FALSE(sfnt.tables.contains("cmap"));
        EXPECT_FALSE(sfnt.tables.contains("GPOS"));
        // A few glyphs: a small part of the face.
        if (!c.longOffsets) {
            EXPECT_LT(file.compressed.size(), raw.fontTable("glyf").size() / 20);
        }
        const QByteArray& head = sfnt.tables.at("head");
        EXPECT_EQ(c.longOffsets, qFromBigEndian<qint16>(head.constData() + 50) == 1);

        QRawFont loaded(unpacked, kPixelSize, QFont::PreferNoHinting);
        ASSERT_TRUE(loaded.isValid());
        EXPECT_EQ(raw.fontTable("maxp"), loaded.fontTable("maxp"));   // the glyph count kept
        for (quint32 glyph : used) {
            SCOPED_TRACE(glyph);
            const QPainterPath drawn = loaded.pathForGlyph(glyph);
            EXPECT_EQ(raw.pathForGlyph(glyph), drawn);
            EXPECT_EQ(raw.advancesForGlyphIndexes({glyph}), loaded.advancesForGlyphIndexes({glyph}));
        }
        for (quint32 glyph : raw.glyphIndexesForString(c.unused)) {
            SCOPED_TRACE(glyph);
            EXPECT_FALSE(raw.pathForGlyph(glyph).isEmpty());
            EXPECT_TRUE(loaded.pathForGlyph(glyph).isEmpty());
        }

        // The tag tells glyph sets apart, and the same set by the same tag.
        const QRegularExpression tagged("^[A-Z]{6}\\+" +
                                        QRegularExpression::escape(QString::fromStdString(program->postScriptName)) + "$");
        EXPECT_TRUE(QString::fromStdString(file.fontName).contains(tagged)) << file.fontName;
        EXPECT_EQ(file.fontName, program->Embed(used).fontName);
        const std::vector<quint32> more = Sorted(raw.glyphIndexesForString(c.used + c.unused));
        EXPECT_NE(file.fontName, program->Embed(more).fontName);
    }
}

// A CFF-flavoured face goes in whole, where the machine has one; a Type 1 face
// has no program to embed (its text is drawn as outlines).
TEST(PdfFontProgram, ACffFaceGoesInWholeAndAType1FaceNotAtAll) {
    struct Case {
        const char* face;
        bool embedded;
    };
    for (const Case& c : {Case{"C059", true}, Case{"Nimbus Sans", false}}) {
        SCOPED_TRACE(c.face);
        const QRawFont raw = RawFont(c.face);
        if (raw.familyName() != QLatin1String(c.face)) continue;   // not on this machine
        const bool hasOutlines = !raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty();
        const std::shared_ptr<const GPdfFontProgram> program = GPdfFontProgram::Of(raw);
        if (!c.embedded) {
            if (!hasOutlines) {
                EXPECT_EQ(nullptr, program);
            }
            continue;
        }
        ASSERT_NE(nullptr, program);
        EXPECT_EQ(GPdfFontProgram::Kind::OpenTypeCff, program->kind);
        const GPdfFontProgram::File file = program->Embed(Sorted(raw.glyphIndexesForString("Drehzahl")));
        EXPECT_EQ(program->postScriptName, file.fontName);
        const QRawFont loaded(Unpacked(file), kPixelSize);
        ASSERT_TRUE(loaded.isValid());
        EXPECT_EQ(raw.glyphIndexesForString("Drehzahl Überlast"), loaded.glyphIndexesForString("Drehzahl Überlast"));
        EXPECT_EQ(raw.fontTable("CFF "), loaded.fontTable("CFF "));
    }
}

// The characters a report prints, a row of cells each.
struct CharacterRow {
    const char* what;
    std::wstring characters;
};
const CharacterRow kRows[] = {
    {"letters and digits", L"DrehzalQW09"},
    {"umlauts", L"ÄÖÜäöüß"},
    {"accents", L"éèâçñÅ"},
    {"symbols", L"°µ±Ω€²³‰≤≥→"},
    {"Chinese through the fallback face", L"\u6F22\u5B57\u4E2D\u6587"},
};

const GPrintFont kCellFont = GPrintFont::CreatePointFont(200, L"Arial");
const GPrintFont kBoldCellFont = GPrintFont::CreatePointFontIndirect(200, 700, 1, L"Arial");
// In dots, at 600 per inch: cells of a 20-point character with room around it.
constexpr int kCellWidth = 300;
constexpr int kCellHeight = 400;

GRect CellRect(std::size_t row, std::size_t column) {
    const int left = 200 + static_cast<int>(column) * kCellWidth;
    const int top = 200 + static_cast<int>(row) * kCellHeight;
    return GRect{left, top, left + kCellWidth, top + kCellHeight};
}

// Each character in a cell of its own, the rows in turn in the plain and the bold font.
void DrawRows(IPrintCanvas& canvas, const std::string& file) {
    ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"PVN", QString::fromStdString(file).toStdWString()}));
    ASSERT_TRUE(canvas.StartPage());
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
        canvas.SelectFont(row % 2 ? kBoldCellFont : kCellFont);
        const std::wstring& characters = kRows[row].characters;
        for (std::size_t column = 0; column < characters.size(); ++column)
            EXPECT_TRUE(canvas.DrawText(characters.substr(column, 1), CellRect(row, column), printformat::DT_CENTER));
    }
    ASSERT_TRUE(canvas.EndPage());
    ASSERT_TRUE(canvas.EndDoc());
}

// The first page as poppler renders it in grey at 100 dots per inch.
QImage RenderFirstPage(const std::string& pdf) {
    const std::string prefix = pdf + ".page";
    if (!printtest::RunProgram({"pdftoppm", "-png", "-gray", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, prefix})
             .started) {
        ADD_FAILURE() << "pdftoppm does not run: install the Debian package poppler-utils (scripts/setup)";
        return {};
    }
    return QImage(QString::fromStdString(prefix + ".png"));
}

// The box around the dark pixels within the page's rectangle (rendered pixels).
QRect InkBox(const QImage& page, const QRect& area) {
    QRect box;
    const QRect within = area & page.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(PdfFontSubsets, APageOfTheCharactersThatMatterReadsBackRendersAsQtsCanvasAndStaysSmall) {
    ASSERT_TRUE(printtest::HasCjkFace());
    printtest::TempFolder folder;
    const std::string own = folder.File("characters.pdf");
    const std::string qt = folder.File("characters-qt.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(GPrintSetup::kFileDotsPerInch);
    {
        GPdfCanvas canvas(printer);
        DrawRows(canvas, own);
    }
    {
        GQtPrintCanvas canvas(printer);
        DrawRows(canvas, qt);
    }

    // Whole faces would be megabytes (the Chinese face alone is several).
    EXPECT_LT(QFileInfo(QString::fromStdString(own)).size(), 40 * 1024);

    const std::string text = printtest::PdfText(own, {"-raw"});
    const QImage ownPage = RenderFirstPage(own);
    const QImage qtPage = RenderFirstPage(qt);
    ASSERT_FALSE(ownPage.isNull());
    ASSERT_EQ(qtPage.size(), ownPage.size());
    // From dots of the printable area to rendered pixels.
    const double scale = 100.0 / GPrintSetup::kFileDotsPerInch;
    const QPoint margin = printer.pageLayout().paintRectPixels(100).topLeft();
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
        SCOPED_TRACE(kRows[row].what);
        const std::wstring& characters = kRows[row].characters;
        for (std::size_t column = 0; column < characters.size(); ++column) {
            const std::string character = CString(characters.substr(column, 1)).ToUtf8();
            SCOPED_TRACE(character);
            EXPECT_NE(std::string::npos, text.find(character)) << text;
            // Drawn, and drawn whole: a missing glyph, the missing-glyph box or a
            // letter without its accent changes the ink's extent.
            const GRect cell = CellRect(row, column);
            const QRect area = QRect(QPoint(qFloor(cell.left * scale), qFloor(cell.top * scale)),
                                     QPoint(qCeil(cell.right * scale), qCeil(cell.bottom * scale)))
                                   .translated(margin);
            const QRect ownInk = InkBox(ownPage, area);
            const QRect qtInk = InkBox(qtPage, area);
            ASSERT_FALSE(qtInk.isEmpty());
            EXPECT_NEAR(qtInk.left(), ownInk.left(), 1);
            EXPECT_NEAR(qtInk.right(), ownInk.right(), 1);
            EXPECT_NEAR(qtInk.top(), ownInk.top(), 1);
            EXPECT_NEAR(qtInk.bottom(), ownInk.bottom(), 1);
        }
    }
}

} // namespace
