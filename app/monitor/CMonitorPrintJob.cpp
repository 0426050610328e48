/*
 * Prints one page: header and footer texts, then the chart as an image with its labels drawn over
 * it as text. PrintContent works out the chart's place in printer dots, turns that size back into
 * screen pixels and has the controller lay out a chart of that size. The result is kept in
 * m_printed, which must be set before PrintChartTexts, because the label positions are scaled by
 * its width and height.
 */
#include "CMonitorPrintJob.h"

#include <algorithm>

#include "CDriveDoc.h"
#include "CMonitorController.h"
#include "CTrendChartPainter.h"
#include "GFontSelection.h"
#include "IPrintCanvas.h"

namespace {
constexpr int kEdge = 150;          // dots from the page's edges to the header and footer
constexpr int kFooterLift = 5;
constexpr int kTextPointTenths = 80;
constexpr int kScrollBarStrip = 15;   // of the view's client area, not part of the chart
constexpr int kSmallestChart = 150;
} // namespace

CMonitorPrintJob::CMonitorPrintJob(CMonitorController& controller) : m_controller(controller) {}

// At 600 dots per inch the scale is 6.25, so left is 250 and top 300. On a page of 4960 by 7016
// dots an 800 by 400 chart gets the width 4460 and the height 2230, and so ends at 4710 and 2530.
GRect CMonitorPrintJob::ChartRect(int bitmapWidth, int bitmapHeight, int dotsPerInch, const GRect& page) {
    const double scale = dotsPerInch / kScreenDotsPerInch;
    GRect chart;
    chart.left = static_cast<int>(40 * scale);
    chart.top = static_cast<int>(40 * scale + 50);
    // Across the page between equal margins, in the window's proportions, above the footer.
    const int width = std::max(1, page.right - 2 * chart.left);
    // The chart ends at least 300 dots above the page's bottom on a page of normal size, which
    // leaves 150 dots clear above the footer line.
    const int depth = std::max(1, page.bottom - 2 * kEdge - chart.top);
    // The fallback covers a window without a usable size and keeps shape above zero, as it is a
    // divisor below.
    const double shape = bitmapWidth > 0 && bitmapHeight > 0 ? double(bitmapHeight) / bitmapWidth : 0.6;
    int height = static_cast<int>(width * shape);
    int narrowed = width;
    // A tall chart is limited by depth and narrowed to keep its proportions. On the same page a
    // 400 by 800 window would need 8920 dots of height; it gets 6416 and the width 3208, still
    // starting at the left margin.
    if (height > depth) {
        height = depth;
        narrowed = static_cast<int>(depth / shape);
    }
    chart.right = chart.left + narrowed;
    chart.bottom = chart.top + height;
    return chart;
}

void CMonitorPrintJob::PrintContent() {
    IPrintCanvas* canvas = m_pDC.get();
    if (!canvas || !m_pInfo) return;
    // The page is started and ended outside the document check, so both calls stay paired; without
    // a document or parameter set the page comes out blank.
    canvas->StartPage();
    CDriveDoc* document = m_controller.GetDocument();
    if (document && document->GetParameterSet()) {
        const GRect page = m_pInfo->m_rectDraw;
        PrintHeaderFooter(m_controller.PrintTexts(), page);
        int width = 0;
        int height = 0;
        m_controller.GetClientSize(width, height);
        const int dpi = std::max(1, canvas->LogPixelsY());
        const GRect target = ChartRect(width, height - kScrollBarStrip, dpi, page);
        // The chart is laid out for the shape it gets on paper, so nothing is stretched.
        const double pixelsPerDot = kScreenDotsPerInch / dpi;
        // At 600 dots per inch a target of 4460 by 2230 dots becomes 713 by 356 pixels. The lower
        // limit keeps a tiny target from asking for a chart too small to lay out.
        const int paperWidth = std::max(kSmallestChart, static_cast<int>(target.Width() * pixelsPerDot));
        const int paperHeight = std::max(kSmallestChart, static_cast<int>(target.Height() * pixelsPerDot));
        // The strip taken off for ChartRect is added back here, so 356 pixels of chart are
        // requested as 371.
        m_printed = m_controller.CreatePrintChart(kDetail, paperWidth, paperHeight + kScrollBarStrip);
        m_printedRect = target;
        std::vector<TrendChartLabel> texts;
        // Rendering also fills texts with the labels, which are drawn afterwards so that they lie
        // on top of the image.
        canvas->DrawImage(target, CTrendChartPainter::RenderForPaper(m_printed, kDetail, texts));
        PrintChartTexts(texts, target);
    }
    canvas->EndPage();
}

