#include "CMonitorPrintJob.h"

#include <algorithm>

#include "CDriveDoc.h"
#include "CMonitorController.h"
#include "CTrendChartPainter.h"
#include "IPrintCanvas.h"

namespace {
constexpr int kEdge = 150;          // dots from the page's edges to the header and footer
constexpr int kFooterLift = 5;
constexpr int kTextPointTenths = 80;
} // namespace

CMonitorPrintJob::CMonitorPrintJob(CMonitorController& controller) : m_controller(controller) {}

GRect CMonitorPrintJob::ChartRect(int bitmapWidth, int bitmapHeight, int dotsPerInch, const GRect& page) {
    const double sx = dotsPerInch / kScreenDotsPerInch;
    const double sy = dotsPerInch / kScreenDotsPerInch;
    GRect chart;
    chart.left = static_cast<int>(40 * sx);
    chart.top = static_cast<int>(40 * sy + 50);
    int width = static_cast<int>(bitmapWidth * sx);
    int height = std::max(1, static_cast<int>(bitmapHeight * sy - 500));
    // A chart wider or taller than the paper is made smaller, keeping its shape,
    // so that none of it is cut off and the footer stays free.
    const int room = page.right - chart.left - static_cast<int>(40 * sx);
    const int depth = page.bottom - 2 * kEdge - chart.top;
    if (room > 0 && depth > 0 && (width > room || height > depth)) {
        const double shrink = std::min(double(room) / width, double(depth) / height);
        width = static_cast<int>(width * shrink);
        height = static_cast<int>(height * shrink);
    }
    chart.right = chart.left + width;
    chart.bottom = chart.top + height;
    return chart;
}

void CMonitorPrintJob::PrintContent() {
    IPrintCanvas* canvas = m_pDC.get();
    if (!canvas || !m_pInfo) return;
    canvas->StartPage();
    CDriveDoc* document = m_controller.GetDocument();
    if (document && document->GetParameterSet()) {
        const GRect page = m_pInfo->m_rectDraw;
        PrintHeaderFooter(m_controller.PrintTexts(), page);
        const TrendChartPicture picture = m_controller.CreatePrintChart(kDetail);
        const QImage image = CTrendChartPainter::Render(picture, kDetail);
        canvas->DrawImage(ChartRect(picture.width, picture.height, canvas->LogPixelsY(), page), image);
    }
    canvas->EndPage();
}

// Each text sits where the page's corners and middle put it; a text's width for
// the placing is its number of characters times an average character's width.
void CMonitorPrintJob::PrintHeaderFooter(const MonitorPrintTexts& texts, const GRect& page) {
    IPrintCanvas& canvas = *m_pDC;
    const GPrintFont previous = canvas.SelectFont(GPrintFont::CreatePointFont(kTextPointTenths, L"Arial"));
    const int average = std::max(1, canvas.TextExtent(L"x").width());
    const int lineHeight = canvas.TextHeight();
    enum Align { Left, Centre, Right };
    const auto place = [&](const CString& text, Align align, int x, int y) {
        if (text.IsEmpty()) return;
        const int drawn = canvas.TextExtent(text.str()).width() + 1;
        GRect rect{x, y, x + drawn, y + lineHeight};
        unsigned format = printformat::DT_LEFT;
        if (align == Centre) {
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
    canvas.SelectFont(previous);
}
