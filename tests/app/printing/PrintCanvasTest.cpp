// The two canvases against each other: with the printer's metrics the recording
// canvas measures and cuts exactly as the canvas that prints, and the canvas
// that prints draws a text its font cannot show once, through Qt's fallback.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

#include "GPdfCanvas.h"
#include "GQtPrintCanvas.h"
#include "GRecordingCanvas.h"
#include "PrintTestSupport.h"

namespace {

// The report fonts: body, bold headings, the serif title.
const std::vector<GPrintFont> kFonts = {GPrintFont::CreatePointFont(90, L"Arial"),
                                        GPrintFont::CreatePointFontIndirect(90, 700, 1, L"Arial"),
                                        GPrintFont::CreatePointFont(110, L"Garamond")};

void PrintToFile(QPrinter& printer, const std::string& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setResolution(GPrintSetup::kFileDotsPerInch);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(PrintCanvases, WithThePrintersMetricsTheRecordingCanvasMeasuresAndCutsAsThePrintedOne) {
    printtest::TempFolder folder;
    QPrinter printer(QPrinter::HighResolution);
    PrintToFile(printer, folder.File("metrics.pdf"));
    GQtPrintCanvas printing(printer);
    GRecordingCanvas recording(printer.width(), printer.height(), printer.logicalDpiY(),
                               GRecordingCanvas::Metrics::Printer);
    const std::vector<std::wstring> texts = {L"iiii", L"MMMM", L"PARAMETER NAME 17", L"-3700.00", L"Drehzahl Ω ü"};
    for (const GPrintFont& font : kFonts) {
        SCOPED_TRACE(CString(font.face).ToUtf8() + " " + std::to_string(font.pointTenths));
        printing.SelectFont(font);
        recording.SelectFont(font);
        EXPECT_EQ(printing.TextHeight(), recording.TextHeight());
        for (const std::wstring& text : texts) EXPECT_EQ(printing.TextExtent(text), recording.TextExtent(text));
        // Proportional widths, unlike the fixed-pitch ones.
        EXPECT_LT(recording.TextExtent(L"iiii").width(), recording.TextExtent(L"MMMM").width());

        // A cell one dot narrower than a text keeps all but its last character.
        const std::wstring text = L"Drehzahl";
        const int width = recording.TextExtent(text).width();
        ASSERT_TRUE(recording.DrawText(text, GRect{100, 200, 100 + width - 1, 300}, printformat::DT_LEFT));
        EXPECT_EQ(L"Drehzah", recording.Texts().back().text);
    }
}

TEST(PrintCanvases, ATextWithACharacterTheFontLacksIsPrintedOnceThroughQtsFallback) {
    ASSERT_TRUE(printtest::HasCjkFace());
    printtest::TempFolder folder;
    const std::string file = folder.File("fallback.pdf");
    QPrinter printer(QPrinter::HighResolution);
    PrintToFile(printer, file);
    GQtPrintCanvas canvas(printer);
    ASSERT_TRUE(canvas.StartDoc(GDocInfo{20, L"PVN", QString::fromStdString(file).toStdWString()}));
    ASSERT_TRUE(canvas.StartPage());
    canvas.SelectFont(kFonts.front());
    // The first line is queued as glyphs before the second turns out to need the fallback.
    ASSERT_TRUE(canvas.DrawText(L"Erste Zeile\n\u6F22\u5B57", GRect{500, 500, 3000, 1000}, printformat::DT_LEFT));
    ASSERT_TRUE(canvas.DrawText(L"Dritte Zeile", GRect{500, 1000, 3000, 1200}, printformat::DT_LEFT));
    ASSERT_TRUE(canvas.EndPage());
    ASSERT_TRUE(canvas.EndDoc());

    const std::string text = printtest::PdfText(file, {"-raw"});
    EXPECT_EQ(1u, Occurrences(text, "Erste Zeile")) << text;
    EXPECT_EQ(1u, Occurrences(text, "\xE6\xBC\xA2\xE5\xAD\x97")) << text;
    EXPECT_EQ(1u, Occurrences(text, "Dritte Zeile")) << text;
}

// The dark pixels of a PDF file's first page as poppler renders it.
int InkOnFirstPage(const std::string& pdf) {
    const std::string prefix = pdf + ".page";
    if (!printtest::RunProgram({"pdftoppm", "-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, prefix})
             .started) {
        ADD_FAILURE() << "pdftoppm does not run: install the Debian package poppler-utils (scripts/setup)";
        return -1;
    }
    const QImage page(QString::fromStdString(prefix + ".png"));
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ++ink;
    return ink;
}

// A character no installed face has leaves a trace, as on paper: Qt's
// missing-glyph box in its place, with the characters around it as they are.
TEST(PrintCanvases, ACharacterNoFaceHasIsDrawnAsTheMissingGlyphBox) {
    // A private-use character and an unassigned one.
    for (const wchar_t missing : {L'\uE000', L'\u0378'}) {
        SCOPED_TRACE(static_cast<int>(missing));
        ASSERT_FALSE(QFontMetrics(QFont("DejaVu Sans")).inFontUcs4(missing));
        for (const bool own : {true, false}) {
            SCOPED_TRACE(own ? "own PDF canvas" : "Qt's canvas");
            printtest::TempFolder folder;
            const std::string file = folder.File("missing.pdf");
            QPrinter printer(QPrinter::HighResolution);
            PrintToFile(printer, file);
            std::unique_ptr<IPrintCanvas> canvas;
            if (own) canvas = std::make_unique<GPdfCanvas>(printer);
            else canvas = std::make_unique<GQtPrintCanvas>(printer);
            ASSERT_TRUE(canvas->StartDoc(GDocInfo{20, L"PVN", QString::fromStdString(file).toStdWString()}));
            ASSERT_TRUE(canvas->StartPage());
            canvas->SelectFont(kFonts.front());
            // The first page holds the two characters alone, the second a line around one.
            ASSERT_TRUE(canvas->DrawText(std::wstring(2, missing), GRect{500, 500, 1500, 700}, printformat::DT_LEFT));
            ASSERT_TRUE(canvas->EndPage());
            ASSERT_TRUE(canvas->StartPage());
            ASSERT_TRUE(canvas->DrawText(std::wstring(L"Vor ") + missing + L" nach", GRect{500, 900, 3000, 1100},
                                         printformat::DT_LEFT));
            ASSERT_TRUE(canvas->EndPage());
            ASSERT_TRUE(canvas->EndDoc());
            EXPECT_GT(InkOnFirstPage(file), 20) << "a box where the characters are";
            const std::string text = printtest::PdfText(file, {"-raw"});
            EXPECT_NE(text.find("Vor"), std::string::npos) << text;
            EXPECT_NE(text.find("nach"), std::string::npos) << text;
        }
    }
}

} // namespace
