/*
 * Reads and writes the 848-byte server record field by field at fixed offsets, and converts its
 * day-count dates to and from local date-times. decode keeps the input bytes in raw, encode
 * overlays the typed fields on raw so padding and untouched bytes come back unchanged, and blank
 * zeroes one connection string in both the field and raw.
 */
#include "servrec.h"
#include "shortstr.h"
#include <QDateTime>
#include <QTimeZone>
#include <cmath>

using namespace recio;

namespace {
// Offsets of the record; every one of them is part of the protocol.
constexpr int oinuse = 0, operm = 1, otemp = 2, oalert = 3, oos390 = 4, obadlogon = 5;
// Each connection string is a length byte plus 80 characters, 81 bytes, so the four run from 6 to
// 329.
constexpr int ocon = 6, concap = 80, constride = 81;
constexpr int oport = 330, portcap = 39;
constexpr int oplat = 370, platcap = 40;
constexpr int odesc = 411, desccap = 150;
// The description ends at 411 + 151 = 562; bytes 562 to 567 lie before the first date and are
// carried only through raw.
constexpr int olastacc = 568, od1 = 576, od2 = 584, od3 = 592;
constexpr int oindex = 600, oemailalert = 604, oyellowalert = 608, otsmvers = 612;
constexpr int ogenbol = 616, ogenint = 640;
static_assert(ogenint + 52 * 4 == servrecsize);
static_assert(ocon + 4 * constride == oport);
}  // namespace

std::optional<tservrec> tservrec::decode(QByteArrayView bytes, QString *why)
{
    if (bytes.size() != servrecsize) {
        if (why) *why = QStringLiteral("a server record is %1 bytes, not %2").arg(servrecsize).arg(bytes.size());
        return std::nullopt;
    }
    tservrec r;
    r.raw = bytes.toByteArray();
    const QByteArray &b = r.raw;
    r.inuse = getflag(b, oinuse);
    r.perm = getflag(b, operm);
    r.temp = getflag(b, otemp);
    r.alert = getflag(b, oalert);
    r.os390 = getflag(b, oos390);
    r.badlogon = getflag(b, obadlogon);
    for (int i = 0; i < 4; ++i) r.con[i] = getstr(b, ocon + i * constride, concap);
    r.port = getstr(b, oport, portcap);
    r.plat = getstr(b, oplat, platcap);
    r.desc = getstr(b, odesc, desccap);
    r.lastacc = getdouble(b, olastacc);
    r.d1 = getdouble(b, od1);
    r.d2 = getdouble(b, od2);
    r.d3 = getdouble(b, od3);
    r.index = getint32(b, oindex);
    r.emailalert = getint32(b, oemailalert);
    r.yellowalert = getint32(b, oyellowalert);
    r.tsmvers = getint32(b, otsmvers);
    for (int i = 0; i < 24; ++i) r.genbol[i] = getflag(b, ogenbol + i);
    for (int i = 0; i < 52; ++i) r.genint[i] = getint32(b, ogenint + 4 * i);
    return r;
}

QByteArray tservrec::encode() const
{
    // A record whose raw does not have the record's size is built on zeros instead.
    QByteArray b = raw.size() == servrecsize ? raw : QByteArray(servrecsize, '\0');
    putflag(b, oinuse, inuse);
    putflag(b, operm, perm);
    putflag(b, otemp, temp);
    putflag(b, oalert, alert);
    putflag(b, oos390, os390);
    putflag(b, obadlogon, badlogon);
    for (int i = 0; i < 4; ++i) putstr(b, ocon + i * constride, concap, con[i]);
    putstr(b, oport, portcap, port);
    putstr(b, oplat, platcap, plat);
    putstr(b, odesc, desccap, desc);
    // A date written back unchanged keeps its exact bits (NaN payloads included).
    auto putdate = [&](int off, double d) {
        double old = getdouble(b, off);
        // Written only when the bits differ and the values are unequal: a stored -0.0 with a field
        // of 0.0 compares equal and keeps its -0.0.
        if (std::memcmp(&old, &d, sizeof d) != 0 && !(old == d)) putdouble(b, off, d);
    };
    putdate(olastacc, lastacc);
    putdate(od1, d1);
    putdate(od2, d2);
    putdate(od3, d3);
    putint32(b, oindex, index);
    putint32(b, oemailalert, emailalert);
    putint32(b, oyellowalert, yellowalert);
    putint32(b, otsmvers, tsmvers);
    for (int i = 0; i < 24; ++i) putflag(b, ogenbol + i, genbol[i]);
    for (int i = 0; i < 52; ++i) putint32(b, ogenint + 4 * i, genint[i]);
    return b;
}

void tservrec::blank(int conentry)
{
    if (conentry < 0 || conentry > 3) return;
    con[conentry].clear();
    // A wrong-sized raw is replaced by zeros first so the 81-byte memset stays inside the array; a
    // later encode finds length 0 and an empty string and leaves the zeros.
    if (raw.size() != servrecsize) raw = QByteArray(servrecsize, '\0');
    std::memset(raw.data() + ocon + conentry * constride, 0, constride);
}

double toservdate(const QDateTime &t)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    QDateTime local = t.toLocalTime();
    // Counted in local time: 1900-01-01 12:00 local gives 2 days plus 43,200,000 / 86,400,000,
    // that is 2.5.
    qint64 days = epoch.date().daysTo(local.date());
    return double(days) + local.time().msecsSinceStartOfDay() / 86'400'000.0;
}

QDateTime fromservdate(double d)
{
    if (!(d == d)) return {};
    // floor keeps the fraction non-negative: -0.25 gives days -1 and fraction 0.75, that is
    // 1899-12-29 18:00.
    qint64 days = qint64(std::floor(d));
    double frac = d - double(days);
    QDate date = QDate(1899, 12, 30).addDays(days);
    // The modulo turns a fraction that rounds up to a whole day into midnight of the same date.
    return QDateTime(date, QTime(0, 0).addMSecs(int(std::llround(frac * 86'400'000.0)) % 86'400'000), Qt::LocalTime);
}
