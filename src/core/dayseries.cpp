/*
 * Turns the collector's two history records into and out of their fixed little-endian byte images,
 * and walks their rings. decode checks the exact size, then reads each field at its fixed offset;
 * encode writes the same offsets into a zero-filled buffer. Dates are OLE doubles, converted by
 * toole and fromole. A date of 0 or less marks an empty slot, which the tringwalk iterator passes
 * over while still counting it.
 */
#include "dayseries.h"
#include "cp1252.h"
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {
const QDateTime &oleepoch()
{
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    return e;
}

int32_t geti32(const char *p) { return qFromLittleEndian<int32_t>(p); }
double getf64(const char *p)
{
    // The 8 bytes are read as an integer and copied bit for bit into the double, so the result
    // does not depend on the host's byte order.
    const quint64 u = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
void puti32(char *p, int32_t v) { qToLittleEndian<int32_t>(v, p); }
void putf64(char *p, double d)
{
    quint64 u;
    std::memcpy(&u, &d, sizeof u);
    qToLittleEndian<quint64>(u, p);
}

bool sizeis(const QByteArray &b, int want, const char *what, QString *why)
{
    if (b.size() == want) return true;
    if (why) *why = QStringLiteral("%1: %2 bytes, not %3").arg(QLatin1String(what)).arg(b.size()).arg(want);
    return false;
}

// dat follows the 4-byte nextfree, 4 bytes that are not read, and 730 doubles: 8 + 5840 = 5848,
// and 5848 + 730 x 4 = 8768, the whole record.
constexpr int datoffset = 8 + slots365 * 8;  // 5848
// Each pool name is a length byte followed by up to 50 characters, so the 100 names take 5100
// bytes.
constexpr int qhnamelen = 51;
constexpr int qhringoffset = 5152;
// 1344 samples of 928 bytes from here end at 5160 + 1,247,232 = 1,252,392, the block size.
constexpr int qhsampleoffset = 5160;
}  // namespace

double toole(const QDateTime &t)
{
    // calendar days plus the fraction of the local wall-clock day, as the
    // collector's own clock writes them
    const qint64 days = oleepoch().date().daysTo(t.date());
    // Example: 31 December 1899 at 18:00 gives 1 + 64,800,000 / 86,400,000 = 1.75.
    return double(days) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime fromole(double d)
{
    const double day = std::floor(d);
    // floor keeps the fraction non-negative for dates before day 0: -0.25 is day -1 at 18:00.
    const qint64 ms = qint64(std::llround((d - day) * 86400000.0));
    // A fraction just under 1 can round to 86,400,000 ms; the clamp keeps it at 23:59:59.999
    // instead of an invalid time.
    return QDateTime(oleepoch().date().addDays(qint64(day)),
                     QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(ms, 86399999))), Qt::LocalTime);
}

std::optional<trec365> trec365::decode(const QByteArray &bytes, QString *why)
{
    if (!sizeis(bytes, rec365size, "day series", why)) return std::nullopt;
    const char *p = bytes.constData();
    trec365 r;
    r.nextfree = geti32(p);
    for (int i = 0; i < slots365; ++i) {
        r.dt[size_t(i)] = getf64(p + 8 + i * 8);
        r.dat[size_t(i)] = geti32(p + datoffset + i * 4);
    }
    return r;
}

QByteArray trec365::encode() const
{
    QByteArray b(rec365size, '\0');
    char *p = b.data();
    puti32(p, nextfree);
    for (int i = 0; i < slots365; ++i) {
        putf64(p + 8 + i * 8, dt[size_t(i)]);
        puti32(p + datoffset + i * 4, dat[size_t(i)]);
    }
    return b;
}

std::unique_ptr<tqhblock> tqhblock::decode(const QByteArray &bytes, QString *why)
{
    if (!sizeis(bytes, qhblocksize, "quarter-hour block", why)) return nullptr;
    const char *p = bytes.constData();
    auto out = std::make_unique<tqhblock>();
    tqhblock &b = *out;
    for (int i = 0; i < qhpools; ++i) {
        const char *s = p + i * qhnamelen;
        // The length byte is capped at 50, so a bad byte cannot make the read run into the next
        // name.
        const int len = std::min(int(quint8(s[0])), qhnamelen - 1);
        b.pools[size_t(i)] = fromcp1252(QByteArray(s + 1, len));
    }
    b.ringindex = geti32(p + qhringoffset);
    for (int i = 0; i < qhsamples; ++i) {
        const char *s = p + qhsampleoffset + i * qhsamplesize;
        tqhsample &q = b.samples[size_t(i)];
        q.sessions = geti32(s);
        q.logpct = geti32(s + 4);
        q.archlogpct = geti32(s + 8);
        for (int k = 0; k < qhpools; ++k) {
            // Bytes 12 to 111 of a sample are not read; util fills 112..511 and migr fills
            // 516..915.
            q.util[size_t(k)] = geti32(s + 112 + k * 4);
            q.migr[size_t(k)] = geti32(s + 516 + k * 4);
        }
        q.time = getf64(s + 920);
    }
    return out;
}

