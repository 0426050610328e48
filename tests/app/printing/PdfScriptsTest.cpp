// Texts of the world's scripts printed to PDF files, whether or not a face on the
// machine has their characters: each file is whole (pdfinfo reads it) and gives
// back every character some installed face has; characters no face has print as
// the missing-glyph box. A face reached in several ways (report font, substitute,
// fallback, bold) goes into a document once, and its fallback runs add no font.
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GPdfCanvas.h"
#include "GPrintSetup.h"
#include "PrintTestSupport.h"

namespace {

using printtest::kBody;
using printtest::kBold;
const GPrintFont kTitle = GPrintFont::CreatePointFont(140, L"Garamond");

struct ScriptText {
    const char* what;
    std::wstring text;
};
const ScriptText kTexts[] = {
    {"Latin", L"Motor Drehzahl Überlast"},
    {"Greek", L"Motor Ελληνικά"},
    {"Cyrillic", L"Motor Русский"},
    {"Armenian", L"Motor Հայերեն"},
    {"Georgian", L"Motor ქართული"},
    {"Hebrew", L"Motor עברית"},
    {"Arabic", L"Motor العربية"},
    {"Devanagari", L"Motor हिन्दी"},
    {"Bengali", L"Motor বাংলা"},
    {"Tamil", L"Motor தமிழ்"},
    {"Telugu", L"Motor తెలుగు"},
    {"Sinhala", L"Motor සිංහල"},
    {"Thai", L"Motor ภาษาไทย"},
    {"Lao", L"Motor ພາສາລາວ"},
    {"Khmer", L"Motor ភាសាខ្មែរ"},
    {"Myanmar", L"Motor မြန်မာ"},
    {"Tibetan", L"Motor བོད་ཡིག"},
    {"Ethiopic", L"Motor አማርኛ"},
    {"Cherokee", L"Motor ᏣᎳᎩ"},
    {"Mongolian", L"Motor ᠮᠣᠩᠭᠣᠯ"},
    {"Chinese", L"Motor 漢字中文"},
    {"Japanese", L"Motor ひらがなカタカナ"},
    {"Korean", L"Motor 한국어"},
    {"combining accents", L"Motor e\u0301 a\u0308"},
    {"emoji", L"Motor \U0001F600\U0001F527"},
    {"private use", L"Motor \uE000\uF8FF\U000F0000"},
    {"unassigned", L"Motor \u0378\U0002FFFD\U000E0080"},
    {"Devanagari, Tamil and Khmer in one line", L"हिन्दी தமிழ் ខ្មែរ 漢字"},
};

// Whether some installed face has a glyph for the character. Qt's text engine
// falls back to no symbol-encoded face (the printer's Type 1 symbol faces, say): a
// character only such a face maps shows as the missing-glyph box, on the screen
// and in the file.
bool AnyFaceHas(char32_t character) {
    static const std::vector<QRawFont> faces = [] {
        std::vector<QRawFont> raw;
        for (const QString& family : QFontDatabase::families()) {
            if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)) continue;
            QFont font(family);
            font.setPixelSize(20);
            raw.push_back(QRawFont::fromFont(font));
        }
        return raw;
    }();
    const QString text = QString::fromUcs4(&character, 1);
    for (const QRawFont& face : faces) {
        if (!face.supportsCharacter(character)) continue;
        const QList<quint32> glyphs = face.glyphIndexesForString(text);
        if (glyphs.size() == 1 && glyphs.front() != 0) return true;
    }
    return false;
}

void SetUpFile(QPrinter& printer, const std::string& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setResolution(GPrintSetup::kFileDotsPerInch);
}

// The text in each report font, left, centred and in a cell too narrow for it.
void PrintText(GPdfCanvas& canvas, const std::wstring& text) {
    ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"PVN", {}}));
    ASSERT_TRUE(canvas.StartPage());
    int top = 100;
    for (const GPrintFont& font : {kBody, kBold, kTitle}) {
        canvas.SelectFont(font);
        EXPECT_TRUE(canvas.DrawText(text, GRect{100, top, 4000, top + 200}, printformat::DT_LEFT));
        EXPECT_TRUE(canvas.DrawText(text, GRect{100, top + 200, 4000, top + 400}, printformat::DT_CENTER));
        EXPECT_TRUE(canvas.DrawText(text, GRect{100, top + 400, 300, top + 600}, printformat::DT_RIGHT));
        top += 700;
    }
    ASSERT_TRUE(canvas.EndPage());
    ASSERT_TRUE(canvas.EndDoc());
    EXPECT_FALSE(canvas.HasFailed());
}

