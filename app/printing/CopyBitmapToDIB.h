#pragma once
// A screen bitmap (a QImage as drawn for the display) turned into a packed
// device-independent bitmap, the form a picture is handed to a printer in: a
// 40-byte header, a colour table of 2^bits entries for 8 bits per pixel or
// fewer, then the rows from the bottom up, each brought up to a multiple of 32
// bits. The bits per pixel are the image's depth (1, 8, 16 as 5-5-5, 24, 32).
#include <QImage>
#include <QList>
#include <optional>
#include <vector>

#include "WinTypes.h"

// Compression codes of the header; only BI_RGB (none) is produced.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

// The block of a packed device-independent bitmap; it belongs to the caller.
using CDIBBlock = std::vector<BYTE>;

// Null for a null bitmap, for BI_BITFIELDS, and for a depth or compression that
// cannot be converted. The palette gives the colour table of an indexed image;
// without one the image's own colours are used.
std::optional<CDIBBlock> CopyBitmapToDIB(const QImage* bitmap, DWORD compression, const QList<QRgb>* palette);
