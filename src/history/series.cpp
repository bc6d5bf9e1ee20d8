/*
 * Turns a ring-buffer day series (trec365) into chart data without widgets. compact365, minipoints
 * and t24monthsum::add read the slots oldest first through tringwalk::forward. maxichart walks
 * backward over the chosen span, newest first, either taking each day or averaging whole months,
 * then derives the slope, a 10-point moving average, the trend extension and the axis top. Dates
 * are OLE Automation day numbers counted from 30 December 1899, converted with dateof and oleof.
 */
#include "series.h"
#include <QLocale>
#include <cmath>

namespace {
// floor drops the time of day, so 45000.75 and 45000.1 fall on the same date.
QDate dateof(double ole) { return QDate(1899, 12, 30).addDays(qint64(std::floor(ole))); }
double oleof(QDate d) { return double(QDate(1899, 12, 30).daysTo(d)); }

QString label(double ole, bool average)
{
    // A fixed English locale keeps month names independent of the system language; the five
    // leading spaces are part of every label.
    static const QLocale en(QLocale::English);
    return QStringLiteral("     ") +
           en.toString(dateof(ole), average ? QStringLiteral("MMM-yy") : QStringLiteral("d MMM"));
}
}  // namespace

trec365 compact365(const trec365 &source)
{
    const trec365 copy = source;  // the source may be the result
    trec365 out;
    int count = 0;
    // forward yields slot indexes in ring order, and count packs them from 0.
    for (int slot : tringwalk::forward(copy)) {
        out.dt[size_t(count)] = copy.dt[size_t(slot)];
        out.dat[size_t(count)] = copy.dat[size_t(slot)];
        ++count;
    }
    out.nextfree = count;
    return out;
}

std::vector<tminipoint> minipoints(const trec365 &series, bool megs)
{
    const trec365 c = compact365(series);
    std::vector<tminipoint> out;
    out.reserve(size_t(c.nextfree));
    for (int i = 0; i < c.nextfree; ++i) {
        const int32_t v = c.dat[size_t(i)];
        if (v <= 0) continue;
        // The megs division is integer: 5000 becomes 4.
        out.push_back({c.dt[size_t(i)], megs ? v / 1024 : v});
    }
    return out;
}

void t24monthsum::clear(QDate today)
{
    today_ = today;
    // Walks back from the first of today's month, so index 23 is today's month, labelled like
    // "3-2024" (month unpadded, year padded to four digits).
    QDate m(today.year(), today.month(), 1);
    for (int i = 23; i >= 0; --i) {
        txt[size_t(i)] = QStringLiteral("%1-%2").arg(m.month()).arg(m.year(), 4, 10, QLatin1Char('0'));
        value[size_t(i)] = 0;
        m = m.addMonths(-1);
    }
}

void t24monthsum::add(const trec365 &series)
{
    // A sum never cleared starts from the current date.
    if (!today_.isValid()) clear();
    const trec365 copy = series;
    tmp.fill(0);
    days.fill(0);
    for (int slot : tringwalk::forward(copy)) {
        const QDate d = dateof(copy.dt[size_t(slot)]);
        // With today in March 2024, a day in January 2024 gives 23 - (0 + 2) = 21; a day in
        // February 2022 gives -2, which is then clamped to 0.
        int idx = 23 - (12 * (today_.year() - d.year()) + (today_.month() - d.month()));
        if (idx > 23) continue;  // a later month than today's has no place
        if (idx < 0) idx = 0;
        const int32_t v = copy.dat[size_t(slot)];
        // days counts only positive values, while tmp adds every value; the month's average is
        // their integer quotient.
        if (v > 0) ++days[size_t(idx)];
        tmp[size_t(idx)] += v;
    }
    for (size_t i = 0; i < 24; ++i)
        if (days[i] > 0) value[i] += tmp[i] / days[i];
}