// The chart's figures and signal names as text where the chart put them, so
// that they can be searched and copied from the printed file.
void CMonitorPrintJob::PrintChartTexts(const std::vector<TrendChartLabel>& texts, const GRect& target) {
    IPrintCanvas& canvas = *m_pDC;
    const double across = static_cast<double>(target.Width()) / std::max(1, m_printed.width);
    const double down = static_cast<double>(target.Height()) / std::max(1, m_printed.height);
    for (const TrendChartLabel& label : texts) {
        // pointSizeF() is negative for a font sized in pixels; such labels get 8 points. The print
        // font takes tenths of a point, so 8.5 becomes 85.
        const double points = label.font.pointSizeF() > 0 ? label.font.pointSizeF() : kTextPointTenths / 10.0;
        const GPrintFont font = GPrintFont::CreatePointFont(static_cast<int>(points * 10 + 0.5), L"Arial");
        // The font has to be selected before the text is measured for its rectangle.
        const GFontSelection selection(&canvas, &font);
        const std::wstring text = label.text.toStdWString();
        const int left = target.left + static_cast<int>(label.baseline.x() * across + 0.5);
        const int top = target.top + static_cast<int>(label.top * down + 0.5);
        const GRect rect{left, top, left + canvas.TextExtent(text).width() + 2, top + canvas.TextHeight()};
        canvas.DrawText(text, rect, printformat::DT_LEFT | printformat::DT_SINGLELINE);
    }
}

// Each text sits where the page's corners and middle put it; a text's width for
// the placing is its number of characters times an average character's width.
void CMonitorPrintJob::PrintHeaderFooter(const MonitorPrintTexts& texts, const GRect& page) {
    IPrintCanvas& canvas = *m_pDC;
    const GPrintFont textFont = GPrintFont::CreatePointFont(kTextPointTenths, L"Arial");
    const GFontSelection selection(&canvas, &textFont);
    const int average = std::max(1, canvas.TextExtent(L"x").width());
    const int lineHeight = canvas.TextHeight();
    enum Align { Left, Centre, Right };
    // The meaning of x depends on align: the left edge, the middle or the right edge of the text.
    // The rectangle's width is measured with the selected font, and y is the top of the line.
    const auto place = [&](const CString& text, Align align, int x, int y) {
        if (text.IsEmpty()) return;
        const int drawn = canvas.TextExtent(text.str()).width() + 1;
        GRect rect{x, y, x + drawn, y + lineHeight};
        unsigned format = printformat::DT_LEFT;
        if (align == Centre) {
            // Adding drawn back after the halving keeps the full width for odd values: 101 runs
            // from x - 50 to x + 51.
            rect = GRect{x - drawn / 2, y, x - drawn / 2 + drawn, y + lineHeight};
            format = printformat::DT_CENTER;
        } else if (align == Right) {
            rect = GRect{x - drawn, y, x, y + lineHeight};
            format = printformat::DT_RIGHT;
        }
        canvas.DrawText(text.str(), rect, format | printformat::DT_SINGLELINE);
    };
    const auto width = [average](const CString& text) { return static_cast<int>(text.str().size()) * average; };
    place(texts.texts[0], Left, page.left + kEdge, page.top + kEdge);
    place(texts.texts[1], Centre, page.right / 2 - width(texts.texts[1]) / 2, page.top + kEdge);
    place(texts.texts[2], Right, page.right - width(texts.texts[2]) - kEdge, page.top + kEdge);
    place(texts.texts[3], Left, page.left + kEdge, page.bottom - kEdge);
    place(texts.texts[4], Centre, page.right / 2 - width(texts.texts[4]) / 2, page.bottom - kEdge + kFooterLift);
    place(texts.texts[5], Right, page.right - width(texts.texts[5]) - kEdge, page.bottom - kEdge + kFooterLift);
}
