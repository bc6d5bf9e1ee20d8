#include "winpos.h"
#include "debuglog.h"
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

twinposrec *twinpostable::at(int slot) { return slot >= 1 && slot <= records ? &recs_[size_t(slot - 1)] : nullptr; }

const twinposrec *twinpostable::at(int slot) const
{
    return slot >= 1 && slot <= records ? &recs_[size_t(slot - 1)] : nullptr;
}

void twinpostable::store(int slot, const QRect &r)
{
    if (twinposrec *p = at(slot)) {
        p->valid = 1;
        p->left = r.left();
        p->top = r.top();
        p->width = r.width();
        p->height = r.height();
    }
}

QByteArray twinpostable::encode() const
{
    QByteArray out(filesize, '\0');
    auto *d = reinterpret_cast<uchar *>(out.data());
    for (int i = 0; i < records; ++i) {
        const twinposrec &r = recs_[size_t(i)];
        uchar *p = d + i * recsize;
        p[0] = r.valid;
        std::memcpy(p + 1, r.pad.data(), 3);
        qToLittleEndian<int32_t>(r.left, p + 4);
        qToLittleEndian<int32_t>(r.top, p + 8);
        qToLittleEndian<int32_t>(r.width, p + 12);
        qToLittleEndian<int32_t>(r.height, p + 16);
    }
    return out;
}

std::optional<twinpostable> twinpostable::decode(const QByteArray &bytes, QString *why)
{
    if (bytes.size() != filesize) {
        if (why) *why = QStringLiteral("%1 bytes instead of %2").arg(bytes.size()).arg(filesize);
        return std::nullopt;
    }
    twinpostable t;
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    for (int i = 0; i < records; ++i) {
        twinposrec &r = t.recs_[size_t(i)];
        const uchar *p = d + i * recsize;
        r.valid = p[0];
        std::memcpy(r.pad.data(), p + 1, 3);
        r.left = qFromLittleEndian<int32_t>(p + 4);
        r.top = qFromLittleEndian<int32_t>(p + 8);
        r.width = qFromLittleEndian<int32_t>(p + 12);
        r.height = qFromLittleEndian<int32_t>(p + 16);
    }
    return t;
}

twinpostable twinpostable::load(const QString &path)
{
    QFile f(path);
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) {
        logline(QStringLiteral("winpos.dat not read: %1").arg(f.errorString()));
        return {};
    }
    // One byte more than a valid file tells an oversized file from a good one
    // without reading all of it.
    const QByteArray bytes = f.read(filesize + 1);
    QString why;
    if (auto t = decode(bytes, &why)) return *t;
    logline(QStringLiteral("winpos.dat ignored: ") + why);
    return {};
}

bool twinpostable::save(const QString &path) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(encode());
    return f.commit();
}

QRect placewindow(const twinpostable &t, int slot, QSize designsize, QSize minsize, const QRect &screen)
{
    const twinposrec *r = t.at(slot);
    if (!r || !r->stored()) {
        const QSize s = designsize.expandedTo(minsize);
        return QRect(screen.left() + (screen.width() - s.width()) / 2,
                     screen.top() + (screen.height() - s.height()) / 2, s.width(), s.height());
    }
    return QRect(r->left, r->top, std::max(r->width, minsize.width()), std::max(r->height, minsize.height()));
}
