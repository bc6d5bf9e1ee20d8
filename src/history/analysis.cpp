/*
 * Turns the server's summary rows into the data for the session and process windows. It builds the
 * select texts that fetch the rows, then makes one pass over the fetched grid to lay out coloured
 * bars, hour and quarter-hour buckets and a result table. Both analyses first find the earliest
 * start and latest end over the readable rows, size the buckets from that span, then walk the rows
 * adding each one's bars, bucket shares and table entries. Session rows must arrive grouped by
 * entity, since a node's table row is closed when the entity changes. The detail and totals
 * helpers read the same grid or the finished analysis afterwards.
 */
#include "analysis.h"
#include "core/quoting.h"
#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {
// Bucket lengths in seconds; mib turns bytes into megabytes.
constexpr qint64 quarter = 900, hour = 3600;
constexpr double mib = 1048576.0;

// A readable row span, end not before start.
bool span(const tgrid &rows, int r, int scol, int ecol, qint64 &s, qint64 &e)
{
    // Every caller skips a row whose start or end cell does not decode; an end before the start is
    // raised to the start, so the span has zero length instead of a negative one.
    const tdatetime a = decode1(rows.cell(scol, r)), b = decode1(rows.cell(ecol, r));
    if (a.isnull() || b.isnull()) return false;
    s = a.secs;
    e = std::max(a.secs, b.secs);
    return true;
}

// Divides a per-row total by the row's process count: mediaw 600 with processes 3 gives 200
// seconds. Integer division truncates.
qint64 perprocess(const tgrid &rows, int r, int col, int pcol)
{
    qint64 p = textint(rows.cell(pcol, r));
    if (p <= 0) p = 1;  // unreadable (a zero would divide by nothing)
    return textint(rows.cell(col, r)) / p;
}

// first and last over the readable rows, searching from now and from 0.
void bounds(const tgrid &rows, int scol, int ecol, tdatetime now, qint64 &first, qint64 &last)
{
    // first starts at now and last at 0, so with no readable row last stays at or below first and
    // both analyses return an empty result; a start later than now never lowers first.
    first = now.secs;
    last = 0;
    for (int r = 0; r < rows.rows(); ++r) {
        qint64 s = 0, e = 0;
        if (!span(rows, r, scol, ecol, s, e)) continue;
        first = std::min(first, s);
        last = std::max(last, e);
    }
}

void buckets(tanalysis &a, bool quarters)
{
    // Makes one more bucket than availhour, so the last hour bucket starts at first + availhour
    // hours, and likewise four quarters per hour plus one. The time vectors are only appended to,
    // so each call needs a fresh tanalysis.
    a.arrhdata.assign(size_t(a.availhour) + 1, 0);
    for (int i = 0; i <= a.availhour; ++i) a.arrhtime.push_back(tdatetime{a.first.secs + i * hour});
    if (!quarters) return;
    a.availquart = 4 * a.availhour;
    a.arrqdata.assign(size_t(a.availquart) + 1, 0);
    for (int i = 0; i <= a.availquart; ++i) a.arrqtime.push_back(tdatetime{a.first.secs + i * quarter});
}

void addbar(tanalysis &a, const QString &row, const QColor &c, qint64 s, qint64 e, int item)
{
    // Zero-length segments are dropped, so a row can yield fewer bars than colours.
    if (e > s) a.bars.push_back({row, c, tdatetime{s}, tdatetime{e}, item});
}

QString num(qint64 v) { return QString::number(v); }
}  // namespace

QString sesactcondition(int i)
{
    switch (i) {
    case 1: return QStringLiteral("activity in ('RESTORE','RETRIEVE')");
    case 2: return QStringLiteral("activity in ('HSM-MIGRATE','RECALL')");
    case 3: return QStringLiteral("activity in ('BACKUP','ARCHIVE','RESTORE','RETRIEVE','HSM-MIGRATE','RECALL')");
    default: return QStringLiteral("activity in ('BACKUP','ARCHIVE')");
    }
}

QString sessionrequest(int activity, const QString &period, const QString &nodecond)
{
    return QStringLiteral("select start_time,end_time,entity,idle,mediaw,bytes,number,schedule_name,examined,"
                          "affected,failed,successful,processes from summary where ") +
           sesactcondition(activity) + QStringLiteral(" and processes>0 and affected>0 and start_time") + period +
           QStringLiteral(" and entity") + nodecond + QStringLiteral(" order by entity,start_time");
}

QString processrequest(const QString &period)
{
    return QStringLiteral("select start_time,end_time,activity,entity,number,successful,bytes,examined,affected,"
                          "failed,mediaw,processes from summary where start_time") +
           period +
           QStringLiteral(" and activity is not NULL  and processes>0 and activity<>'TAPE MOUNT' and commmeth is "
                          "NULL and not (activity='EXPIRATION' and entity is not NULL)");
}

