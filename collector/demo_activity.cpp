#include "demo_activity.h"
#include "demo_common.h"
#include "simdb.h"
#include <QStringList>
#include <algorithm>

namespace {
struct tmix
{
    quint64 s;
    quint64 next()
    {
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int between(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); }
    bool chance(int pct) { return between(0, 99) < pct; }
};

struct tmsg
{
    const char *prefix;  // ANR server, ANE client
    int no;
    char sev;
    QString text;
};

void actlogline(tsimdb &db, const QDateTime &t, const tmsg &m, const QString &node = QString(), int session = 0,
         int process = 0)
{
    const bool client = QLatin1String(m.prefix) == QLatin1String("ANE");
    db.insert(QStringLiteral("ACTLOG"),
              {{"DATE_TIME", sqlts(t)},
               {"MSGNO", m.no},
               {"SEVERITY", QString(QChar(m.sev))},
               {"MESSAGE", QStringLiteral("%1%2%3 %4")
                               .arg(QLatin1String(m.prefix))
                               .arg(m.no, 4, 10, QChar('0'))
                               .arg(QChar(m.sev))
                               .arg(m.text)},
               {"ORIGINATOR", client ? QStringLiteral("CLIENT") : QStringLiteral("SERVER")},
               {"NODENAME", node.isEmpty() ? QVariant() : QVariant(node)},
               {"OWNERNAME", QVariant()},
               {"SCHEDNAME", QVariant()},
               {"DOMAINNAME", QVariant()},
               {"SESSID", session},
               {"SERVERNAME", db.state(QStringLiteral("name"))},
               {"SESSION", session ? QVariant(session) : QVariant()},
               {"PROCESS", process ? QVariant(process) : QVariant()}});
}

// One summary record, and its extended twin where the server keeps one.
void summary(tsimdb &db, tcolvalues values, const QString &subentity, const QString &type, const QString &details)
{
    db.insert(QStringLiteral("SUMMARY"), values);
    if (db.vers() < 710) return;
    values.push_back({"SUB_ENTITY", subentity.isEmpty() ? QVariant() : QVariant(subentity)});
    values.push_back({"ACTIVITY_TYPE", type});
    values.push_back({"ACTIVITY_DETAILS", details});
    db.insert(QStringLiteral("SUMMARY_EXTENDED"), values);
}

QStringList column(tsimdb &db, const QString &sql)
{
    QStringList out;
    for (const auto &r : db.query(sql)) out << r[0].toString();
    return out;
}

// A restore, archive or retrieve session of a backup-archive client with the
// statistics its client logs at the end.
void clientsession(tsimdb &db, tmix &rng, const QDateTime &start, const QString &node, const QString &activity,
                   const QDateTime &now)
{
    const int ses = nextnumber(db, "nextses");
    const qint64 secs = std::min<qint64>(rng.between(30, 2400), std::max<qint64>(1, start.secsTo(now)));
    const QDateTime end = start.addSecs(secs);
    const qint64 objects = rng.between(1, 6000);
    const qint64 failed = rng.chance(15) ? rng.between(1, 5) : 0;
    const qint64 bytes = objects * qint64(rng.between(4000, 600000));
    actlogline(db, start, {"ANR", 406, 'I', QStringLiteral("Session %1 started for node %2 (Linux x86-64) (Tcp/Ip). (SESSION: %1)")
                                           .arg(ses)
                                           .arg(node)},
        node, ses);
    auto cl = [&](int no, const QString &text) {
        actlogline(db, end, {"ANE", no, 'I', text + QStringLiteral(" (SESSION: %1)").arg(ses)}, node, ses);
    };
    const bool archive = activity == QLatin1String("ARCHIVE");
    if (archive) {
        cl(4952, QStringLiteral("Total number of objects inspected: %1").arg(grouped(objects + rng.between(0, 40))));
        cl(4953, QStringLiteral("Total number of objects archived: %1").arg(grouped(objects)));
        cl(4958, QStringLiteral("Total number of objects updated: %1").arg(0));
        cl(4960, QStringLiteral("Total number of objects rebound: %1").arg(0));
        cl(4957, QStringLiteral("Total number of objects deleted: %1").arg(0));
        cl(4970, QStringLiteral("Total number of objects expired: %1").arg(0));
    } else if (activity == QLatin1String("RESTORE")) {
        cl(4955, QStringLiteral("Total number of objects restored: %1").arg(grouped(objects)));
    } else {
        cl(4956, QStringLiteral("Total number of objects retrieved: %1").arg(grouped(objects)));
    }
    cl(4959, QStringLiteral("Total number of objects failed: %1").arg(grouped(failed)));
    cl(4961, QStringLiteral("Total number of bytes transferred: %1 MB").arg(QString::number(bytes / 1048576.0, 'f', 2)));
    cl(4966, QStringLiteral("Network data transfer rate: %1 KB/sec")
                 .arg(QString::number(rng.between(200000, 9000000) / 100.0, 'f', 2)));
    cl(4967, QStringLiteral("Aggregate data transfer rate: %1 KB/sec")
                 .arg(QString::number(bytes / 1024.0 / double(secs), 'f', 2)));
    if (archive) cl(4968, QStringLiteral("Objects compressed by: %1%").arg(rng.between(0, 50)));
    cl(4964, QStringLiteral("Elapsed processing time: %1").arg(hms(secs)));
    actlogline(db, end, {"ANR", 403, 'I', QStringLiteral("Session %1 ended for node %2 (Linux x86-64). (SESSION: %1)").arg(ses).arg(node)},
        node, ses);
    summary(db,
            {{"START_TIME", sqlts(start)},
             {"END_TIME", sqlts(end)},
             {"ACTIVITY", activity},
             {"NUMBER", ses},
             {"ENTITY", node},
             {"COMMMETH", QStringLiteral("Tcp/Ip")},
             {"EXAMINED", objects},
             {"AFFECTED", objects - failed},
             {"FAILED", failed},
             {"BYTES", bytes},
             {"IDLE", rng.between(0, 20)},
             {"MEDIAW", rng.chance(20) ? rng.between(10, 300) : 0},
             {"PROCESSES", 1},
             {"SUCCESSFUL", failed ? QStringLiteral("NO") : QStringLiteral("YES")}},
            QString(), archive ? QStringLiteral("Archive") : QStringLiteral("Restore"), QString());
}

// A server process: its start and end messages and its summary record.
void process(tsimdb &db, const QDateTime &start, qint64 secs, const QString &activity, const QString &shown,
             const QString &entity, qint64 items, qint64 bytes, bool ok, const QString &node = QString(),
             const QString &type = QString(), const QString &details = QString())
{
    const int proc = nextnumber(db, "nextproc");
    const QDateTime end = start.addSecs(secs);
    actlogline(db, start, {"ANR", 984, 'I', QStringLiteral("Process %1 for %2 started in the BACKGROUND at %3. (PROCESS: %1)")
                                         .arg(proc)
                                         .arg(shown, start.toString(QStringLiteral("HH:mm:ss")))},
        node, 0, proc);
    actlogline(db, end, {"ANR", 986, ok ? 'I' : 'W',
                  QStringLiteral("Process %1 for %2 running in the BACKGROUND processed %3 items for a total of %4 "
                                 "bytes with a completion state of %5 at %6. (PROCESS: %1)")
                      .arg(proc)
                      .arg(shown, grouped(items), grouped(bytes), ok ? QStringLiteral("SUCCESS") : QStringLiteral("FAILURE"),
                           end.toString(QStringLiteral("HH:mm:ss")))},
        node, 0, proc);
    summary(db,
            {{"START_TIME", sqlts(start)},
             {"END_TIME", sqlts(end)},
             {"ACTIVITY", activity},
             {"NUMBER", proc},
             {"ENTITY", entity.isEmpty() ? QVariant() : QVariant(entity)},
             {"EXAMINED", items},
             {"AFFECTED", items},
             {"FAILED", ok ? 0 : 1},
             {"BYTES", bytes},
             {"IDLE", 0},
             {"MEDIAW", 0},
             {"PROCESSES", 1},
             {"SUCCESSFUL", ok ? QStringLiteral("YES") : QStringLiteral("NO")}},
            QString(), type.isEmpty() ? QStringLiteral("PROCESS") : type, details);
}
}  // namespace

