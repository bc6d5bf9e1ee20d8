#include "demo_schedules.h"
#include "demo_common.h"
#include "simdb.h"
#include <QString>
#include <algorithm>

namespace {
// The demo's own stream: the same seed gives the same site on every platform.
struct tstream
{
    quint64 s;
    explicit tstream(quint64 seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    quint64 next()
    {
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int pct) { return below(100) < pct; }
};

void logline(tsimdb &db, const QDateTime &t, int no, char sev, const QString &text, bool client, const QString &node,
             int session, const QString &sched = {}, const QString &domain = {})
{
    const QString message =
        QStringLiteral("%1%2%3 %4").arg(QLatin1String(client ? "ANE" : "ANR")).arg(no, 4, 10, QChar('0')).arg(QChar(sev)).arg(text);
    db.insert(QStringLiteral("ACTLOG"), {{"DATE_TIME", sqlts(t)},
                                         {"MSGNO", no},
                                         {"SEVERITY", QString(QChar(sev))},
                                         {"MESSAGE", message},
                                         {"ORIGINATOR", client ? QStringLiteral("CLIENT") : QStringLiteral("SERVER")},
                                         {"NODENAME", node.isEmpty() ? QVariant() : QVariant(node)},
                                         {"OWNERNAME", QVariant()},
                                         {"SCHEDNAME", sched.isEmpty() ? QVariant() : QVariant(sched)},
                                         {"DOMAINNAME", domain.isEmpty() ? QVariant() : QVariant(domain)},
                                         {"SESSID", session},
                                         {"SERVERNAME", db.state(QStringLiteral("name"))},
                                         {"SESSION", session ? QVariant(session) : QVariant()},
                                         {"PROCESS", QVariant()}});
}

void summaryrow(tsimdb &db, const tcolvalues &values, const QString &acttype, const QString &details,
                const QString &subentity)
{
    db.insert(QStringLiteral("SUMMARY"), values);
    if (db.vers() < 710) return;
    tcolvalues ext = values;
    ext.push_back({"SUB_ENTITY", subentity.isEmpty() ? QVariant() : QVariant(subentity)});
    ext.push_back({"ACTIVITY_TYPE", acttype});
    ext.push_back({"ACTIVITY_DETAILS", details});
    db.insert(QStringLiteral("SUMMARY_EXTENDED"), ext);
}

// The events that ran (not missed, not yet due) of the nodes whose file
// spaces are of a type, oldest first.
std::vector<QVariantList> ranevents(tsimdb &db, const QString &typelike, const QDateTime &now)
{
    return db.query(QStringLiteral("SELECT e.node_name, e.schedule_name, e.domain_name, e.actual_start, e.completed, "
                                   "e.status FROM events e WHERE e.actual_start IS NOT NULL AND e.actual_start<=? AND "
                                   "e.status IN ('Completed','Failed','Severed') AND e.node_name IN (SELECT node_name "
                                   "FROM filespaces WHERE filespace_type LIKE ?) ORDER BY e.actual_start, e.node_name"),
                    {sqlts(now), typelike});
}

// Each run of a data centre node's schedule backs up its machines one after
// another through its data mover; a failed run has one machine that failed.
void vmbackups(tsimdb &db, tstream &rng, const QDateTime &now)
{
    if (db.vers() < 710) return;
    for (const QVariantList &e : ranevents(db, QStringLiteral("API:TSMVM"), now)) {
        const QString node = e[0].toString(), sched = e[1].toString(), domain = e[2].toString();
        QDateTime at = fromsqlts(e[3].toString());
        const QDateTime end = fromsqlts(e[4].toString());
        const bool failedrun = e[5].toString() != QLatin1String("Completed");
        const QString proxy =
            db.scalar(QStringLiteral("SELECT proxy_agent FROM nodes WHERE node_name=?"), {node}).toString();
        const QString mover = proxy.isEmpty() ? node : proxy.section(',', 0, 0).trimmed();
        const auto vms = db.query(QStringLiteral("SELECT filespace_name FROM filespaces WHERE node_name=? AND "
                                                 "filespace_type='API:TSMVM' ORDER BY filespace_id"),
                                  {node});
        if (vms.empty()) continue;
        const int failing = failedrun ? rng.below(int(vms.size())) : -1;
        const qint64 span = std::max<qint64>(60, at.secsTo(end.isValid() ? end : at.addSecs(1800)));
        // the machines share the run's time, so a failed run always reaches its failed machine
        const qint64 each = std::max<qint64>(1, span / qint64(vms.size()));
        const int ses = nextnumber(db, "nextses");
        for (int i = 0; i < int(vms.size()); ++i) {
            const QString fs = vms[size_t(i)][0].toString();
            const QString vm = fs.section('-', 1, -1);
            const bool ok = i != failing;
            const QString mode = at.date().dayOfWeek() == 7 ? QStringLiteral("Incremental Forever - Full")
                                                            : QStringLiteral("Incremental Forever - Incremental");
            const QDateTime stop = at.addSecs(each);
            if (stop > now) break;
            logline(db, at, 4172, 'I', vmstartmessage(vm, mode, node, mover), true, mover, ses, sched, domain);
            if (ok)
                logline(db, stop, 4173, 'I',
                        QStringLiteral("Successful Full VM backup of VMware Virtual Machine '%1'  mode: '%2'  target "
                                       "node name: '%3'  data mover node name: '%4'")
                            .arg(vm, mode, node, mover),
                        true, mover, ses, sched, domain);
            else
                logline(db, stop, 4190, 'E', vmfailmessage(vm, 4355), true, mover, ses, sched, domain);
            const qint64 bytes = ok ? qint64(rng.between(200, 9000)) * 1048576 : 0;
            summaryrow(db,
                       {{"START_TIME", sqlts(at)},
                        {"END_TIME", sqlts(stop)},
                        {"ACTIVITY", QStringLiteral("BACKUP")},
                        {"NUMBER", ses},
                        {"ENTITY", mover},
                        {"COMMMETH", QStringLiteral("Tcp/Ip")},
                        {"ADDRESS", QString()},
                        {"SCHEDULE_NAME", sched},
                        {"EXAMINED", 1},
                        {"AFFECTED", ok ? 1 : 0},
                        {"FAILED", ok ? 0 : 1},
                        {"BYTES", bytes},
                        {"IDLE", 0},
                        {"MEDIAW", 0},
                        {"PROCESSES", 1},
                        {"SUCCESSFUL", ok ? QStringLiteral("YES") : QStringLiteral("NO")},
                        {"COMM_WAIT", 0},
                        {"NUM_OFFSITE_VOLS", 0}},
                       mode, QStringLiteral("VMware"), vm);
            at = stop;
        }
        // the file space's last backup is the last machine's
        db.run(QStringLiteral("UPDATE filespaces SET backup_end=? WHERE node_name=? AND filespace_type='API:TSMVM'"),
               {sqlts(std::min(at, now)), node});
    }
}

// A database node's run leaves the backup products' own lines in the log.
void tdplines(tsimdb &db, tstream &rng, const QDateTime &now)
{
    for (const QVariantList &e : ranevents(db, QStringLiteral("API:%"), now)) {
        const QString node = e[0].toString(), sched = e[1].toString(), domain = e[2].toString();
        if (db.scalar(QStringLiteral("SELECT count(*) FROM filespaces WHERE node_name=? AND "
                                     "filespace_type='API:TSMVM'"),
                      {node})
                .toInt() > 0)
            continue;
        const QDateTime at = fromsqlts(e[3].toString());
        QDateTime end = fromsqlts(e[4].toString());
        if (!end.isValid() || end > now) end = now;
        const bool sql = db.scalar(QStringLiteral("SELECT platform_name FROM nodes WHERE node_name=?"), {node})
                             .toString()
                             .startsWith(QLatin1String("SQL"));
        const int ses = nextnumber(db, "nextses");
        const QString product = sql ? QStringLiteral("TDP MSSQL Win64") : QStringLiteral("TDP DB2 LINUXX8664");
        logline(db, at.addSecs(5), 4991, 'I',
                clientlogtext(ses, node, product + QStringLiteral(" ACO5456I Backup of %1 started.")
                                                    .arg(sql ? QStringLiteral("master") : QStringLiteral("PRODDB"))),
                true, node, ses, sched, domain);
        if (e[5].toString() == QLatin1String("Completed")) {
            logline(db, end, 4991, 'I',
                    clientlogtext(ses, node, product + QStringLiteral(" ACO5438I Backup of %1 completed successfully.")
                                                        .arg(sql ? QStringLiteral("master") : QStringLiteral("PRODDB"))),
                    true, node, ses, sched, domain);
        } else {
            logline(db, end.addSecs(-2), 4993, 'E',
                    clientlogtext(ses, node, product + QStringLiteral(" ACO5436E A failure occurred on stripe number "
                                                                   "(0), rc = %1")
                                                        .arg(rng.chance(50) ? 418 : 402)),
                    true, node, ses, sched, domain);
            logline(db, end, 4994, 'S',
                    clientlogtext(ses, node, product + QStringLiteral(" ACO0151E Errors occurred while processing the "
                                                                   "request.")),
                    true, node, ses, sched, domain);
        }
    }
}

// Now and then a tape drive reports a hardware or media error.
void driveerrors(tsimdb &db, tstream &rng, const QDateTime &now)
{
    const auto drives = db.query(QStringLiteral(
        "SELECT d.drive_name, p.device FROM drives d LEFT JOIN paths p ON p.destination_name=d.drive_name AND "
        "p.library_name=d.library_name WHERE d.device_type<>'FILE' ORDER BY d.library_name, d.drive_name"));
    if (drives.empty()) return;
    const auto vols = db.query(QStringLiteral("SELECT volume_name FROM libvolumes WHERE status='Private' ORDER BY "
                                              "volume_name LIMIT 20"));
    const int n = rng.between(2, 5);
    for (int i = 0; i < n; ++i) {
        const QVariantList &d = drives[size_t(rng.below(int(drives.size())))];
        const QString vol = vols.empty() ? QStringLiteral("A00001L6") : vols[size_t(rng.below(int(vols.size())))][0].toString();
        const QDateTime t = now.addSecs(-qint64(rng.between(3600, 29 * 86400)));
        logline(db, t, 8944, 'E',
                driveerrormessage(d[0].toString(), d[1].isNull() ? QStringLiteral("/dev/rmt0") : d[1].toString(), vol),
                false, QString(), 0);
    }
}
// A file client runs of the last days could not read: the run failed.
void deniedfiles(tsimdb &db, tstream &rng, const QDateTime &now)
{
    const auto failed = db.query(
        QStringLiteral("SELECT e.node_name, e.schedule_name, e.domain_name, e.completed, n.platform_name FROM events e "
                       "JOIN nodes n ON n.node_name=e.node_name WHERE e.status='Failed' AND e.completed IS NOT NULL "
                       "AND e.completed<=? AND e.completed>=? AND e.node_name NOT IN (SELECT node_name FROM "
                       "filespaces WHERE filespace_type LIKE 'API:%') ORDER BY e.completed"),
        {sqlts(now), sqlts(now.addDays(-3))});
    for (const QVariantList &e : failed) {
        const QString node = e[0].toString();
        const bool win = e[4].toString().startsWith(QLatin1String("Win"));
        const QString file = win ? QStringLiteral("\\\\%1\\c$\\Users\\admin\\NTUSER.DAT").arg(node.toLower())
                                 : QStringLiteral("/etc/shadow%1").arg(rng.chance(50) ? QString() : QStringLiteral("-"));
        const int ses = nextnumber(db, "nextses");
        logline(db, fromsqlts(e[3].toString()).addSecs(-60), 4007, 'E',
                clientlogtext(ses, node,
                           QStringLiteral("Error processing '%1': access to the object is denied").arg(file)),
                true, node, ses, e[1].toString(), e[2].toString());
    }
}
}  // namespace

QString vmstartmessage(const QString &vm, const QString &mode, const QString &target, const QString &mover)
{
    return QStringLiteral("Starting Full VM backup of VMware Virtual Machine '%1'  mode: '%2'  target node name: "
                          "'%3'  data mover node name: '%4'")
        .arg(vm, mode, target, mover);
}

QString vmfailmessage(const QString &vm, int rc)
{
    return QStringLiteral("Backup of VMware Virtual Machine '%1'  failed with RC = %2.").arg(vm).arg(rc);
}

QString clientlogtext(int session, const QString &node, const QString &text)
{
    return QStringLiteral("(Session: %1, Node: %2)  %3").arg(session).arg(node, text);
}

QString driveerrormessage(const QString &drive, const QString &device, const QString &volume)
{
    return QStringLiteral("Hardware or media error on drive %1 (%2) with volume %3(OP=WRITE, Error Number=5, CC=0, "
                          "KEY=03, ASC=0C, ASCQ=00, SENSE=70.00.03.00.00.00.00.58.00.00.00.00.0C.00.FF.04, "
                          "Description=An undetermined error has occurred). Refer to Appendix C in the 'Messages' "
                          "manual for recommended action.")
        .arg(drive, device, volume);
}

void scheduleactivity(tsimdb &db, quint64 seed, const QDateTime &now)
{
    tstream rng(seed);
    vmbackups(db, rng, now);
    tdplines(db, rng, now);
    driveerrors(db, rng, now);
    deniedfiles(db, rng, now);
}
