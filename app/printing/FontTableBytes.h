#pragma once
// Big-endian reads and writes of font table fields, shared by the PDF font
// subset and the font file it is packed into. Reads outside the table give 0.
#include <QByteArray>
#include <QtEndian>

namespace fonttablebytes {

inline quint16 U16(const QByteArray& table, qsizetype at) {
    return at >= 0 && at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}
inline quint32 U32(const QByteArray& table, qsizetype at) {
    return at >= 0 && at + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + at) : 0;
}
inline void Put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}
inline void Put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace fonttablebytes
