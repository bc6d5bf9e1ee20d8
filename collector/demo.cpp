/*
 * Builds the demo site: one SQLite database per server in demodefs. Each is filled with a schema
 * catalogue, server settings, administrators, policy, storage, clients, schedules, a month of
 * events with their sessions and processes, and what is running at the base time. createdemoat
 * runs createone for each server, which writes a temporary file inside one transaction and moves
 * it into place only after the commit. Every value is drawn from trng generators seeded from the
 * site seed, the server's index or its version, so the same seed and base rebuild the same site.
 * demotick then moves a database's clock on minute by minute.
 */
#include "demo.h"
#include "demo_activity.h"
#include "demo_admin.h"
#include "demo_common.h"
#include "demo_monitoring.h"
#include "demo_schedules.h"
#include "demo_storage.h"
#include "schema.h"
#include "simdb.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

// demo_devices.cpp
void demodevices(tsimdb &db, const QDateTime &base);
// demo_attention.cpp
void demoattention(const QString &datadir, const std::vector<tdemoserver> &servers);

namespace {

// Reproducible on every platform (the standard distributions are not).
struct trng
{
    // The generator's whole state; each next() call advances it by one fixed step.
    quint64 s;
    // The seed is multiplied and offset before use, so a seed of 0 still starts from a nonzero
    // state.
    explicit trng(quint64 seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    quint64 next()
    {
        // The state moves by a fixed odd step, and the result is mixed by two
        // xor-shift-and-multiply rounds and a final xor-shift. So the n-th value depends only on
        // the seed and n, and the same integer arithmetic gives the same sequence on every
        // platform.
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // below(n) is the remainder of a 64-bit draw, from 0 to n-1, and it returns 0 without drawing
    // when n is zero or less. between(lo, hi) includes both ends: between(60, 5400) is 60 plus
    // below(5341).
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(pct) draws 0 to 99 and compares: chance(25) is true for 0 to 24, chance(0) never and
    // chance(100) always.
    bool chance(int pct) { return below(100) < pct; }
    // pick indexes with below(size). Every below with a positive n, and so every chance, between
    // and pick on a non-empty vector, uses up one draw, so adding or removing a draw shifts
    // everything drawn after it.
    template <typename T> const T &pick(const std::vector<T> &v) { return v[size_t(below(int(v.size())))]; }
};

struct tdemodef
{
    // vers is the version as three digits, which serverbasics splits into version, release and
    // level (717 gives 7, 1 and 7). os390 marks the server without a tape library, and the node
    // count is drawn between nodeslo and nodeshi.
    const char *name;
    int vers;
    bool os390;
    const char *platform;
    int nodeslo, nodeshi;
    const char *address;
    // What the collector's checks find: 'R' an operator request is waiting
    // and new ones come now and then; 'E' a drive fails now and then and the
    // server logs errors; 0 nothing to report.
    char mood;
};

// The position in this array is the server's index in createdemoat, which seeds its generator and
// spaces its session and process numbers, so reordering rows changes every server's data. The
// moods give one server with operator requests, one with drive faults and two with nothing to
// report.
const tdemodef demodefs[] = {
    {"ORION", 556, true, "MVS", 40, 70, "10.20.1.11", 0},
    {"VEGA", 635, false, "AIX", 80, 140, "10.20.1.12", 'R'},
    {"LYRA", 717, false, "Linux/x86_64", 130, 210, "10.20.1.13", 'E'},
    {"ALTAIR", 819, false, "Windows", 200, 300, "10.20.1.14", 0},
};

// A node as the generator keeps it between steps. filespaces and fstypes are parallel lists: the
// type at position f belongs to the file space at f.
struct tnode
{
    QString name, platform, domain, type, address;
    QStringList filespaces;
    QStringList fstypes;
};

// State shared by the population steps of one server. storage() fills the volume, drive and pool
// name lists, and clients() fills nodes, which schedules, replication runs, restartable restores
// and the storage extras then read; so the order of steps in createone matters.
struct tpop
{
    tsimdb &db;
    const tdemodef &def;
    trng &rng;
    QDateTime base;
    std::vector<tnode> nodes;
    QStringList tapevols, scratchvols, drives, diskpools, filevols;
    bool hastape = false;
};

QString yn(bool b) { return b ? QStringLiteral("YES") : QStringLiteral("NO"); }

// The message id is the prefix, the number in four digits and the severity letter: ("ANR", 406,
// 'I', text) gives "ANR0406I text".
QString servermsg(const char *prefix, int no, char sev, const QString &text)
{
    return QStringLiteral("%1%2%3 %4").arg(QLatin1String(prefix)).arg(no, 4, 10, QChar('0')).arg(QChar(sev)).arg(text);
}

// Writes one ACTLOG row. Client messages get the ANE prefix and ORIGINATOR CLIENT. An empty node,
// schedule or domain and a zero session or process are stored as NULL, while SESSID keeps 0.
// SERVERNAME is read from the name state, which createone sets before any population step.
void actlog(tsimdb &db, const QDateTime &t, int no, char sev, const QString &text, const QString &node = QString(),
            int session = 0, int process = 0, bool client = false, const QString &sched = QString(),
            const QString &domain = QString())
{
    db.insert(QStringLiteral("ACTLOG"), {{"DATE_TIME", sqlts(t)},
                                         {"MSGNO", no},
                                         {"SEVERITY", QString(QChar(sev))},
                                         {"MESSAGE", servermsg(client ? "ANE" : "ANR", no, sev, text)},
                                         {"ORIGINATOR", client ? QStringLiteral("CLIENT") : QStringLiteral("SERVER")},
                                         {"NODENAME", node.isEmpty() ? QVariant() : QVariant(node)},
                                         {"OWNERNAME", QVariant()},
                                         {"SCHEDNAME", sched.isEmpty() ? QVariant() : QVariant(sched)},
                                         {"DOMAINNAME", domain.isEmpty() ? QVariant() : QVariant(domain)},
                                         {"SESSID", session},
                                         {"SERVERNAME", db.state(QStringLiteral("name"))},
                                         {"SESSION", session ? QVariant(session) : QVariant()},
                                         {"PROCESS", process ? QVariant(process) : QVariant()}});
}

// From version 710, every summary record also goes to SUMMARY_EXTENDED with the activity type and
// details added; below 710 only SUMMARY is written.
void summary(tsimdb &db, const tcolvalues &values, const QString &acttype, const QString &details)
{
    db.insert(QStringLiteral("SUMMARY"), values);
    if (db.vers() >= 710) {
        tcolvalues ext = values;
        ext.push_back({"ACTIVITY_TYPE", acttype});
        ext.push_back({"ACTIVITY_DETAILS", details});
        db.insert(QStringLiteral("SUMMARY_EXTENDED"), ext);
    }
}

// One finished client backup session: its messages, statistics and summary record.
// A session still running at latest is cut there: nothing is logged ahead of the clock.
void backupsession(tsimdb &db, trng &rng, const QDateTime &start, const QString &node, const QString &platform,
                   const QString &address, const QString &sched, const QString &domain, bool success,
                   const QDateTime &latest = {})
{
    // Session numbers come from the nextses state through nextnumber, so the sessions of the
    // history, of the running set and of later ticks share one sequence per server.
    const int ses = nextnumber(db, "nextses");
    // The duration is 60 to 5400 seconds. With latest given, a session that would end after it is
    // cut to end there, at least one second long: a start 300 seconds before latest with 900 drawn
    // lasts 300.
    qint64 secs = rng.between(60, 5400);
    if (latest.isValid() && start.addSecs(secs) > latest) secs = std::max<qint64>(1, start.secsTo(latest));
    const QDateTime end = start.addSecs(secs);
    const qint64 inspected = rng.between(2000, 400000);
    // A successful session backs up from 10 objects to the inspected count, at most 20000, and
    // fails on 1 to 4 objects in one case of five. An unsuccessful one backs up 0 to 50 objects
    // and fails on 1 to 30.
    const qint64 backed = success ? rng.between(10, int(std::min<qint64>(inspected, 20000))) : rng.between(0, 50);
    const qint64 failed = success ? (rng.chance(20) ? rng.between(1, 4) : 0) : rng.between(1, 30);
    // Bytes are 20000 to 900000 per object backed up, so a failed session that backed up nothing
    // reports 0 bytes.
    const qint64 bytes = backed * qint64(rng.between(20000, 900000));
    const double netrate = rng.between(20000, 900000) / 10.0;
    // The aggregate rate in KB/s is bytes over duration: 10240000 bytes in 100 seconds gives
    // 100.00. The network rate is drawn on its own, 2000.0 to 90000.0.
    const double aggrate = bytes / 1024.0 / double(secs);
    // The start message carries the start time and a random client port; the client's statistics
    // below are all stamped at the end.
    actlog(db, start, 406, 'I',
           QStringLiteral("Session %1 started for node %2 (%3) (Tcp/Ip %4(%5)). (SESSION: %1)")
               .arg(ses)
               .arg(node, platform, address)
               .arg(rng.between(49152, 65000)),
           node, ses);
    // cl logs one client statistic (ANE) at the end time with the node, session, schedule and
    // domain, and appends the session number to the text.
    auto cl = [&](int no, const QString &text) {
        actlog(db, end, no, 'I', text + QStringLiteral(" (SESSION: %1)").arg(ses), node, ses, 0, true, sched, domain);
    };
    cl(4952, QStringLiteral("Total number of objects inspected: %1").arg(grouped(inspected)));
    cl(4954, QStringLiteral("Total number of objects backed up: %1").arg(grouped(backed)));
    cl(4958, QStringLiteral("Total number of objects updated: %1").arg(grouped(rng.below(20))));
    cl(4960, QStringLiteral("Total number of objects rebound: %1").arg(0));
    cl(4957, QStringLiteral("Total number of objects deleted: %1").arg(grouped(rng.below(200))));
    cl(4970, QStringLiteral("Total number of objects expired: %1").arg(grouped(rng.below(300))));
    cl(4959, QStringLiteral("Total number of objects failed: %1").arg(grouped(failed)));
    cl(4961,
       QStringLiteral("Total number of bytes transferred: %1 MB").arg(QString::number(bytes / 1048576.0, 'f', 2)));
    cl(4966, QStringLiteral("Network data transfer rate: %1 KB/sec").arg(QString::number(netrate, 'f', 2)));
    cl(4967, QStringLiteral("Aggregate data transfer rate: %1 KB/sec").arg(QString::number(aggrate, 'f', 2)));
    cl(4968, QStringLiteral("Objects compressed by: %1%").arg(rng.below(60)));
    cl(4964, QStringLiteral("Elapsed processing time: %1").arg(hms(secs)));
    // A session with failed objects logs one error half a minute before its end, naming a file in
    // use. Windows platforms get a share path built from the lower-cased node name, the others a
    // fixed path.
    if (failed > 0) {
        const bool win = platform.startsWith(QLatin1String("Win"));
        actlog(db, end.addSecs(-30), 4987, 'E',
               QStringLiteral("Error processing '%1': the object is in use by another process (SESSION: %2)")
                   .arg(win ? QStringLiteral("\\\\%1\\c$\\pagefile.sys").arg(node.toLower())
                            : QStringLiteral("/var/lib/db/data.lck"))
                   .arg(ses),
               node, ses, 0, true, sched, domain);
    }
    // The end message is written at the end time as a server message with the node and session.
    actlog(db, end, 403, 'I',
           QStringLiteral("Session %1 ended for node %2 (%3). (SESSION: %1)").arg(ses).arg(node, platform), node, ses);
    // The summary's port is drawn anew and need not match the start message's. IDLE is 0 to 29
    // percent of the duration (1000 seconds with 25 drawn gives 250). MEDIAW occurs in one case of
    // ten and is at most a quarter of the session.
    summary(db,
            {{"START_TIME", sqlts(start)},
             {"END_TIME", sqlts(end)},
             {"ACTIVITY", QStringLiteral("BACKUP")},
             {"NUMBER", ses},
             {"ENTITY", node},
             {"COMMMETH", QStringLiteral("Tcp/Ip")},
             {"ADDRESS", address + ':' + QString::number(rng.between(49152, 65000))},
             {"SCHEDULE_NAME", sched.isEmpty() ? QVariant() : QVariant(sched)},
             {"EXAMINED", inspected},
             {"AFFECTED", backed},
             {"FAILED", failed},
             {"BYTES", bytes},
             // a client waits on itself (scanning) for part of a session, now and then on a tape mount
             {"IDLE", secs * rng.below(30) / 100},
             {"MEDIAW", rng.chance(10) ? std::min<qint64>(secs / 4, rng.between(10, 600)) : 0},
             {"PROCESSES", 1},
             {"SUCCESSFUL", yn(success)},
             {"COMM_WAIT", rng.below(60)},
             {"NUM_OFFSITE_VOLS", 0}},
            QStringLiteral("Incremental"), QStringLiteral("Sessions: %1").arg(ses));
    // The node's last access, bytes and duration take this session's values, replacing those of
    // any session written for it before.
    db.run(QStringLiteral("UPDATE nodes SET lastacc_time=?, lastsess_sent=?, lastsess_recvd=?, lastsess_duration=? "
                          "WHERE node_name=?"),
           {sqlts(end), rng.between(1000, 90000), bytes, double(secs), node});
}

// One finished server process: start and end messages and its summary record.
void serverprocess(tsimdb &db, trng &rng, const QDateTime &start, const QString &activity, const QString &entity,
                   const QString &volume, const QString &drive, const QDateTime &latest = {})
{
    // Process numbers come from the nextproc state, shared with the processes that startprocess
    // begins.
    const int proc = nextnumber(db, "nextproc");
    // Processes run 2 to 120 minutes, before the cut below.
    qint64 secs = rng.between(120, 7200);
    // nothing is logged ahead of the clock
    if (latest.isValid() && start.addSecs(secs) > latest) secs = std::max<qint64>(1, start.secsTo(latest));
    const QDateTime end = start.addSecs(secs);
    const qint64 items = rng.between(100, 90000);
    // expiration deletes: it moves no data
    const qint64 itembytes = rng.between(10000, 2000000);
    // itembytes is drawn for every activity, expiration included, so the draws that follow come
    // out the same whatever the activity. Otherwise 1000 items at 10000 bytes give 10000000 bytes.
    const qint64 bytes = activity == QLatin1String("EXPIRATION") ? 0 : items * itembytes;
    // 95 in 100 processes succeed. A failure ends with a warning and state FAILURE, and its
    // summary counts 1 to 10 failed items.
    const bool ok = rng.below(100) < 95;
    actlog(db, start, 984, 'I',
           QStringLiteral("Process %1 for %2 started in the BACKGROUND at %3. (PROCESS: %1)")
               .arg(proc)
               .arg(activity, start.toString(QStringLiteral("HH:mm:ss"))),
           QString(), 0, proc);
    // With a volume, a mount message follows 40 seconds after the start, with a TAPE MOUNT summary
    // record from then to the end. The device number is the drive's last digit less one: DRIVE3
    // gives /dev/rmt2.
    if (!volume.isEmpty()) {
        actlog(db, start.addSecs(40), 8337, 'I',
               QStringLiteral("LTO volume %1 mounted in drive %2 (/dev/rmt%3). (PROCESS: %4)")
                   .arg(volume, drive)
                   .arg(drive.right(1).toInt() - 1)
                   .arg(proc),
               QString(), 0, proc);
        summary(db,
                {{"START_TIME", sqlts(start.addSecs(40))},
                 {"END_TIME", sqlts(end)},
                 {"ACTIVITY", QStringLiteral("TAPE MOUNT")},
                 {"NUMBER", proc},
                 {"ENTITY", QVariant()},
                 {"VOLUME_NAME", volume},
                 {"DRIVE_NAME", drive},
                 {"LIBRARY_NAME", QStringLiteral("LIB1")},
                 {"LAST_USE", QStringLiteral("STGDATA")},
                 {"SUCCESSFUL", QStringLiteral("YES")},
                 {"EXAMINED", 0},
                 {"AFFECTED", 0},
                 {"FAILED", 0},
                 {"BYTES", 0},
                 {"IDLE", 0},
                 {"MEDIAW", 0},
                 {"PROCESSES", 0}},
                QStringLiteral("TAPE MOUNT"), QString());
    }
    // The end message states items and bytes with digit grouping, and the end time of day.
    actlog(db, end, 986, ok ? 'I' : 'W',
           QStringLiteral("Process %1 for %2 running in the BACKGROUND processed %3 items for a total of %4 bytes with "
                          "a completion state of %5 at %6. (PROCESS: %1)")
               .arg(proc)
               .arg(activity, grouped(items), grouped(bytes),
                    ok ? QStringLiteral("SUCCESS") : QStringLiteral("FAILURE"),
                    end.toString(QStringLiteral("HH:mm:ss"))),
           QString(), 0, proc);
    // The process summary counts every item as both examined and affected; MEDIAW is drawn only
    // when a volume was mounted.
    summary(db,
            {{"START_TIME", sqlts(start)},
             {"END_TIME", sqlts(end)},
             {"ACTIVITY", activity},
             {"NUMBER", proc},
             {"ENTITY", entity.isEmpty() ? QVariant() : QVariant(entity)},
             {"EXAMINED", items},
             {"AFFECTED", items},
             {"FAILED", ok ? 0 : rng.between(1, 10)},
             {"BYTES", bytes},
             {"IDLE", 0},
             {"MEDIAW", volume.isEmpty() ? 0 : rng.between(0, 120)},
             {"PROCESSES", 1},
             {"SUCCESSFUL", yn(ok)}},
            QStringLiteral("PROCESS"), QString());
}

struct tsched
{
    QString domain, name, action, starttime;
    int weekday;  // 0 = daily, else 1 (Monday) to 7
};

// One draw of 0 to 99 decides. Below 86 the event is Completed, with result 4 (some files not
// processed) in 8 of 100 of these and 0 otherwise; 86 to 92 Failed with 12; 93 to 97 Missed; 98
// and 99 Severed. reason is cleared first, so Missed and Severed carry none.
QString eventstatus(trng &rng, int &result, QString &reason)
{
    const int r = rng.below(100);
    reason.clear();
    if (r < 86) {
        result = rng.chance(8) ? 4 : 0;
        // the reasons as the server words the client's return codes
        reason = result == 0
                     ? QStringLiteral("The operation completed successfully.")
                     : QStringLiteral("The operation completed successfully, but some files were not processed.");
        return QStringLiteral("Completed");
    }
    if (r < 93) {
        result = 12;
        reason = QStringLiteral("The operation completed with at least one error message (except for error messages "
                                "for skipped files).");
        return QStringLiteral("Failed");
    }
    if (r < 98) {
        result = 0;
        return QStringLiteral("Missed");
    }
    result = 0;
    return QStringLiteral("Severed");
}

// ---------------------------------------------------------------------------------------------

void catalogue(tpop &p)
{
    // Lists in TABLES and COLUMNS the tables and columns the schema has for the server's version,
    // under that version's schema owner, so queries of the catalogue see that version's layout.
    const int vers = p.def.vers;
    const QString owner = schemaowner(vers);
    for (const QString &t : schematablenames(vers)) {
        const tschematable *st = schematable(t, vers);
        QStringList cols = schemacolumns(t, vers);
        p.db.insert(QStringLiteral("TABLES"), {{"TABSCHEMA", owner},
                                               {"TABNAME", t},
                                               {"CREATE_TIME", sqlts(p.base.addDays(-900))},
                                               {"COLCOUNT", int(cols.size())},
                                               {"INDEX_COLCOUNT", 1},
                                               {"UNIQUE_INDEX", QStringLiteral("FALSE")},
                                               {"REMARKS", QStringLiteral("%1 table").arg(t.toLower())}});
        // Columns are numbered from 1 in the order schemacolumns gives.
        int no = 1;
        for (const QString &c : cols) {
            const QString type = schemacoltype(*st, c, vers);
            // The length follows the type: VARCHAR 64, TIMESTAMP 10, BIGINT and DECIMAL 8, any
            // other 4. Only DECIMAL gets scale 1, and the remark is the column name in lower case
            // with spaces for underscores.
            const int len = type == QLatin1String("VARCHAR")                                      ? 64
                            : type == QLatin1String("TIMESTAMP")                                  ? 10
                            : type == QLatin1String("BIGINT") || type == QLatin1String("DECIMAL") ? 8
                                                                                                  : 4;
            p.db.insert(QStringLiteral("COLUMNS"), {{"TABSCHEMA", owner},
                                                    {"TABNAME", t},
                                                    {"COLNAME", c},
                                                    {"COLNO", no++},
                                                    {"TYPENAME", type},
                                                    {"LENGTH", len},
                                                    {"SCALE", type == QLatin1String("DECIMAL") ? 1 : 0},
                                                    {"NULLS", QStringLiteral("TRUE")},
                                                    {"REMARKS", c.toLower().replace('_', ' ')}});
        }
    }
}

void serverbasics(tpop &p, const QStringList &others)
{
    // Fills STATUS, the options, one license, the database and recovery log, the server
    // definitions and the server group. others are the other demo servers, and the first of them
    // becomes the replication target.
    const auto &d = p.def;
    const int vers = d.vers;
    // Version, release and level in STATUS are the three digits of vers: 635 gives 6, 3 and 5.
    p.db.insert(QStringLiteral("STATUS"), {{"SERVER_NAME", QLatin1String(d.name)},
                                           {"SERVER_HLA", QLatin1String(d.address)},
                                           {"SERVER_LLA", QStringLiteral("1500")},
                                           {"SERVER_URL", QString()},
                                           {"SERVER_PASSSET", QStringLiteral("YES")},
                                           {"INSTALL_DATE", sqlts(p.base.addDays(-900))},
                                           {"RESTART_DATE", sqlts(p.base.addDays(-12))},
                                           {"AUTHENTICATION", QStringLiteral("On")},
                                           {"PASSEXP", 90},
                                           {"INVALIDPWLIMIT", 0},
                                           {"MINPWLENGTH", 0},
                                           {"WEB_AUTH_TIMEOUT", 10},
                                           {"REGISTRATION", QStringLiteral("Closed")},
                                           {"AVAILABILITY", QStringLiteral("Enabled")},
                                           {"ACCOUNTING", QStringLiteral("Off")},
                                           {"ACTLOGRETENTION", 30},
                                           {"SUMMARYRETENTION", 30},
                                           {"LICENSEAUDITPERIOD", 30},
                                           {"LASTLICENSEAUDIT", sqlts(p.base.addDays(-3))},
                                           {"LICENSECOMPLIANCE", QStringLiteral("Valid")},
                                           {"SCHEDULER", QStringLiteral("Active")},
                                           {"MAXSESSIONS", 100},
                                           {"MAXSCHEDSESSIONS", 80},
                                           {"EVENTRETENTION", 30},
                                           {"CLIENTACTDURATION", 5},
                                           {"RANDOMIZE", 25},
                                           {"QUERYSCHEDPERIOD", QStringLiteral("Client")},
                                           {"MAXCMDRETRIES", QStringLiteral("Client")},
                                           {"RETRYPERIOD", 20},
                                           {"SCHEDMODE", QStringLiteral("Any")},
                                           {"LOGMODE", QStringLiteral("Rollforward")},
                                           {"DBBACKTRIGGER", QStringLiteral("Not Defined")},
                                           {"ACTIVERECEIVERS", QStringLiteral("CONSOLE ACTLOG")},
                                           {"CONFIG_MANAGER", QStringLiteral("Off")},
                                           {"REFRESH_INTERVAL", 60},
                                           {"CROSSDEFINE", QStringLiteral("Off")},
                                           {"VERSION", vers / 100},
                                           {"RELEASE", vers / 10 % 10},
                                           {"LEVEL", vers % 10},
                                           {"SUBLEVEL", 0},
                                           {"PLATFORM", QLatin1String(d.platform)},
                                           {"MONITOR_ADMIN", QStringLiteral("ADMIN")},
                                           {"TARGET_REPL_SERVER_NAME", others.value(0)},
                                           {"REPL_RETENTION", 30},
                                           {"DEFAULT_REPL_RULE_BACKUP", QStringLiteral("ALL_DATA")},
                                           {"DEFAULT_REPL_RULE_ARCHIVE", QStringLiteral("ALL_DATA")},
                                           {"DEFAULT_REPL_RULE_SPACEMAN", QStringLiteral("ALL_DATA")},
                                           {"OUTBOUND_REPL", QStringLiteral("Enabled")},
                                           {"LDAP_USER", QString()},
                                           {"LDAP_PASSSET", QStringLiteral("NO")},
                                           {"DEFAULT_AUTHENTICATION", QStringLiteral("LOCAL")}});
    // The option rows are fixed name and value pairs; LDAP URL has an empty value.
    const std::pair<const char *, const char *> opts[] = {
        {"COMMMETHOD", "TCPIP"}, {"TCPPORT", "1500"},     {"EXPINTERVAL", "0"}, {"MAXSESSIONS", "100"},
        {"IDLETIMEOUT", "60"},   {"COMMTIMEOUT", "3600"}, {"LDAP URL", ""},     {"LDAP CACHE DURATION", "240"}};
    for (const auto &[n, v] : opts)
        p.db.insert(QStringLiteral("OPTIONS"), {{"OPTION_NAME", QLatin1String(n)}, {"OPTION_VALUE", QLatin1String(v)}});
    p.db.insert(QStringLiteral("LICENSES"), {{"LICENSE_NAME", QStringLiteral("SPACE MANAGEMENT")},
                                             {"NODE_NAME", QString()},
                                             {"LAST_USED", sqlts(p.base.addDays(-1))},
                                             {"TRYBUY", QStringLiteral("NO")},
                                             {"AUDIT_DATE", sqlts(p.base.addDays(-3))}});
    // database and recovery log in the shape of the version
    if (vers < 600) {
        // Below 600 the database figures are fixed except the used pages, 3900000 plus up to
        // 499999.
        p.db.insert(QStringLiteral("DB"), {{"AVAIL_SPACE_MB", 24000},
                                           {"CAPACITY_MB", 20000},
                                           {"MAX_EXTENSION_MB", 4000},
                                           {"MAX_REDUCTION_MB", 3000},
                                           {"PAGE_SIZE", 4096},
                                           {"USABLE_PAGES", 5120000},
                                           {"USED_PAGES", 3900000 + p.rng.below(500000)},
                                           {"PCT_UTILIZED", 78.4},
                                           {"MAX_PCT_UTILIZED", 81.2},
                                           {"PHYSICAL_VOLUMES", 4},
                                           {"BUFF_POOL_PAGES", 32768},
                                           {"TOTAL_BUFFER_REQ", 912345678},
                                           {"CACHE_HIT_PCT", 98.7},
                                           {"CACHE_WAIT_PCT", 0.0},
                                           {"BACKUP_RUNNING", QStringLiteral("NO")},
                                           {"BACKUP_TYPE", QStringLiteral("FULL")},
                                           {"NUM_BACKUP_INCR", 0},
                                           {"BACKUP_CHG_MB", 812.5},
                                           {"BACKUP_CHG_PCT", 5.1},
                                           {"LAST_BACKUP_DATE", sqlts(p.base.addSecs(-3600 * 20))},
                                           {"DB_REORG_EST", 0},
                                           {"DB_REORG_EST_TIME", 0}});
        p.db.insert(QStringLiteral("LOG"), {{"AVAIL_SPACE_MB", 8000},
                                            {"CAPACITY_MB", 7996},
                                            {"MAX_EXTENSION_MB", 0},
                                            {"MAX_REDUCTION_MB", 7900},
                                            {"PAGE_SIZE", 4096},
                                            {"USABLE_PAGES", 2046720},
                                            {"USED_PAGES", 120000},
                                            {"PCT_UTILIZED", 5.9},
                                            {"MAX_PCT_UTILIZED", 44.0},
                                            {"PHYSICAL_VOLUMES", 2},
                                            {"LOG_POOL_PAGES", 2048},
                                            {"LOG_POOL_PCT_UTIL", 12.0},
                                            {"LOG_POOL_PCT_WAIT", 0.0},
                                            {"CUMULATIVE_CONSUMPTION", 123456.0},
                                            {"CONSUMPTION_RESET_DATE", sqlts(p.base.addDays(-900))}});
        for (int i = 1; i <= 4; ++i)
            p.db.insert(QStringLiteral("DBVOLUMES"), {{"COPY1_NAME", QStringLiteral("SRV.DB%1").arg(i)},
                                                      {"COPY1_STATUS", QStringLiteral("Sync'd")},
                                                      {"COPY2_NAME", QStringLiteral("SRV.DBM%1").arg(i)},
                                                      {"COPY2_STATUS", QStringLiteral("Sync'd")},
                                                      {"AVAIL_SPACE_MB", 6000},
                                                      {"ALLOC_SPACE_MB", 5000},
                                                      {"FREE_SPACE_MB", 1000}});
    } else {
        // From 600 the file system holds 512000 to 911999 MB, 40 to 79 percent used. 600000 at 50
        // gives 300000 used, 280000 free after 20000 held back, and 9600000 used pages at 32 per
        // MB.
        const qint64 fs = 512000 + p.rng.below(400000);
        const qint64 used = fs * (40 + p.rng.below(40)) / 100;
        p.db.insert(QStringLiteral("DB"), {{"DATABASE_NAME", QStringLiteral("TSMDB1")},
                                           {"TOT_FILE_SYSTEM_MB", fs},
                                           {"USED_DB_SPACE_MB", used},
                                           {"FREE_SPACE_MB", fs - used - 20000},
                                           {"TOTAL_PAGES", used * 32 + 9000},
                                           {"USABLE_PAGES", used * 32 + 8000},
                                           {"USED_PAGES", used * 32},
                                           {"FREE_PAGES", 8000},
                                           {"BUFF_HIT_RATIO", 99.1},
                                           {"TOTAL_BUFF_REQ", 7712345678ll},
                                           {"SORT_OVERFLOW", 0},
                                           {"LOCK_ESCALATION", 0},
                                           {"PKG_HIT_RATIO", 99.8},
                                           {"LAST_REORG", sqlts(p.base.addDays(-6))},
                                           {"FULL_DEV_CLASS", QStringLiteral("LTOCLASS")},
                                           {"NUM_BACKUP_INCR", 0},
                                           {"LAST_BACKUP_DATE", sqlts(p.base.addSecs(-3600 * 18))},
                                           {"PHYS_DB_SPACE_MB", used + 4000}});
        // Only the used log space and the used archive log space vary; the other log figures are
        // fixed.
        p.db.insert(QStringLiteral("LOG"), {{"TOTAL_SPACE_MB", 131072},
                                            {"USED_SPACE_MB", 9000 + p.rng.below(30000)},
                                            {"FREE_SPACE_MB", 90000},
                                            {"ACTIVE_LOG_DIR", QStringLiteral("/tsm/actlog")},
                                            {"ARCH_LOG_DIR", QStringLiteral("/tsm/archlog")},
                                            {"MIRROR_LOG_DIR", QString()},
                                            {"AFAILOVER_LOG_DIR", QString()},
                                            {"ARCHLOG_TOL_FS_MB", 409600},
                                            {"ARCHLOG_USED_FS_MB", 102400 + p.rng.below(90000)},
                                            {"MIRLOG_TOL_FS_MB", 0},
                                            {"MIRLOG_USED_FS_MB", 0},
                                            {"AFAILOVER_TOL_FS_MB", 0},
                                            {"AFAILOVER_USED_FS_MB", 0}});
    }
    // Each other demo server is defined as a replication partner, with a random address and a last
    // access up to two hours back.
    for (const QString &o : others)
        p.db.insert(QStringLiteral("SERVERS"), {{"SERVER_NAME", o},
                                                {"COMM_METHOD", QStringLiteral("TCPIP")},
                                                {"HL_ADDRESS", QStringLiteral("10.20.1.%1").arg(20 + p.rng.below(60))},
                                                {"LL_ADDRESS", QStringLiteral("1500")},
                                                {"DESCRIPTION", QStringLiteral("Replication partner")},
                                                {"ALLOW_REPLACE", QStringLiteral("No")},
                                                {"NODE_NAME", QString()},
                                                {"LASTACC_TIME", sqlts(p.base.addSecs(-p.rng.below(7200)))},
                                                {"COMPRESSION", QStringLiteral("No")},
                                                {"SSL", QStringLiteral("NO")}});
    // Each server also knows one storage agent, named STA_ followed by its own name.
    p.db.insert(QStringLiteral("SERVERS"), {{"SERVER_NAME", QStringLiteral("STA_%1").arg(QLatin1String(d.name))},
                                            {"COMM_METHOD", QStringLiteral("TCPIP")},
                                            {"HL_ADDRESS", QStringLiteral("10.20.3.5")},
                                            {"LL_ADDRESS", QStringLiteral("1502")},
                                            {"DESCRIPTION", QStringLiteral("Storage agent")},
                                            {"LASTACC_TIME", sqlts(p.base.addDays(-3))}});
    p.db.insert(QStringLiteral("SERVER_GROUP"), {{"GROUP_NAME", QStringLiteral("ALLSRV")},
                                                 {"DESCRIPTION", QStringLiteral("All servers")},
                                                 {"CHG_TIME", sqlts(p.base.addDays(-200))},
                                                 {"CHG_ADMIN", QStringLiteral("ADMIN")}});
    // Only the other servers are members of ALLSRV; the server itself is not.
    for (const QString &o : others)
        p.db.insert(QStringLiteral("GROUP_MEMBER"), {{"GROUP_NAME", QStringLiteral("ALLSRV")}, {"MEMBER_NAME", o}});
}

void admins(tpop &p, quint32 seed)
{
    struct tadm
    {
        const char *name, *password;
        bool system, policy, storage, oper, locked;
        int pwsetdays, passexp;
    };
    // Besides the demo administrator every admin has the password "password1":
    // one is locked, one has an expired password.
    const tadm list[] = {
        {demoadmin, demopassword, true, false, false, false, false, 10, 0},
        {"SERVER_CONSOLE", nullptr, true, false, false, false, false, 900, 0},
        {"OPERATOR", "password1", false, false, false, true, false, 20, -1},
        {"STORAGEADM", "password1", false, false, true, false, false, 30, -1},
        {"POLICYADM", "password1", false, true, false, false, false, 40, -1},
        {"HELPDESK", "password1", false, false, false, false, true, 50, -1},
        {"AUDITOR", "password1", false, false, false, false, false, 200, 90},
    };
    // Each admin gets an ADMINS row. System, storage and operator privilege are YES or NO, while
    // policy privilege is written as the included-with-system text instead of YES.
    for (const auto &a : list) {
        const QString name = QLatin1String(a.name);
        // PWSET_TIME lies pwsetdays before base, and a passexp of -1 stores NULL.
        p.db.insert(
            QStringLiteral("ADMINS"),
            {{"ADMIN_NAME", name},
             {"LASTACC_TIME", sqlts(p.base.addSecs(-p.rng.below(86400 * 5)))},
             {"PWSET_TIME", sqlts(p.base.addDays(-a.pwsetdays))},
             {"CONTACT", QString()},
             {"LOCKED", yn(a.locked)},
             {"INVALID_PW_COUNT", 0},
             {"SYSTEM_PRIV", yn(a.system)},
             {"POLICY_PRIV", a.policy ? QStringLiteral("**Included with system privilege**") : QStringLiteral("NO")},
             {"STORAGE_PRIV", yn(a.storage)},
             {"ANALYST_PRIV", QStringLiteral("NO")},
             {"OPERATOR_PRIV", yn(a.oper)},
             {"CLIENT_ACCESS", QString()},
             {"CLIENT_OWNER", QString()},
             {"REG_TIME", sqlts(p.base.addDays(-800))},
             {"REG_ADMIN", QStringLiteral("SERVER_CONSOLE")},
             {"PROFILE", QString()},
             {"PASSEXP", a.passexp < 0 ? QVariant() : QVariant(a.passexp)},
             {"EMAIL_ADDRESS", QString()},
             {"AUTHENTICATION", QStringLiteral("LOCAL")},
             {"SSL_REQUIRED", QStringLiteral("NO")},
             {"SESSION_SECURITY", QStringLiteral("TRANSITIONAL")}});
        // An admin without a password, SERVER_CONSOLE here, gets no krv_secrets row.
        if (!a.password) continue;
        // The salt is derived from the seed so that a demo site is reproducible.
        const QByteArray salt = QCryptographicHash::hash(QByteArray::number(seed) + '/' + p.def.name + '/' + a.name,
                                                         QCryptographicHash::Sha256)
                                    .left(16);
        // Each password is stored only as the salt and the passwordhash of salt and password, one
        // row per admin.
        p.db.run(QStringLiteral("INSERT INTO krv_secrets (admin_name, salt, hash) VALUES (?,?,?)"),
                 {name, salt, passwordhash(salt, QLatin1String(a.password))});
    }
}

void policy(tpop &p)
{
    const int vers = p.def.vers;
    // Four domains, with VIRTUAL added from 710. Each gets ACTIVE and STANDARD policy sets, each
    // set holds every class of its domain, and each class gets one backup and one archive copy
    // group.
    QStringList domains = {QStringLiteral("STANDARD"), QStringLiteral("SERVERS"), QStringLiteral("DESKTOPS"),
                           QStringLiteral("DATABASES")};
    if (vers >= 710) domains << QStringLiteral("VIRTUAL");
    const QString diskdest = QStringLiteral("BACKUPPOOL");
    // From 713 backups go to the container pool DIRPOOL, before that to the disk pool BACKUPPOOL.
    const QString mainpool = vers >= 713 ? QStringLiteral("DIRPOOL") : diskdest;
    for (const QString &dom : domains) {
        // Every domain has STANDARD, the default class. SERVERS adds LONGTERM, DATABASES adds DB30
        // and LOGS, and VIRTUAL adds VMCTL.
        QStringList classes = {QStringLiteral("STANDARD")};
        if (dom == QLatin1String("SERVERS")) classes << QStringLiteral("LONGTERM");
        if (dom == QLatin1String("DATABASES")) classes << QStringLiteral("DB30") << QStringLiteral("LOGS");
        if (dom == QLatin1String("VIRTUAL")) classes << QStringLiteral("VMCTL");
        p.db.insert(QStringLiteral("DOMAINS"), {{"DOMAIN_NAME", dom},
                                                {"SET_LAST_ACTIVATED", QStringLiteral("STANDARD")},
                                                {"ACTIVATE_DATE", sqlts(p.base.addDays(-300))},
                                                {"DEFMGMTCLASS", QStringLiteral("STANDARD")},
                                                {"NUM_NODES", 0},
                                                {"BACKRETENTION", 30},
                                                {"ARCHRETENTION", 365},
                                                {"DESCRIPTION", QStringLiteral("%1 policy domain").arg(dom.toLower())},
                                                {"PROFILE", QString()},
                                                {"CHG_TIME", sqlts(p.base.addDays(-300))},
                                                {"CHG_ADMIN", QStringLiteral("ADMIN")},
                                                {"ACTIVEDESTINATION", QString()}});
        for (const QString &set : {QStringLiteral("ACTIVE"), QStringLiteral("STANDARD")}) {
            p.db.insert(QStringLiteral("POLICYSETS"), {{"DOMAIN_NAME", dom},
                                                       {"SET_NAME", set},
                                                       {"DEFMGMTCLASS", QStringLiteral("STANDARD")},
                                                       {"DESCRIPTION", QString()},
                                                       {"CHG_TIME", sqlts(p.base.addDays(-300))},
                                                       {"CHG_ADMIN", QStringLiteral("ADMIN")},
                                                       {"PROFILE", QString()}});
            for (const QString &cls : classes) {
                const bool def = cls == QLatin1String("STANDARD");
                // LONGTERM backups go to TAPEPOOL and, from 713, VMCTL backups go to DIRPOOL;
                // every other class uses the version's main pool.
                const QString dest = cls == QLatin1String("LONGTERM")               ? QStringLiteral("TAPEPOOL")
                                     : cls == QLatin1String("VMCTL") && vers >= 713 ? QStringLiteral("DIRPOOL")
                                                                                    : mainpool;
                p.db.insert(QStringLiteral("MGMTCLASSES"), {{"DOMAIN_NAME", dom},
                                                            {"SET_NAME", set},
                                                            {"CLASS_NAME", cls},
                                                            {"DEFAULTMC", yn(def)},
                                                            {"DESCRIPTION", QString()},
                                                            {"SPACEMGTECHNIQUE", QStringLiteral("NONE")},
                                                            {"AUTOMIGNONUSE", 30},
                                                            {"MIGREQUIRESBKUP", QStringLiteral("YES")},
                                                            {"MIGDESTINATION", QStringLiteral("SPACEMGPOOL")},
                                                            {"CHG_TIME", sqlts(p.base.addDays(-300))},
                                                            {"CHG_ADMIN", QStringLiteral("ADMIN")},
                                                            {"PROFILE", QString()}});
                // DB30 keeps one version of an existing file, the other classes two.
                const bool db30 = cls == QLatin1String("DB30");
                p.db.insert(QStringLiteral("BU_COPYGROUPS"),
                            {{"DOMAIN_NAME", dom},
                             {"SET_NAME", set},
                             {"CLASS_NAME", cls},
                             {"COPYGROUP_NAME", QStringLiteral("STANDARD")},
                             {"VEREXISTS", db30 ? QStringLiteral("1") : QStringLiteral("2")},
                             {"VERDELETED", QStringLiteral("1")},
                             {"RETEXTRA", db30 ? QStringLiteral("30") : QStringLiteral("30")},
                             {"RETONLY", QStringLiteral("60")},
                             {"MODE", QStringLiteral("MODIFIED")},
                             {"SERIALIZATION", QStringLiteral("SHRSTATIC")},
                             {"FREQUENCY", 0},
                             {"DESTINATION", dest},
                             {"TOC_DESTINATION", QString()},
                             {"CHG_TIME", sqlts(p.base.addDays(-300))},
                             {"CHG_ADMIN", QStringLiteral("ADMIN")},
                             {"PROFILE", QString()}});
                // LONGTERM archives are kept 2555 days in TAPEPOOL, all others 365 days in
                // ARCHIVEPOOL.
                p.db.insert(
                    QStringLiteral("AR_COPYGROUPS"),
                    {{"DOMAIN_NAME", dom},
                     {"SET_NAME", set},
                     {"CLASS_NAME", cls},
                     {"COPYGROUP_NAME", QStringLiteral("STANDARD")},
                     {"RETVER", cls == QLatin1String("LONGTERM") ? QStringLiteral("2555") : QStringLiteral("365")},
                     {"SERIALIZATION", QStringLiteral("SHRSTATIC")},
                     {"DESTINATION",
                      cls == QLatin1String("LONGTERM") ? QStringLiteral("TAPEPOOL") : QStringLiteral("ARCHIVEPOOL")},
                     {"CHG_TIME", sqlts(p.base.addDays(-300))},
                     {"CHG_ADMIN", QStringLiteral("ADMIN")},
                     {"PROFILE", QString()},
                     {"RETINIT", QStringLiteral("CREATION")},
                     {"RETMIN", 365}});
            }
        }
    }
}

// A checkin the operator has to answer.
void operatorrequest(tsimdb &db, const QDateTime &t, const QString &volume, bool logged)
{
    // Requests are numbered by nextreq, which storage() sets to 1 before any request is made.
    const int n = nextnumber(db, "nextreq");
    const QString text = QStringLiteral("LTO volume %1 is required for use in library LIB1; CHECKIN LIBVOLUME required "
                                        "within 60 minutes.")
                             .arg(volume);
    // The request row is what CANCEL REQUEST and REPLY delete, and what demotick checks before it
    // makes a new request.
    db.run(QStringLiteral("INSERT INTO krv_requests (num, text) VALUES (?, ?)"), {n, text});
    // When logged, the activity log shows the request number in three digits ahead of the text:
    // request 1 reads "001: ..." under message 8308.
    if (logged) actlog(db, t, 8308, 'I', QStringLiteral("%1: %2").arg(n, 3, 10, QChar('0')).arg(text));
}

// The flaky drive of a server that has something to report.
void mediafault(tsimdb &db, const QDateTime &t, const QString &volume)
{
    // The message names DRIVE3 and its device whatever volume it is given.
    actlog(db, t, 8359, 'E',
           QStringLiteral("Media fault detected on LTO volume %1 in drive DRIVE3 (/dev/rmt2) of library LIB1.")
               .arg(volume));
}

void storage(tpop &p)
{
    // Defines device classes, storage pools, and disk, tape, file and container volumes, and,
    // except on the MVS server, the tape library with its drives and volumes.
    const int vers = p.def.vers;
    const bool z = p.def.os390;
    // Only LTO classes get a format and drive encryption; an empty library, directory or unit is
    // stored as NULL.
    auto devclass = [&](const QString &name, const QString &type, const QString &access, const QString &lib,
                        const QString &dir, const QString &cap, int mountlimit, const QString &unit) {
        p.db.insert(QStringLiteral("DEVCLASSES"),
                    {{"DEVCLASS_NAME", name},
                     {"ACCESS_STRATEGY", access},
                     {"STGPOOL_COUNT", 0},
                     {"DEVTYPE", type},
                     {"FORMAT", type == QLatin1String("LTO") ? QStringLiteral("DRIVE") : QString()},
                     {"CAPACITY", cap},
                     {"MOUNTLIMIT", QString::number(mountlimit)},
                     {"MOUNTWAIT", 60},
                     {"MOUNTRETENTION", 60},
                     {"PREFIX", QStringLiteral("KRV")},
                     {"LIBRARY_NAME", lib.isEmpty() ? QVariant() : QVariant(lib)},
                     {"DIRECTORY", dir.isEmpty() ? QVariant() : QVariant(dir)},
                     {"SERVERNAME", QVariant()},
                     {"SHARED", QStringLiteral("NO")},
                     {"WORM", QStringLiteral("NO")},
                     {"SCALECAPACITY", 100},
                     {"UNIT", unit.isEmpty() ? QVariant() : QVariant(unit)},
                     {"CHG_TIME", sqlts(p.base.addDays(-400))},
                     {"CHG_ADMIN", QStringLiteral("ADMIN")},
                     {"DRIVE_ENCRYPTION", type == QLatin1String("LTO") ? QStringLiteral("ALLOW") : QString()},
                     {"LBPROTECT", QStringLiteral("NO")}});
    };
    devclass(QStringLiteral("DISK"), QStringLiteral("DISK"), QStringLiteral("Random"), QString(), QString(), QString(),
             0, QString());
    // The MVS server uses a 3590 cartridge class without a library; the others use an LTO class in
    // LIB1 with four mount points.
    const QString tapeclass = z ? QStringLiteral("CART3590") : QStringLiteral("LTOCLASS");
    if (z)
        devclass(tapeclass, QStringLiteral("3590"), QStringLiteral("Sequential"), QString(), QString(),
                 QStringLiteral("20,000.0"), 2, QStringLiteral("3590-1"));
    else
        devclass(tapeclass, QStringLiteral("LTO"), QStringLiteral("Sequential"), QStringLiteral("LIB1"), QString(),
                 QStringLiteral("2,500,000.0"), 4, QString());
    // The FILE class exists from 600.
    if (vers >= 600)
        devclass(QStringLiteral("FILECLASS"), QStringLiteral("FILE"), QStringLiteral("Sequential"), QString(),
                 QStringLiteral("/tsm/file01,/tsm/file02"), QStringLiteral("51,200.0"), 32, QString());
    // hastape is set for every server except the MVS one.
    p.hastape = !z;

    auto pool = [&](const QString &name, const QString &type, const QString &dc, const QString &next, double capmb,
                    double util, const QString &stgtype, int maxscratch, const QString &desc) {
        // Disk pools report 90 percent of their use as migratable: 50 percent used gives 45.
        const double migr = dc == QLatin1String("DISK") ? util * 0.9 : util;
        // Directory pools are compressed and deduplicated, with savings of capacity times use over
        // 250 and over 400: 20480000 MB at 50 percent gives 4096000 and 2560000 MB. Scratch
        // volumes in use are maxscratch times use over 200: 200 at 60 gives 60.
        p.db.insert(QStringLiteral("STGPOOLS"),
                    {{"STGPOOL_NAME", name},
                     {"POOLTYPE", type},
                     {"DEVCLASS", dc.isEmpty() ? QVariant() : QVariant(dc)},
                     {"EST_CAPACITY_MB", capmb},
                     {"PCT_UTILIZED", util},
                     {"PCT_MIGR", migr},
                     {"PCT_LOGICAL", 99.8},
                     {"HIGHMIG", dc == QLatin1String("DISK") ? 90 : 90},
                     {"LOWMIG", dc == QLatin1String("DISK") ? 70 : 70},
                     {"MIGPROCESS", 1},
                     {"NEXTSTGPOOL", next.isEmpty() ? QVariant() : QVariant(next)},
                     {"MAXSIZE", QStringLiteral("No Limit")},
                     {"ACCESS", QStringLiteral("READWRITE")},
                     {"DESCRIPTION", desc},
                     {"OVFLOCATION", QString()},
                     {"CACHE", QStringLiteral("NO")},
                     {"COLLOCATE", dc == QLatin1String("DISK") ? QStringLiteral("NO") : QStringLiteral("GROUP")},
                     {"RECLAIM", dc == QLatin1String("DISK") ? 100 : 60},
                     {"MAXSCRATCH", maxscratch},
                     {"REUSEDELAY", 1},
                     {"MIGR_RUNNING", QStringLiteral("NO")},
                     {"MIGR_MB", 0.0},
                     {"MIGR_SECONDS", 0},
                     {"RECL_RUNNING", QStringLiteral("NO")},
                     {"RECL_VOLUME", QString()},
                     {"CHG_TIME", sqlts(p.base.addDays(-200))},
                     {"CHG_ADMIN", QStringLiteral("ADMIN")},
                     {"RECLAIMPOOL", QString()},
                     {"MIGDELAY", 0},
                     {"MIGCONTINUE", QStringLiteral("YES")},
                     {"DATAFORMAT", QStringLiteral("Native")},
                     {"COPYSTGPOOLS", QString()},
                     {"COPYCONTINUE", QStringLiteral("YES")},
                     {"RECLAIMPROCESS", 1},
                     {"OFFSITERCLMLIMIT", type == QLatin1String("COPY") ? QStringLiteral("No Limit") : QString()},
                     {"CRCDATA", QStringLiteral("NO")},
                     {"DEDUPLICATE", yn(stgtype == QLatin1String("DIRECTORY") || dc == QLatin1String("FILECLASS"))},
                     {"IDENTIFYPROCESS", dc == QLatin1String("FILECLASS") ? 1 : 0},
                     {"DEDUP_SPACE_SAVED_MB", stgtype == QLatin1String("DIRECTORY") ? capmb * util / 250 : 0.0},
                     {"TOTAL_SPACE_MB", capmb},
                     {"STG_TYPE", stgtype},
                     {"CLOUD_TYPE", QString()},
                     {"PROTECTSTGPOOL", QString()},
                     {"NUMSCRATCHUSED", maxscratch > 0 ? int(maxscratch * util / 200) : 0},
                     {"COMP_SPACE_SAVED_MB", stgtype == QLatin1String("DIRECTORY") ? capmb * util / 400 : 0.0},
                     {"TOTAL_CLOUD_SPACE_MB", QVariant()},
                     {"COMPRESSED", yn(stgtype == QLatin1String("DIRECTORY"))},
                     {"ENCRYPTED", QStringLiteral("NO")}});
        // Pools of the DISK class are collected in p.diskpools.
        if (dc == QLatin1String("DISK")) p.diskpools << name;
    };
    const QString dev = QStringLiteral("DEVCLASS");
    // BACKUPPOOL and ARCHIVEPOOL spill to TAPEPOOL. FILEPOOL comes from 600, ACTIVEPOOL from 610
    // and DIRPOOL from 713, each with a drawn use level.
    pool(QStringLiteral("BACKUPPOOL"), QStringLiteral("PRIMARY"), QStringLiteral("DISK"), QStringLiteral("TAPEPOOL"),
         400000, 20 + p.rng.below(70), dev, 0, QStringLiteral("Disk pool for backups"));
    pool(QStringLiteral("ARCHIVEPOOL"), QStringLiteral("PRIMARY"), QStringLiteral("DISK"), QStringLiteral("TAPEPOOL"),
         100000, 5 + p.rng.below(40), dev, 0, QStringLiteral("Disk pool for archives"));
    pool(QStringLiteral("TAPEPOOL"), QStringLiteral("PRIMARY"), tapeclass, QString(), 60000000, 40 + p.rng.below(40),
         dev, 200, QStringLiteral("Primary tape pool"));
    pool(QStringLiteral("COPYPOOL"), QStringLiteral("COPY"), tapeclass, QString(), 60000000, 40 + p.rng.below(40), dev,
         200, QStringLiteral("Offsite copy pool"));
    if (vers >= 600)
        pool(QStringLiteral("FILEPOOL"), QStringLiteral("PRIMARY"), QStringLiteral("FILECLASS"),
             QStringLiteral("TAPEPOOL"), 2048000, 30 + p.rng.below(50), dev, 400,
             QStringLiteral("Sequential file pool"));
    if (vers >= 713)
        pool(QStringLiteral("DIRPOOL"), QStringLiteral("PRIMARY"), QString(), QString(), 20480000, 30 + p.rng.below(50),
             QStringLiteral("DIRECTORY"), 0, QStringLiteral("Directory-container pool"));
    if (vers >= 610)
        pool(QStringLiteral("ACTIVEPOOL"), QStringLiteral("ACTIVEDATA"),
             vers >= 600 ? QStringLiteral("FILECLASS") : tapeclass, QString(), 1024000, 10 + p.rng.below(40), dev, 100,
             QStringLiteral("Active data for fast restore"));

    // disk volumes
    for (const auto &[pool, n] :
         {std::pair{QStringLiteral("BACKUPPOOL"), 4}, std::pair{QStringLiteral("ARCHIVEPOOL"), 2}}) {
        // Four BACKUPPOOL and two ARCHIVEPOOL disk volumes, each 0 to 89.9 percent used. They are
        // named like KRV.BAC.V1 on the MVS server and like /tsm/disk/bac01.dsm elsewhere.
        for (int i = 1; i <= n; ++i)
            p.db.insert(
                QStringLiteral("VOLUMES"),
                {{"VOLUME_NAME",
                  z ? QStringLiteral("KRV.%1.V%2").arg(pool.left(3)).arg(i)
                    : QStringLiteral("/tsm/disk/%1%2.dsm").arg(pool.left(3).toLower()).arg(i, 2, 10, QChar('0'))},
                 {"STGPOOL_NAME", pool},
                 {"DEVCLASS_NAME", QStringLiteral("DISK")},
                 {"EST_CAPACITY_MB", 100000.0},
                 {"PCT_UTILIZED", double(p.rng.below(900)) / 10},
                 {"STATUS", QStringLiteral("ONLINE")},
                 {"ACCESS", QStringLiteral("READWRITE")},
                 {"PCT_RECLAIM", 0.0},
                 {"SCRATCH", QStringLiteral("NO")},
                 {"ERROR_STATE", QStringLiteral("NO")},
                 {"NUM_SIDES", 1},
                 {"TIMES_MOUNTED", 1},
                 {"WRITE_PASS", 1},
                 {"LAST_WRITE_DATE", sqlts(p.base.addSecs(-p.rng.below(3600)))},
                 {"LAST_READ_DATE", sqlts(p.base.addSecs(-p.rng.below(36000)))},
                 {"WRITE_ERRORS", 0},
                 {"READ_ERRORS", 0},
                 {"LOCATION", QString()},
                 {"CHG_TIME", sqlts(p.base.addDays(-400))},
                 {"CHG_ADMIN", QStringLiteral("ADMIN")}});
    }
    // tape volumes
    const int ntape = 30 + p.rng.below(30);
    // 30 to 59 tape volumes, A00001L6 onwards, or B00001 on the MVS server. Every fourth belongs
    // to COPYPOOL, is offsite in the vault and gets a DRMEDIA row; the rest are TAPEPOOL volumes
    // collected in p.tapevols. Every seventh is FILLING; volume 5 is unavailable, 9 has two write
    // errors and 11 has five read errors.
    for (int i = 1; i <= ntape; ++i) {
        const QString vol =
            z ? QStringLiteral("B%1").arg(i, 5, 10, QChar('0')) : QStringLiteral("A%1L6").arg(i, 5, 10, QChar('0'));
        const bool copy = i % 4 == 0;
        const QString status = i % 7 == 0 ? QStringLiteral("FILLING") : QStringLiteral("FULL");
        // FULL tapes are 40.0 to 99.9 percent used, FILLING ones 0 to 79.9; the reclaimable share
        // is the unused rest less 0 to 9.
        const double util = status == QLatin1String("FULL") ? 40 + p.rng.below(600) / 10.0 : p.rng.below(800) / 10.0;
        p.db.insert(QStringLiteral("VOLUMES"),
                    {{"VOLUME_NAME", vol},
                     {"STGPOOL_NAME", copy ? QStringLiteral("COPYPOOL") : QStringLiteral("TAPEPOOL")},
                     {"DEVCLASS_NAME", tapeclass},
                     {"EST_CAPACITY_MB", z ? 20000.0 : 2500000.0},
                     {"PCT_UTILIZED", util},
                     {"STATUS", status},
                     {"ACCESS", copy     ? QStringLiteral("OFFSITE")
                                : i == 5 ? QStringLiteral("UNAVAILABLE")
                                         : QStringLiteral("READWRITE")},
                     {"PCT_RECLAIM", 100 - util - p.rng.below(10)},
                     {"SCRATCH", QStringLiteral("YES")},
                     {"ERROR_STATE", QStringLiteral("NO")},
                     {"NUM_SIDES", 1},
                     {"TIMES_MOUNTED", p.rng.between(1, 300)},
                     {"WRITE_PASS", 1},
                     {"LAST_WRITE_DATE", sqlts(p.base.addSecs(-p.rng.below(86400 * 20)))},
                     {"LAST_READ_DATE", sqlts(p.base.addSecs(-p.rng.below(86400 * 20)))},
                     {"PENDING_DATE", QVariant()},
                     {"WRITE_ERRORS", i == 9 ? 2 : 0},
                     {"READ_ERRORS", i == 11 ? 5 : 0},
                     {"LOCATION", copy ? QStringLiteral("VAULT") : QString()},
                     {"CHG_TIME", sqlts(p.base.addDays(-30))},
                     {"CHG_ADMIN", QStringLiteral("ADMIN")},
                     {"VOL_ENCR_KEYMGR", QStringLiteral("NONE")}});
        if (!copy)
            p.tapevols << vol;
        else
            p.db.insert(QStringLiteral("DRMEDIA"), {{"VOLUME_NAME", vol},
                                                    {"STATE", QStringLiteral("VAULT")},
                                                    {"UPD_DATE", sqlts(p.base.addDays(-p.rng.below(20)))},
                                                    {"LOCATION", QStringLiteral("VAULT")},
                                                    {"STGPOOL_NAME", QStringLiteral("COPYPOOL")},
                                                    {"LIB_NAME", QString()},
                                                    {"VOLTYPE", QStringLiteral("CopyStgPool")}});
    }
    if (vers >= 600) {
        // From 600, sixteen FILEPOOL volumes alternate between file02 and file01. Their names are
        // eight hex digits counting up from 0x1A1, and the whole path is upper-cased: i=1 gives
        // /TSM/FILE02/000001A1.BFS. Every fifth volume is FILLING.
        for (int i = 1; i <= 16; ++i) {
            const QString vol =
                QStringLiteral("/tsm/file0%1/%2.BFS").arg(1 + i % 2).arg(0x1A0 + i, 8, 16, QChar('0')).toUpper();
            p.filevols << vol;
            p.db.insert(QStringLiteral("VOLUMES"),
                        {{"VOLUME_NAME", vol},
                         {"STGPOOL_NAME", QStringLiteral("FILEPOOL")},
                         {"DEVCLASS_NAME", QStringLiteral("FILECLASS")},
                         {"EST_CAPACITY_MB", 51200.0},
                         {"PCT_UTILIZED", p.rng.below(1000) / 10.0},
                         {"STATUS", i % 5 ? QStringLiteral("FULL") : QStringLiteral("FILLING")},
                         {"ACCESS", QStringLiteral("READWRITE")},
                         {"PCT_RECLAIM", p.rng.below(600) / 10.0},
                         {"SCRATCH", QStringLiteral("YES")},
                         {"ERROR_STATE", QStringLiteral("NO")},
                         {"NUM_SIDES", 1},
                         {"TIMES_MOUNTED", p.rng.between(1, 40)},
                         {"WRITE_PASS", 1},
                         {"LAST_WRITE_DATE", sqlts(p.base.addSecs(-p.rng.below(86400 * 5)))},
                         {"LAST_READ_DATE", sqlts(p.base.addSecs(-p.rng.below(86400 * 5)))},
                         {"WRITE_ERRORS", 0},
                         {"READ_ERRORS", 0},
                         {"CHG_TIME", sqlts(p.base.addDays(-5))},
                         {"CHG_ADMIN", QStringLiteral("ADMIN")}});
        }
    }
    if (vers >= 713) {
        // From 713 there are two DIRPOOL directories with ten containers each. A container is
        // named from its directory, its number and the 16-digit hex value 0x100 + 7c + d: c=0 in
        // directory 1 gives /tsm/cont01/00/0000000000000101.dcf.
        for (int d = 1; d <= 2; ++d) {
            const QString dir = QStringLiteral("/tsm/cont%1").arg(d, 2, 10, QChar('0'));
            p.db.insert(QStringLiteral("STGPOOL_DIRS"), {{"STGPOOL_NAME", QStringLiteral("DIRPOOL")},
                                                         {"DIR_NAME", dir},
                                                         {"DIRID", d},
                                                         {"ACCESS", QStringLiteral("READWRITE")},
                                                         {"FREE_SPACE_MB", 2000000.0 + p.rng.below(4000000)},
                                                         {"TOTAL_SPACE_MB", 10240000.0},
                                                         {"FILE_SYSTEM", dir},
                                                         {"ABS_PATH", dir}});
            for (int c = 0; c < 10; ++c)
                p.db.insert(QStringLiteral("CONTAINERS"),
                            {{"CONTAINER_NAME", QStringLiteral("%1/%2/%3.dcf")
                                                    .arg(dir)
                                                    .arg(c, 2, 10, QChar('0'))
                                                    .arg(0x100 + c * 7 + d, 16, 16, QChar('0'))},
                             {"STGPOOL_NAME", QStringLiteral("DIRPOOL")},
                             {"STGPOOLDIR_NAME", dir},
                             {"DIRID", d},
                             {"FILE_NAME", QStringLiteral("%1.dcf").arg(0x100 + c * 7 + d, 16, 16, QChar('0'))},
                             {"TYPE", QStringLiteral("Dedup")},
                             {"STATE", QStringLiteral("Available")},
                             {"FREE_SPACE_MB", double(p.rng.below(10000))},
                             {"TOTAL_SPACE_MB", 10240.0},
                             {"LASTWR_DATE", sqlts(p.base.addSecs(-p.rng.below(86400)))},
                             {"CLOUD_TYPE", QString()},
                             {"CLOUD_URL", QString()},
                             {"USED_SPACE_MB", double(p.rng.below(10240))},
                             {"OBJECT_COUNT", p.rng.between(1000, 90000)}});
        }
    }
    // The MVS server stops here, so it gets no library, drives, library volumes, operator requests
    // or media faults.
    if (z) return;
    // the tape library
    p.db.insert(QStringLiteral("LIBRARIES"), {{"LIBRARY_NAME", QStringLiteral("LIB1")},
                                              {"LIBRARY_TYPE", QStringLiteral("SCSI")},
                                              {"SHARED", QStringLiteral("NO")},
                                              {"LANFREE", QString()},
                                              {"OBEYMOUNTRETENTION", QString()},
                                              {"PRIMARY_LIB_MGR", QString()},
                                              {"SERIAL", QStringLiteral("000001317009")},
                                              {"AUTOLABEL", QStringLiteral("YES")},
                                              {"RESETDRIVES", QStringLiteral("YES")},
                                              {"RELABELSCRATCH", QStringLiteral("YES")},
                                              {"CHG_TIME", sqlts(p.base.addDays(-400))},
                                              {"CHG_ADMIN", QStringLiteral("ADMIN")}});
    const QString srv = QLatin1String(p.def.name);
    // One path from the server to the library, and one to each drive below.
    p.db.insert(QStringLiteral("PATHS"), {{"SOURCE_NAME", srv},
                                          {"SOURCE_TYPE", QStringLiteral("SERVER")},
                                          {"DESTINATION_NAME", QStringLiteral("LIB1")},
                                          {"DESTINATION_TYPE", QStringLiteral("LIBRARY")},
                                          {"LIBRARY_NAME", QVariant()},
                                          {"DEVICE", QStringLiteral("/dev/smc0")},
                                          {"ONLINE", QStringLiteral("YES")},
                                          {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                                          {"LAST_UPDATE", sqlts(p.base.addDays(-400))}});
    const int ndrives = 4;
    for (int i = 1; i <= ndrives; ++i) {
        const QString drive = QStringLiteral("DRIVE%1").arg(i);
        p.drives << drive;
        // Drives 1 to 3 are always online. Drive 4 is online in one draw of two, and its path
        // follows it.
        const bool online = i != 4 || p.rng.chance(50);
        p.db.insert(QStringLiteral("DRIVES"),
                    {{"LIBRARY_NAME", QStringLiteral("LIB1")},
                     {"DRIVE_NAME", drive},
                     {"DEVICE_TYPE", QStringLiteral("LTO")},
                     {"ONLINE", yn(online)},
                     {"READ_FORMATS", QStringLiteral("ULTRIUM5C,ULTRIUM5,ULTRIUM4C,ULTRIUM4")},
                     {"WRITE_FORMATS", QStringLiteral("ULTRIUM6C,ULTRIUM6,ULTRIUM5C,ULTRIUM5")},
                     {"ELEMENT", 255 + i},
                     {"DRIVE_STATE", QStringLiteral("EMPTY")},
                     {"ALLOCATED_TO", QString()},
                     {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                     {"LAST_UPDATE", sqlts(p.base.addDays(-100))},
                     {"CLEAN_FREQ", QStringLiteral("ASNEEDED")},
                     {"DRIVE_SERIAL", QStringLiteral("10WT0%1").arg(40000 + i * 137)},
                     {"VOLUME_NAME", QVariant()}});
        p.db.insert(QStringLiteral("PATHS"), {{"SOURCE_NAME", srv},
                                              {"SOURCE_TYPE", QStringLiteral("SERVER")},
                                              {"DESTINATION_NAME", drive},
                                              {"DESTINATION_TYPE", QStringLiteral("DRIVE")},
                                              {"LIBRARY_NAME", QStringLiteral("LIB1")},
                                              {"DEVICE", QStringLiteral("/dev/rmt%1").arg(i - 1)},
                                              {"ONLINE", yn(online || i != 4)},
                                              {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                                              {"LAST_UPDATE", sqlts(p.base.addDays(-100))}});
    }
    // Library volumes take home elements from 1000 in order: the TAPEPOOL volumes as Private, then
    // 5 to 24 scratch volumes named from A00501L6, then the cleaner.
    int element = 1000;
    for (const QString &v : std::as_const(p.tapevols))
        p.db.insert(QStringLiteral("LIBVOLUMES"), {{"LIBRARY_NAME", QStringLiteral("LIB1")},
                                                   {"VOLUME_NAME", v},
                                                   {"STATUS", QStringLiteral("Private")},
                                                   {"OWNER", QString()},
                                                   {"LAST_USE", QStringLiteral("Data")},
                                                   {"HOME_ELEMENT", element++},
                                                   {"DEVTYPE", QStringLiteral("LTO")},
                                                   {"MEDIATYPE", QStringLiteral("LTO-6")}});
    const int nscratch = 5 + p.rng.below(20);
    for (int i = 1; i <= nscratch; ++i) {
        const QString v = QStringLiteral("A%1L6").arg(500 + i, 5, 10, QChar('0'));
        p.scratchvols << v;
        p.db.insert(QStringLiteral("LIBVOLUMES"), {{"LIBRARY_NAME", QStringLiteral("LIB1")},
                                                   {"VOLUME_NAME", v},
                                                   {"STATUS", QStringLiteral("Scratch")},
                                                   {"OWNER", QString()},
                                                   {"LAST_USE", QString()},
                                                   {"HOME_ELEMENT", element++},
                                                   {"DEVTYPE", QStringLiteral("LTO")},
                                                   {"MEDIATYPE", QStringLiteral("LTO-6")}});
    }
    p.db.insert(QStringLiteral("LIBVOLUMES"), {{"LIBRARY_NAME", QStringLiteral("LIB1")},
                                               {"VOLUME_NAME", QStringLiteral("CLN001L1")},
                                               {"STATUS", QStringLiteral("Cleaner")},
                                               {"HOME_ELEMENT", element++},
                                               {"CLEANINGS_LEFT", 37},
                                               {"DEVTYPE", QStringLiteral("LTO")},
                                               {"MEDIATYPE", QStringLiteral("LTO-CLEAN")}});
    // a volume waiting in the drive
    p.db.run(QStringLiteral(
                 "UPDATE drives SET drive_state='LOADED', volume_name=?, allocated_to=? WHERE drive_name='DRIVE1'"),
             {p.tapevols.value(0), QLatin1String(p.def.name)});
    // nextreq starts at 1. The R server starts with one unlogged request for its first scratch
    // volume. The E server logs media faults on its third and fourth tape volumes, 25 and 12
    // minutes before base. DRIVE1 holds the first tape volume from the update above.
    p.db.setstate(QStringLiteral("nextreq"), QStringLiteral("1"));
    if (p.def.mood == 'R') operatorrequest(p.db, p.base.addSecs(-1500), p.scratchvols.value(0), false);
    if (p.def.mood == 'E') {
        mediafault(p.db, p.base.addSecs(-1500), p.tapevols.value(2));
        mediafault(p.db, p.base.addSecs(-720), p.tapevols.value(3));
    }
}

// Node replication to VEGA (VEGA's own to LYRA), the last day's runs, every
// fourth one still sending.
void replicationruns(tpop &p, trng &rng)
{
    // VEGA replicates to LYRA; every other server replicates to VEGA.
    const QString target =
        QLatin1String(p.def.name) == QLatin1String("VEGA") ? QStringLiteral("LYRA") : QStringLiteral("VEGA");
    int i = 0;
    for (const tnode &node : p.nodes) {
        // Only the first twelve nodes get a run, each started up to 80000 seconds before base and
        // lasting 900 seconds. Runs 4, 8 and 12 are still sending, with no end time and a third of
        // their bytes done.
        if (++i > 12) break;
        const QDateTime st = p.base.addSecs(-rng.below(80000));
        const qint64 tot = rng.between(1000000, 900000000);
        p.db.insert(QStringLiteral("REPLICATIONVIEW"),
                    {{"NODE_NAME", node.name},
                     {"FSNAME", node.filespaces.value(0)},
                     {"FSID", 1},
                     {"START_TIME", sqlts(st)},
                     {"END_TIME", i % 4 ? QVariant(sqlts(st.addSecs(900))) : QVariant()},
                     {"PROC_ID", 100 + i},
                     {"COMP_STATE", i % 4 ? QStringLiteral("COMPLETE") : QStringLiteral("INCOMPLETE")},
                     {"PHASE", i % 4 ? QStringLiteral("NONE") : QStringLiteral("SENDING")},
                     {"STATE", i % 4 ? QStringLiteral("COMPLETED") : QStringLiteral("RUNNING")},
                     {"BKSERVER", target},
                     {"TOTBYTES_TO_REPLICATE", tot},
                     {"TOTBYTES_REPLICATED", i % 4 ? tot : tot / 3}});
    }
}

void clients(tpop &p)
{
    // Draws the nodes and writes them with their file spaces, occupancy and groups. It then writes
    // the option set, scripts, disaster recovery objects, volume history, replication runs and the
    // smaller objects of later versions.
    const int vers = p.def.vers;
    struct tkind
    {
        const char *platform, *domain, *type, *prefix;
        int weight;
        int minvers;
    };
    const tkind kinds[] = {
        {"WinNT", "STANDARD", "CLIENT", "WS", 30, 0},        {"WinNT", "SERVERS", "CLIENT", "WINSRV", 18, 0},
        {"Linux x86-64", "SERVERS", "CLIENT", "LNX", 18, 0}, {"AIX", "SERVERS", "CLIENT", "AIX", 8, 0},
        {"Mac", "DESKTOPS", "CLIENT", "MAC", 6, 0},          {"SQL API Win64", "DATABASES", "CLIENT", "SQL", 6, 0},
        {"DB API", "DATABASES", "CLIENT", "DBA", 5, 0},      {"VM API", "VIRTUAL", "CLIENT", "VMDC", 3, 710},
        {"NAS filer", "SERVERS", "NAS", "NAS", 2, 0},
    };
    // The total covers only the kinds the version has: 96 from 710, and 93 below it, where the VM
    // kind is left out.
    int total = 0;
    for (const auto &k : kinds)
        if (vers >= k.minvers) total += k.weight;
    // The node count is drawn from the server's range, for example 80 to 140 for VEGA.
    const int n = p.rng.between(p.def.nodeslo, p.def.nodeshi);
    QHash<QString, int> counters;
    for (int i = 0; i < n; ++i) {
        // A draw below the total walks down the weights: 50 passes WS (30) leaving 20, passes
        // WINSRV (18) leaving 2, and stops at LNX. Kinds newer than the version are skipped
        // without using up weight.
        int r = p.rng.below(total);
        const tkind *k = &kinds[0];
        for (const auto &kk : kinds) {
            if (vers < kk.minvers) continue;
            if (r < kk.weight) {
                k = &kk;
                break;
            }
            r -= kk.weight;
        }
        tnode node;
        // Each prefix is counted on its own and padded to three digits: WS001, WS002, LNX001.
        const int no = ++counters[QLatin1String(k->prefix)];
        node.name = QStringLiteral("%1%2").arg(QLatin1String(k->prefix)).arg(no, 3, 10, QChar('0'));
        node.platform = QLatin1String(k->platform);
        node.domain = QLatin1String(k->domain);
        node.type = QLatin1String(k->type);
        node.address =
            QStringLiteral("10.%1.%2.%3").arg(30 + p.rng.below(4)).arg(p.rng.below(255)).arg(1 + p.rng.below(250));
        const QString host = node.name.toLower();
        // File spaces follow the platform. Windows nodes get a C share and system state, and a D
        // share in half the cases; API clients get their data and meta spaces; VM nodes get three
        // to eight virtual machines; Unix nodes get /, /home and /var.
        if (node.platform == QLatin1String("WinNT")) {
            node.filespaces << QStringLiteral("\\\\%1\\c$").arg(host) << QStringLiteral("SYSTEM STATE");
            node.fstypes << QStringLiteral("NTFS") << QStringLiteral("VSS");
            if (p.rng.chance(50)) {
                node.filespaces << QStringLiteral("\\\\%1\\d$").arg(host);
                node.fstypes << QStringLiteral("NTFS");
            }
        } else if (node.platform.startsWith(QLatin1String("SQL API"))) {
            node.filespaces << QStringLiteral("%1\\data\\0001").arg(host.toUpper())
                            << QStringLiteral("%1\\meta\\0000").arg(host.toUpper());
            node.fstypes << QStringLiteral("API:SqlData") << QStringLiteral("API:SqlMeta");
        } else if (node.platform == QLatin1String("DB API")) {
            node.filespaces << QStringLiteral("/PRODDB") << QStringLiteral("/PRODDB/NODE0000");
            node.fstypes << QStringLiteral("API:DB/LINUXX8664") << QStringLiteral("API:DB/LINUXX8664");
        } else if (node.platform == QLatin1String("VM API")) {
            const int vms = p.rng.between(3, 8);
            for (int v = 1; v <= vms; ++v) {
                node.filespaces << QStringLiteral("\\VMFULL-vm%1%2").arg(host).arg(v, 2, 10, QChar('0'));
                node.fstypes << QStringLiteral("API:TSMVM");
            }
        } else if (node.platform == QLatin1String("NAS filer")) {
            node.filespaces << QStringLiteral("/vol/vol0") << QStringLiteral("/vol/home");
            node.fstypes << QStringLiteral("WAFL") << QStringLiteral("WAFL");
        } else if (node.platform == QLatin1String("Mac")) {
            node.filespaces << QStringLiteral("/");
            node.fstypes << QStringLiteral("APFS");
        } else {
            node.filespaces << QStringLiteral("/") << QStringLiteral("/home") << QStringLiteral("/var");
            node.fstypes << (node.platform == QLatin1String("AIX") ? QStringLiteral("JFS2") : QStringLiteral("EXT4"));
            // The three Unix file systems share one type: JFS2 on AIX, EXT4 elsewhere.
            node.fstypes << node.fstypes[0] << node.fstypes[0];
        }
        p.nodes.push_back(node);
    }
    // a VM data mover needs its proxy
    QString mover;
    // The first VM node found names the data mover: its name plus _DM. Every VM node names it as
    // proxy agent, and it is added as a node of its own after the loop.
    for (auto &node : p.nodes)
        if (node.platform == QLatin1String("VM API")) {
            mover = node.name + QStringLiteral("_DM");
            break;
        }
    // From 530 there are collocation groups: CG_SERVERS for six in ten SERVERS nodes and CG_DB for
    // every DATABASES node, with node groups NG_SERVERS and NG_DB.
    const QStringList groups =
        vers >= 530 ? QStringList{QStringLiteral("CG_SERVERS"), QStringLiteral("CG_DB")} : QStringList{};
    for (const QString &g : groups)
        p.db.insert(QStringLiteral("NODEGROUP"),
                    {{"NODEGROUP_NAME", g == groups[0] ? QStringLiteral("NG_SERVERS") : QStringLiteral("NG_DB")},
                     {"DESCRIPTION", QStringLiteral("Node group")},
                     {"CHG_TIME", sqlts(p.base.addDays(-90))},
                     {"CHG_ADMIN", QStringLiteral("ADMIN")},
                     {"NODE_NAME", QVariant()}});
    // Occupancy goes to the main backup pool (DIRPOOL from 713, BACKUPPOOL before) and to
    // TAPEPOOL.
    QString pools[2] = {vers >= 713 ? QStringLiteral("DIRPOOL") : QStringLiteral("BACKUPPOOL"),
                        QStringLiteral("TAPEPOOL")};
    int volindex = 0;
    for (const tnode &node : p.nodes) {
        const bool win = node.platform.startsWith(QLatin1String("Win"));
        // Nodes whose name ends in 7 may have gone up to nine days without access, the rest up to
        // two.
        const QDateTime lastacc = p.base.addSecs(-p.rng.below(node.name.endsWith('7') ? 86400 * 9 : 86400 * 2));
        QString group;
        if (!groups.isEmpty() && node.domain == QLatin1String("SERVERS") && p.rng.chance(60)) group = groups[0];
        if (!groups.isEmpty() && node.domain == QLatin1String("DATABASES")) group = groups[1];
        // The client version follows the server's major version: 8 from 800, 7 from 700, 6
        // otherwise.
        const int cv = vers >= 800 ? 8 : vers >= 700 ? 7 : 6;
        const bool vm = node.platform == QLatin1String("VM API");
        const bool db = node.domain == QLatin1String("DATABASES");
        const bool aix = node.platform == QLatin1String("AIX");
        // A node is locked when its name ends in 13, such as WS013.
        p.db.insert(QStringLiteral("NODES"),
                    {{"NODE_NAME", node.name},
                     {"PLATFORM_NAME", node.platform},
                     {"DOMAIN_NAME", node.domain},
                     {"PWSET_TIME", sqlts(p.base.addDays(-p.rng.below(300)))},
                     {"INVALID_PW_COUNT", 0},
                     {"CONTACT", QString()},
                     {"COMPRESSION", QStringLiteral("Client")},
                     {"ARCHDELETE", QStringLiteral("YES")},
                     {"BACKDELETE", QStringLiteral("NO")},
                     {"LOCKED", yn(node.name.endsWith(QLatin1String("13")))},
                     {"LASTACC_TIME", sqlts(lastacc)},
                     {"REG_TIME", sqlts(p.base.addDays(-p.rng.between(100, 900)))},
                     {"REG_ADMIN", QStringLiteral("ADMIN")},
                     {"LASTSESS_COMMMETH", QStringLiteral("Tcp/Ip")},
                     {"LASTSESS_RECVD", p.rng.between(1000, 90000000)},
                     {"LASTSESS_SENT", p.rng.between(1000, 90000)},
                     {"LASTSESS_DURATION", double(p.rng.below(5000))},
                     {"LASTSESS_IDLEWAIT", 1.2},
                     {"LASTSESS_COMMWAIT", 3.4},
                     {"LASTSESS_MEDIAWAIT", 0.0},
                     {"CLIENT_VERSION", cv},
                     {"CLIENT_RELEASE", p.rng.below(2)},
                     {"CLIENT_LEVEL", p.rng.below(12)},
                     {"CLIENT_SUBLEVEL", p.rng.below(4)},
                     {"CLIENT_OS_LEVEL", win ? QStringLiteral("10.00") : QStringLiteral("5.14")},
                     {"OPTION_SET", QString()},
                     {"AGGREGATION", QStringLiteral("YES")},
                     {"URL", QStringLiteral("http://%1:1581").arg(node.address)},
                     {"NODETYPE", node.type},
                     {"PASSEXP", QVariant()},
                     {"KEEP_MP", QStringLiteral("NO")},
                     {"MAX_MP_ALLOWED", 1},
                     {"AUTO_FS_RENAME", QStringLiteral("NO")},
                     {"VALIDATEPROTOCOL", QStringLiteral("NO")},
                     {"TCP_NAME", node.name.toLower()},
                     {"TCP_ADDRESS", node.address},
                     {"GUID", QStringLiteral("%1.%2.11e3.a1b2.00505689%3")
                                  .arg(p.rng.next() % 0xffffffff, 8, 16, QChar('0'))
                                  .arg(p.rng.below(0xffff), 4, 16, QChar('0'))
                                  .arg(p.rng.below(0xffff), 4, 16, QChar('0'))},
                     {"TXNGROUPMAX", 0},
                     {"DATAWRITEPATH", QStringLiteral("ANY")},
                     {"DATAREADPATH", QStringLiteral("ANY")},
                     {"SESSION_INITIATION", QStringLiteral("ClientOrServer")},
                     {"CLIENT_HLA", node.address},
                     {"CLIENT_LLA", QStringLiteral("1501")},
                     {"COLLOCGROUP_NAME", group.isEmpty() ? QVariant() : QVariant(group)},
                     {"PROXY_TARGET", QString()},
                     {"PROXY_AGENT", node.platform == QLatin1String("VM API") ? mover : QString()},
                     {"EMAIL_ADDRESS", QString()},
                     {"DEDUPLICATION", QStringLiteral("ServerOnly")},
                     {"CLIENT_OS_NAME", win ? QStringLiteral("WIN:Windows Server 2019")
                                            : QStringLiteral("LNX:Red Hat Enterprise Linux 8")},
                     {"CLIENT_SYSTEM_ARCHITECTURE", QStringLiteral("x64")},
                     {"REPL_STATE", QStringLiteral("ENABLED")},
                     {"REPL_MODE", QStringLiteral("SEND")},
                     {"BKREPL_RULE_DEFAULT", QStringLiteral("DEFAULT")},
                     {"ARREPL_RULE_DEFAULT", QStringLiteral("DEFAULT")},
                     {"SPREPL_RULE_DEFAULT", QStringLiteral("DEFAULT")},
                     {"AUTHENTICATION", QStringLiteral("LOCAL")},
                     {"DECOMM_STATE", QStringLiteral("NO")},
                     {"DECOMM_DATE", QVariant()},
                     {"SSL_REQUIRED", QStringLiteral("DEFAULT")},
                     {"SESSION_SECURITY", QStringLiteral("STRICT")},
                     {"HYPERVISOR", vm ? QStringLiteral("VMware") : QString()},
                     {"CLIENT_PRODUCTS", db ? QStringLiteral("BA,TDP") : QStringLiteral("BA")},
                     {"PVENDOR", aix ? QStringLiteral("POWER") : QStringLiteral("GenuineIntel")},
                     {"PBRAND", aix ? QStringLiteral("POWER9") : QStringLiteral("Intel(R) Xeon(R) Gold 6248")},
                     {"PMODEL", aix ? QStringLiteral("9009-42A") : QStringLiteral("85")},
                     {"PTYPE", aix ? QStringLiteral("ppc64") : QStringLiteral("x64")},
                     {"APPLICATION_VERSION", db ? QVariant(cv) : QVariant()},
                     {"APPLICATION_RELEASE", db ? QVariant(1) : QVariant()},
                     {"APPLICATION_LEVEL", db ? QVariant(p.rng.below(10)) : QVariant()},
                     {"APPLICATION_SUBLEVEL", db ? QVariant(0) : QVariant()}});
        // Each member of a collocation group gets its own COLLOCGROUP row naming it.
        if (!group.isEmpty())
            p.db.insert(QStringLiteral("COLLOCGROUP"), {{"COLLOCGROUP_NAME", group},
                                                        {"DESCRIPTION", QStringLiteral("Collocation group")},
                                                        {"CHG_TIME", sqlts(p.base.addDays(-90))},
                                                        {"CHG_ADMIN", QStringLiteral("ADMIN")},
                                                        {"NODE_NAME", node.name},
                                                        {"FILESPACE_NAME", QVariant()},
                                                        {"COLLOCGROUP_TYPE", QStringLiteral("NODE")}});
        // File space ids count from 1 in list order, and the hex name is the Latin-1 bytes in hex,
        // so / gives 2f. The last backup ends up to an hour before the node's last access.
        for (int f = 0; f < node.filespaces.size(); ++f) {
            const int fsid = f + 1;
            const double cap = 50000.0 + p.rng.below(2000000);
            const QDateTime bend = lastacc.addSecs(-p.rng.below(3600));
            p.db.insert(QStringLiteral("FILESPACES"),
                        {{"NODE_NAME", node.name},
                         {"FILESPACE_NAME", node.filespaces[f]},
                         {"FILESPACE_ID", fsid},
                         {"FILESPACE_TYPE", node.fstypes[f]},
                         {"FILESPACE_HEXNAME", QString::fromLatin1(node.filespaces[f].toLatin1().toHex())},
                         {"FILESPACE_UNICODE", yn(win)},
                         {"CAPACITY", cap},
                         {"PCT_UTIL", p.rng.below(990) / 10.0},
                         {"BACKUP_START", sqlts(bend.addSecs(-p.rng.between(60, 5000)))},
                         {"BACKUP_END", sqlts(bend)},
                         {"DELETE_OCCURRED", QVariant()},
                         {"LAST_REPL_START", QVariant()},
                         {"LAST_REPL_COMP", QVariant()},
                         {"BK_REPLRULE_NAME", QStringLiteral("DEFAULT")},
                         {"BK_REPLRULE_STATE", QStringLiteral("ENABLED")},
                         {"AR_REPLRULE_NAME", QStringLiteral("DEFAULT")},
                         {"AR_REPLRULE_STATE", QStringLiteral("ENABLED")},
                         {"SP_REPLRULE_NAME", QStringLiteral("DEFAULT")},
                         {"SP_REPLRULE_STATE", QStringLiteral("ENABLED")},
                         {"LAST_ARCHIVE_COMPLETE", QVariant()}});
            // Each file space has backup occupancy in the main pool and, in six cases of ten, in
            // TAPEPOOL too. Each TAPEPOOL entry also names the next tape volume in turn, wrapping
            // round the list.
            for (int k = 0; k < 2; ++k) {
                if (k == 1 && p.rng.chance(40)) continue;
                const qint64 files = p.rng.between(100, 900000);
                // Physical MB is 0.05 to 1.04 per file; logical is 97 percent of it and reporting
                // 160 percent.
                const double phys = files * (0.05 + p.rng.below(100) / 100.0);
                p.db.insert(QStringLiteral("OCCUPANCY"), {{"NODE_NAME", node.name},
                                                          {"TYPE", QStringLiteral("Bkup")},
                                                          {"FILESPACE_NAME", node.filespaces[f]},
                                                          {"STGPOOL_NAME", pools[k]},
                                                          {"NUM_FILES", files},
                                                          {"PHYSICAL_MB", phys},
                                                          {"LOGICAL_MB", phys * 0.97},
                                                          {"FILESPACE_ID", fsid},
                                                          {"REPORTING_MB", phys * 1.6}});
                if (k == 1 && !p.tapevols.isEmpty()) {
                    p.db.insert(QStringLiteral("VOLUMEUSAGE"),
                                {{"NODE_NAME", node.name},
                                 {"COPY_TYPE", QStringLiteral("BACKUP")},
                                 {"FILESPACE_NAME", node.filespaces[f]},
                                 {"STGPOOL_NAME", QStringLiteral("TAPEPOOL")},
                                 {"VOLUME_NAME", p.tapevols[volindex++ % p.tapevols.size()]},
                                 {"FILESPACE_ID", fsid}});
                }
            }
            // In three cases of ten, the first file space of a SERVERS node also has archive
            // occupancy in ARCHIVEPOOL.
            if (node.domain == QLatin1String("SERVERS") && f == 0 && p.rng.chance(30))
                p.db.insert(QStringLiteral("OCCUPANCY"), {{"NODE_NAME", node.name},
                                                          {"TYPE", QStringLiteral("Arch")},
                                                          {"FILESPACE_NAME", node.filespaces[f]},
                                                          {"STGPOOL_NAME", QStringLiteral("ARCHIVEPOOL")},
                                                          {"NUM_FILES", p.rng.between(10, 9000)},
                                                          {"PHYSICAL_MB", double(p.rng.below(90000))},
                                                          {"LOGICAL_MB", double(p.rng.below(90000))},
                                                          {"FILESPACE_ID", fsid},
                                                          {"REPORTING_MB", double(p.rng.below(90000))}});
        }
        p.db.insert(QStringLiteral("AUDITOCC"), {{"NODE_NAME", node.name},
                                                 {"BACKUP_MB", p.rng.below(900000)},
                                                 {"BACKUP_COPY_MB", p.rng.below(900000)},
                                                 {"ARCHIVE_MB", p.rng.below(9000)},
                                                 {"ARCHIVE_COPY_MB", 0},
                                                 {"SPACEMG_MB", 0},
                                                 {"SPACEMG_COPY_MB", 0},
                                                 {"TOTAL_MB", p.rng.below(1900000)}});
    }
    // The mover is written with only these columns set, after all the drawn nodes.
    if (!mover.isEmpty())
        p.db.insert(QStringLiteral("NODES"), {{"NODE_NAME", mover},
                                              {"PLATFORM_NAME", QStringLiteral("VM API")},
                                              {"DOMAIN_NAME", QStringLiteral("VIRTUAL")},
                                              {"NODETYPE", QStringLiteral("CLIENT")},
                                              {"LOCKED", QStringLiteral("NO")},
                                              {"LASTACC_TIME", sqlts(p.base.addSecs(-3000))},
                                              {"REG_TIME", sqlts(p.base.addDays(-200))},
                                              {"TCP_ADDRESS", QStringLiteral("10.30.9.9")},
                                              {"TCP_NAME", mover.toLower()},
                                              {"CLIENT_HLA", QStringLiteral("10.30.9.9")}});
    // Each domain's node count is taken from the nodes just written, the mover included.
    p.db.run(QStringLiteral(
        "UPDATE domains SET num_nodes=(SELECT count(*) FROM nodes n WHERE n.domain_name=domains.domain_name)"));
    // option sets, scripts and the other small objects the windows list
    p.db.insert(QStringLiteral("CLOPTSETS"), {{"OPTIONSET_NAME", QStringLiteral("WINDOWS")},
                                              {"DESCRIPTION", QStringLiteral("Windows clients")},
                                              {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                                              {"PROFILE", QString()}});
    const std::pair<const char *, const char *> copts[] = {
        {"DOMAIN", "ALL-LOCAL"}, {"EXCLUDE", "*:\\...\\pagefile.sys"}, {"COMPRESSION", "YES"}};
    int seq = 0;
    // The option lines get sequence numbers 0, 1 and 2.
    for (const auto &[o, v] : copts)
        p.db.insert(QStringLiteral("CLIENTOPTS"), {{"OPTIONSET_NAME", QStringLiteral("WINDOWS")},
                                                   {"OPTION_NAME", QLatin1String(o)},
                                                   {"SEQNUMBER", seq++},
                                                   {"OPTION_VALUE", QLatin1String(v)},
                                                   {"FORCE", QStringLiteral("NO")}});
    struct tscript
    {
        const char *name;
        const char *lines[4];
    };
    static const tscript scripts[] = {
        {"DAILY_MAINT",
         {"backup db devclass=FILECLASS type=full wait=yes", "expire inventory wait=yes",
          "backup stgpool BACKUPPOOL COPYPOOL wait=yes", "prepare wait=yes"}},
        {"Q_OCC_TOTAL", {"select node_name,sum(logical_mb) from occupancy group by node_name"}},
        {"CHECKIN_SCRATCH", {"checkin libvolume $1 search=bulk status=scratch checklabel=barcode"}},
    };
    for (const auto &[s, lines] : scripts) {
        p.db.insert(QStringLiteral("SCRIPT_NAMES"), {{"NAME", QLatin1String(s)},
                                                     {"DESCRIPTION", QStringLiteral("Maintenance script")},
                                                     {"CHG_TIME", sqlts(p.base.addDays(-60))},
                                                     {"CHG_ADMIN", QStringLiteral("ADMIN")},
                                                     {"PROFILE", QString()}});
        int line = 1;
        // The lines array ends at its first null entry, and script lines are numbered 1, 5, 10,
        // 15.
        for (const char *l : lines) {
            if (!l) break;
            p.db.insert(QStringLiteral("SCRIPTS"), {{"NAME", QLatin1String(s)},
                                                    {"LINE", line},
                                                    {"COMMAND", QLatin1String(l)},
                                                    {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                                                    {"LAST_UPDATE", sqlts(p.base.addDays(-60))}});
            line = line == 1 ? 5 : line + 5;
        }
    }
    p.db.insert(QStringLiteral("DRMSTATUS"), {{"PLANPREFIX", QStringLiteral("/tsm/drm/plan")},
                                              {"INSTRPREFIX", QStringLiteral("/tsm/drm/instr")},
                                              {"COURIERNAME", QStringLiteral("COURIER")},
                                              {"VAULTNAME", QStringLiteral("VAULT")},
                                              {"DBBEXPIREDAYS", 7},
                                              {"CHECKLABEL", QStringLiteral("Yes")},
                                              {"FILEPROCESS", QStringLiteral("No")},
                                              {"RPFEXPIREDAYS", 60}});
    p.db.insert(QStringLiteral("DRMRECOVERYMEDIA"), {{"RECMEDIA_NAME", QStringLiteral("BOOTCD1")},
                                                     {"TYPE", QStringLiteral("BOOT")},
                                                     {"LOCATION", QStringLiteral("VAULT")},
                                                     {"DESCRIPTION", QStringLiteral("Boot media for RECOVERY1")},
                                                     {"PRODUCT", QStringLiteral("Linux")},
                                                     {"PRODUCT_INFO", QStringLiteral("Rescue system 8.6")},
                                                     {"VOLUMES", QStringLiteral("CD0001")}});
    // the NAS filer's data mover, and one virtual file space on it
    for (const tnode &node : p.nodes) {
        // Only the first NAS node gets a data mover and a virtual file space, and only from 520.
        if (node.type != QLatin1String("NAS") || p.def.vers < 520) continue;
        p.db.insert(QStringLiteral("DATAMOVERS"), {{"MOVER_NAME", node.name},
                                                   {"TYPE", QStringLiteral("NAS")},
                                                   {"HL_ADDRESS", node.address},
                                                   {"LL_ADDRESS", QStringLiteral("10000")},
                                                   {"USER_NAME", QStringLiteral("ndmpadmin")},
                                                   {"DATA_FORMAT", QStringLiteral("NETAPPDUMP")},
                                                   {"ONLINE", QStringLiteral("YES")},
                                                   {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                                                   {"LAST_UPDATE", sqlts(p.base.addDays(-120))}});
        p.db.insert(QStringLiteral("VFSMAPPINGS"),
                    {{"NODE_NAME", node.name},
                     {"VIRTUAL_FS_NAME", QStringLiteral("/vfs/projects")},
                     {"FILESPACE_NAME", node.filespaces.value(0, QStringLiteral("/vol/vol1"))},
                     {"PATH", QStringLiteral("/projects")},
                     {"HEXADECIMAL", QStringLiteral("NO")}});
        break;
    }
    p.db.insert(QStringLiteral("DRMMACHINE"), {{"MACHINE_NAME", QStringLiteral("RECOVERY1")},
                                               {"PRIORITY", 1},
                                               {"BUILDING", QStringLiteral("B2")},
                                               {"FLOOR", QStringLiteral("1")},
                                               {"ROOM", QStringLiteral("104")},
                                               {"DESCRIPTION", QStringLiteral("Server recovery machine")}});
    p.db.insert(QStringLiteral("DRMCSTGPOOLS"), {{"STGPOOL_NAME", QStringLiteral("COPYPOOL")}});
    p.db.insert(QStringLiteral("DRMPSTGPOOLS"), {{"STGPOOL_NAME", QStringLiteral("TAPEPOOL")}});
    // Seven daily full database backups, one to seven days before base at six hours later in the
    // day, with series 406 down to 400. Each is on tapevols[d+1] or, when the list is too short,
    // on a volume named B0000d.
    for (int d = 1; d <= 7; ++d)
        p.db.insert(QStringLiteral("VOLHISTORY"),
                    {{"DATE_TIME", sqlts(p.base.addDays(-d).addSecs(6 * 3600 - 86400 * 0))},
                     {"UNIQUE", 0},
                     {"TYPE", QStringLiteral("BACKUPFULL")},
                     {"BACKUP_SERIES", 400 + 7 - d},
                     {"BACKUP_OPERATION", 0},
                     {"VOLUME_SEQ", 1},
                     {"DEVCLASS", p.def.os390 ? QStringLiteral("CART3590") : QStringLiteral("LTOCLASS")},
                     {"VOLUME_NAME", p.tapevols.value(d + 1, QStringLiteral("B%1").arg(d, 5, 10, QChar('0')))},
                     {"LOCATION", QString()},
                     {"COMMAND", QString()}});
    // (from 7.1 on the site's own generator, as it always was)
    if (vers >= 630 && vers < 710) {
        // Between 630 and 709 the runs come from a generator seeded by the version alone, so p.rng
        // is not advanced. From 710 p.rng draws them, which shifts every later draw of the site.
        trng own(quint64(vers) * 104729 + 3);
        replicationruns(p, own);
    }
    if (vers >= 710) {
        replicationruns(p, p.rng);
        p.db.insert(QStringLiteral("TSM_MON_SETTINGS"), {{"DEPLOY_DIR", QString()},
                                                         {"DEPLOY_MGRSTATUS", QStringLiteral("OFF")},
                                                         {"MONITOR_STATUS", QStringLiteral("ON")},
                                                         {"MON_ADMIN", QStringLiteral("ADMIN")},
                                                         {"DEPLOY_MAXPKGS", 4}});
        p.db.insert(QStringLiteral("TSM_MON_THRESHOLDS"), {{"NAME", QStringLiteral("DBUTIL_WARN")},
                                                           {"ACTIVITY", QStringLiteral("DBUTIL")},
                                                           {"CONDITION", 1},
                                                           {"VALUE", 80},
                                                           {"REPORT_STATUS", QStringLiteral("WARNING")}});
        p.db.insert(QStringLiteral("TSM_MON_ALERTTRIG"), {{"MSGNAME", QStringLiteral("ANR0525W")},
                                                          {"CATEGORY", QStringLiteral("SERVER")},
                                                          {"ADMIN", QStringLiteral("ADMIN")}});
    }
    // From 720, about one Windows node in ten gets a dedup statistics row for its first file
    // space.
    if (vers >= 720)
        for (const tnode &node : p.nodes)
            if (node.platform == QLatin1String("WinNT") && p.rng.chance(10))
                p.db.insert(QStringLiteral("DEDUPSTATS"), {{"DATE_TIME", sqlts(p.base.addDays(-1))},
                                                           {"STGPOOL_NAME", QStringLiteral("DIRPOOL")},
                                                           {"NODE_NAME", node.name},
                                                           {"FILESPACE_NAME", node.filespaces.value(0)},
                                                           {"FILESPACE_ID", 1},
                                                           {"DEDUP_PCT", 40 + p.rng.below(50) * 1.0},
                                                           {"PROTECTED_MB", double(p.rng.below(90000))},
                                                           {"PHYSICAL_MB", double(p.rng.below(40000))},
                                                           {"TOTAL_SAVED_MB", double(p.rng.below(50000))},
                                                           {"TOTAL_SAVED_PCT", 55.0}});
    // From 714 one client package is listed.
    if (vers >= 714)
        p.db.insert(QStringLiteral("CLIENT_PKG"), {{"VERSION", QStringLiteral("8.1.9.0")},
                                                   {"PLATFORM", QStringLiteral("WIN")},
                                                   {"ARCH", QStringLiteral("x64")},
                                                   {"PKGDATE", sqlts(p.base.addDays(-100))},
                                                   {"STATE", QStringLiteral("7")},
                                                   {"PKG_TYPE", QStringLiteral("BA")},
                                                   {"VER", 8},
                                                   {"REL", 1},
                                                   {"MOD", 9},
                                                   {"FIX", 0}});
}

// Restores that broke off and wait to be restarted (their sessions count
// down from -1, as the server numbers them), on nodes with a file system.
// A generator of their own keeps the rest of the site as it was.
void restartablerestores(tpop &p)
{
    // Seeded by the version alone, so the restores leave the other draws unchanged. At most three
    // restores, numbered -1, -2 and -3, each on an NTFS node in one draw of four; -2 restores the
    // users folder, the others the projects folder.
    trng rng(quint64(p.def.vers) * 7919 + 17);
    int session = 0;
    for (const tnode &node : p.nodes) {
        if (session <= -3) break;
        if (node.fstypes.value(0) != QLatin1String("NTFS") || !rng.chance(25)) continue;
        const QString fs = node.filespaces.value(0);
        p.db.insert(QStringLiteral("RESTORES"), {{"SESSION", --session},
                                                 {"RESTORE_STATE", QStringLiteral("Restartable")},
                                                 {"RESTORE_MINUTES", rng.between(20, 900)},
                                                 {"NODE_NAME", node.name},
                                                 {"FILESPACE_ID", 1},
                                                 {"FILESPACE_NAME", fs},
                                                 {"FILESPEC", session == -2 ? QStringLiteral("\\USERS\\*")
                                                                            : QStringLiteral("\\PROJECTS\\2026\\*")}});
    }
}

// Backup sets of a few nodes (each with its volume in the volume history),
// and on the newer servers storage rules, their subrules and retention sets.
void storageextras(tpop &p)
{
    const int vers = p.def.vers;
    // The backup sets' device class is CART3590 on the MVS server, FILECLASS from 600, and
    // LTOCLASS otherwise.
    const QString dc = p.def.os390   ? QStringLiteral("CART3590")
                       : vers >= 600 ? QStringLiteral("FILECLASS")
                                     : QStringLiteral("LTOCLASS");
    int n = 0;
    for (const tnode &node : p.nodes) {
        // The first six WinNT client nodes get one set each, made n weeks and up to four days
        // back. The name is the node name (at most 12 characters), a dot, and 10240000 + 977n plus
        // up to 499: n=1 gives 10240977 to 10241476 after the dot.
        if (node.type != QLatin1String("CLIENT") || node.platform != QLatin1String("WinNT") || n >= 6) continue;
        ++n;
        const QDateTime made = p.base.addDays(-7 * n - p.rng.below(5)).addSecs(-p.rng.below(20000));
        const QString name = QStringLiteral("%1.%2").arg(node.name.left(12)).arg(10240000 + n * 977 + p.rng.below(500));
        // On FILECLASS the volume is named from the set's time in epoch seconds, its last eight
        // digits; otherwise the names run BS0001 onwards.
        const QString vol =
            dc == QLatin1String("FILECLASS")
                ? QStringLiteral("/tsm/file01/%1.OST").arg(made.toSecsSinceEpoch() % 100000000, 8, 10, QChar('0'))
                : QStringLiteral("BS%1").arg(n, 4, 10, QChar('0'));
        p.db.insert(QStringLiteral("BACKUPSETS"),
                    {{"NODE_NAME", node.name},
                     {"BACKUPSET_NAME", name},
                     {"OBJECT_ID", 880000 + n},
                     {"DATE_TIME", sqlts(made)},
                     {"RETENTION", n == 1 ? QStringLiteral("No Limit") : QStringLiteral("365")},
                     {"DESCRIPTION", QStringLiteral("Monthly set for %1").arg(node.name)},
                     {"DEVCLASS", dc}});
        // The volume history row carries a generate backupset command that names the set by its
        // part before the dot.
        p.db.insert(
            QStringLiteral("VOLHISTORY"),
            {{"DATE_TIME", sqlts(made)},
             {"UNIQUE", 0},
             {"TYPE", QStringLiteral("BACKUPSET")},
             {"BACKUP_SERIES", QVariant()},
             {"BACKUP_OPERATION", QVariant()},
             {"VOLUME_SEQ", 1},
             {"DEVCLASS", dc},
             {"VOLUME_NAME", vol},
             {"LOCATION", QString()},
             {"COMMAND",
              QStringLiteral("generate backupset %1 %2 * devclass=%3").arg(node.name, name.section('.', 0, 0), dc)}});
    }
    // From 813 there are four storage rules on DIRPOOL; only TIER_OLD has a target pool.
    if (vers >= 813) {
        struct trule
        {
            const char *name, *desc, *src, *tgt, *type, *start;
            int duration, delay, maxproc;
            const char *action;
        };
        const trule rules[] = {
            {"TIER_OLD", "Tier backups older than 30 days to tape", "DIRPOOL", "TAPEPOOL", "TIERBYAGE", "22:00", 240,
             30, 4, "TIER"},
            {"AUDIT_DIR", "Weekly audit of the container pool", "DIRPOOL", "", "AUDIT", "03:00", 120, 0, 2, "AUDIT"},
            {"DEDUP_STATS", "Dedup statistics for the reports", "DIRPOOL", "", "GENDEDUPSTATS", "05:00", 60, 0, 1,
             "GENDEDUPSTATS"},
            {"RECLAIM_DIR", "Reclaim containers of the directory pool", "DIRPOOL", "", "RECLAIM", "12:00", 180, 0, 2,
             "RECLAIM"},
        };
        for (const trule &r : rules)
            p.db.insert(QStringLiteral("STGRULES"), {{"RULENAME", QLatin1String(r.name)},
                                                     {"TYPE", QLatin1String(r.type)},
                                                     {"ACTIONTYPE", QLatin1String(r.type)},
                                                     {"SRCPOOLS", QLatin1String(r.src)},
                                                     {"DESTINATION", QLatin1String(r.tgt)},
                                                     {"STARTTIME", QLatin1String(r.start)},
                                                     {"DURATION", r.duration},
                                                     {"ACTIVE", QStringLiteral("YES")},
                                                     {"DESCRIPTION", QLatin1String(r.desc)},
                                                     {"SRCPOOL", QLatin1String(r.src)},
                                                     {"TGTPOOL", QLatin1String(r.tgt)},
                                                     {"DELAY", r.delay},
                                                     {"MAXPROCESS", r.maxproc},
                                                     {"ACTION_TYPE", QLatin1String(r.action)}});
    }
    if (vers >= 816) {
        // database nodes stay on disk; a file server tiers only its inactive versions
        int i = 0;
        // Up to four DATABASES or LNX nodes become subrules SUB_1 to SUB_4 of TIER_OLD. Database
        // nodes are not tiered; the others tier by state after one day.
        for (const tnode &node : p.nodes) {
            const bool db = node.domain == QLatin1String("DATABASES");
            if (!db && !node.name.startsWith(QLatin1String("LNX"))) continue;
            if (++i > 4) break;
            p.db.insert(QStringLiteral("SUBRULES"),
                        {{"PARENTRULENAME", QStringLiteral("TIER_OLD")},
                         {"SUBRULENAME", QStringLiteral("SUB_%1").arg(i)},
                         {"ACTION_TYPE", db ? QStringLiteral("NOTIERING") : QStringLiteral("TIERBYSTATE")},
                         {"NODENAME", node.name},
                         {"PATTERN", node.filespaces.value(0, QStringLiteral("*"))},
                         {"FSID", 1},
                         {"DELAY", db ? QVariant() : QVariant(1)},
                         {"MAXPROCESS", 4}});
        }
    }
    if (vers >= 819) {
        p.db.insert(QStringLiteral("RETRULES"), {{"NAME", QStringLiteral("MONTHLY")},
                                                 {"DESCRIPTION", QStringLiteral("Monthly snapshot, kept a year")},
                                                 {"FREQUENCY", QStringLiteral("Monthly")},
                                                 {"START_TIME", sqlts(p.base.addDays(-200))},
                                                 {"ACTIVE", QStringLiteral("YES")},
                                                 {"TYPE", QStringLiteral("CLASSIC")}});
        // the rule's clients: the database servers, whose monthly state is kept a year
        p.db.run(QStringLiteral("CREATE TABLE IF NOT EXISTS krv_retclients (rule_name TEXT, node_name TEXT)"));
        // The first three DATABASES nodes become clients of MONTHLY in krv_retclients, a table
        // created here when it does not exist yet.
        int clients = 0;
        for (const tnode &node : p.nodes)
            if (node.domain == QLatin1String("DATABASES") && ++clients <= 3)
                p.db.run(QStringLiteral("INSERT INTO krv_retclients VALUES ('MONTHLY', ?)"), {node.name});
        for (int m = 1; m <= 5; ++m) {
            // Five sets, each dated 01:00 on the first day of one of the last five months. With
            // base on the 15th, m=1 goes back a month and then 14 days, to the first.
            const QDateTime pit = QDateTime(p.base.date().addMonths(-m).addDays(1 - p.base.date().day()), QTime(1, 0));
            const QString desc = QStringLiteral("Monthly snapshot %1").arg(pit.toString(QStringLiteral("yyyy-MM")));
            p.db.insert(QStringLiteral("RETSETS"), {{"ID", m},
                                                    {"NAME", QStringLiteral("MONTHLY.%1").arg(m)},
                                                    {"DESCRIPTION", desc},
                                                    {"RETPERIOD", 365},
                                                    {"RULE_NAME", QStringLiteral("MONTHLY")},
                                                    {"ACTIVE", QStringLiteral("YES")},
                                                    {"STATE", QStringLiteral("ACTIVE")},
                                                    {"DATE_TIME", sqlts(pit)},
                                                    {"RULENAME", QStringLiteral("MONTHLY")},
                                                    {"PITDATE", sqlts(pit)},
                                                    {"EXPDATE", sqlts(pit.addDays(365))},
                                                    {"SIZE_MB", double(200000 + p.rng.below(90000))},
                                                    {"DESCR", desc}});
        }
    }
}

std::vector<tsched> schedules(tpop &p)
{
    const int vers = p.def.vers;
    // Five client schedules, with VM_INCR added from 710. Only WEEKLY_ARCHIVE runs weekly, on
    // Sundays.
    std::vector<tsched> out = {
        {QStringLiteral("STANDARD"), QStringLiteral("DAILY_INCR"), QStringLiteral("Incremental"),
         QStringLiteral("20:00:00"), 0},
        {QStringLiteral("SERVERS"), QStringLiteral("DAILY_INCR"), QStringLiteral("Incremental"),
         QStringLiteral("21:00:00"), 0},
        {QStringLiteral("SERVERS"), QStringLiteral("WEEKLY_ARCHIVE"), QStringLiteral("Archive"),
         QStringLiteral("03:00:00"), 7},
        {QStringLiteral("DESKTOPS"), QStringLiteral("DAILY_INCR"), QStringLiteral("Incremental"),
         QStringLiteral("12:30:00"), 0},
        {QStringLiteral("DATABASES"), QStringLiteral("DB_FULL"), QStringLiteral("Command"), QStringLiteral("22:00:00"),
         0},
    };
    if (vers >= 710)
        out.push_back({QStringLiteral("VIRTUAL"), QStringLiteral("VM_INCR"), QStringLiteral("Backup"),
                       QStringLiteral("01:00:00"), 0});
    // A Backup action is a full VM backup and a Command runs a script; the start date lies 400
    // days before base.
    for (const auto &s : out)
        p.db.insert(
            QStringLiteral("CLIENT_SCHEDULES"),
            {{"DOMAIN_NAME", s.domain},
             {"SCHEDULE_NAME", s.name},
             {"DESCRIPTION", QStringLiteral("%1 schedule").arg(s.action)},
             {"ACTION", s.action},
             {"SUBACTION", s.action == QLatin1String("Backup") ? QStringLiteral("VM") : QString()},
             {"OPTIONS", s.action == QLatin1String("Backup") ? QStringLiteral("-vmbackuptype=fullvm") : QString()},
             {"OBJECTS",
              s.action == QLatin1String("Command") ? QStringLiteral("c:\\scripts\\fullbackup.cmd") : QString()},
             {"PRIORITY", 5},
             {"STARTDATE", p.base.addDays(-400).toString(QStringLiteral("MM/dd/yyyy"))},
             {"STARTTIME", s.starttime},
             {"DURATION", 1},
             {"DURUNITS", QStringLiteral("HOURS")},
             {"PERIOD", 1},
             {"PERUNITS", s.weekday ? QStringLiteral("WEEKS") : QStringLiteral("DAYS")},
             {"DAYOFWEEK", s.weekday ? QStringLiteral("SUNDAY") : QStringLiteral("ANY")},
             {"EXPIRATION", QVariant()},
             {"CHG_TIME", sqlts(p.base.addDays(-400))},
             {"CHG_ADMIN", QStringLiteral("ADMIN")},
             {"PROFILE", QString()},
             {"SCHED_STYLE", QStringLiteral("Classic")},
             {"ENH_MONTH", QString()},
             {"DAYOFMONTH", QString()},
             {"WEEKOFMONTH", QString()}});
    for (const tnode &node : p.nodes) {
        if (node.type == QLatin1String("NAS") || node.name.endsWith('9')) continue;  // a few nodes without schedule
        // Each scheduled node gets the daily schedules of its domain and, in half the cases, the
        // weekly one.
        for (const auto &s : out)
            if (s.domain == node.domain && (s.weekday == 0 || p.rng.chance(50)))
                p.db.insert(QStringLiteral("ASSOCIATIONS"), {{"DOMAIN_NAME", s.domain},
                                                             {"SCHEDULE_NAME", s.name},
                                                             {"NODE_NAME", node.name},
                                                             {"CHG_TIME", sqlts(p.base.addDays(-300))},
                                                             {"CHG_ADMIN", QStringLiteral("ADMIN")}});
    }
    // Five daily admin schedules, two hours apart from 02:00. eventsofday maps their commands to
    // process activities.
    const std::tuple<const char *, const char *, const char *> adm[] = {
        {"BACKUP_STG", "backup stgpool BACKUPPOOL COPYPOOL maxprocess=2 wait=yes", "02:00:00"},
        {"MIGRATE_DISK", "migrate stgpool BACKUPPOOL lowmig=0 wait=yes", "04:00:00"},
        {"BACKUP_DB", "backup db devclass=LTOCLASS type=full", "06:00:00"},
        {"EXPIRE_INV", "expire inventory resource=4", "08:00:00"},
        {"RECLAIM_TAPE", "reclaim stgpool TAPEPOOL threshold=60 duration=120", "10:00:00"},
    };
    for (const auto &[name, cmd, start] : adm)
        p.db.insert(QStringLiteral("ADMIN_SCHEDULES"),
                    {{"SCHEDULE_NAME", QLatin1String(name)},
                     {"DESCRIPTION", QStringLiteral("Daily maintenance")},
                     {"COMMAND", QLatin1String(cmd)},
                     {"PRIORITY", 5},
                     {"STARTDATE", p.base.addDays(-400).toString(QStringLiteral("MM/dd/yyyy"))},
                     {"STARTTIME", QLatin1String(start)},
                     {"DURATION", 1},
                     {"DURUNITS", QStringLiteral("HOURS")},
                     {"PERIOD", 1},
                     {"PERUNITS", QStringLiteral("DAYS")},
                     {"DAYOFWEEK", QStringLiteral("ANY")},
                     {"EXPIRATION", QVariant()},
                     {"ACTIVE", QStringLiteral("YES")},
                     {"CHG_TIME", sqlts(p.base.addDays(-400))},
                     {"CHG_ADMIN", QStringLiteral("ADMIN")},
                     {"PROFILE", QString()},
                     {"SCHED_STYLE", QStringLiteral("Classic")}});
    return out;
}

// Events of one day; past ones with their outcome (and, for the last days, their
// sessions and processes), later ones as Future.
void eventsofday(tsimdb &db, trng &rng, const QDate &day, const QDateTime &now, bool activity)
{
    // Every association, joined with its schedule and node, gives one event for the day, and so
    // does every admin schedule.
    const auto scheds = db.query(
        QStringLiteral("SELECT a.domain_name, a.schedule_name, a.node_name, s.starttime, s.dayofweek, "
                       "n.platform_name, n.tcp_address FROM associations a "
                       "JOIN client_schedules s ON s.domain_name=a.domain_name AND s.schedule_name=a.schedule_name "
                       "JOIN nodes n ON n.node_name=a.node_name"));
    for (const auto &r : scheds) {
        // A weekly SUNDAY schedule is skipped on other days; all others run every day.
        if (r[4].toString() == QLatin1String("SUNDAY") && day.dayOfWeek() != 7) continue;
        const QDateTime at(day, QTime::fromString(r[3].toString(), QStringLiteral("HH:mm:ss")));
        QString status, reason;
        int result = 0;
        QVariant actual, completed;
        // Events after now are Future with a NULL result. Past ones draw an outcome: Missed gets
        // no actual start or completion, and the others start up to 15 minutes late and complete
        // no later than now.
        if (at > now)
            status = QStringLiteral("Future");
        else {
            status = eventstatus(rng, result, reason);
            if (status != QLatin1String("Missed")) {
                const QDateTime a = at.addSecs(rng.below(900));
                actual = sqlts(a);
                const QDateTime done = a.addSecs(rng.between(60, 5400));
                completed = sqlts(std::min(done, now));
                // With activity, a past event that was not missed also writes its backup session,
                // cut at now, which is successful only when the event Completed.
                if (activity && a < now)
                    backupsession(db, rng, a, r[2].toString(), r[5].toString(), r[6].toString(), r[1].toString(),
                                  r[0].toString(), status == QLatin1String("Completed"), now);
            }
        }
        db.insert(QStringLiteral("EVENTS"),
                  {{"SCHEDULED_START", sqlts(at)},
                   {"ACTUAL_START", actual},
                   {"DOMAIN_NAME", r[0]},
                   {"SCHEDULE_NAME", r[1]},
                   {"NODE_NAME", r[2]},
                   {"STATUS", status},
                   {"RESULT", status == QLatin1String("Future") ? QVariant() : QVariant(result)},
                   {"REASON", reason},
                   {"COMPLETED", completed}});
    }
    const auto adm = db.query(QStringLiteral("SELECT schedule_name, starttime, command FROM admin_schedules"));
    for (const auto &r : adm) {
        const QDateTime at(day, QTime::fromString(r[1].toString(), QStringLiteral("HH:mm:ss")));
        QString status = QStringLiteral("Future"), reason;
        int result = 0;
        QVariant actual, completed;
        // Past admin events complete with 0 in 95 of 100 cases and fail with 4 otherwise.
        if (at <= now) {
            status = rng.chance(95) ? QStringLiteral("Completed") : QStringLiteral("Failed");
            result = status == QLatin1String("Completed") ? 0 : 4;
            actual = sqlts(at.addSecs(rng.below(30)));
            completed = sqlts(std::min(at.addSecs(rng.between(300, 3000)), now));
            if (activity) {
                const QString cmd = r[2].toString();
                // The start of the command picks the activity: backup stg, migrate, backup db or
                // expire. Anything else counts as reclamation.
                const QString act = cmd.startsWith(QLatin1String("backup stg"))  ? QStringLiteral("STGPOOL BACKUP")
                                    : cmd.startsWith(QLatin1String("migrate"))   ? QStringLiteral("MIGRATION")
                                    : cmd.startsWith(QLatin1String("backup db")) ? QStringLiteral("FULL_DBBACKUP")
                                    : cmd.startsWith(QLatin1String("expire"))    ? QStringLiteral("EXPIRATION")
                                                                                 : QStringLiteral("RECLAMATION");
                // The volume is one of the first twenty private library volumes by name; an offset
                // past the end gives an empty name and so no mount.
                const QString vol =
                    db.scalar(QStringLiteral("SELECT volume_name FROM libvolumes WHERE status='Private' "
                                             "ORDER BY volume_name LIMIT 1 OFFSET ?"),
                              {rng.below(20)})
                        .toString();
                // Migration names BACKUPPOOL and reclamation TAPEPOOL. Expiration gets no volume
                // and so no mount, and the drive is one of DRIVE1 to DRIVE3.
                serverprocess(db, rng, at, act,
                              act == QLatin1String("MIGRATION")     ? QStringLiteral("BACKUPPOOL")
                              : act == QLatin1String("RECLAMATION") ? QStringLiteral("TAPEPOOL")
                                                                    : QString(),
                              act == QLatin1String("EXPIRATION") ? QString() : vol,
                              QStringLiteral("DRIVE%1").arg(1 + rng.below(3)), now);
            }
        }
        db.insert(QStringLiteral("EVENTS"),
                  {{"SCHEDULED_START", sqlts(at)},
                   {"ACTUAL_START", actual},
                   {"DOMAIN_NAME", QVariant()},
                   {"SCHEDULE_NAME", r[0]},
                   {"NODE_NAME", QVariant()},
                   {"STATUS", status},
                   {"RESULT", status == QLatin1String("Future") ? QVariant() : QVariant(result)},
                   {"REASON", reason},
                   {"COMPLETED", completed}});
    }
}

const QStringList sessionstates = {QStringLiteral("Run"), QStringLiteral("IdleW"), QStringLiteral("RecvW"),
                                   QStringLiteral("SendW"), QStringLiteral("MediaW")};

void startsession(tsimdb &db, trng &rng, const QDateTime &at, int minutes)
{
    // Picks a random unlocked node in name order. The offset is drawn from the count of all nodes,
    // so when it falls past the unlocked ones no row returns and no session starts.
    const auto node = db.query(QStringLiteral("SELECT node_name, platform_name FROM nodes WHERE locked='NO' "
                                              "ORDER BY node_name LIMIT 1 OFFSET ?"),
                               {rng.below(db.scalar(QStringLiteral("SELECT count(*) FROM nodes")).toInt())});
    if (node.empty()) return;
    const int ses = nextnumber(db, "nextses");
    // A MediaW draw, or one in ten otherwise, makes the session's output volume the one in a
    // drive, at a position up to 8999.
    const QString state = sessionstates[rng.below(int(sessionstates.size()))];
    QString outvol;
    if (state == QLatin1String("MediaW") || rng.chance(10))
        outvol = db.scalar(QStringLiteral("SELECT volume_name FROM drives WHERE volume_name IS NOT NULL")).toString();
    db.insert(QStringLiteral("SESSIONS"),
              {{"SESSION_ID", ses},
               {"START_TIME", sqlts(at)},
               {"COMMMETHOD", QStringLiteral("Tcp/Ip")},
               {"STATE", QStringLiteral("ACTIVE")},
               {"WAIT_SECONDS", rng.below(120)},
               {"BYTES_SENT", rng.between(500, 90000)},
               {"BYTES_RECEIVED", qint64(rng.between(1000, 2000000)) * 100},
               {"SESSION_TYPE", QStringLiteral("Node")},
               {"CLIENT_PLATFORM", node[0][1]},
               {"CLIENT_NAME", node[0][0]},
               {"OWNER_NAME", QString()},
               {"MOUNT_POINT_WAIT", QString()},
               {"INPUT_VOL_ACCESS", QVariant()},
               {"OUTPUT_VOL_ACCESS",
                outvol.isEmpty() ? QVariant() : QVariant(QStringLiteral(",%1,%2").arg(outvol).arg(rng.below(9000)))},
               {"LAST_VERB", QStringLiteral("ObjectSet")},
               {"VERB_STATE", QStringLiteral("Sent")},
               {"FAIL_OVER_MODE", QStringLiteral("No")},
               {"CLIENT_VERSION", QStringLiteral("8.1.9.0")}});
    // krv_plan holds when the session ends; endsdue then logs the end, writes the summary and
    // removes the session.
    db.run(QStringLiteral("INSERT INTO krv_plan (kind, number, ends) VALUES ('S', ?, ?)"),
           {ses, sqlts(at.addSecs(minutes * 60))});
    actlog(db, at, 406, 'I',
           QStringLiteral("Session %1 started for node %2 (%3) (Tcp/Ip). (SESSION: %1)")
               .arg(ses)
               .arg(node[0][0].toString(), node[0][1].toString()),
           node[0][0].toString(), ses);
}

const QStringList processkinds = {QStringLiteral("Migration"), QStringLiteral("Backup Storage Pool"),
                                  QStringLiteral("Expiration"), QStringLiteral("Space Reclamation"),
                                  QStringLiteral("Identify Duplicates")};

void startprocess(tsimdb &db, trng &rng, const QDateTime &at, int minutes)
{
    const int proc = nextnumber(db, "nextproc");
    // The status text follows the kind. Migration names its output volume, the one in a drive or
    // else the lowest FILLING TAPEPOOL volume; expiration gives counts; the other kinds name the
    // first TAPEPOOL volume.
    const QString kind = processkinds[rng.below(int(processkinds.size()))];
    QString status;
    if (kind == QLatin1String("Migration"))
        status =
            QStringLiteral("Disk Storage Pool BACKUPPOOL, Moved Files: %1, Moved Bytes: %2, Deduplicated Bytes: 0, "
                           "Unreadable Files: 0, Unreadable Bytes: 0. Current Physical File (bytes): %3 Current output "
                           "volume(s): %4.")
                .arg(rng.below(9000))
                .arg(grouped(qint64(rng.between(1, 900000)) * 1000))
                .arg(grouped(rng.below(90000000)))
                .arg(db.scalar(QStringLiteral(
                                   "SELECT coalesce((SELECT volume_name FROM drives WHERE volume_name IS NOT NULL), "
                                   "(SELECT min(volume_name) FROM volumes WHERE stgpool_name='TAPEPOOL' AND "
                                   "status='FILLING'))"))
                         .toString());
    else if (kind == QLatin1String("Expiration"))
        status =
            QStringLiteral("Examined %1 objects, deleting %2 backup objects, 0 archive objects, 0 DB backup volumes, "
                           "0 recovery plan files; 0 objects have been retried and 0 errors encountered.")
                .arg(rng.below(900000))
                .arg(rng.below(9000));
    else
        status =
            QStringLiteral("Volume %1 (storage pool TAPEPOOL), Moved Files: %2, Moved Bytes: %3, Unreadable Files: 0, "
                           "Unreadable Bytes: 0.")
                .arg(db.scalar(QStringLiteral("SELECT volume_name FROM volumes WHERE stgpool_name='TAPEPOOL' "
                                              "ORDER BY volume_name LIMIT 1"))
                         .toString())
                .arg(rng.below(9000))
                .arg(grouped(qint64(rng.between(1, 900000)) * 1000));
    db.insert(QStringLiteral("PROCESSES"), {{"PROCESS_NUM", proc},
                                            {"PROCESS", kind},
                                            {"START_TIME", sqlts(at)},
                                            {"FILES_PROCESSED", rng.below(90000)},
                                            {"BYTES_PROCESSED", qint64(rng.below(900000)) * 1000},
                                            {"STATUS", status},
                                            {"PARENT_PROCESS", QVariant()}});
    // As with sessions, the process ends when its plan row comes due.
    db.run(QStringLiteral("INSERT INTO krv_plan (kind, number, ends) VALUES ('P', ?, ?)"),
           {proc, sqlts(at.addSecs(minutes * 60))});
    // The flag stays YES until endsdue or CANCEL PROCESS ends the migration.
    if (kind == QLatin1String("Migration"))
        db.run(QStringLiteral("UPDATE stgpools SET migr_running='YES' WHERE stgpool_name='BACKUPPOOL'"));
    actlog(db, at, 484, 'I',
           QStringLiteral("Process %1 for %2 started in the BACKGROUND at %3. (PROCESS: %1)")
               .arg(proc)
               .arg(kind.toUpper(), at.toString(QStringLiteral("HH:mm:ss"))),
           QString(), 0, proc);
}

void endsdue(tsimdb &db, trng &rng, const QDateTime &now)
{
    // Each plan row due by now is handled by kind: S ends a session, L unlocks a profile by rowid,
    // and any other kind ends a process. A row whose session or process is already gone is simply
    // dropped.
    const auto due = db.query(QStringLiteral("SELECT kind, number FROM krv_plan WHERE ends<=?"), {sqlts(now)});
    for (const auto &d : due) {
        const int n = d[1].toInt();
        if (d[0].toString() == QLatin1String("S")) {
            const auto s =
                db.query(QStringLiteral("SELECT client_name, client_platform, start_time, bytes_received FROM sessions "
                                        "WHERE session_id=?"),
                         {n});
            if (!s.empty()) {
                actlog(db, now, 403, 'I',
                       QStringLiteral("Session %1 ended for node %2 (%3). (SESSION: %1)")
                           .arg(n)
                           .arg(s[0][0].toString(), s[0][1].toString()),
                       s[0][0].toString(), n);
                // The session's summary keeps its start time and received bytes and draws the
                // counts.
                summary(db,
                        {{"START_TIME", s[0][2]},
                         {"END_TIME", sqlts(now)},
                         {"ACTIVITY", QStringLiteral("BACKUP")},
                         {"NUMBER", n},
                         {"ENTITY", s[0][0]},
                         {"COMMMETH", QStringLiteral("Tcp/Ip")},
                         {"EXAMINED", rng.below(90000)},
                         {"AFFECTED", rng.below(900)},
                         {"FAILED", 0},
                         {"BYTES", s[0][3]},
                         {"IDLE", rng.below(20)},
                         {"MEDIAW", 0},
                         {"PROCESSES", 1},
                         {"SUCCESSFUL", QStringLiteral("YES")}},
                        QStringLiteral("Incremental"), QStringLiteral("Sessions: %1").arg(n));
                // The node's last access becomes now, and the session row is deleted.
                db.run(QStringLiteral("UPDATE nodes SET lastacc_time=? WHERE node_name=?"), {sqlts(now), s[0][0]});
                db.run(QStringLiteral("DELETE FROM sessions WHERE session_id=?"), {n});
            }
        } else if (d[0].toString() == QLatin1String("L")) {
            // a profile locked for a time
            db.run(QStringLiteral("UPDATE profiles SET locked='NO' WHERE rowid=?"), {n});
        } else {
            const auto pr =
                db.query(QStringLiteral("SELECT process, start_time, files_processed, bytes_processed FROM processes "
                                        "WHERE process_num=?"),
                         {n});
            if (!pr.empty()) {
                actlog(db, now, 986, 'I',
                       QStringLiteral(
                           "Process %1 for %2 running in the BACKGROUND processed %3 items for a total of %4 bytes "
                           "with a completion state of SUCCESS at %5. (PROCESS: %1)")
                           .arg(n)
                           .arg(pr[0][0].toString().toUpper(), grouped(pr[0][2].toLongLong()),
                                grouped(pr[0][3].toLongLong()), now.toString(QStringLiteral("HH:mm:ss"))),
                       QString(), 0, n);
                // the summary names the activity as the server's records do
                const QString kind = pr[0][0].toString();
                // The summary names the activity as the server records it: Backup Storage Pool as
                // STGPOOL BACKUP, Space Reclamation as RECLAMATION, and the others upper-cased.
                const QString act = kind == QLatin1String("Backup Storage Pool") ? QStringLiteral("STGPOOL BACKUP")
                                    : kind == QLatin1String("Space Reclamation") ? QStringLiteral("RECLAMATION")
                                                                                 : kind.toUpper();
                // The entity is BACKUPPOOL for migration, TAPEPOOL for reclamation, and NULL
                // otherwise.
                const QString pool = kind == QLatin1String("Migration")           ? QStringLiteral("BACKUPPOOL")
                                     : kind == QLatin1String("Space Reclamation") ? QStringLiteral("TAPEPOOL")
                                                                                  : QString();
                summary(db,
                        {{"START_TIME", pr[0][1]},
                         {"END_TIME", sqlts(now)},
                         {"ACTIVITY", act},
                         {"NUMBER", n},
                         {"ENTITY", pool.isEmpty() ? QVariant() : QVariant(pool)},
                         {"EXAMINED", pr[0][2]},
                         {"AFFECTED", pr[0][2]},
                         {"FAILED", 0},
                         {"BYTES", pr[0][3]},
                         {"IDLE", 0},
                         {"MEDIAW", 0},
                         {"PROCESSES", 1},
                         {"SUCCESSFUL", QStringLiteral("YES")}},
                        QStringLiteral("PROCESS"), QString());
                db.run(QStringLiteral("DELETE FROM processes WHERE process_num=?"), {n});
                if (pr[0][0].toString() == QLatin1String("Migration"))
                    db.run(QStringLiteral("UPDATE stgpools SET migr_running='NO' WHERE stgpool_name='BACKUPPOOL'"));
            }
        }
    }
    // The bound is the same as in the query above, so exactly the rows just handled are removed.
    db.run(QStringLiteral("DELETE FROM krv_plan WHERE ends<=?"), {sqlts(now)});
}

bool createone(const QString &path, const tdemodef &def, quint32 seed, int index, const QDateTime &base,
               const QStringList &others, QString *why)
{
    // Builds one server's database in path.tmp and moves it over path only when every step and the
    // commit succeed; any leftover temporary file and journal are removed first.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    QFile::remove(tmp + QStringLiteral("-journal"));
    sqlite3 *raw = nullptr;
    // The handle is closed even when opening fails, after its error text has been taken.
    if (sqlite3_open_v2(tmp.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (why) *why = QString::fromUtf8(sqlite3_errmsg(raw));
        sqlite3_close(raw);
        return false;
    }
    bool ok = true;
    {
        // tsimdb lives in this block, so it is gone before the handle is closed below.
        tsimdb db(raw, def.vers);
        QString err;
        // The journal is off, so a failure can leave a broken file; that file is only ever the
        // temporary one, which is then deleted.
        ok = db.run(QStringLiteral("PRAGMA journal_mode=OFF"), {}, &err) && db.begin();
        const QStringList ddl = {
            QStringLiteral("CREATE TABLE krv_state (key TEXT PRIMARY KEY, value TEXT)"),
            QStringLiteral("CREATE TABLE krv_secrets (admin_name TEXT PRIMARY KEY, salt BLOB, hash BLOB)"),
            QStringLiteral("CREATE TABLE krv_requests (num INTEGER PRIMARY KEY, text TEXT)"),
            QStringLiteral("CREATE TABLE krv_plan (kind TEXT, number INTEGER, ends TEXT)"),
        };
        // Once ok is false no further statement runs, and err keeps the text of the first failure.
        for (const QString &s : ddl) ok = ok && db.run(s, {}, &err);
        // The version's tables come first, then indexes on the large tables; summary_extended gets
        // its index only from 710, where it is written.
        for (const QString &t : schematablenames(def.vers)) ok = ok && db.run(schemacreatesql(t, def.vers), {}, &err);
        for (const char *ix :
             {"CREATE INDEX ix_actlog ON actlog (date_time)", "CREATE INDEX ix_summary ON summary (start_time)",
              "CREATE INDEX ix_events ON events (scheduled_start)", "CREATE INDEX ix_nodes ON nodes (node_name)",
              "CREATE INDEX ix_fs ON filespaces (node_name)", "CREATE INDEX ix_occ ON occupancy (node_name)"})
            ok = ok && db.run(QLatin1String(ix), {}, &err);
        if (def.vers >= 710)
            ok = ok && db.run(QStringLiteral("CREATE INDEX ix_sumext ON summary_extended (start_time)"), {}, &err);
        if (!ok) {
            if (why) *why = err;
        } else {
            // These state keys describe the server to later readers: actlog takes name from here,
            // and demotick reads seed and mood.
            db.setstate(QStringLiteral("name"), QLatin1String(def.name));
            db.setstate(QStringLiteral("version"), QString::number(def.vers));
            db.setstate(QStringLiteral("os390"), def.os390 ? QStringLiteral("1") : QStringLiteral("0"));
            db.setstate(QStringLiteral("platform"), QLatin1String(def.platform));
            db.setstate(QStringLiteral("seed"), QString::number(seed));
            if (def.mood) db.setstate(QStringLiteral("mood"), QString(QLatin1Char(def.mood)));
            db.setstate(QStringLiteral("clock"), sqlts(base));
            // Session and process numbers start per server index, 7000 and 300 apart: index 0
            // starts at 1000 and 100, index 1 at 8000 and 400.
            db.setstate(QStringLiteral("nextses"), QString::number(1000 + index * 7000));
            db.setstate(QStringLiteral("nextproc"), QString::number(100 + index * 300));
            // The main generator depends on seed and index: seed 5 for index 2 gives 5*131+2+1 =
            // 658.
            trng rng(quint64(seed) * 131 + quint64(index) + 1);
            // The population order matters. storage comes before clients for the tape volumes,
            // clients before schedules and events for the nodes, and schedules before eventsofday
            // for the associations.
            tpop p{db, def, rng, base, {}, {}, {}, {}, {}, {}, false};
            catalogue(p);
            serverbasics(p, others);
            admins(p, seed);
            policy(p);
            storage(p);
            clients(p);
            demodevices(db, base);
            schedules(p);
            // Events run from 30 days back to tomorrow. Only the days from three back onward also
            // write sessions and processes, which stop at base.
            for (int d = 30; d >= -1; --d) eventsofday(db, rng, base.date().addDays(-d), base, d <= 3);
            scheduleactivity(db, quint64(seed) * 7919 + quint64(index), base);
            // what is running right now
            const int nses = rng.between(3, 10);
            // 3 to 10 node sessions, each started up to 5000 seconds back and planned to end 5 to
            // 90 minutes after its start.
            for (int i = 0; i < nses; ++i)
                startsession(db, rng, base.addSecs(-rng.between(60, 5000)), rng.between(5, 90));
            // The OPERATOR admin session has no plan row, so no tick ever ends it.
            db.insert(QStringLiteral("SESSIONS"), {{"SESSION_ID", nextnumber(db, "nextses")},
                                                   {"START_TIME", sqlts(base.addSecs(-600))},
                                                   {"COMMMETHOD", QStringLiteral("Tcp/Ip")},
                                                   {"STATE", QStringLiteral("Run")},
                                                   {"WAIT_SECONDS", 0},
                                                   {"BYTES_SENT", 2048},
                                                   {"BYTES_RECEIVED", 512},
                                                   {"SESSION_TYPE", QStringLiteral("Admin")},
                                                   {"CLIENT_PLATFORM", QStringLiteral("WinNT")},
                                                   {"CLIENT_NAME", QStringLiteral("OPERATOR")}});
            const int nproc = rng.between(1, 3);
            for (int i = 0; i < nproc; ++i)
                startprocess(db, rng, base.addSecs(-rng.between(60, 3000)), rng.between(10, 120));
            restartablerestores(p);
            storageextras(p);
            demostorage(db, def.vers, def.os390, base);
            demoserveradmin(db, QLatin1String(def.name), def.vers, others, base);
            demomonitoring(db, QLatin1String(def.name), def.vers, base);
            demoactivity(db, base, quint64(seed) * 977 + quint64(index));
            // Everything is one transaction, and the commit's result decides whether the file is
            // used.
            ok = db.commit();
        }
    }
    sqlite3_close(raw);
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    // The old file is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        if (why) *why = QStringLiteral("cannot move %1 into place").arg(path);
        return false;
    }
    return true;
}

}  // namespace

std::vector<tdemoserver> createdemoat(const QString &datadir, quint32 seed, const QDateTime &base, QString *why)
{
    std::vector<tdemoserver> out;
    // The folder is created when it is missing; failure gives an empty list.
    if (!QDir().mkpath(datadir)) {
        if (why) *why = QStringLiteral("cannot create %1").arg(datadir);
        return out;
    }
    QStringList names;
    for (const auto &d : demodefs) names << QLatin1String(d.name);
    int index = 0;
    for (const auto &d : demodefs) {
        tdemoserver s;
        s.name = QLatin1String(d.name);
        s.version = d.vers;
        s.os390 = d.os390;
        s.platform = QLatin1String(d.platform);
        s.dbfile = s.name.toLower() + QStringLiteral(".db");
        // Each server is told the names of all the other servers, in demodefs order.
        QStringList others = names;
        others.removeAll(s.name);
        // The first failure stops the run with an empty result; databases already moved into place
        // stay.
        if (!createone(QDir(datadir).filePath(s.dbfile), d, seed, index++, base, others, why)) return {};
        out.push_back(s);
    }
    // demoattention receives every server that was created.
    demoattention(datadir, out);
    return out;
}

void demotick(tsimdb &db, const QDateTime &from, const QDateTime &to)
{
    // The outcome of a minute depends only on the seed and the minute itself.
    const quint64 seed = db.state(QStringLiteral("seed")).toULongLong();
    // After a long stop the days in between have no events yet: today's and
    // tomorrow's are made as the schedules say, with what has passed settled.
    for (const QDate &day : {from.date(), to.date(), to.date().addDays(1)}) {
        const QString start = QDateTime(day, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString end = QDateTime(day, QTime(23, 59, 59)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A day counts as filled when it has any event. An empty day is made from a generator of
        // the seed and the day's Julian number, with from as the present, so its past events are
        // settled and the rest are Future.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM events WHERE scheduled_start>=? AND scheduled_start<=?"),
                      {start, end})
                .toInt() == 0) {
            trng rng(seed ^ quint64(day.toJulianDay()));
            eventsofday(db, rng, day, from, false);
        }
    }
    // the server keeps 30 days of log, summary and events
    const QString oldest = sqlts(to.addDays(-31));
    // Rows dated more than 31 days before to are removed.
    db.run(QStringLiteral("DELETE FROM actlog WHERE date_time<?"), {oldest});
    db.run(QStringLiteral("DELETE FROM summary WHERE start_time<?"), {oldest});
    if (db.vers() >= 710) db.run(QStringLiteral("DELETE FROM summary_extended WHERE start_time<?"), {oldest});
    db.run(QStringLiteral("DELETE FROM events WHERE scheduled_start<?"), {oldest});
    const QString mood = db.state(QStringLiteral("mood"));
    // The first minute is the next whole minute after from: both 10:00:20 and 10:00:00 give
    // 10:01:00.
    for (QDateTime t = from.addSecs(60 - from.time().second()); t <= to; t = t.addSecs(60)) {
        trng rng(seed ^ quint64(t.toSecsSinceEpoch() / 60) * 0x9E37ull);
        endsdue(db, rng, t);
        // Node sessions start in 40 of 100 minutes while fewer than 3 run, in 12 while fewer than
        // 14, and never at 14 or more. Processes start in 10 of 100 minutes when none runs, and in
        // 3 while fewer than 4 run.
        const int running =
            db.scalar(QStringLiteral("SELECT count(*) FROM sessions WHERE session_type='Node'")).toInt();
        if (running < 14 && rng.chance(running < 3 ? 40 : 12)) startsession(db, rng, t, rng.between(2, 60));
        const int procs = db.scalar(QStringLiteral("SELECT count(*) FROM processes")).toInt();
        if (procs < 4 && rng.chance(procs == 0 ? 10 : 3)) startprocess(db, rng, t, rng.between(5, 90));
        // events come due; the day after tomorrow's future events appear at midnight
        const auto due =
            db.query(QStringLiteral("SELECT rowid, node_name FROM events WHERE status='Future' AND scheduled_start<=?"),
                     {sqlts(t)});
        // Each due Future event draws an outcome. It starts at this minute and completes 1 to 50
        // minutes later; both are NULL when Missed.
        for (const auto &e : due) {
            QString reason;
            int result = 0;
            const QString status = eventstatus(rng, result, reason);
            db.run(QStringLiteral(
                       "UPDATE events SET status=?, result=?, reason=?, actual_start=?, completed=? WHERE rowid=?"),
                   {status, result, reason, status == QLatin1String("Missed") ? QVariant() : QVariant(sqlts(t)),
                    status == QLatin1String("Missed") ? QVariant() : QVariant(sqlts(t.addSecs(rng.between(60, 3000)))),
                    e[0]});
        }
        // At midnight the next day's events are made, unless some event already lies at or after
        // that day's start.
        if (t.time().hour() == 0 && t.time().minute() == 0 &&
            db.scalar(QStringLiteral("SELECT count(*) FROM events WHERE scheduled_start>=?"),
                      {sqlts(QDateTime(t.date().addDays(1), QTime(0, 0)))})
                    .toInt() == 0)
            eventsofday(db, rng, t.date().addDays(1), t, false);
        // In one minute of twenty, a QUERY SESSION by ADMIN is logged under the last session
        // number issued.
        if (rng.chance(5))
            actlog(db, t, 2017, 'I',
                   QStringLiteral("Administrator ADMIN issued command: QUERY SESSION  (SESSION: %1)")
                       .arg(db.state(QStringLiteral("nextses")).toInt() - 1),
                   QString(), db.state(QStringLiteral("nextses")).toInt() - 1);
        // about once in a hundred minutes
        if (mood == QLatin1String("E") && rng.chance(1))
            mediafault(db, t,
                       db.scalar(QStringLiteral("SELECT volume_name FROM libvolumes WHERE status='Private' "
                                                "ORDER BY volume_name LIMIT 1 OFFSET ?"),
                                 {rng.below(20)})
                           .toString());
        // Mood R makes a logged request in about one minute of a hundred, only while none is
        // waiting, for one of the first five scratch volumes.
        if (mood == QLatin1String("R") && rng.chance(1) &&
            db.scalar(QStringLiteral("SELECT count(*) FROM krv_requests")).toInt() == 0)
            operatorrequest(db, t,
                            db.scalar(QStringLiteral("SELECT volume_name FROM libvolumes WHERE status='Scratch' "
                                                     "ORDER BY volume_name LIMIT 1 OFFSET ?"),
                                      {rng.below(5)})
                                .toString(),
                            true);
    }
}