tmaxichart maxichart(const trec365 &series, bool megs, int span, bool average, int trend)
{
    tmaxichart c;
    const trec365 rec = series;
    // Out-of-range indexes are clamped: span 9 uses index 6, i.e. 7 days.
    const int n = spandays[size_t(std::clamp(span, 0, int(spandays.size()) - 1))];
    const int months = trendmonths[size_t(std::clamp(trend, 0, int(trendmonths.size()) - 1))];
    ttrans365 &t = c.dat365;
    auto append = [&t](double dt, double v) {
        // Points beyond slots365 are dropped.
        if (t.datpoi >= slots365) return;
        t.dt[size_t(t.datpoi)] = dt;
        t.dat[size_t(t.datpoi)] = v;
        ++t.datpoi;
    };
    int openyear = 0, openmonth = 0, count = 0;
    qint64 sum = 0;
    // The backward walk makes dat365 newest first, so index 0 is the newest point below.
    for (int slot : tringwalk::backward(rec, n)) {
        const double dt = rec.dt[size_t(slot)];
        const int32_t v = rec.dat[size_t(slot)];
        if (v <= 0) continue;
        if (!average) {
            append(dt, megs ? v / 1024.0 : double(v));
            continue;
        }
        const QDate d = dateof(dt);
        // A change of month closes the previous one: sum / count is integer division, and the
        // point is dated to the first of that month.
        if (openmonth != 0 && (d.month() != openmonth || d.year() != openyear)) {
            const double avg = count > 0 ? double(sum / count) : 0;
            append(oleof(QDate(openyear, openmonth, 1)), megs ? avg / 1024.0 : avg);
            sum = 0;
            count = 0;
        }
        openyear = d.year();
        openmonth = d.month();
        sum += v;
        ++count;
    }
    if (t.datpoi == 0) return c;

    const double newest = t.dt[0], oldest = t.dt[size_t(t.datpoi - 1)];
    const double newestval = t.dat[0], oldestval = t.dat[size_t(t.datpoi - 1)];
    const qint64 days = qint64(std::trunc(newest - oldest));
    // Change per 30 days: values 200 then 500, 90 days apart, give 300 / 3 = 100. Points less than
    // a day apart give slope 0.
    c.slope = days >= 1 ? int32_t(std::trunc((newestval - oldestval) / (double(days) / 30.0))) : 0;

    double largest = 0;
    // The last ten values in a ring; until it fills, the average covers only the values seen, so
    // the third point averages three.
    std::array<double, 10> ring{};
    int inring = 0, next = 0;
    for (int i = t.datpoi - 1; i >= 0; --i) {
        const double dt = t.dt[size_t(i)], v = t.dat[size_t(i)];
        const int dow = dateof(dt).dayOfWeek();
        // Weekend marks apply only to daily points; dayOfWeek gives 6 and 7 for Saturday and
        // Sunday.
        c.points.push_back({dt, v, label(dt, average), !average && (dow == 6 || dow == 7)});
        largest = std::max(largest, v);
        ring[size_t(next)] = v;
        next = (next + 1) % 10;
        inring = std::min(inring + 1, 10);
        double s = 0;
        for (int k = 0; k < inring; ++k) s += ring[size_t(k)];
        c.avg.push_back({dt, s / inring, QStringLiteral("a"), false});
    }
    const QDate from = dateof(newest);
    // The trend points keep the newest point's time of day.
    const double frac = newest - std::floor(newest);
    for (int m = 1; m <= months; ++m) {
        const double dt = oleof(from.addMonths(m)) + frac;
        // A straight line from the newest value, floored at 0: slope -100 from 150 gives 50 after
        // one month and 0 after two.
        const double v = std::max(0.0, double(m) * c.slope + newestval);
        c.trend.push_back({dt, v, label(dt, average), false});
        largest = std::max(largest, v);
    }
    // 10% headroom above the largest plotted or trend value; 100 when none is above 0.
    c.axismax = largest > 0 ? 1.1 * largest : 100;
    return c;
}