QByteArray tqhblock::encode() const
{
    QByteArray out(qhblocksize, '\0');
    char *p = out.data();
    for (int i = 0; i < qhpools; ++i) {
        // The name is cut to 50 bytes after conversion, so the length byte and the characters stay
        // inside the 51-byte entry.
        const QByteArray name = tocp1252(pools[size_t(i)]).left(qhnamelen - 1);
        p[i * qhnamelen] = char(name.size());
        std::memcpy(p + i * qhnamelen + 1, name.constData(), size_t(name.size()));
    }
    puti32(p + qhringoffset, ringindex);
    for (int i = 0; i < qhsamples; ++i) {
        char *s = p + qhsampleoffset + i * qhsamplesize;
        const tqhsample &q = samples[size_t(i)];
        puti32(s, q.sessions);
        puti32(s + 4, q.logpct);
        puti32(s + 8, q.archlogpct);
        for (int k = 0; k < qhpools; ++k) {
            puti32(s + 112 + k * 4, q.util[size_t(k)]);
            puti32(s + 516 + k * 4, q.migr[size_t(k)]);
        }
        putf64(s + 920, q.time);
    }
    return out;
}

// ---- ring walk ---------------------------------------------------------------------

tringwalk::tringwalk(int size, int first, int count, direction dir, const double *dates, size_t stride)
    : size_(size), first_(size > 0 ? ((first % size) + size) % size : 0), count_(std::max(0, std::min(count, size))),
      step_(dir == oldestfirst ? 1 : size - 1), dates_(dates), stride_(stride)
{}

tringwalk tringwalk::forward(const trec365 &r)
{
    // a ring position outside 0..728 is read as the start of the ring
    const int first = r.nextfree >= 0 && r.nextfree < ring365 ? r.nextfree : 0;
    // The walk covers all 729 slots starting at the oldest and ends at the newest; slot 729 is
    // never visited.
    return tringwalk(ring365, first, ring365, oldestfirst, r.dt.data());
}

tringwalk tringwalk::backward(const trec365 &r, int n)
{
    // The walk starts at the newest slot and steps by 728, which modulo 729 is one back. With
    // nextfree 5 the slots are 4, 3, 2, 1, 0, 728 and so on. The constructor clamps n to 0..729.
    return tringwalk(ring365, r.newest(), n, newestfirst, r.dt.data());
}

tringwalk tringwalk::forward(const tqhblock &b)
{
    const int first = b.ringindex >= 0 && b.ringindex < qhsamples ? b.ringindex : 0;
    // The dates are the time fields inside the samples, so the stride is one tqhsample rather than
    // one double.
    return tringwalk(qhsamples, first, qhsamples, oldestfirst, &b.samples[0].time, sizeof(tqhsample));
}

tringwalk::iterator::iterator(const tringwalk *w, int slot, int left) : w_(w), slot_(slot), left_(left) { skip(); }

void tringwalk::iterator::skip()
{
    if (!w_->dates_) return;
    const char *base = reinterpret_cast<const char *>(w_->dates_);
    while (left_ > 0) {
        double d;
        std::memcpy(&d, base + size_t(slot_) * w_->stride_, sizeof d);
        // An empty slot still uses up one of the count, so a walk of n may yield fewer than n
        // slots.
        if (d > 0) return;
        slot_ = (slot_ + w_->step_) % w_->size_;
        --left_;
    }
}

tringwalk::iterator &tringwalk::iterator::operator++()
{
    slot_ = (slot_ + w_->step_) % w_->size_;
    --left_;
    skip();
    return *this;
}

tringwalk::iterator tringwalk::begin() const { return iterator(this, first_, count_); }
// end has left_ 0, and operator!= compares only left_. Any iterator that has used up its count
// therefore equals end, whatever its slot.
tringwalk::iterator tringwalk::end() const { return iterator(this, first_, 0); }
