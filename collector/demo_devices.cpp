// The demo site's devices beyond the first tape library: a virtual tape
// library, a FILE library, the NAS filer's paths, disaster-recovery media in
// their states, recovery plan files, and replication rules that differ from
// the defaults.
#include "simdb.h"
#include <QDateTime>

namespace {
QString yn(bool b) { return b ? QStringLiteral("YES") : QStringLiteral("NO"); }

void path(tsimdb &db, const QDateTime &base, const QString &source, const char *srctype, const QString &dest,
          const char *desttype, const QString &library, const QString &device, const QString &directory, bool online)
{
    db.insert(QStringLiteral("PATHS"), {{"SOURCE_NAME", source},
                                        {"SOURCE_TYPE", QLatin1String(srctype)},
                                        {"DESTINATION_NAME", dest},
                                        {"DESTINATION_TYPE", QLatin1String(desttype)},
                                        {"LIBRARY_NAME", library.isEmpty() ? QVariant() : QVariant(library)},
                                        {"DEVICE", device.isEmpty() ? QVariant() : QVariant(device)},
                                        {"DIRECTORY", directory.isEmpty() ? QVariant() : QVariant(directory)},
                                        {"ONLINE", yn(online)},
                                        {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                                        {"LAST_UPDATE", sqlts(base.addDays(-90))}});
}

void drive(tsimdb &db, const QDateTime &base, const QString &library, const QString &name, const char *type,
           int element, bool online)
{
    db.insert(QStringLiteral("DRIVES"), {{"LIBRARY_NAME", library},
                                         {"DRIVE_NAME", name},
                                         {"DEVICE_TYPE", QLatin1String(type)},
                                         {"ONLINE", yn(online)},
                                         {"READ_FORMATS", QString()},
                                         {"WRITE_FORMATS", QString()},
                                         {"ELEMENT", element},
                                         {"DRIVE_STATE", QStringLiteral("EMPTY")},
                                         {"ALLOCATED_TO", QString()},
                                         {"LAST_UPDATE_BY", QStringLiteral("ADMIN")},
                                         {"LAST_UPDATE", sqlts(base.addDays(-90))},
                                         {"CLEAN_FREQ", QStringLiteral("NONE")},
                                         {"DRIVE_SERIAL", QStringLiteral("VT%1").arg(element, 6, 10, QChar('0'))},
                                         {"VOLUME_NAME", QVariant()}});
}

void library(tsimdb &db, const QDateTime &base, const QString &name, const char *type)
{
    db.insert(QStringLiteral("LIBRARIES"), {{"LIBRARY_NAME", name},
                                            {"LIBRARY_TYPE", QLatin1String(type)},
                                            {"SHARED", QStringLiteral("NO")},
                                            {"LANFREE", QString()},
                                            {"OBEYMOUNTRETENTION", QString()},
                                            {"PRIMARY_LIB_MGR", QString()},
                                            {"AUTOLABEL", QStringLiteral("NO")},
                                            {"RESETDRIVES", QStringLiteral("YES")},
                                            {"RELABELSCRATCH", QStringLiteral("NO")},
                                            {"CHG_TIME", sqlts(base.addDays(-200))},
                                            {"CHG_ADMIN", QStringLiteral("ADMIN")}});
}

void libraries(tsimdb &db, const QDateTime &base)
{
    const QString srv = db.state(QStringLiteral("name"));
    // the last drive of the tape library waits for service
    db.run(QStringLiteral("UPDATE drives SET online='NO' WHERE library_name='LIB1' AND drive_name='DRIVE4'"));
    db.run(QStringLiteral("UPDATE paths SET online='YES' WHERE destination_name='DRIVE4'"));
    if (db.vers() >= 540) {
        library(db, base, QStringLiteral("VTL1"), "VTL");
        path(db, base, srv, "SERVER", QStringLiteral("VTL1"), "LIBRARY", QString(), QStringLiteral("/dev/smc1"),
             QString(), true);
        for (int i = 1; i <= 3; ++i) {
            const QString d = QStringLiteral("VDRIVE%1").arg(i);
            drive(db, base, QStringLiteral("VTL1"), d, "LTO", 500 + i, true);
            // one path was taken offline while its adapter was replaced
            path(db, base, srv, "SERVER", d, "DRIVE", QStringLiteral("VTL1"), QStringLiteral("/dev/rmt%1").arg(9 + i),
                 QString(), i != 3);
        }
    }
    if (db.vers() >= 600) {
        // a shared FILE library: not a tape library, so the path matrix leaves it out
        library(db, base, QStringLiteral("FILELIB"), "FILE");
        drive(db, base, QStringLiteral("FILELIB"), QStringLiteral("FILELIB1"), "FILE", 0, true);
        path(db, base, srv, "SERVER", QStringLiteral("FILELIB1"), "DRIVE", QStringLiteral("FILELIB"), QString(),
             QStringLiteral("/tsm/filelib"), true);
    }
    // the NAS filer writes its dumps to two drives of the tape library itself
    const QString mover = db.scalar(QStringLiteral("SELECT mover_name FROM datamovers ORDER BY mover_name")).toString();
    if (!mover.isEmpty()) {
        path(db, base, mover, "DATAMOVER", QStringLiteral("DRIVE2"), "DRIVE", QStringLiteral("LIB1"),
             QStringLiteral("nrst1a"), QString(), true);
        path(db, base, mover, "DATAMOVER", QStringLiteral("DRIVE3"), "DRIVE", QStringLiteral("LIB1"),
             QStringLiteral("nrst2a"), QString(), false);
        path(db, base, mover, "DATAMOVER", QStringLiteral("LIB1"), "LIBRARY", QString(), QStringLiteral("mc0"),
             QString(), true);
    }
}

// Copy volumes on their way to and from the vault.
void drmmedia(tsimdb &db, const QDateTime &base)
{
    const struct
    {
        const char *state;
        const char *location;
    } moves[] = {{"MOUNTABLE", ""},      {"MOUNTABLE", ""},          {"NOTMOUNTABLE", "Operator desk"},
                 {"COURIER", "COURIER"}, {"VAULTRETRIEVE", "VAULT"}, {"COURIERRETRIEVE", "COURIER"},
                 {"ONSITERETRIEVE", ""}};
    const auto vols = db.query(QStringLiteral("SELECT volume_name FROM drmedia ORDER BY volume_name"));
    size_t i = 0;
    for (const auto &m : moves) {
        if (i >= vols.size()) break;
        const QString vol = vols[i++].value(0).toString();
        const QVariant loc = *m.location ? QVariant(QLatin1String(m.location)) : QVariant();
        db.run(QStringLiteral("UPDATE drmedia SET state=?, location=?, upd_date=? WHERE volume_name=?"),
               {QLatin1String(m.state), loc, sqlts(base.addDays(-1)), vol});
        // on the way to or from the vault a volume is offsite; on site it can be written again
        const bool offsite = QLatin1String(m.state).contains(QLatin1String("COURIER")) ||
                             QLatin1String(m.state) == QLatin1String("VAULTRETRIEVE");
        db.run(QStringLiteral("UPDATE volumes SET location=?, access=? WHERE volume_name=?"),
               {loc, QString::fromLatin1(offsite ? "OFFSITE" : "READWRITE"), vol});
    }
    // the mountable ones are back in the tape library
    if (db.scalar(QStringLiteral("SELECT count(*) FROM libraries WHERE library_name='LIB1'")).toInt() == 0) return;
    db.run(QStringLiteral("UPDATE drmedia SET lib_name='LIB1' WHERE state='MOUNTABLE'"));
    db.run(QStringLiteral("INSERT INTO libvolumes (library_name, volume_name, status, last_use, home_element) SELECT "
                          "'LIB1', volume_name, 'Private', 'Data', 1900 + rowid FROM drmedia WHERE state='MOUNTABLE' "
                          "AND volume_name NOT IN (SELECT volume_name FROM libvolumes)"));
}

// Plans this server sent to its replication partner, and plans another
// server keeps here.
void recoveryplans(tsimdb &db, const QDateTime &base)
{
    const QString srv = db.state(QStringLiteral("name"));
    const QString partner = db.scalar(QStringLiteral("SELECT target_repl_server_name FROM status")).toString();
    if (partner.isEmpty()) return;
    db.insert(QStringLiteral("DEVCLASSES"), {{"DEVCLASS_NAME", QStringLiteral("DRMSERVER")},
                                             {"ACCESS_STRATEGY", QStringLiteral("Sequential")},
                                             {"STGPOOL_COUNT", 0},
                                             {"DEVTYPE", QStringLiteral("SERVER")},
                                             {"CAPACITY", QStringLiteral("500.0")},
                                             {"MOUNTLIMIT", QStringLiteral("1")},
                                             {"MOUNTWAIT", 60},
                                             {"MOUNTRETENTION", 60},
                                             {"PREFIX", QStringLiteral("KRV")},
                                             {"SERVERNAME", partner},
                                             {"SHARED", QStringLiteral("NO")},
                                             {"WORM", QStringLiteral("NO")},
                                             {"SCALECAPACITY", 100},
                                             {"CHG_TIME", sqlts(base.addDays(-300))},
                                             {"CHG_ADMIN", QStringLiteral("ADMIN")}});
    for (int d = 1; d <= 3; ++d) {
        const QDateTime at = QDateTime(base.date().addDays(-d), QTime(6, 30));
        const QString stamp = at.toString(QStringLiteral("yyyyMMdd.HHmmss"));
        db.insert(QStringLiteral("DRMSRPF"), {{"RPF_NAME", srv + u'.' + stamp},
                                              {"NODE_NAME", srv},
                                              {"DEVCLASS_NAME", QStringLiteral("DRMSERVER")},
                                              {"TYPE", QStringLiteral("RPFILE")},
                                              {"MGMTCLASS_NAME", QStringLiteral("STANDARD")},
                                              {"RPF_SIZE", 1.2 + d / 10.0},
                                              {"RPF_DELETE", QLatin1String(d == 3 ? "YES" : "NO")},
                                              {"RPF_DELDATE", d == 3 ? QVariant(sqlts(at.addDays(60))) : QVariant()}});
        db.insert(QStringLiteral("DRMTRPF"), {{"RPF_NAME", partner + u'.' + stamp},
                                              {"NODE_NAME", partner},
                                              {"DEVCLASS_NAME", QStringLiteral("DRMSERVER")},
                                              {"TYPE", QStringLiteral("RPFILE")},
                                              {"MGMTCLASS_NAME", QStringLiteral("STANDARD")},
                                              {"RPF_SIZE", 1.1 + d / 10.0},
                                              {"RPF_DELETE", QStringLiteral("NO")},
                                              {"RPF_DELDATE", QVariant()}});
    }
    if (db.vers() >= 610)
        db.run(QStringLiteral("INSERT INTO drmastgpools (stgpool_name) SELECT stgpool_name FROM stgpools WHERE "
                              "pooltype='ACTIVEDATA'"));
}

// A few nodes and file spaces with rules of their own; replicated file spaces
// carry the end of their last replication.
void replicationrules(tsimdb &db)
{
    if (db.vers() < 630) return;
    const auto nodes = db.query(QStringLiteral("SELECT node_name FROM nodes WHERE nodetype='CLIENT' ORDER BY node_name"));
    for (size_t i = 0; i < nodes.size() && i < 6; ++i) {
        const QString n = nodes[i].value(0).toString();
        switch (i) {
        case 0:
            db.run(QStringLiteral("UPDATE nodes SET bkrepl_rule_default='ALL_DATA_HIGH_PRIORITY' WHERE node_name=?"), {n});
            break;
        case 1:
            db.run(QStringLiteral("UPDATE nodes SET bkrepl_rule_default='ACTIVE_DATA', arrepl_rule_default='NONE' "
                                  "WHERE node_name=?"),
                   {n});
            break;
        case 2: db.run(QStringLiteral("UPDATE nodes SET repl_state='DISABLED' WHERE node_name=?"), {n}); break;
        case 3:
            db.run(QStringLiteral("UPDATE nodes SET repl_state='NONE', repl_mode='NONE' WHERE node_name=?"), {n});
            break;
        default: break;
        }
    }
    const QString first = nodes.empty() ? QString() : nodes[0].value(0).toString();
    db.run(QStringLiteral("UPDATE filespaces SET bk_replrule_name='ALL_DATA_HIGH_PRIORITY', sp_replrule_state='DISABLED' "
                          "WHERE node_name=? AND filespace_id=1"),
           {first});
    db.run(QStringLiteral("UPDATE filespaces SET last_repl_start=(SELECT max(start_time) FROM replicationview r WHERE "
                          "r.node_name=filespaces.node_name AND r.fsid=filespaces.filespace_id AND r.end_time IS NOT "
                          "NULL), last_repl_comp=(SELECT max(end_time) FROM replicationview r WHERE "
                          "r.node_name=filespaces.node_name AND r.fsid=filespaces.filespace_id)"));
}

// The server's own descriptions of its disaster-recovery settings.
void drmremarks(tsimdb &db)
{
    const std::pair<const char *, const char *> remarks[] = {
        {"PLANPREFIX", "Recovery plan prefix"},
        {"INSTRPREFIX", "Plan instructions prefix"},
        {"PLANVPOSTFIX", "Replacement volume postfix"},
        {"NONMOUNTNAME", "Not mountable location name"},
        {"COURIERNAME", "Courier name"},
        {"VAULTNAME", "Vault site name"},
        {"DBBEXPIREDAYS", "DB backup series expiration days"},
        {"CHECKLABEL", "Check label?"},
        {"FILEPROCESS", "Process FILE device type?"},
        {"CMDFILENAME", "Command file name"},
        {"RPFEXPIREDAYS", "Recovery plan file expiration days"},
    };
    for (const auto &[c, r] : remarks)
        db.run(QStringLiteral("UPDATE columns SET remarks=? WHERE tabname='DRMSTATUS' AND colname=?"),
               {QLatin1String(r), QLatin1String(c)});
}
}  // namespace

void demodevices(tsimdb &db, const QDateTime &base)
{
    drmremarks(db);
    if (db.state(QStringLiteral("os390")) != u"1") libraries(db, base);
    drmmedia(db, base);
    recoveryplans(db, base);
    replicationrules(db);
}
