// The backup-set generation queue the collector works through for a server
// (kind W): "A" lists it, "T" queues every node again, "B" the nodes named in
// parameter 2 (one a line, or separated by commas), "C" those whose last run
// did not succeed, "D" stops starting the queued ones.
//
// Kept per server as "bsqueue.txt", one node a line: node, status, start,
// stop and objects split by tabs. A server without one starts from the
// backup sets it holds, the newest set of each node its last run. Listing
// moves the queue on: one generation runs at a time, for a minute.
#include "core/cp1252.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "simserver.h"
#include "site.h"
#include <QDateTime>
#include <QRegularExpression>

namespace {
const QString itemname = QStringLiteral("bsqueue.txt");
const QString tsformat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int runsecs = 60;

struct tentry
{
    QString node, status;
    QDateTime start, stop;
    qint64 objects = 0;
};

QDateTime readts(const QString &t) { return QDateTime::fromString(t.left(19), tsformat); }

std::vector<tentry> seed(tsite &site, int server)
{
    std::vector<tentry> out;
    const std::shared_ptr<tsimserver> sim = site.sim(server);
    if (!sim) return out;
    const tsimresult r =
        sim->select(QStringLiteral("select node_name,max(date_time),max(object_id) from backupsets group by node_name "
                                   "order by node_name"));
    if (r.rc != 0) return out;
    for (int i = 0; i < r.rows.rows(); ++i) {
        tentry e;
        e.node = r.rows.cell(0, i);
        e.start = readts(r.rows.cell(1, i));
        const qint64 objects = 20000 + (r.rows.cell(2, i).toLongLong() % 997) * 131;
        // the last node's run broke off
        if (i + 1 == r.rows.rows() && r.rows.rows() > 1) {
            e.status = QStringLiteral("Failed");
            e.stop = e.start.addSecs(objects / 900);
            e.objects = objects / 3;
        } else {
            e.status = QStringLiteral("Success");
            e.stop = e.start.addSecs(objects / 300);
            e.objects = objects;
        }
        out.push_back(e);
    }
    return out;
}

std::vector<tentry> load(tsite &site, int server)
{
    const std::optional<QByteArray> bytes = site.store().readitem(server, itemname);
    if (!bytes) return seed(site, server);
    std::vector<tentry> out;
    for (const QString &line : fromcp1252(*bytes).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() < 5) continue;
        out.push_back({f[0], f[1], readts(f[2]), readts(f[3]), f[4].toLongLong()});
    }
    return out;
}

bool save(tsite &site, int server, const std::vector<tentry> &q, QString *why)
{
    QString text;
    for (const tentry &e : q)
        text += QStringList{e.node, e.status, e.start.isValid() ? e.start.toString(tsformat) : QString(),
                            e.stop.isValid() ? e.stop.toString(tsformat) : QString(), QString::number(e.objects)}
                    .join(u'\t') +
                u'\n';
    return site.store().writeitem(server, itemname, tocp1252(text), why);
}

void requeue(tentry &e)
{
    e.status = QStringLiteral("Waiting");
    e.start = e.stop = QDateTime();
    e.objects = 0;
}

void advance(std::vector<tentry> &q, const QDateTime &now)
{
    bool running = false;
    for (tentry &e : q) {
        if (e.status != QLatin1String("Running")) continue;
        if (e.start.secsTo(now) >= runsecs) {
            e.status = QStringLiteral("Success");
            e.stop = e.start.addSecs(runsecs);
            e.objects = 15000 + qHash(e.node) % 50000;
        } else {
            running = true;
        }
    }
    if (running) return;
    for (tentry &e : q)
        if (e.status == QLatin1String("Waiting")) {
            e.status = QStringLiteral("Running");
            e.start = now;
            return;
        }
}

QString elapsed(const tentry &e)
{
    if (!e.start.isValid() || !e.stop.isValid()) return QString();
    const qint64 s = std::max<qint64>(0, e.start.secsTo(e.stop));
    return QStringLiteral("%1:%2:%3").arg(s / 3600, 2, 10, QChar('0')).arg(s / 60 % 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
}
}  // namespace

treply handle_backupsetqueue(tcall &c)
{
    std::vector<tentry> q = load(c.site, c.server);
    const QChar order = c.d.req.p1.isEmpty() ? QChar(u'A') : c.d.req.p1.at(0).toUpper();
    if (order == u'T') {
        for (tentry &e : q) requeue(e);
    } else if (order == u'B') {
        QStringList nodes = c.d.req.p2.split(QRegularExpression(QStringLiteral("[\\n,]")), Qt::SkipEmptyParts);
        for (QString &n : nodes) n = n.trimmed().toUpper();
        for (tentry &e : q)
            if (nodes.contains(e.node.toUpper())) requeue(e);
    } else if (order == u'C') {
        for (tentry &e : q)
            if (e.status != QLatin1String("Success") && e.status != QLatin1String("Running") &&
                e.status != QLatin1String("Waiting"))
                requeue(e);
    } else if (order == u'D') {
        for (tentry &e : q)
            if (e.status == QLatin1String("Waiting")) e.status = QStringLiteral("Stopped");
    } else if (order != u'A') {
        return {rc::refused, {}, QStringLiteral("no such backup-set order")};
    }
    advance(q, QDateTime::currentDateTime());
    QString why;
    if (!save(c.site, c.server, q, &why)) return {rc::failed, {}, why};
    tgrid g;
    for (const tentry &e : q)
        g.appendrow({e.node, e.status, e.start.isValid() ? e.start.toString(tsformat) : QString(),
                     e.stop.isValid() ? e.stop.toString(tsformat) : QString(), elapsed(e),
                     e.objects ? QString::number(e.objects) : QString()});
    return {g.rows() ? rc::ok : 11, encodetable(g), {}};
}
