/*
 * Lays out an sfnt font file in memory: a twelve-byte header, a sixteen-byte directory record per
 * table, then the table data. Assemble walks the same sorted map twice, first writing records with
 * offsets worked out ahead, then appending the data, so both passes must agree on order and
 * padding. Checksum serves the records and then the finished file, whose sum decides the four
 * bytes patched into head at the end.
 */
#include "GPdfFontFile.h"

#include <QtEndian>

#include "FontTableBytes.h"

namespace {

constexpr int kHeadAdjustment = 8;   // checkSumAdjustment's place in the head table
constexpr quint32 kChecksumMagic = 0xB1B0AFBAu;

using fonttablebytes::Put16;
using fonttablebytes::Put32;

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8.
qsizetype Padded(qsizetype size) { return (size + 3) & ~qsizetype(3); }

} // namespace

quint32 GPdfFontFile::Checksum(const char* data, qsizetype size) {
    quint32 sum = 0;
    const qsizetype whole = size & ~qsizetype(3);
    for (qsizetype i = 0; i < whole; i += 4) sum += qFromBigEndian<quint32>(data + i);
    if (whole < size) {
        char last[4] = {0, 0, 0, 0};
        for (qsizetype i = whole; i < size; ++i) last[i - whole] = data[i];
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

QByteArray GPdfFontFile::Assemble(quint32 version, const Tables& tables) {
    const auto count = static_cast<quint16>(tables.size());
    quint16 power = 1, log2 = 0;
    // Finds the largest power of two not above the count, for the directory's search fields: 9
    // tables give power 8 and log2 3, so 128, 3 and 144 - 128 = 16 are written.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    qsizetype size = 12 + 16 * qsizetype(count);
    for (const auto& entry : tables) size += Padded(entry.second.size());
    QByteArray file;
    file.reserve(size);
    Put32(file, version);
    Put16(file, count);
    Put16(file, static_cast<quint16>(power * 16));
    Put16(file, log2);
    Put16(file, static_cast<quint16>(count * 16 - power * 16));
    auto offset = static_cast<quint32>(12 + 16 * count);
    qsizetype headAt = -1;
    for (const auto& [tag, data] : tables) {
        QByteArray checked = data;
        // The head's own checksum is taken with its adjustment at zero.
        if (tag == "head" && checked.size() >= kHeadAdjustment + 4) {
            checked.replace(kHeadAdjustment, 4, QByteArray(4, '\0'));
            headAt = offset;
        }
        file.append(tag);
        Put32(file, Checksum(checked.constData(), checked.size()));
        Put32(file, offset);
        // The record holds the unpadded length, while the offset moves on by the padded one.
        Put32(file, static_cast<quint32>(data.size()));
        offset += static_cast<quint32>(Padded(data.size()));
    }
    for (const auto& [tag, data] : tables) {
        if (tag == "head" && headAt >= 0) {
            file.append(data.left(kHeadAdjustment));
            file.append(QByteArray(4, '\0'));
            file.append(data.mid(kHeadAdjustment + 4));
        } else {
            file.append(data);
        }
        file.append(QByteArray(Padded(data.size()) - data.size(), '\0'));
    }
    if (headAt >= 0) {
        char adjustment[4];
        // The sum is taken while the adjustment is still zero. The field lies on a word boundary,
        // so putting the difference there brings the file's sum to the magic number, modulo 2^32.
        qToBigEndian<quint32>(kChecksumMagic - Checksum(file.constData(), file.size()), adjustment);
        file.replace(headAt + kHeadAdjustment, 4, QByteArray(adjustment, 4));
    }
    return file;
}