std::optional<QString> nodecondition(const QString &text, bool typed, QString *why)
{
    // Only a chosen "All nodes" matches everything; if typed, the same words are upper-cased and
    // searched as a node name.
    if (!typed && text == allnodestext) return QStringLiteral(" like '%'");
    QString value = text;
    // Typed srv* becomes SRV% before quoting.
    if (typed) value = value.toUpper().replace(u'*', u'%');
    // the value becomes a literal of its own: a quote in it cannot end the select's text
    const auto lit = sqlstring(value, why);
    if (!lit) return std::nullopt;
    return QStringLiteral(" like ") + *lit;
}

qint64 roundtoeven(double v)
{
    // NaN and infinities give 0. The rounding mode is set to nearest for nearbyint and then
    // restored, so 2.5 gives 2 and 3.5 gives 4 whatever mode the caller had.
    if (!std::isfinite(v)) return 0;
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return qint64(r);
}

// Strict on both ends: a row ending exactly where a bucket starts, or starting where it ends, does
// not touch it.
bool overlaps(qint64 s, qint64 e, qint64 t, qint64 len) { return s < t + len && e > t; }

qint64 overlapsecs(qint64 s, qint64 e, qint64 t, qint64 len)
{
    // Zero when disjoint; row [1800, 9000] against hour [0, 3600] gives 1800.
    return std::max<qint64>(0, std::min(e, t + len) - std::max(s, t));
}

qint64 mbperminute(qint64 bytes, qint64 s, qint64 e)
{
    // Minutes are rounded and held at 1 or more, so rows under 30 seconds count as one minute.
    // Example: 104857600 bytes over 300 s is 5 minutes, giving 20 MB a minute.
    const qint64 m = std::max<qint64>(1, roundtoeven(double(e - s) / 60.0));
    return roundtoeven(double(bytes) / double(m) / mib);
}

void addhourmb(std::vector<qint64> &hours, qint64 first, qint64 s, qint64 e, qint64 r)
{
    // Every bucket is tested. Example with first 0, rate 20 and row [1800, 9000]: hour 0 gets 30
    // minutes × 20 = 600, hour 1 lies wholly inside and gets 1200, hour 2 gets 600.
    for (size_t i = 0; i < hours.size(); ++i) {
        const qint64 t = first + qint64(i) * hour;
        if (!overlaps(s, e, t, hour)) continue;
        if (s <= t && e >= t + hour)
            hours[i] += roundtoeven(60.0 * double(r));
        else
            hours[i] += roundtoeven(double(overlapsecs(s, e, t, hour)) / 60.0 * double(r));
    }
}

void addquarters(std::vector<qint64> &quarters, qint64 first, qint64 s, qint64 e)
{
    for (size_t i = 0; i < quarters.size(); ++i)
        if (overlaps(s, e, first + qint64(i) * quarter, quarter)) ++quarters[i];
}

tanalysis sessionanalysis(const tgrid &rows, tdatetime now)
{
    tanalysis a;
    qint64 first = 0, last = 0;
    bounds(rows, 0, 1, now, first, last);
    if (last <= first) return a;
    // first is floored to the hour and last raised to the next hour, always adding one even when
    // already aligned: starts at 37800 and ends at 45000 give 36000 to 46800, so availhour is 3,
    // with 4 hour and 13 quarter buckets. availhour is capped at maxavailhour.
    first -= first % hour;
    last = last - last % hour + hour;
    a.spanned = true;
    a.first = tdatetime{first};
    a.last = tdatetime{last};
    a.availhour = int(std::min<qint64>(maxavailhour, (last - first) / hour));
    buckets(a, true);

    struct tnode
    {
        QString name;
        // time starts at 1 so the KB/s division in finish never divides by zero; each node's total
        // therefore runs one second above its summed spans.
        qint64 sessions = 0, time = 1, idle = 0, wait = 0, mb = 0, examined = 0;
    } node;
    bool open = false;
    // Writes the open node's table row and adds it to the window totals; active seconds are total
    // minus idle minus wait. With no node open it does nothing, which covers the final call on an
    // empty grid.
    auto finish = [&] {
        if (!open) return;
        const qint64 total = node.time;
        a.table.appendrow({node.name, num(node.sessions), num(total), num(node.idle), num(node.wait),
                           num(total - node.idle - node.wait), num(node.mb), num(node.mb * 1024 / total),
                           num(node.examined)});
        a.sessions += node.sessions;
        a.mbytes += node.mb;
        a.waitsecs += node.wait;
        open = false;
    };
    for (int r = 0; r < rows.rows(); ++r) {
        qint64 s = 0, e = 0;
        if (!span(rows, r, 0, 1, s, e)) continue;
        const QString entity = rows.cell(2, r);
        // Rows arrive ordered by entity, so a change of name closes the previous node; a name seen
        // again after another would open a second row.
        if (open && entity != node.name) finish();
        if (!open) {
            node = tnode{entity};
            open = true;
        }
        const qint64 w = perprocess(rows, r, 4, 12), idle = perprocess(rows, r, 3, 12);
        const qint64 bytes = textint(rows.cell(5, r)), examined = textint(rows.cell(8, r));
        // Wait is laid at the end of the span and idle just before it, both clipped at the start.
        // Example s 0, e 1000, wait 300, idle 500: lime 0–200, yellow 200–700, red 700–1000. A
        // wait of 1500 leaves only the red bar.
        const qint64 x2 = std::max(s, e - w);
        const qint64 x1 = std::max(s, x2 - idle);
        addbar(a, entity, analime, s, x1, r);
        addbar(a, entity, analyellow, x1, x2, r);
        addbar(a, entity, anared, x2, e, r);
        addquarters(a.arrqdata, first, s, e);
        addhourmb(a.arrhdata, first, s, e, mbperminute(bytes, s, e));
        ++node.sessions;
        node.time += e - s;
        node.wait += w;
        node.idle += idle;
        // Whole megabytes per row, truncated before summing.
        node.mb += bytes / 1048576;
        node.examined += examined;
    }
    finish();
    return a;
}

