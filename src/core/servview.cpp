/*
 * Converts server views between the selection matrix and 651 one-byte flags, stores them as files
 * in the user folder, and packs the 760-byte window record around such a view, whose last 651
 * bytes go through the same view codec.
 */
#include "servview.h"
#include "cp1252.h"
#include "folders.h"
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

// ---- server views ---------------------------------------------------------

tservview &curview()
{
    static tservview v{};
    return v;
}

QString servviewpath(const QString &name) { return withslash(userdir()) + name + QStringLiteral(".svi"); }

std::optional<tservview> decodeservview(QByteArrayView bytes, QString *why)
{
    if (bytes.size() != servviewsize) {
        if (why) *why = QStringLiteral("a server view holds %1 bytes, this one %2").arg(servviewsize).arg(bytes.size());
        return std::nullopt;
    }
    tservview v{};
    for (int c = 0; c < colslots; ++c)
        for (int s = 0; s < servslots; ++s) v[size_t(c)][size_t(s)] = bytes[c * servslots + s] != 0;
    return v;
}

QByteArray encodeservview(const tservview &v)
{
    QByteArray out(servviewsize, '\0');
    for (int c = 0; c < colslots; ++c)
        for (int s = 0; s < servslots; ++s) out[c * servslots + s] = v[size_t(c)][size_t(s)] ? 1 : 0;
    return out;
}

std::optional<tservview> readservview(const QString &name, QString *why)
{
    QFile f(servviewpath(name));
    if (!f.exists()) {
        if (why) *why = QStringLiteral("the file %1 is gone").arg(f.fileName());
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("the file %1 cannot be read").arg(f.fileName());
        return std::nullopt;
    }
    // One byte more than a view is read so that a longer file fails the size check instead of
    // being cut to 651 bytes.
    return decodeservview(f.read(servviewsize + 1), why);
}

bool writeservview(const QString &name, const tservview &v)
{
    QSaveFile f(servviewpath(name));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(encodeservview(v));
    // The file is replaced only when commit succeeds; otherwise the old view stays.
    return f.commit();
}

// ---- window record ----------------------------------------------------------

QByteArray encodewindowrec(const twindowrec &r)
{
    QByteArray out(windowrecsize, '\0');
    char *p = out.data();
    const int32_t ints[] = {r.left, r.top, r.width, r.height, r.tag, r.col, 0};
    // Seven little-endian 32-bit values fill bytes 0 to 27, the seventh written as 0.
    for (int i = 0; i < 7; ++i) qToLittleEndian<int32_t>(ints[i], p + i * 4);
    const QByteArray s = tocp1252(r.content).left(80);
    // The length byte at 28 holds at most 80, the characters follow at 29 to 108, and the view
    // takes 109 to 759.
    p[28] = char(s.size());
    memcpy(p + 29, s.constData(), size_t(s.size()));
    memcpy(p + 109, encodeservview(r.view).constData(), servviewsize);
    return out;
}

std::optional<twindowrec> decodewindowrec(QByteArrayView bytes, QString *why)
{
    if (bytes.size() != windowrecsize) {
        if (why)
            *why = QStringLiteral("a window record holds %1 bytes, this one %2").arg(windowrecsize).arg(bytes.size());
        return std::nullopt;
    }
    const char *p = bytes.data();
    twindowrec r;
    r.left = qFromLittleEndian<int32_t>(p);
    r.top = qFromLittleEndian<int32_t>(p + 4);
    r.width = qFromLittleEndian<int32_t>(p + 8);
    r.height = qFromLittleEndian<int32_t>(p + 12);
    r.tag = qFromLittleEndian<int32_t>(p + 16);
    r.col = qFromLittleEndian<int32_t>(p + 20);
    const int len = std::min<int>(uint8_t(p[28]), 80);
    r.content = fromcp1252(bytes.sliced(29, len));
    // 109 + 651 = 760, so the slice always has the size decodeservview wants and the optional is
    // never empty here.
    r.view = *decodeservview(bytes.sliced(109, servviewsize));
    return r;
}
