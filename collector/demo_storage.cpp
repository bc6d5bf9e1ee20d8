#include "demo_storage.h"
#include "simdb.h"
#include "simserver.h"

#include <cmath>

namespace {
// Only deduplicating pools store less than they were sent.
void occupancyamounts(tsimdb &db, int vers)
{
    db.run(QStringLiteral("UPDATE occupancy SET logical_mb=physical_mb*0.97 WHERE logical_mb>physical_mb"));
    if (vers < 630) return;
    db.run(QStringLiteral("UPDATE occupancy SET reporting_mb=logical_mb WHERE stgpool_name NOT IN "
                          "(SELECT stgpool_name FROM stgpools WHERE deduplicate='YES')"));
    db.run(QStringLiteral("UPDATE occupancy SET reporting_mb=logical_mb*1.6 WHERE stgpool_name IN "
                          "(SELECT stgpool_name FROM stgpools WHERE deduplicate='YES')"));
}

// The copy pool holds a copy of what the pools below the disk pools hold;
// container pools are protected otherwise and have none.
void copypool(tsimdb &db, int vers)
{
    const QString cols = vers >= 630 ? QStringLiteral(",filespace_id,reporting_mb") : QStringLiteral(",filespace_id");
    const QString sums = vers >= 630 ? QStringLiteral(",filespace_id,sum(reporting_mb)") : QStringLiteral(",filespace_id");
    db.run(QStringLiteral("INSERT INTO occupancy (node_name,type,filespace_name,stgpool_name,num_files,physical_mb,"
                          "logical_mb%1) SELECT node_name,type,filespace_name,'COPYPOOL',sum(num_files),"
                          "sum(physical_mb),sum(logical_mb)%2 FROM occupancy WHERE stgpool_name IN "
                          "('BACKUPPOOL','ARCHIVEPOOL','TAPEPOOL') GROUP BY node_name,type,filespace_name,filespace_id")
               .arg(cols, sums));
}

// A file space's used space is what its node keeps backed up of it in the
// primary pools; the file system is at least a fifth larger.
void filespaceuse(tsimdb &db)
{
    const auto rows = db.query(QStringLiteral(
        "SELECT f.rowid,f.capacity,(SELECT sum(o.logical_mb) FROM occupancy o WHERE o.node_name=f.node_name AND "
        "o.filespace_id=f.filespace_id AND o.type='Bkup' AND o.stgpool_name IN (SELECT stgpool_name FROM stgpools "
        "WHERE pooltype='PRIMARY')) FROM filespaces f"));
    for (const QVariantList &r : rows) {
        const double used = r.value(2).toDouble();
        double cap = r.value(1).toDouble();
        if (cap < used * 1.2) cap = std::ceil(used * 1.25 + 1000);
        db.run(QStringLiteral("UPDATE filespaces SET capacity=?,pct_util=? WHERE rowid=?"),
               {cap, cap > 0 ? used * 100.0 / cap : 0.0, r.value(0)});
    }
}

// Three days of statistics for every file space in the container pool,
// agreeing with its occupancy there.
void dedupstats(tsimdb &db, const QDateTime &base)
{
    db.run(QStringLiteral("DELETE FROM dedupstats"));
    const auto rows = db.query(QStringLiteral(
        "SELECT node_name,filespace_name,filespace_id,sum(num_files),sum(physical_mb),sum(reporting_mb) FROM occupancy "
        "WHERE stgpool_name='DIRPOOL' GROUP BY node_name,filespace_name,filespace_id"));
    for (const QVariantList &r : rows) {
        const qint64 files = r.value(3).toLongLong();
        const double physical = r.value(4).toDouble(), protectedmb = r.value(5).toDouble();
        for (int d = 2; d >= 0; --d) {
            // the older statistics saw a little less
            const double f = 1.0 - d * 0.02;
            const double prot = protectedmb * f, phys = physical * f, saved = prot - phys;
            const qint64 extents = qint64(files * f) * 3 + 1;
            db.insert(QStringLiteral("DEDUPSTATS"),
                      {{"DATE_TIME", sqlts(base.addDays(-d).addSecs(-3600 * (5 + d)))},
                       {"STGPOOL_NAME", QStringLiteral("DIRPOOL")},
                       {"NODE_NAME", r.value(0)},
                       {"FILESPACE_NAME", r.value(1)},
                       {"FILESPACE_ID", r.value(2)},
                       {"DEDUP_PCT", prot > 0 ? saved * 100.0 / prot * 0.8 : 0.0},
                       {"PROTECTED_MB", prot},
                       {"PHYSICAL_MB", phys},
                       {"TOTAL_SAVED_MB", saved},
                       {"TOTAL_SAVED_PCT", prot > 0 ? saved * 100.0 / prot : 0.0},
                       {"NON_DEDUP_COUNT", extents / 10},
                       {"NON_DEDUP_SIZE", qint64(phys * 0.05 * 1048576)},
                       {"UNIQUE_COUNT", extents / 2},
                       {"UNIQUE_SIZE", qint64(phys * 0.6 * 1048576)},
                       {"SHARED_COUNT", extents - extents / 2 - extents / 10},
                       {"SHARED_LOGSIZE", qint64((prot - phys * 0.65) * 1048576)},
                       {"SHARED_PHYSIZE", qint64(phys * 0.35 * 1048576)}});
        }
    }
}

// Database backups go to volumes of their own: scratch cartridges of the
// library, made private for the backup, or named ones on OS/390.
void dbbackupvolumes(tsimdb &db, bool os390)
{
    const auto rows = db.query(QStringLiteral(
        "SELECT rowid,volume_name FROM volhistory WHERE type IN ('BACKUPFULL','BACKUPINCR','DBSNAPSHOT') AND "
        "volume_name IN (SELECT volume_name FROM volumes) ORDER BY date_time"));
    int n = 0;
    for (const QVariantList &r : rows) {
        ++n;
        QString vol;
        if (!os390)
            vol = db.scalar(QStringLiteral("SELECT volume_name FROM libvolumes WHERE status='Scratch' ORDER BY "
                                           "volume_name DESC LIMIT 1"))
                      .toString();
        if (vol.isEmpty()) {
            vol = QStringLiteral("DBB%1").arg(n, 3, 10, QChar('0'));
        } else {
            db.run(QStringLiteral("UPDATE libvolumes SET status='Private',last_use='DbBackup' WHERE volume_name=?"),
                   {vol});
        }
        db.run(QStringLiteral("UPDATE volhistory SET volume_name=? WHERE rowid=?"), {vol, r.value(0)});
    }
}

void retrules(tsimdb &db, const QDateTime &base)
{
    const QDateTime start = base.addDays(-200);
    QDateTime next(base.date().addMonths(1).addDays(1 - base.date().day()), QTime(1, 0));
    db.run(QStringLiteral("UPDATE retrules SET descr=description,isactive=active,retdays='365',start=start_time,"
                          "nextstart=?,schedstyle='Classic',day_of_week='Any',month='',day_of_month=''"),
           {sqlts(next)});
    db.insert(QStringLiteral("RETRULES"), {{"NAME", QStringLiteral("WEEKLY_DB")},
                                           {"DESCRIPTION", QStringLiteral("Weekly set of the database nodes")},
                                           {"FREQUENCY", QStringLiteral("Weekly")},
                                           {"START_TIME", sqlts(start)},
                                           {"ACTIVE", QStringLiteral("NO")},
                                           {"TYPE", QStringLiteral("CLASSIC")},
                                           {"DESCR", QStringLiteral("Weekly set of the database nodes")},
                                           {"ISACTIVE", QStringLiteral("NO")},
                                           {"RETDAYS", QStringLiteral("35")},
                                           {"START", sqlts(start)},
                                           {"NEXTSTART", QVariant()},
                                           {"SCHEDSTYLE", QStringLiteral("Classic")},
                                           {"DAY_OF_WEEK", QStringLiteral("Sunday")},
                                           {"MONTH", QString()},
                                           {"DAY_OF_MONTH", QString()}});
}

// Before 6.1 the recovery log lives on log volumes, mirrored as the database's.
void logvolumes(tsimdb &db)
{
    for (int i = 1; i <= 2; ++i)
        db.insert(QStringLiteral("LOGVOLUMES"), {{"COPY1_NAME", QStringLiteral("SRV.LOG%1").arg(i)},
                                                 {"COPY1_STATUS", QStringLiteral("Sync'd")},
                                                 {"COPY2_NAME", QStringLiteral("SRV.LOGM%1").arg(i)},
                                                 {"COPY2_STATUS", QStringLiteral("Sync'd")},
                                                 {"COPY3_NAME", QString()},
                                                 {"COPY3_STATUS", QStringLiteral("Undef'd")},
                                                 {"AVAIL_SPACE_MB", 4000},
                                                 {"ALLOC_SPACE_MB", 3998},
                                                 {"FREE_SPACE_MB", 2}});
    db.run(QStringLiteral("UPDATE dbvolumes SET copy3_name='',copy3_status='Undef''d' WHERE copy3_name IS NULL"));
}
}  // namespace

void demostorage(tsimdb &db, int vers, bool os390, const QDateTime &base)
{
    occupancyamounts(db, vers);
    if (vers < 713) copypool(db, vers);
    filespaceuse(db);
    if (vers >= 714) dedupstats(db, base);
    dbbackupvolumes(db, os390);
    if (vers >= 819) retrules(db, base);
    if (vers < 600) logvolumes(db);
}
