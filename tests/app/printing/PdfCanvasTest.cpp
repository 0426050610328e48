// The canvas that writes PDF files itself, read back with poppler's tools: the
// printer's page size and orientation, the text as drawn (umlauts and a
// character the report font lacks included) where Qt's canvas puts it, an
// image, the print job using it for files, and a document that cannot be
// written or is aborted leaving no file.
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "GPdfCanvas.h"
#include "GQtPrintCanvas.h"
#include "PrintTestSupport.h"

namespace {

using printtest::PdfText;

using printtest::kBody;
using printtest::kBold;
// Draws short documents through the IPrintCanvas interface or a print job, then judges the
// finished files from outside with command line tools. The page test sends the same DrawPages
// calls to GPdfCanvas and to GQtPrintCanvas on one printer, so the Qt file is the reference for
// where words must stand. The document tests set up their printer with SetUpFile and keep one
// order of calls: StartDoc, StartPage, a font before any text, EndPage, then EndDoc or AbortDoc.
// Files are read back only after that last call, each test working in a temporary folder of its
// own.
const GPrintFont kTitle = GPrintFont::CreatePointFont(140, L"Garamond");

// Exit code and start failure are dropped here, so a tool that does not run shows up only as text
// the checks do not find.
std::string Output(const std::vector<std::string>& arguments) {
    return printtest::RunProgram(arguments).output;
}

// A field of pdfinfo's report, without the spaces before it.
std::string InfoField(const std::string& info, const std::string& field) {
    // The colon belongs to the search: it keeps a name from matching a longer label that merely
    // begins with it. The first match in the report wins.
    const std::size_t at = info.find(field + ":");
    if (at == std::string::npos) return {};
    // For "Pages:   2" and a line end this gives "2". With an empty value the start already lies
    // on the line end, so the length is zero.
    const std::size_t start = info.find_first_not_of(' ', at + field.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

// Counts without overlaps, since each search resumes behind the last hit. The part must not be
// empty, or the search would never move on.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

void SetUpFile(QPrinter& printer, const std::string& file, QPageSize::PageSizeId size,
               QPageLayout::Orientation orientation) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Tests that pass an empty file name in GDocInfo print to this file. DrawPages passes a name,
    // which is how a printer set up for own.pdf also yields qt.pdf.
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setResolution(GPrintSetup::kFileDotsPerInch);
    printer.setPageSize(QPageSize(size));
    printer.setPageOrientation(orientation);
    // Left, top, right, bottom. The image test works out its sample point from the left 12 and the
    // top 15 mm, so a change here has to be made there too.
    printer.setPageMargins(QMarginsF(12, 15, 10, 20), QPageLayout::Millimeter);
}

// Which letters have such glyph numbers depends on the face behind kBody; another body font may
// need other letters here to reach the same bytes.
const std::wstring kEscapes = L"EFy* ()\\ ABCD xyz 0123456789";

// Two pages of the texts a report draws: fonts, alignments, a cell that cuts
// its text, lines of one text.
void DrawPages(IPrintCanvas& canvas, const std::string& file) {
    // A failed ASSERT leaves only this helper; the calling test carries on and checks the file
    // regardless.
    ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"PVN", QString::fromStdString(file).toStdWString()}));
    const int width = canvas.HorzRes();
    for (int page = 1; page <= 2; ++page) {
        ASSERT_TRUE(canvas.StartPage());
        canvas.SelectFont(kTitle);
        EXPECT_TRUE(canvas.DrawText(L"Parameter und Signale", GRect{0, 0, width, 200}, printformat::DT_CENTER));
        canvas.SelectFont(kBold);
        EXPECT_TRUE(canvas.DrawText(L"Seite: " + std::to_wstring(page), GRect{0, 0, width, 200}, printformat::DT_RIGHT));
        canvas.SelectFont(kBody);
        EXPECT_TRUE(canvas.DrawText(L"Überlast Drehzahl ÄÖÜ äöü ß", GRect{100, 400, width, 500}, printformat::DT_LEFT));
        // One call, two lines: the carriage return and line feed together must count as a single
        // break, which the text check for "Zeile eins\nZeile zwei" relies on.
        EXPECT_TRUE(canvas.DrawText(L"Zeile eins\r\nZeile zwei", GRect{100, 600, width, 900}, printformat::DT_LEFT));
        // Glyph numbers whose bytes a PDF string escapes: ( ) \ and a carriage return.
        EXPECT_TRUE(canvas.DrawText(kEscapes, GRect{100, 1200, width, 1300}, printformat::DT_LEFT));
        // The cell ends exactly where "Abgeschn" does, so the remaining letters must be missing
        // from the file's text. TextExtent measures in the selected font, so kBody has to be
        // selected before this.
        EXPECT_TRUE(canvas.DrawText(L"Abgeschnitten", GRect{100, 1000, 100 + canvas.TextExtent(L"Abgeschn").width(), 1100},
                                    printformat::DT_LEFT));
        ASSERT_TRUE(canvas.EndPage());
    }
    ASSERT_TRUE(canvas.EndDoc());
    EXPECT_FALSE(canvas.HasFailed());
}

