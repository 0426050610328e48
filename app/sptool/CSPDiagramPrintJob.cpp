/*
 * Turns a packed bitmap back into an image and draws it on a single printed page. PrintContent
 * decodes the block, PictureRect fits the image to the drawing area, and the result goes to the
 * printer's device context. The job keeps only a pointer to the block, so the block must outlive
 * the job.
 */
#include "CSPDiagramPrintJob.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr std::size_t kHeaderSize = 40;

// Does not check bounds: the caller must know that the block reaches at + bytes.
std::uint32_t ReadLE(const CDIBBlock& block, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(block[at + i]) << (8 * i);
    return value;
}
} // namespace

QImage SPImageFromDIB(const CDIBBlock& block) {
    if (block.size() < kHeaderSize || ReadLE(block, 0, 4) != kHeaderSize) return {};
    const auto width = static_cast<std::int32_t>(ReadLE(block, 4, 4));
    const auto height = static_cast<std::int32_t>(ReadLE(block, 8, 4));
    const int bits = static_cast<int>(ReadLE(block, 14, 2));
    if (ReadLE(block, 16, 4) != BI_RGB || (bits != 24 && bits != 32) || width <= 0 || height == 0) return {};
    const int rows = std::abs(height);
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, which gives
    // (72 + 31) / 32 * 4 = 12 bytes for 9 bytes of pixels.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (block.size() < kHeaderSize + stride * static_cast<std::size_t>(rows)) return {};
    QImage image(width, rows, QImage::Format_RGB32);
    const int bytesPerPixel = bits / 8;
    for (int row = 0; row < rows; ++row) {
        // Rows run from the bottom up unless the height is negative.
        const int y = height > 0 ? rows - 1 - row : row;
        const BYTE* source = block.data() + kHeaderSize + stride * static_cast<std::size_t>(row);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const BYTE* pixel = source + x * bytesPerPixel;
            // The bytes are stored as blue, green, red; a fourth byte at 32 bits is skipped.
            target[x] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    return image;
}

// A resolution of zero or less becomes 96, because PictureRect divides by it.
CSPDiagramPrintJob::CSPDiagramPrintJob(const CDIBBlock* picture, int screenDotsPerInch)
    : m_picture(picture), m_screenDpi(screenDotsPerInch > 0 ? screenDotsPerInch : 96) {}

GPrintDialog* CSPDiagramPrintJob::OnPreparePrinting() {
    GPrintDialog* dialog = GPrintJob::OnPreparePrinting();
    dialog->maxPage = 1;   // the diagram is one page
    return dialog;
}

bool CSPDiagramPrintJob::SetupPageRange() {
    if (!GPrintJob::SetupPageRange()) return false;
    m_pInfo->m_dialog.offerSelection = true;
    return true;
}

GRect CSPDiagramPrintJob::PictureRect(const GRect& drawRect, QSize picture, int printerDotsPerInch,
                                      int screenDotsPerInch) {
    // In logical units (screen pixels) as the page is laid out.
    const double dotsPerUnit = static_cast<double>(printerDotsPerInch) / screenDotsPerInch;
    double width = drawRect.Width() / dotsPerUnit;
    const double height = drawRect.Height() / dotsPerUnit;
    // At 600 printer and 96 screen dots per inch a unit is 6.25 dots. An area of 4800 by 6200 dots
    // is 768 by 992 units; a picture of 1000 by 3100 is taller, so its width becomes 992 * 1000 /
    // 3100 = 320 units, or 2000 dots.
    if (height < picture.height())
        width = std::abs(height) * picture.width() / std::max(1, picture.height());
    return {drawRect.left, drawRect.top, drawRect.left + static_cast<int>(width * dotsPerUnit),
            drawRect.top + static_cast<int>(height * dotsPerUnit)};
}

void CSPDiagramPrintJob::PrintContent() {
    if (!m_pDC->StartPage()) return;
    const QImage picture = m_picture ? SPImageFromDIB(*m_picture) : QImage();
    if (!picture.isNull())
        m_pDC->DrawImage(PictureRect(m_pInfo->m_rectDraw, picture.size(), m_pDC->LogPixelsY(), m_screenDpi), picture);
    // Reached without a picture too, so that each page started is also ended.
    m_pDC->EndPage();
}
