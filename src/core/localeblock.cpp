#include "localeblock.h"
#include "shortstr.h"

using namespace recio;

namespace {
constexpr int odate = 0, otime = 26, ostrcap = 25, odatesep = 52, otimesep = 53;

QChar getchar(const QByteArray &b, int off)
{
    QString s = fromcp1252(QByteArrayView(b.constData() + off, 1));
    return s.isEmpty() ? QChar() : s[0];
}

void putchar1(QByteArray &b, int off, QChar c)
{
    QByteArray one = tocp1252(QString(c));
    b[off] = one.isEmpty() ? '\0' : one[0];
}
}  // namespace

std::optional<tlocaleblock> tlocaleblock::decode(QByteArrayView bytes, QString *why)
{
    if (bytes.size() != localeblocksize) {
        if (why) *why = QStringLiteral("a locale block is %1 bytes, not %2").arg(localeblocksize).arg(bytes.size());
        return std::nullopt;
    }
    tlocaleblock l;
    l.raw = bytes.toByteArray();
    l.shortdateformat = getstr(l.raw, odate, ostrcap);
    l.longtimeformat = getstr(l.raw, otime, ostrcap);
    l.dateseparator = getchar(l.raw, odatesep);
    l.timeseparator = getchar(l.raw, otimesep);
    return l;
}

QByteArray tlocaleblock::encode() const
{
    QByteArray b = raw.size() == localeblocksize ? raw : QByteArray(localeblocksize, '\0');
    putstr(b, odate, ostrcap, shortdateformat);
    putstr(b, otime, ostrcap, longtimeformat);
    if (getchar(b, odatesep) != dateseparator) putchar1(b, odatesep, dateseparator);
    if (getchar(b, otimesep) != timeseparator) putchar1(b, otimesep, timeseparator);
    return b;
}