// Positions are in points, 1/72 inch, counted from the top left corner of the page.
struct Word {
    std::string text;
    double x;
    double y;
};

// The words of the first page with the left and top edges poppler gives them.
std::vector<Word> FirstPageWords(const std::string& file) {
    const QString html = QString::fromStdString(Output({"pdftotext", "-bbox", "-l", "1", file, "-"}));
    // The raw string needs its own delimiter because the pattern itself contains a closing
    // parenthesis followed by a quote. Captures are left edge, top edge and text; the right and
    // bottom edges are skipped.
    static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        words.push_back(Word{found.captured(3).toStdString(), found.captured(1).toDouble(), found.captured(2).toDouble()});
    }
    return words;
}

struct PageCase {
    const char* what;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    const char* pdfinfoSize;
};
// A4 is 210 x 297 mm, or 595.28 x 841.89 points, expected here in whole points. Letter is 612 x
// 792 points, and landscape swaps the two.
const PageCase kPages[] = {
    {"A4 portrait", QPageSize::A4, QPageLayout::Portrait, "595 x 842 pts (A4)"},
    {"Letter landscape", QPageSize::Letter, QPageLayout::Landscape, "792 x 612 pts (letter)"},
};

TEST(PdfCanvas, TheDocumentHasThePrintersPagesAndTheTextWhereQtsCanvasPutsIt) {
    printtest::TempFolder folder;
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.File("own.pdf");
        const std::string qtFile = folder.File("qt.pdf");
        QPrinter printer(QPrinter::HighResolution);
        SetUpFile(printer, file, c.size, c.orientation);
        {
            GPdfCanvas canvas(printer);
            DrawPages(canvas, file);
        }
        {
            GQtPrintCanvas canvas(printer);
            DrawPages(canvas, qtFile);
        }

        const std::string info = Output({"pdfinfo", file});
        EXPECT_EQ("2", InfoField(info, "Pages")) << info;
        EXPECT_EQ(c.pdfinfoSize, InfoField(info, "Page size")) << info;
        EXPECT_EQ("PVN", InfoField(info, "Title")) << info;

        // With -raw the text comes in the order it was drawn instead of being rearranged by
        // layout.
        const std::string text = PdfText(file, {"-raw"});
        EXPECT_EQ(2u, Occurrences(text, "Überlast Drehzahl ÄÖÜ äöü ß")) << text;
        EXPECT_NE(std::string::npos, text.find("Seite: 1")) << text;
        EXPECT_NE(std::string::npos, text.find("Seite: 2")) << text;
        EXPECT_NE(std::string::npos, text.find("Zeile eins\nZeile zwei")) << text;
        EXPECT_EQ(2u, Occurrences(text, CString(kEscapes).ToUtf8())) << text;
        // The full word must not occur at all, while its visible part occurs once on each of the
        // two pages.
        EXPECT_EQ(0u, Occurrences(text, "Abgeschnitten")) << text;
        EXPECT_EQ(2u, Occurrences(text, "Abgeschn")) << text;

        const std::vector<Word> own = FirstPageWords(file);
        const std::vector<Word> qt = FirstPageWords(qtFile);
        // The loop below indexes both lists by the length of one, so the lengths must agree first.
        // Two empty lists would agree as well and compare nothing, hence the second check.
        ASSERT_EQ(qt.size(), own.size());
        ASSERT_FALSE(own.empty());
        for (std::size_t i = 0; i < own.size(); ++i) {
            SCOPED_TRACE(own[i].text);
            EXPECT_EQ(qt[i].text, own[i].text);
            // Half a point is about four dots at 600 per inch.
            EXPECT_NEAR(qt[i].x, own[i].x, 0.5);
            EXPECT_NEAR(qt[i].y, own[i].y, 0.5);
        }
    }
}

