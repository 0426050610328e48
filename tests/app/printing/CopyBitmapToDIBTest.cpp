// Screen images turned into packed device-independent bitmaps: the header, the
// colour table, and the pixel rows from the bottom up, each brought up to 32 bits.
#include "CopyBitmapToDIB.h"
#include "PrintTestSupport.h"

namespace {

// Converts small images with CopyBitmapToDIB and checks the resulting block byte by byte. Dword
// and Word put header fields together from single bytes, lowest first, so the checks need no
// aligned access. The tests address the block by offset: 40 bytes of header, four bytes for each
// colour, then the pixel rows.
DWORD Dword(const CDIBBlock& block, std::size_t at) {
    // The top byte is widened before its shift, since 128 or more shifted by 24 as an int would
    // reach the sign bit.
    return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | static_cast<DWORD>(block[at + 3]) << 24;
}
WORD Word(const CDIBBlock& block, std::size_t at) { return static_cast<WORD>(block[at] | block[at + 1] << 8); }

TEST(CopyBitmapToDIB, HeaderColourTableAndRowsFollowTheImagesDepth) {
    struct Case {
        QImage::Format format;
        int width;
        int colours;
        int bits;
        std::size_t rowBytes;
    };
    // Row bytes are width times depth rounded up to whole 32-bit units: 9 pixels of 1 bit take 4
    // bytes, 5 of 8 bits take 8, and 3 of 16 bits take 48 bits, so 8 bytes.
    const Case cases[] = {
        {QImage::Format_RGB888, 3, 0, 24, 12},    // 72 bits brought up to 96
        {QImage::Format_RGB888, 4, 0, 24, 12},
        {QImage::Format_RGB32, 3, 0, 32, 12},
        {QImage::Format_Indexed8, 5, 256, 8, 8},
        {QImage::Format_Mono, 9, 2, 1, 4},
        {QImage::Format_RGB16, 3, 0, 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QImage image(c.width, 2, c.format);
        if (c.bits <= 8) image.setColorCount(c.colours);
        image.fill(0);
        const std::optional<CDIBBlock> dib = CopyBitmapToDIB(&image, BI_RGB, nullptr);
        ASSERT_TRUE(dib);
        const std::size_t bitsAt = 40 + 4 * static_cast<std::size_t>(c.colours);
        // Must hold before the fields are read by offset. The 1-bit image gives 40 + 8 + 2 * 4 =
        // 56 bytes.
        ASSERT_EQ(bitsAt + 2 * c.rowBytes, dib->size());
        EXPECT_EQ(40u, Dword(*dib, 0));
        EXPECT_EQ(static_cast<DWORD>(c.width), Dword(*dib, 4));
        EXPECT_EQ(2u, Dword(*dib, 8));
        EXPECT_EQ(1u, Word(*dib, 12));
        EXPECT_EQ(c.bits, Word(*dib, 14));
        EXPECT_EQ(BI_RGB, Dword(*dib, 16));
        EXPECT_EQ(2 * c.rowBytes, Dword(*dib, 20));
        // Resolution and colour counts stay zero; a zero count of used colours stands for the full
        // table of the depth.
        for (std::size_t at = 24; at < 40; at += 4) EXPECT_EQ(0u, Dword(*dib, at));
    }
}

TEST(CopyBitmapToDIB, TwentyFourBitRowsAreBlueGreenRedFromTheBottomUpWithZeroPadding) {
    QImage image(3, 2, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(1, 2, 3));      // top row
    image.setPixel(1, 0, qRgb(4, 5, 6));
    image.setPixel(2, 0, qRgb(7, 8, 9));
    image.setPixel(0, 1, qRgb(10, 11, 12));   // bottom row
    image.setPixel(1, 1, qRgb(13, 14, 15));
    image.setPixel(2, 1, qRgb(16, 17, 18));
    const std::optional<CDIBBlock> dib = CopyBitmapToDIB(&image, BI_RGB, nullptr);
    ASSERT_TRUE(dib);
    // The pixels follow the header at once, as 24-bit images have no colour table. Each row is 9
    // bytes of colour and 3 of padding.
    const CDIBBlock bits(dib->begin() + 40, dib->end());
    EXPECT_EQ((CDIBBlock{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}), bits);
}

TEST(CopyBitmapToDIB, EightBitImagesCarryTheirColoursOrThePalettesGiven) {
    QImage image(5, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    image.fill(0);
    image.setPixel(4, 0, 1);
    const QList<QRgb> palette = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)};
    struct Case {
        const QList<QRgb>* palette;
        // Entries are blue, green, red, zero, so pure red reads 0, 0, 255, 0. The image has two
        // colours, and the third entry is zero.
        std::vector<BYTE> table;   // the first three entries
    };
    for (const Case& c : {Case{nullptr, {0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0}},
                          Case{&palette, {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0}}}) {
        const std::optional<CDIBBlock> dib = CopyBitmapToDIB(&image, BI_RGB, c.palette);
        ASSERT_TRUE(dib);
        ASSERT_EQ(40u + 1024u + 8u, dib->size());
        EXPECT_EQ(c.table, std::vector<BYTE>(dib->begin() + 40, dib->begin() + 52));
        // Pixels start at 40 + 1024 = 1064. A palette changes the table but not the indexes: the
        // fifth pixel stays 1, followed by three padding bytes.
        EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0, 1, 0, 0, 0}), std::vector<BYTE>(dib->begin() + 1064, dib->end()));
    }
}

TEST(CopyBitmapToDIB, GivesNothingForNoImageBitFieldsOrACompressionItCannotWrite) {
    QImage image(3, 2, QImage::Format_RGB888);
    // An image object without pixels, a different case from the null pointer.
    const QImage null;
    EXPECT_FALSE(CopyBitmapToDIB(nullptr, BI_RGB, nullptr));
    EXPECT_FALSE(CopyBitmapToDIB(&null, BI_RGB, nullptr));
    EXPECT_FALSE(CopyBitmapToDIB(&image, BI_BITFIELDS, nullptr));
    EXPECT_FALSE(CopyBitmapToDIB(&image, BI_RLE8, nullptr));
}

} // namespace
