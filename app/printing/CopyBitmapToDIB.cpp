/*
 * Builds the packed bitmap in one byte vector. The header is written first with an image size of
 * 0, followed by the colour table; once the row size is known, the block grows and the header is
 * written again with the final size. The pixels come last, because FillBits writes straight into
 * rows the block must already hold. The helpers share no state beyond the block and header passed
 * to them.
 */
#include "CopyBitmapToDIB.h"

#include <cstring>

namespace {
constexpr DWORD kHeaderSize = 40;

// WriteHeader puts these fields out one by one, so the struct's padding and the machine's byte
// order do not reach the block.
struct BitmapInfoHeader {
    DWORD biSize = kHeaderSize;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

// Writes the lowest byte first and moves the position on: 40 in four bytes is 28 00 00 00 in hex.
// The block must already be long enough, since nothing grows here.
void Put(CDIBBlock& block, std::size_t& at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) block[at++] = static_cast<BYTE>(value >> (8 * i));
}

void WriteHeader(CDIBBlock& block, const BitmapInfoHeader& h) {
    std::size_t at = 0;
    Put(block, at, h.biSize, 4);
    Put(block, at, static_cast<DWORD>(h.biWidth), 4);
    Put(block, at, static_cast<DWORD>(h.biHeight), 4);
    Put(block, at, h.biPlanes, 2);
    Put(block, at, h.biBitCount, 2);
    Put(block, at, h.biCompression, 4);
    Put(block, at, h.biSizeImage, 4);
    Put(block, at, static_cast<DWORD>(h.biXPelsPerMeter), 4);
    Put(block, at, static_cast<DWORD>(h.biYPelsPerMeter), 4);
    Put(block, at, h.biClrUsed, 4);
    Put(block, at, h.biClrImportant, 4);
}

// 1 bit gives 2 entries and 8 bits give 256; deeper pixels hold their colours themselves and need
// no table.
int ColourCount(int bitCount) { return bitCount <= 8 ? 1 << bitCount : 0; }

// The colours an indexed image's pixels stand for.
QList<QRgb> ColoursOf(const QImage& image, const QList<QRgb>* palette) {
    // A palette that is passed in wins over the image's own table, even when it is empty.
    if (palette) return *palette;
    if (!image.colorTable().isEmpty()) return image.colorTable();
    QList<QRgb> greys;
    if (image.format() == QImage::Format_Grayscale8)
        for (int i = 0; i < 256; ++i) greys.append(qRgb(i, i, i));
    return greys;
}

// The colour table after the header, as the screen's palette gives it.
void FillColourTable(CDIBBlock& block, int colours, const QList<QRgb>& table) {
    std::size_t at = kHeaderSize;
    for (int i = 0; i < colours; ++i) {
        // A short table is filled up with black, because the pixel rows start after the full
        // 2^bits entries.
        const QRgb rgb = i < table.size() ? table[i] : 0;
        block[at++] = static_cast<BYTE>(qBlue(rgb));
        block[at++] = static_cast<BYTE>(qGreen(rgb));
        block[at++] = static_cast<BYTE>(qRed(rgb));
        block[at++] = 0;
    }
}

// The image in the layout of its DIB rows, or a null image for a depth that has none.
QImage InRowLayout(const QImage& image, int bitCount) {
    switch (bitCount) {
        // Format_Mono keeps the leftmost pixel in the highest bit, as a DIB row does.
        case 1: return image.convertToFormat(QImage::Format_Mono);
        // One byte per pixel already fits the row, so the indices stay unchanged and match the
        // colour table.
        case 8: return image;
        case 16: return image.convertToFormat(QImage::Format_RGB555);
        case 24: return image.convertToFormat(QImage::Format_BGR888);
        case 32: return image.convertToFormat(QImage::Format_RGB32);
        default: return QImage();
    }
}

// Writes the pixel rows bottom-up after the header and colour table; the number
// of rows written, 0 when the image cannot be given in that form.
int FillBits(CDIBBlock& block, std::size_t offset, const QImage& image, const BitmapInfoHeader& h, std::size_t rowBytes) {
    // Only uncompressed rows are written; the 0 makes CopyBitmapToDIB return no block.
    if (h.biCompression != BI_RGB) return 0;
    const QImage rows = InRowLayout(image, h.biBitCount);
    if (rows.isNull()) return 0;
    // Rounded up to whole bytes: 10 pixels at 1 bit take 2 bytes. This can be less than rowBytes,
    // which includes the padding.
    const auto usedBytes = static_cast<std::size_t>((h.biWidth * h.biBitCount + 7) / 8);
    for (int y = 0; y < h.biHeight; ++y) {
        // The top image row goes last: with a height of 3, rows 0, 1 and 2 land in places 2, 1 and
        // 0.
        BYTE* target = block.data() + offset + static_cast<std::size_t>(h.biHeight - 1 - y) * rowBytes;
        const uchar* source = rows.constScanLine(y);
        if (h.biBitCount == 32) {
            for (int x = 0; x < h.biWidth; ++x) {
                std::memcpy(target + 4 * x, source + 4 * x, 3);   // blue, green, red
                // The fourth byte is reserved in the DIB, while Format_RGB32 holds 0xFF there.
                target[4 * x + 3] = 0;
            }
        } else {
            std::memcpy(target, source, usedBytes);
        }
    }
    return h.biHeight;
}
} // namespace

std::optional<CDIBBlock> CopyBitmapToDIB(const QImage* bitmap, DWORD compression, const QList<QRgb>* palette) {
    if (!bitmap || bitmap->isNull()) return std::nullopt;
    if (compression == BI_BITFIELDS) return std::nullopt;

    BitmapInfoHeader header;
    header.biWidth = bitmap->width();
    header.biHeight = bitmap->height();
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(header.biPlanes * bitmap->depth());
    header.biCompression = compression;
    const int colours = ColourCount(header.biBitCount);
    const std::size_t headerLength = kHeaderSize + 4 * static_cast<std::size_t>(colours);

    CDIBBlock block(headerLength);
    WriteHeader(block, header);
    FillColourTable(block, colours, ColoursOf(*bitmap, palette));

    // The size is not reported for uncompressed rows: each row is brought up to
    // 32 bits; compressed images get half as much again.
    const auto rowBytes = static_cast<std::size_t>(((header.biWidth * header.biBitCount + 31) & ~31) / 8);
    if (header.biSizeImage == 0) {
        // Five pixels at 24 bits are 120 bits, brought up to 128, so a row takes 16 bytes and
        // three rows take 48.
        header.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(header.biHeight));
        if (compression != BI_RGB) header.biSizeImage = header.biSizeImage * 3 / 2;
    }
    // The added bytes are zero, which leaves the padding at the end of each row zero too.
    block.resize(headerLength + header.biSizeImage);
    WriteHeader(block, header);
    if (FillBits(block, headerLength, *bitmap, header, rowBytes) == 0) return std::nullopt;
    return block;
}