TEST(PdfCanvas, ALineWithACharacterTheFontLacksIsDrawnThroughQtsFallbackAndTheOthersAsTheyStand) {
    // Without a face for these characters there would be nothing to fall back to, and the text
    // could not be read back.
    ASSERT_TRUE(printtest::HasCjkFace());
    printtest::TempFolder folder;
    const std::string file = folder.File("fallback.pdf");
    QPrinter printer(QPrinter::HighResolution);
    SetUpFile(printer, file, QPageSize::A4, QPageLayout::Portrait);
    GPdfCanvas canvas(printer);
    ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"PVN", {}}));   // the printer's file
    ASSERT_TRUE(canvas.StartPage());
    canvas.SelectFont(kBody);
    ASSERT_TRUE(canvas.DrawText(L"Erste Zeile\n\u6F22\u5B57 Zeile", GRect{500, 500, 3000, 1000}, printformat::DT_LEFT));
    ASSERT_TRUE(canvas.DrawText(L"Dritte Zeile", GRect{500, 1000, 3000, 1200}, printformat::DT_LEFT));
    ASSERT_TRUE(canvas.EndPage());
    ASSERT_TRUE(canvas.EndDoc());

    const std::string text = PdfText(file, {"-raw"});
    EXPECT_EQ(1u, Occurrences(text, "Erste Zeile")) << text;
    // The bytes are U+6F22 and U+5B57 in UTF-8. A count of exactly one also catches a line drawn
    // both directly and through the fallback.
    EXPECT_EQ(1u, Occurrences(text, "\xE6\xBC\xA2\xE5\xAD\x97 Zeile")) << text;
    EXPECT_EQ(1u, Occurrences(text, "Dritte Zeile")) << text;
}

TEST(PdfCanvas, AnImageIsEmbeddedAtItsOwnSize) {
    printtest::TempFolder folder;
    const std::string file = folder.File("image.pdf");
    QPrinter printer(QPrinter::HighResolution);
    SetUpFile(printer, file, QPageSize::A4, QPageLayout::Landscape);
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 255, 128));
    GPdfCanvas canvas(printer);
    ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"Chart", {}}));
    ASSERT_TRUE(canvas.StartPage());
    ASSERT_TRUE(canvas.DrawImage(GRect{100, 100, 3300, 2100}, image));
    ASSERT_TRUE(canvas.EndPage());
    ASSERT_TRUE(canvas.EndDoc());

    const std::string list = Output({"pdfimages", "-list", file});
    // The row must be on page 1, with the source's 320 x 200 pixels although it covers 3200 x 2000
    // dots, in three components of 8 bits. A soft mask is listed under another type and does not
    // match.
    EXPECT_TRUE(QString::fromStdString(list).contains(QRegularExpression(R"(\n\s*1\s+\d+\s+image\s+320\s+200\s+rgb\s+3\s+8)")))
        << list;
    // Half transparent blue on white paper, in the middle of the drawn area (its
    // centre lies 1700 and 1100 dots from the margins' corner, 12 and 15 mm in).
    const int x = static_cast<int>((1700.0 / 600 + 12 / 25.4) * 36);
    // Worked out, the sample is pixel 119, 87 of the page rendered at 36 dots per inch.
    const int y = static_cast<int>((1100.0 / 600 + 15 / 25.4) * 36);
    const std::string pixel = Output({"pdftoppm", "-r", "36", "-x", std::to_string(x), "-y", std::to_string(y), "-W", "1",
                                               "-H", "1", file});
    ASSERT_GE(pixel.size(), 3u);
    // The one-pixel PPM ends in its red, green and blue bytes, so counting from the end avoids
    // parsing the header. The cast keeps values above 127 from turning negative.
    const auto channel = [&pixel](std::size_t i) { return static_cast<unsigned char>(pixel[pixel.size() - 3 + i]); };
    // Alpha 128 of 255 over white: red 0 + 127, green 64 + 127 = 191, blue 255.
    EXPECT_NEAR(127, channel(0), 8);
    EXPECT_NEAR(191, channel(1), 8);
    EXPECT_NEAR(255, channel(2), 8);
}