void demoactivity(tsimdb &db, const QDateTime &now, quint64 seed)
{
    tmix rng{seed * 0x2545F4914F6CDD1Dull + 77};
    const QStringList nas = column(db, QStringLiteral("SELECT node_name FROM nodes WHERE nodetype='NAS' ORDER BY node_name"));
    const QStringList ba = column(
        db, QStringLiteral("SELECT node_name FROM nodes WHERE nodetype<>'NAS' AND node_name NOT IN (SELECT node_name FROM "
                           "filespaces WHERE filespace_type LIKE 'API:%') ORDER BY node_name LIMIT 12"));
    for (int d = 3; d >= 0; --d) {
        const QDate day = now.date().addDays(-d);
        // the filer's nightly backup of its volumes, run as a server process
        for (const QString &node : nas) {
            const QDateTime at(day, QTime(21, 30));
            if (at.addSecs(7200) > now) continue;
            const bool full = day.dayOfWeek() == 7 || d == 3;
            const qint64 secs = rng.between(1800, 9000);
            const qint64 bytes = qint64(rng.between(2000, 90000)) * 1048576;
            process(db, at, secs, QStringLiteral("NAS Backup"),
                    QStringLiteral("BACKUP NAS (%1)").arg(full ? QStringLiteral("FULL") : QStringLiteral("DIFF")), node,
                    rng.between(1000, 400000), bytes, rng.chance(92), node,
                    full ? QStringLiteral("Full") : QStringLiteral("Differential"), QStringLiteral("/vol/vol0"));
        }
        // the machines' and the database products' runs come with the schedules' events
        // a few restores, archives and retrieves a day
        if (!ba.isEmpty())
            for (const char *act : {"RESTORE", "ARCHIVE", "RETRIEVE", "ARCHIVE"}) {
                const QDateTime at(day, QTime(rng.between(8, 17), rng.between(0, 59)));
                if (at >= now) continue;
                clientsession(db, rng, at, ba[rng.between(0, int(ba.size()) - 1)], QLatin1String(act), now);
            }
    }
    // a data move of more than a day that ended an hour ago
    process(db, now.addSecs(-3600 - 26 * 3600), 26 * 3600, QStringLiteral("MOVE DATA"), QStringLiteral("MOVE DATA"),
            QString(), 812345, qint64(1536) * 1073741824, true);
    // the node replications the server lists: their process messages and summary records
    if (db.vers() >= 630) {
        const auto repl = db.query(QStringLiteral(
            "SELECT proc_id, node_name, start_time, end_time, totbytes_replicated FROM replicationview ORDER BY proc_id"));
        for (const auto &r : repl) {
            const int proc = r[0].toInt();
            const QDateTime st = fromsqlts(r[2].toString());
            const QString node = r[1].toString();
            actlogline(db, st, {"ANR", 984, 'I', QStringLiteral("Process %1 for REPLICATE NODE started in the BACKGROUND at %2. "
                                                         "(PROCESS: %1)")
                                                  .arg(proc)
                                                  .arg(st.toString(QStringLiteral("HH:mm:ss")))},
                       node, 0, proc);
            if (r[3].isNull()) continue;
            const QDateTime end = fromsqlts(r[3].toString());
            const qint64 bytes = r[4].toLongLong();
            actlogline(db, end, {"ANR", 986, 'I',
                          QStringLiteral("Process %1 for REPLICATE NODE running in the BACKGROUND processed %2 items "
                                         "for a total of %3 bytes with a completion state of SUCCESS at %4. (PROCESS: %1)")
                              .arg(proc)
                              .arg(grouped(rng.between(10, 90000)), grouped(bytes),
                                   end.toString(QStringLiteral("HH:mm:ss")))},
                       node, 0, proc);
            summary(db,
                    {{"START_TIME", sqlts(st)},
                     {"END_TIME", sqlts(end)},
                     {"ACTIVITY", QStringLiteral("REPLICATION")},
                     {"NUMBER", proc},
                     {"ENTITY", node},
                     {"EXAMINED", 0},
                     {"AFFECTED", 0},
                     {"FAILED", 0},
                     {"BYTES", bytes},
                     {"IDLE", 0},
                     {"MEDIAW", 0},
                     {"PROCESSES", 1},
                     {"SUCCESSFUL", QStringLiteral("YES")}},
                    QString(), QStringLiteral("PROCESS"), QString());
        }
    }
    // retention set jobs, on servers that have them
    if (db.vers() >= 817) {
        const char *const states[] = {"COMPLETED", "COMPLETED", "INTERRUPTED", "COMPLETED", "RUNNING"};
        for (int j = 0; j < 5; ++j) {
            const QDateTime st = now.addSecs(-3600 * (8 + 20 * (4 - j)));
            const bool running = QLatin1String(states[j]) == QLatin1String("RUNNING");
            db.insert(QStringLiteral("JOBS"),
                      {{"JOB_ID", j + 1},
                       {"TYPE", QStringLiteral("RETENTION SET")},
                       {"STATUS", QLatin1String(states[j])},
                       {"START_TIME", sqlts(st)},
                       {"END_TIME", running ? QVariant() : QVariant(sqlts(st.addSecs(rng.between(600, 5400))))}});
        }
    }
}
