#pragma once
// Little-endian fields at explicit offsets and length-prefixed ANSI strings
// (one length byte, then up to the field's capacity of characters), for the
// record codecs.
#include "cp1252.h"
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace recio {

inline int32_t getint32(const QByteArray &b, int off) { return qFromLittleEndian<int32_t>(b.constData() + off); }
inline void putint32(QByteArray &b, int off, int32_t v) { qToLittleEndian<int32_t>(v, b.data() + off); }
inline double getdouble(const QByteArray &b, int off)
{
    uint64_t bits = qFromLittleEndian<uint64_t>(b.constData() + off);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
inline void putdouble(QByteArray &b, int off, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    qToLittleEndian<uint64_t>(bits, b.data() + off);
}

// A length byte above the capacity is read as the capacity: the characters
// beyond belong to the next field.
inline QString getstr(const QByteArray &b, int off, int capacity)
{
    int n = qMin<int>(uint8_t(b[off]), capacity);
    return fromcp1252(QByteArrayView(b.constData() + off + 1, n));
}

// Leaves the field's bytes alone when they already hold the text, so a record
// read and written unchanged keeps every byte; otherwise writes the text and
// zeroes the rest of the field.
inline void putstr(QByteArray &b, int off, int capacity, const QString &text)
{
    QByteArray bytes = tocp1252(text).left(capacity);
    int oldn = qMin<int>(uint8_t(b[off]), capacity);
    if (oldn == bytes.size() && std::memcmp(b.constData() + off + 1, bytes.constData(), bytes.size()) == 0) return;
    std::memset(b.data() + off, 0, capacity + 1);
    b[off] = char(bytes.size());
    std::memcpy(b.data() + off + 1, bytes.constData(), bytes.size());
}

// Flags: a stored value other than 0 and 1 is kept while it still means the same.
inline bool getflag(const QByteArray &b, int off) { return b[off] != 0; }
inline void putflag(QByteArray &b, int off, bool v)
{
    if ((b[off] != 0) != v) b[off] = v ? 1 : 0;
}

}  // namespace recio
