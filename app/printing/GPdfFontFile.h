#pragma once
// A TrueType (sfnt) font file put together from its tables: the table
// directory sorted by tag with each table's checksum, the tables on four-byte
// boundaries, and the head table's adjustment that makes the whole file's
// checksum come out as the format wants it.
#include <QByteArray>
#include <map>

class GPdfFontFile {
public:
    using Tables = std::map<QByteArray, QByteArray>;   // by four-letter tag

    static constexpr quint32 kTrueType = 0x00010000u;
    static constexpr quint32 kOpenTypeCff = 0x4F54544Fu;   // "OTTO"

    static QByteArray Assemble(quint32 version, const Tables& tables);
    // The sum of the data as big-endian 32-bit words, the last one padded with zeros.
    static quint32 Checksum(const char* data, qsizetype size);
};