tanalysis processanalysis(const tgrid &rows, tdatetime now, bool trace)
{
    tanalysis a;
    qint64 first = 0, last = 0;
    // Process spans are not aligned to the hour: the hour buckets start at the earliest start
    // itself, and no quarter buckets are made.
    bounds(rows, 1, 2, now, first, last);
    if (last <= first) return a;
    a.spanned = true;
    a.first = tdatetime{first};
    a.last = tdatetime{last};
    a.availhour = int(std::min<qint64>(maxavailhour, (last - first) / hour));
    buckets(a, false);
    for (int r = 0; r < rows.rows(); ++r) {
        qint64 s = 0, e = 0;
        if (!span(rows, r, 1, 2, s, e)) continue;
        // With trace, each readable row logs its grid index and then every hour bucket it
        // overlaps.
        if (trace) a.debuglines << QStringLiteral("i=") + num(r);
        const QString server = rows.cell(0, r), activity = rows.cell(3, r);
        const qint64 w = perprocess(rows, r, 11, 12);
        const qint64 bytes = textint(rows.cell(7, r));
        const QString success = rows.cell(6, r);
        // a wait longer than the process starts where the process starts
        const qint64 x = std::max(s, e - w);
        const QString row = server + u'-' + activity;
        // The active part is lime when successful is exactly YES and red otherwise; the wait part
        // stays yellow.
        addbar(a, row, success == QLatin1String("YES") ? analime : anared, s, x, r);
        addbar(a, row, analyellow, x, e, r);
        const qint64 rate = mbperminute(bytes, s, e);
        if (trace)
            for (size_t i = 0; i < a.arrhdata.size(); ++i)
                if (overlaps(s, e, first + qint64(i) * hour, hour)) a.debuglines << QStringLiteral("x=") + num(qint64(i));
        addhourmb(a.arrhdata, first, s, e, rate);
        const qint64 total = e - s;
        // Bytes an hour, computed as bytes × 3600 / seconds in long double; empty for a
        // zero-length row.
        const QString perhour = total > 0 ? num(qint64((long double)bytes * 3600.0L / (long double)total)) : QString();
        a.table.appendrow({server, activity + QStringLiteral(" - ") + rows.cell(4, r), rows.cell(1, r), rows.cell(2, r),
                           num(total), num(w), num(total - w), num(bytes / 1048576), perhour, success});
    }
    return a;
}

QStringList sessiontotals(const tanalysis &a)
{
    // mbytes sums whole megabytes per row; the wait total is in seconds.
    return {QStringLiteral("Total sessions : ") + num(a.sessions),
            QStringLiteral("Total data : ") + fmtmb(num(a.mbytes), true),
            QStringLiteral("Total wait time : ") + secstohms(a.waitsecs)};
}

QStringList sessionbardetails(const tgrid &rows, int r)
{
    // Out-of-range rows give an empty list.
    if (r < 0 || r >= rows.rows()) return {};
    auto c = [&](int col) { return rows.cell(col, r); };
    return {QStringLiteral("Session number : ") + c(6),
            QStringLiteral("Start : ") + fmtcell(8, c(0)),
            QStringLiteral("End : ") + fmtcell(8, c(1)),
            QStringLiteral("Elapsed time : ") + durationhms(c(0), c(1)),
            QStringLiteral("Schedule name : ") + c(7),
            QStringLiteral("Examined : ") + c(8),
            QStringLiteral("Affected : ") + c(9),
            QStringLiteral("Failed : ") + c(10),
            QStringLiteral("Data amount : ") + fmtcell(2, c(5)),
            QStringLiteral("Successful : ") + c(11)};
}

QStringList processbardetails(const tgrid &rows, int r)
{
    if (r < 0 || r >= rows.rows()) return {};
    auto c = [&](int col) { return rows.cell(col, r); };
    return {c(0) + QStringLiteral(" : ") + c(3) + u'-' + c(4),
            QStringLiteral("Process number : ") + c(5),
            QStringLiteral("Start : ") + fmtcell(8, c(1)),
            QStringLiteral("End : ") + fmtcell(8, c(2)),
            QStringLiteral("Elapsed time : ") + durationhms(c(1), c(2)),
            QStringLiteral("Examined : ") + c(8),
            QStringLiteral("Affected : ") + c(9),
            QStringLiteral("Failed : ") + c(10),
            QStringLiteral("Data amount : ") + fmtcell(2, c(7)),
            QStringLiteral("Success : ") + c(6)};
}