TEST(PdfScripts, EveryScriptPrintsAWholeFileThatGivesBackEveryCharacterAFaceHas) {
    printtest::TempFolder folder;
    for (const ScriptText& c : kTexts) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.File("script.pdf");
        QFile::remove(QString::fromStdString(file));
        QPrinter printer(QPrinter::HighResolution);
        SetUpFile(printer, file);
        {
            GPdfCanvas canvas(printer);
            PrintText(canvas, c.text);
        }
        const printtest::ProgramRun info = printtest::RunProgram({"pdfinfo", file});
        ASSERT_TRUE(info.started) << "pdfinfo does not run: install the Debian package poppler-utils (scripts/setup)";
        EXPECT_EQ(0, info.exitCode) << info.output;
        EXPECT_NE(std::string::npos, info.output.find("Pages:           1")) << info.output;

        const QString text = QString::fromStdString(printtest::PdfText(file, {"-raw"}));
        for (const char32_t character : c.text) {
            if (character == U' ' || !AnyFaceHas(character)) continue;
            EXPECT_TRUE(text.contains(QString::fromUcs4(&character, 1)))
                << "U+" << std::hex << static_cast<unsigned>(character) << " missing from:\n" << text.toStdString();
        }
    }
}

// The faces a file embeds: the font name after the subset tag, and each font file object.
std::map<std::string, std::set<std::string>> EmbeddedFaces(const std::string& file) {
    QFile pdf(QString::fromStdString(file));
    if (!pdf.open(QIODevice::ReadOnly)) return {};
    const QString bytes = QString::fromLatin1(pdf.readAll());
    static const QRegularExpression descriptor(
        R"(/Type /FontDescriptor /FontName /(?:[A-Z]{6}\+)?([^\s/]+) .*?/FontFile[23] (\d+) 0 R)");
    std::map<std::string, std::set<std::string>> faces;
    for (auto match = descriptor.globalMatch(bytes); match.hasNext();) {
        const auto found = match.next();
        faces[found.captured(1).toStdString()].insert(found.captured(2).toStdString());
    }
    return faces;
}

TEST(PdfScripts, AFaceReachedAsReportFontSubstituteAndFallbackIsEmbeddedOnce) {
    ASSERT_TRUE(printtest::HasCjkFace());
    printtest::TempFolder folder;
    const std::string file = folder.File("faces.pdf");
    QPrinter printer(QPrinter::HighResolution);
    SetUpFile(printer, file);
    {
        GPdfCanvas canvas(printer);
        ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"PVN", {}}));
        ASSERT_TRUE(canvas.StartPage());
        int top = 100;
        const GPrintFont fonts[] = {kBody, kBold, kTitle, GPrintFont::CreatePointFont(120, L"Arial"),
                                    GPrintFont::CreatePointFont(90, L"Helvetica"),
                                    GPrintFont::CreatePointFont(90, L"DejaVu Sans")};
        for (const GPrintFont& font : fonts) {
            canvas.SelectFont(font);
            for (const wchar_t* text : {L"Motor Drehzahl", L"Motor 漢字 Drehzahl", L"Motor ΑΒΓ 中文", L"हिन्दी Motor"}) {
                EXPECT_TRUE(canvas.DrawText(text, GRect{100, top, 4000, top + 200}, printformat::DT_LEFT));
                top += 200;
            }
        }
        ASSERT_TRUE(canvas.EndPage());
        ASSERT_TRUE(canvas.EndDoc());
    }
    const auto faces = EmbeddedFaces(file);
    ASSERT_FALSE(faces.empty());
    for (const auto& [face, files] : faces) EXPECT_EQ(1u, files.size()) << face;
    // The Chinese face, reached by fallback only at every size and weight, is one font.
    const std::string fonts = printtest::RunProgram({"pdffonts", file}).output;
    EXPECT_EQ(1, QString::fromStdString(fonts).count(QStringLiteral("+WenQuanYiMicroHei "))) << fonts;
    // In reading order (the characters of a fallback line go out by face).
    const std::string text = printtest::PdfText(file, {});
    EXPECT_NE(std::string::npos, text.find("Motor \xE6\xBC\xA2\xE5\xAD\x97 Drehzahl")) << text;
}

} // namespace
