#include "viewopts.h"
#include <QtEndian>
#include <cstring>

namespace {
constexpr int intsat = 0, flagsat = 40, colsat = 92;

uint32_t rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
}  // namespace

tviewopts::tviewopts()
{
    setoptint(2, historydefault);
    setoptint(3, backgrounddefault);
    for (int tag = 226; tag <= 250; ++tag) setoptflag(tag, true);
    const uint32_t cols[] = {
        rgb(128, 0, 0),   rgb(0, 0, 128),   rgb(255, 0, 255),
        rgb(0, 96, 0),    rgb(192, 192, 0),  // error .. special-2
        rgb(128, 0, 0),   rgb(0, 0, 128),   rgb(0, 96, 0),
        rgb(192, 192, 0), rgb(128, 0, 0),  // special-3 .. schedule failed
        rgb(48, 48, 48),                   // default
    };
    for (int c = 0; c < int(std::size(cols)); ++c) setcolour(c + 1, cols[c]);
}

int32_t tviewopts::optint(int n) const
{
    if (n < 1 || n > 10) return 0;
    return qFromLittleEndian<int32_t>(b_.data() + intsat + (n - 1) * 4);
}

void tviewopts::setoptint(int n, int32_t v)
{
    if (n >= 1 && n <= 10) qToLittleEndian<int32_t>(v, b_.data() + intsat + (n - 1) * 4);
}

bool tviewopts::optflag(int tag) const { return tag >= 201 && tag <= 250 && b_[flagsat + tag - 201] != 0; }

void tviewopts::setoptflag(int tag, bool v)
{
    if (tag >= 201 && tag <= 250) b_[flagsat + tag - 201] = v ? 1 : 0;
}

uint32_t tviewopts::colour(int category) const
{
    if (category < 1 || category > 30) return 0;
    return qFromLittleEndian<uint32_t>(b_.data() + colsat + (category - 1) * 4);
}

void tviewopts::setcolour(int category, uint32_t bgr)
{
    if (category >= 1 && category <= 30) qToLittleEndian<uint32_t>(bgr, b_.data() + colsat + (category - 1) * 4);
}

QByteArray tviewopts::tobytes() const { return QByteArray(reinterpret_cast<const char *>(b_.data()), size); }

tviewopts tviewopts::overlay(const QByteArray &stored, QString *note)
{
    tviewopts o;
    auto say = [note](const QString &s) {
        if (note) *note = note->isEmpty() ? s : *note + QStringLiteral("; ") + s;
    };
    if (stored.size() > size) {
        say(QStringLiteral("viewopts is %1 bytes, more than %2: defaults used").arg(stored.size()).arg(size));
        return o;
    }
    std::memcpy(o.b_.data(), stored.constData(), size_t(stored.size()));
    if (o.optint(2) <= 0) {
        if (o.optint(2) < 0)
            say(QStringLiteral("viewopts history length %1 replaced by %2").arg(o.optint(2)).arg(historydefault));
        o.setoptint(2, historydefault);
    }
    if (o.optint(3) == 0) o.setoptint(3, backgrounddefault);
    return o;
}