// A job printing one line of text, telling which canvas it got.
class TextJob : public GPrintJob {
public:
    bool drewOnOwnPdfCanvas = false;

protected:
    void PrintContent() override {
        // m_pDC is asked for its concrete type, as the drawing calls look the same on every
        // canvas.
        drewOnOwnPdfCanvas = dynamic_cast<GPdfCanvas*>(m_pDC.get()) != nullptr;
        m_pDC->StartPage();
        m_pDC->SelectFont(kBody);
        m_pDC->DrawText(L"Gedruckt", GRect{0, 0, 2000, 200}, printformat::DT_LEFT);
        m_pDC->EndPage();
    }
};

TEST(PdfCanvas, ThePrintJobWritesFilesWithItAndAFileThatCannotBeWrittenLeavesNothing) {
    printtest::TempFolder folder;
    struct Case {
        const char* what;
        std::string file;
        int result;
    };
    // A file where a folder should be: not even the superuser can write below it.
    std::ofstream(folder.File("notafolder")) << "x";
    const Case cases[] = {
        {"writable", folder.File("job.pdf"), GPrintJob::kPrinted},
        {"folder is a file", folder.File("notafolder") + "/job.pdf", GPrintJob::kSetupFailed},
        {"no such folder", folder.File("missing") + "/job.pdf", GPrintJob::kSetupFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the job, so the prompt outlives the pointer the job is given.
        printtest::ScriptedPrintPrompt prompt;
        prompt.outputFile = c.file;
        TextJob job;
        job.SetPrompt(&prompt);
        EXPECT_EQ(c.result, job.Print());
        EXPECT_EQ(c.result == GPrintJob::kPrinted, QFile::exists(QString::fromStdString(c.file)));
        if (c.result == GPrintJob::kPrinted) {
            EXPECT_TRUE(job.drewOnOwnPdfCanvas);
            EXPECT_NE(std::string::npos, PdfText(c.file).find("Gedruckt"));
        }
    }
    // Looks at the whole folder, so a leftover temporary file or a newly made "missing" folder
    // fails too. Names are sorted because directory iteration has no fixed order.
    EXPECT_EQ(std::vector<std::string>({"job.pdf", "notafolder"}), [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.File(""))) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }());
}

TEST(PdfCanvas, AnAbortedDocumentLeavesNoFileAndAnOlderOneOfThatNameAsItWas) {
    printtest::TempFolder folder;
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older file" : "no older file");
        const std::string file = folder.File("aborted.pdf");
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the canvas starts.
        if (older) std::ofstream(file) << "older";
        QPrinter printer(QPrinter::HighResolution);
        SetUpFile(printer, file, QPageSize::A4, QPageLayout::Portrait);
        GPdfCanvas canvas(printer);
        ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"PVN", QString::fromStdString(file).toStdWString()}));
        ASSERT_TRUE(canvas.StartPage());
        EXPECT_TRUE(canvas.DrawText(L"text", GRect{0, 0, 1000, 100}, 0));
        ASSERT_TRUE(canvas.EndPage());
        // Aborts after a completed page, when there is already content that could have reached the
        // disk.
        canvas.AbortDoc();
        if (older) {
            std::ifstream in(file);
            std::string content;
            in >> content;
            EXPECT_EQ("older", content);
        } else {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
        }
        // Counts every entry, so a partly written file under another name is noticed as well.
        EXPECT_EQ(older ? 1 : 0, std::distance(std::filesystem::directory_iterator(folder.File("")),
                                               std::filesystem::directory_iterator()));
        // Empties the folder for the next round; removing a file that does not exist is no error.
        std::filesystem::remove(file);
    }
}

} // namespace
