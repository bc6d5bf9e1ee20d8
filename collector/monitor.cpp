// The message feeds of the console and the background overview. A reply is
// the new last message id, character 7, then the new lines, each ended by
// CR LF. Every request reads at most the number of lines it asks for (never
// more than 2000) from each server. The feeds of J and K count in activity
// log rows; the others in seconds of the server's clock.
#include "monitor.h"
#include "core/cp1252.h"
#include "core/protocol.h"
#include "simdb.h"
#include "site.h"
#include <algorithm>
#include <functional>

namespace {
constexpr int fetchceiling = 2000;
const QString notepadname = QStringLiteral("notepad.txt");

QString stamp(const QDateTime &t) { return t.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")); }

QString line(const tsimmessage &m, const QString &server = QString())
{
    QString s = messageclass(m.severity, m.client) + stamp(m.time) + u' ';
    if (!server.isEmpty()) s += server + u' ';
    return s + m.text + QStringLiteral("\r\n");
}

treply feed(qint64 id, const QString &lines)
{
    return {rc::ok, tocp1252(QString::number(id) + QChar(colsep) + lines), {}};
}

int asked(const QString &p3)
{
    bool ok = false;
    const int n = p3.trimmed().toInt(&ok);
    return ok && n > 0 ? std::min(n, fetchceiling) : fetchceiling;
}

struct tentry
{
    tsimmessage m;
    QString server;
    QChar cls;  // the line's first character
};
using tfetcher = std::function<std::vector<tentry>(tsimserver &, qint64 after, int max)>;

// Lines of every server (or the one the filter names), merged by time. The
// id is the time of the last line sent; when the lines were cut at max, the
// lines of that last second are held back for the next request so that none
// is lost between two servers.
treply merged(tcall &c, qint64 after, int max, const QString &filter, bool named, const tfetcher &fetch)
{
    std::vector<tentry> all;
    const tservtable table = c.site.table();
    for (int i = 0; i < servtableslots; ++i) {
        const tservrec &r = table[size_t(i)];
        if (!r.inuse) continue;
        const QString name = r.con[conname];
        if (!filter.isEmpty() && name.compare(filter, Qt::CaseInsensitive) != 0) continue;
        const std::shared_ptr<tsimserver> sim = c.site.sim(i);
        if (!sim) continue;
        for (tentry &e : fetch(*sim, after, max)) {
            e.server = named ? name.toUpper() : QString();
            all.push_back(std::move(e));
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const tentry &a, const tentry &b) { return a.m.time < b.m.time; });
    if (after <= 0 && int(all.size()) > max) all.erase(all.begin(), all.end() - max);
    if (int(all.size()) > max) {
        all.resize(size_t(max));
        const QDateTime last = all.back().m.time;
        auto keep = all;
        std::erase_if(keep, [&](const tentry &e) { return e.m.time.toSecsSinceEpoch() == last.toSecsSinceEpoch(); });
        if (!keep.empty()) all = std::move(keep);
    }
    QString text;
    qint64 id = after;
    for (const tentry &e : all) {
        QString s = e.cls + stamp(e.m.time) + u' ';
        if (!e.server.isEmpty()) s += e.server + u' ';
        text += s + e.m.text + QStringLiteral("\r\n");
        id = std::max(id, e.m.time.toSecsSinceEpoch());
    }
    return feed(id, text);
}

std::vector<tentry> specialof(tsimserver &sim, qint64 after, int max)
{
    std::vector<tentry> out;
    for (tsimmessage &m : sim.specialmessages(after, max)) {
        const QChar cls = messageclass(m.severity, m.client);
        out.push_back({std::move(m), {}, cls});
    }
    return out;
}

QString tslit(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Rows of a select on the server's own tables up to its clock: those after
// the time id oldest first, or with id 0 the newest max; at most max rows.
std::vector<QStringList> rowsupto(tsimserver &sim, const QString &cols, const QString &where, const QString &timecol,
                                  qint64 after, int max)
{
    QString sql = QStringLiteral("select ") + cols + QStringLiteral(" where ") + where + QStringLiteral(" and ") +
                  timecol + QStringLiteral("<=current_timestamp");
    if (after > 0) sql += QStringLiteral(" and ") + timecol + QStringLiteral(">'") + tslit(after) + u'\'';
    sql += QStringLiteral(" order by ") + timecol + (after > 0 ? QString() : QStringLiteral(" desc")) +
           QStringLiteral(" fetch first %1 rows only").arg(max);
    const tsimresult r = sim.select(sql);
    std::vector<QStringList> out;
    if (r.rc != 0) return out;
    for (int i = 0; i < r.rows.rows(); ++i) out.push_back(r.rows.row(i));
    if (after <= 0) std::reverse(out.begin(), out.end());
    return out;
}

QString servstamp(const QString &ts) { return stamp(fromsqlts(ts)); }

// The client schedules' outcomes as the server logs them: success, missed
// start-up window, failure with the client's return code.
std::vector<tentry> scheduleof(tsimserver &sim, qint64 after, int max)
{
    const QString cols = QStringLiteral("scheduled_start,actual_start,completed,domain_name,schedule_name,node_name,"
                                        "status,result from events");
    std::vector<tentry> out;
    for (const QStringList &r :
         rowsupto(sim, cols, QStringLiteral("node_name is not null and status in ('Completed','Failed')"),
                  QStringLiteral("completed"), after, max)) {
        tentry e;
        e.m.time = fromsqlts(r.value(2));
        if (r.value(6) == QLatin1String("Completed")) {
            e.cls = u'H';
            e.m.severity = u'I';
            e.m.text = QStringLiteral("ANR2507I Schedule %1 for domain %2 started at %3 for node %4 completed "
                                      "successfully at %5.")
                           .arg(r.value(4), r.value(3), servstamp(r.value(1)), r.value(5), servstamp(r.value(2)));
        } else {
            e.cls = u'K';
            e.m.severity = u'E';
            e.m.text = QStringLiteral("ANR2579E Schedule %1 in domain %2 for node %3 failed (return code %4).")
                           .arg(r.value(4), r.value(3), r.value(5), r.value(7));
        }
        out.push_back(std::move(e));
    }
    for (const QStringList &r : rowsupto(sim, cols, QStringLiteral("node_name is not null and status='Missed'"),
                                         QStringLiteral("scheduled_start"), after, max)) {
        tentry e;
        e.m.time = fromsqlts(r.value(0));
        e.cls = u'J';
        e.m.severity = u'W';
        e.m.text = QStringLiteral("ANR2578W Schedule %1 in domain %2 for node %3 has missed its scheduled start up "
                                  "window.")
                       .arg(r.value(4), r.value(3), r.value(5));
        out.push_back(std::move(e));
    }
    return out;
}

// Error and severe messages of the server's activity log.
std::vector<tentry> errorsof(tsimserver &sim, qint64 after, int max)
{
    std::vector<tentry> out;
    for (const QStringList &r :
         rowsupto(sim, QStringLiteral("date_time,severity,originator,message from actlog"),
                  QStringLiteral("severity in ('E','S')"), QStringLiteral("date_time"), after, max)) {
        tentry e;
        e.m.time = fromsqlts(r.value(0));
        e.m.severity = r.value(1).isEmpty() ? QChar(u'E') : r.value(1).at(0);
        e.m.client = r.value(2) == QLatin1String("CLIENT");
        e.m.text = r.value(3);
        e.cls = messageclass(e.m.severity, e.m.client);
        out.push_back(std::move(e));
    }
    return out;
}
}  // namespace

QChar messageclass(QChar severity, bool client)
{
    if (client) return u'E';
    if (severity == u'E' || severity == u'S') return u'D';
    if (severity == u'W') return u'C';
    return u'B';
}

treply handle_messages(tcall &c)
{
    const QChar sub = c.d.req.p1.isEmpty() ? QChar() : c.d.req.p1.at(0);
    bool ok = false;
    const qint64 id = c.d.req.p2.trimmed().toLongLong(&ok);
    if (!ok || id < 0) return {rc::refused, {}, QStringLiteral("message id not a number")};
    const int max = asked(c.d.req.p3);
    const QString extra = c.d.req.p4.trimmed();
    if (sub == u'Q') return merged(c, id, max, extra, true, specialof);
    if (sub == u'V') {
        const QString own = c.site.record(c.server) ? c.site.record(c.server)->con[conname] : QString();
        return merged(c, id, max, extra.isEmpty() ? own : extra, false, scheduleof);
    }
    if (sub == u'Y') {
        if (extra == QLatin1String("S")) return merged(c, id, max, QString(), true, scheduleof);
        if (extra == QLatin1String("E")) return merged(c, id, max, QString(), true, errorsof);
        return {rc::refused, {}, QStringLiteral("unknown message choice")};
    }
    const std::vector<tsimmessage> ms = c.site.sim(c.server)->messages(id, max, sub == u'K');
    QString text;
    qint64 last = id;
    for (const tsimmessage &m : ms) {
        text += line(m);
        last = std::max(last, m.id);
    }
    return feed(last, text);
}

treply handle_readnotepad(tcall &c)
{
    const std::optional<QByteArray> bytes = c.site.store().readitem(c.server, notepadname);
    return {rc::ok, encoderow({bytes ? fromcp1252(*bytes) : QString()}), {}};
}

treply handle_storenotepad(tcall &c)
{
    const QByteArray bytes = tocp1252(c.d.req.p2);
    if (bytes.size() > notepadlimit) return {rc::refused, {}, QStringLiteral("notepad too large")};
    QString why;
    if (!c.site.store().writeitem(c.server, notepadname, bytes, &why)) return {rc::failed, {}, why};
    return {rc::ok, encoderow({QString()}), {}};
}
