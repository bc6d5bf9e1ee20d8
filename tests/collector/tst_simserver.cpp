// The simulated storage servers: the viewer's selects answer per version,
// the lookup lists fill, administrators are checked, the demo site is
// reproducible and its clock moves it on.
#include "collector/demo.h"
#include "collector/simserver.h"
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <thread>

namespace {

// Administrators' password ages count against the real clock, so the site is made "now".
const QDateTime base = [] {
    // Rounds the current time down to the whole hour, so a run at 14:37:52 gives today at
    // 14:00:00, and every site built in this file is made at that instant unless a test passes its
    // own time.
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), 0));
}();

// Every table of a demo database, dumped in a fixed order and hashed.
QByteArray fingerprint(const QString &file)
{
    // Opens the file read-only, so hashing it never changes the database being compared.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Tables are visited by name and rows by rowid, so two databases with equal content give equal
    // SHA-256 digests whatever order their tables were created in.
    QCryptographicHash h(QCryptographicHash::Sha256);
    sqlite3_stmt *tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QByteArray t = reinterpret_cast<const char *>(sqlite3_column_text(tables, 0));
        // The table name goes into the hash before its rows, so identical rows under different
        // table names still change the digest.
        h.addData(t);
        sqlite3_stmt *st = nullptr;
        // The table name is put in double quotes so that names that are also SQL keywords still
        // select.
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY rowid").constData(), -1, &st, nullptr);
        // Each cell is hashed as its raw bytes followed by a '\x07' separator, so the cells
        // "ab","c" and "a","bc" hash differently; a cell with no bytes adds only the separator.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                h.addData(QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(st, c)),
                                     sqlite3_column_bytes(st, c)) +
                          '\x07');
        // Each table's statement is finalized before the next name is stepped, and the outer
        // statement is finalized before the close at the end.
        sqlite3_finalize(st);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return h.result();
}

}  // namespace

// Shared fixture: initTestCase fills dir, made and servers once, and the later slots read them.
// Tests that need a clean or differently seeded site build their own temporary directory instead.
class tst_simserver : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The servers createdemoat reported for the fixture site, in its order; demosite relies on
    // that order, expecting versions 556, 635, 717 and 819 with the first on OS/390.
    std::vector<tdemoserver> made;
    // Open simulated servers keyed by each made entry's name, so tests reach a server either by
    // looping over made or by a fixed name such as ALTAIR or VEGA.
    std::map<QString, std::unique_ptr<tsimserver>> servers;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        // Seed 7 and the hour-rounded base time; on failure createdemoat leaves its reason in why,
        // which the next check prints.
        made = createdemoat(dir.path(), 7, base, &why);
        QVERIFY2(made.size() == 4, qPrintable(why));
        for (const auto &s : made) {
            // Each server is opened from the file createdemoat wrote, and the same why string
            // carries the reason if opening fails.
            servers[s.name] = tsimserver::open(dir.filePath(s.dbfile), &why);
            QVERIFY2(servers[s.name], qPrintable(why));
            // The version and OS/390 flag read back from the opened file must match what
            // createdemoat reported, so the file itself carries them.
            QCOMPARE(servers[s.name]->version(), s.version);
            QCOMPARE(servers[s.name]->os390(), s.os390);
        }
    }

    void demosite()
    {
        QCOMPARE(int(made.size()), 4);
        QVector<int> versions;
        for (const auto &s : made) versions << s.version;
        QCOMPARE(versions, (QVector<int>{556, 635, 717, 819}));
        QVERIFY(made[0].os390);
        for (const auto &s : made) {
            auto &srv = *servers[s.name];
            // Counts client nodes only, leaving out the SERVER type; the count is printed if it
            // falls outside 40 to 310.
            const int nodes = srv.select("select count(*) from nodes where nodetype<>'SERVER'").rows.cell(0, 0).toInt();
            QVERIFY2(nodes >= 40 && nodes <= 310, qPrintable(QString::number(nodes)));
            QVERIFY(srv.select("select session_id from sessions").rows.rows() > 0);
            QVERIFY(srv.select("select process_num from processes").rows.rows() > 0);
            // Events older than 29 days must exist, so each site is built with history reaching
            // back before its creation time.
            QVERIFY(srv.select("select count(*) from events where scheduled_start<(current_timestamp-29 days)")
                        .rows.cell(0, 0)
                        .toInt() > 0);
            // Every server, whatever its version, has an ADMIN administrator with system privilege
            // and exactly two DISK pools.
            QCOMPARE(srv.select("select system_priv from admins where admin_name='ADMIN'").rows.cell(0, 0),
                     QStringLiteral("YES"));
            QCOMPARE(srv.select("select count(*) from stgpools where devclass='DISK'").rows.cell(0, 0),
                     QStringLiteral("2"));
        }
        // only the newer servers have directory-container pools and a tape library outside OS/390
        QCOMPARE(servers["LYRA"]->select("select stgpool_name from stgpools where stg_type='DIRECTORY'").rows.rows(),
                 1);
        // Here ORION must have no library and VEGA must have four drives in LIB1; unlike the loop
        // above, these checks name single servers.
        QCOMPARE(servers["ORION"]->select("select library_name from libraries").rows.rows(), 0);
        QCOMPARE(servers["VEGA"]->select("select drive_name from drives where library_name='LIB1'").rows.rows(), 4);
    }

    // Each row is a select with the range of versions that must accept it; every other version
    // must refuse it.
    void majortables_data()
    {
        QTest::addColumn<QString>("sql");
        // The range is half-open: a server has the columns when since <= version and either until
        // is 0 or version < until.
        QTest::addColumn<int>("since");  // first version with every column named
        QTest::addColumn<int>("until");  // first version without them, 0 = none

        // Rows are listed as plain C strings and numbers, then turned into test rows in one loop
        // below.
        const struct
        {
            const char *sql;
            int since, until;
        } cases[] = {
            {"select session_id,session_type,client_name,start_time,bytes_sent,bytes_received,wait_seconds,state from "
             "sessions",
             0, 0},
            {"select process_num,process,start_time,status from processes", 0, 0},
            {"select node_name,domain_name,locked,lastacc_time,pwset_time,passexp,locked,decomm_state,decomm_date from "
             "nodes",
             714, 0},
            {"select node_name,platform_name,tcp_address,client_hla,tcp_name from nodes", 0, 0},
            {"select "
             "node_name,filespace_name,filespace_id,filespace_type,capacity,pct_util,backup_end,last_archive_complete,"
             "last_repl_comp from filespaces where filespace_id<>888",
             810, 0},
            {"select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb,reporting_mb from occupancy "
             "where node_name='WS001'",
             630, 0},
            {"select domain_name,set_last_activated,defmgmtclass,num_nodes,backretention,archretention,description "
             "from domains",
             0, 0},
            {"select distinct set_name,p.domain_name,set_last_activated,p.defmgmtclass,p.description from policysets "
             "p,domains r where p.domain_name=r.domain_name and set_name<>'ACTIVE'",
             0, 0},
            {"select class_name,destination,verexists,retextra,verdeleted,retonly,serialization from bu_copygroups", 0,
             0},
            {"select domain_name,class_name,set_name from mgmtclasses where set_name='ACTIVE' order by domain_name", 0,
             0},
            {"select "
             "domain_name,schedule_name,action,sched_style,starttime,period,perunits,duration,durunits,dayofweek,enh_"
             "month,dayofmonth,weekofmonth,expiration,expiration,objects,options from client_schedules",
             0, 0},
            {"select "
             "schedule_name,description,command,starttime,active,sched_style,period,perunits,dayofweek,enh_month,"
             "dayofmonth,weekofmonth,profile,startdate from admin_schedules",
             0, 0},
            {"select domain_name,schedule_name,count(*) from associations group by domain_name,schedule_name", 0, 0},
            {"select "
             "stgpool_name,pct_migr,highmig,lowmig,migr_running,migr_mb,reclaim,recl_running,reclaimprocess,"
             "offsiterclmlimit,reusedelay from stgpools",
             520, 0},
            {"select "
             "volume_name,stgpool_name,est_capacity_mb,pct_utilized,pct_reclaim,status,access,access,location,devclass_"
             "name,'',scratch,error_state,write_errors,read_errors,times_mounted,last_write_date,last_read_date,"
             "pending_date,chg_admin,vol_encr_keymgr from volumes",
             550, 0},
            {"select "
             "library_name,library_type,acs_id,private_category,scratch_category,external_mgr,shared,lanfree,primary_"
             "lib_mgr from libraries",
             0, 0},
            {"select library_name,drive_name,online,device_type,element,drive_state,allocated_to,drive_serial from "
             "drives",
             510, 0},
            {"select library_name,destination_name,source_name,device,directory,online,destination_type,source_type "
             "from paths order by source_name",
             0, 0},
            {"select library_name,volume_name,status,last_use,home_element,owner,cleanings_left,devtype,mediatype from "
             "libvolumes",
             540, 0},
            {"select "
             "devclass_name,devtype,format,access_strategy,shared,stgpool_count,capacity,mountlimit,mountwait,"
             "mountretention,library_name,directory,servername from devclasses",
             0, 0},
            {"select msgno,nodename,sessid,message,date_time from actlog where msgno in "
             "(4952,4953,4954,4955,4956,4957,4958,4959,4960,4961,4964,4966,4967,4968,4970) and "
             "date_time>(current_timestamp-1 day)order by sessid,msgno",
             0, 0},
            {"select number,start_time,end_time,activity,entity,successful,bytes,bytes,examined,affected,failed,mediaw "
             "from summary where start_time between '2026-03-01 10:00:00' and '2026-03-02 11:00:00' and activity is "
             "not NULL and activity<>'TAPE MOUNT' and activity not like 'PROCESS%' and activity not like '%UTILGB%' "
             "and commmeth is NULL",
             0, 0},
            {"select entity,start_time,end_time,activity,activity_type,activity_details,entity,bytes,entity,successful "
             "from summary_extended where start_time between '2026-03-01 10:00:00' and '2026-03-02 11:00:00'",
             710, 0},
            {"select "
             "admin_name,lastacc_time,pwset_time,contact,locked,system_priv,policy_priv,storage_priv,operator_priv,"
             "client_access,client_owner,profile,passexp,ssl_required,session_security from admins where "
             "admin_name<>'SERVER_CONSOLE'",
             812, 0},
            {"select "
             "target_repl_server_name,repl_retention,default_repl_rule_backup,default_repl_rule_archive,default_repl_"
             "rule_spaceman,outbound_repl from status",
             710, 0},
            {"select pct_utilized from db", 0, 600},
            {"select tot_file_system_mb/100,used_db_space_mb,free_space_mb from db", 600, 0},
            {"select "
             "total_Space_mb,used_space_mb,free_space_mb,active_log_dir,arch_log_dir,mirror_log_dir,afailover_log_dir,"
             "archlog_tol_fs_mb,archlog_used_fs_mb,mirlog_tol_fs_mb,mirlog_used_fs_mb,afailover_tol_fs_mb,afailover_"
             "used_fs_mb from log",
             710, 0},
            {"select "
             "total_Space_mb,used_space_mb,free_space_mb,active_log_dir,arch_log_dir,mirror_log_dir,afailover_log_dir "
             "from log",
             600, 0},
            {"select "
             "database_name,tot_file_system_mb,used_db_space_mb,free_space_mb,total_pages,usable_pages,used_pages,free_"
             "pages,buff_hit_ratio,total_buff_req,sort_overflow,pkg_hit_ratio,last_reorg,full_dev_class,num_backup_"
             "incr,last_backup_date,num_backup_streams from db",
             713, 0},
            {"select last_backup_date from db where last_backup_date<(current_timestamp-1 day)", 0, 0},
            {"select "
             "container_name,stgpool_name,stgpooldir_name,dirid,file_name,type,state,free_space_mb,total_space_mb,"
             "lastwr_date,cloud_type,cloud_url,used_space_mb,object_count from containers",
             713, 0},
            {"select date_time,volume_name,type,devclass,backup_series,backup_operation,volume_seq,location,command "
             "from volhistory",
             0, 0},
        };
        // Each row is named by its own SQL text, so a failing row is reported by the query that
        // failed.
        for (const auto &c : cases) QTest::newRow(c.sql) << QString::fromLatin1(c.sql) << c.since << c.until;
    }

    // Checks two things for each select: a server must refuse it with a catalogue message outside
    // its version range, and inside that range it must answer with as many columns as the select
    // list names.
    void majortables()
    {
        QFETCH(QString, sql);
        QFETCH(int, since);
        QFETCH(int, until);
        // the select list's width, counted outside parentheses
        int width = 1, depth = 0;
        // Takes the text between "select " (7 characters) and the first " from ", so the query
        // must start with "select " and contain " from ". Here "select distinct
        // set_name,p.domain_name,..." keeps "distinct" in the list, which does not change the
        // comma count.
        const QString list = sql.mid(7, sql.indexOf(QLatin1String(" from ")) - 7);
        // Commas inside parentheses are skipped, so "domain_name,schedule_name,count(*)" counts 3.
        // A name listed twice, such as "expiration,expiration", and the literal '' each count as a
        // column of their own.
        for (const QChar c : list) {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (c == ',' && depth == 0)
                ++width;
        }
        // Every server gets the same select; only the expected outcome depends on its version.
        for (const auto &s : made) {
            const tsimresult r = servers[s.name]->select(sql);
            // For the row "pct_utilized from db" (since 0, until 600), only version 556 has it.
            // For the node row with since 714, versions 717 and 819 have it, while 556 and 635
            // must refuse it.
            const bool has = s.version >= since && (until == 0 || s.version < until);
            if (has) {
                // On failure the first cell holds the server's message, which is printed with the
                // server name.
                QVERIFY2(r.rc == 0, qPrintable(s.name + ": " + r.rows.cell(0, 0)));
                QCOMPARE(r.rows.cols(), width);
            } else {
                // A refusal must carry a nonzero rc, and its first cell must start with one of the
                // two message numbers that the lookup test also accepts.
                QVERIFY2(r.rc != 0, qPrintable(s.name));
                QVERIFY2(r.rows.cell(0, 0).startsWith(QLatin1String("ANR2940E")) ||
                             r.rows.cell(0, 0).startsWith(QLatin1String("ANR2949E")),
                         qPrintable(r.rows.cell(0, 0)));
            }
        }
    }

    // Selects that fill pick lists; each must run on ALTAIR and either run or be refused by
    // catalogue on every other server.
    void lookuplists_data()
    {
        QTest::addColumn<QString>("sql");
        const char *lists[] = {
            "select library_name from libraries",
            "select distinct owner from libvolumes order by owner",
            "select container_name from containers",
            "select domain_name from domains",
            "select filespace_name from filespaces where node_name='WS001' order by filespace_name",
            "select distinct set_name from policysets where domain_name='STANDARD' and set_name<>'ACTIVE'",
            "select distinct set_name from policysets where set_name<>'ACTIVE'",
            "select class_name from mgmtclasses where domain_name='STANDARD' and set_name='ACTIVE'",
            "select class_name from mgmtclasses where set_name='ACTIVE' and domain_name='SERVERS'",
            "select schedule_name from client_schedules where domain_name='STANDARD'",
            "select node_name from nodes where domain_name='STANDARD' order by node_name",
            "select node_name from nodes where upper(nodetype)='NAS' order by node_name",
            "select virtual_fs_name from vfsmappings where node_name='WS001'",
            "select stgpool_name from stgpools order by stgpool_name",
            "select stgpool_name from stgpools where devclass<>'DISK' order by stgpool_name",
            "select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name",
            "select stgpool_name from stgpools where pooltype='COPY' order by stgpool_name",
            "select stgpool_name from stgpools where stg_type='CLOUD' order by stgpool_name",
            "select stgpool_name from stgpools where stg_type='DIRECTORY' order by stgpool_name",
            "select stgpool_name from stgpools where stg_type='DIRECTORY' or stg_type='CLOUD' order by stgpool_name",
            "select stgpool_name from stgpools where pooltype='ACTIVEDATA' order by stgpool_name",
            "select stgpool_name from stgpools st,devclasses r where st.devclass=r.devclass_name and "
            "(st.devclass='DISK' or r.devtype='FILE') order by stgpool_name",
            "select dir_name from stgpool_dirs where stgpool_name='DIRPOOL'",
            "select rulename from stgrules",
            "select optionset_name from cloptsets order by optionset_name",
            "select devclass_name from devclasses order by devclass_name",
            "select devclass_name from devclasses where devtype='FILE' order by devclass_name",
            "select devclass_name from devclasses where devtype<>'FILE' and upper(access_strategy)='SEQUENTIAL' order "
            "by devclass_name",
            "select devclass_name from devclasses where devtype='SERVER' order by devclass_name",
            "select library_name from libraries order by library_name",
            "select server_name from servers order by server_name",
            "select mover_name from datamovers order by mover_name",
            "select distinct drive_name from drives order by drive_name",
            "select admin_name from admins order by admin_name",
            "select schedule_name from admin_schedules order by schedule_name",
            "select name from script_names order by name",
            "select distinct collocgroup_name from collocgroup order by collocgroup_name",
            "select distinct group_name from server_group order by group_name",
            "select distinct platform_name from nodes order by platform_name",
            "select distinct id from retsets order by id",
            "select distinct name from retrules order by name",
            "select domain_name,schedule_name from client_schedules",
            "select node_name,proxy_agent from nodes where domain_name='VIRTUAL' order by node_name",
            "select node_name,nodetype from nodes order by node_name",
            "select system_priv from admins where admin_name='ADMIN'",
        };
        // As in majortables, each row is named by its SQL text.
        for (const char *l : lists) QTest::newRow(l) << QString::fromLatin1(l);
    }

    void lookuplists()
    {
        QFETCH(QString, sql);
        // the newest server has every table; older ones refuse only by catalogue
        const tsimresult r = servers["ALTAIR"]->select(sql);
        // ALTAIR must answer every list; if it does not, its error text from the first cell is
        // printed.
        QVERIFY2(r.rc == 0, qPrintable(r.rows.cell(0, 0)));
        for (const auto &s : made) {
            const tsimresult o = servers[s.name]->select(sql);
            // Any error other than the two catalogue refusals fails the row, and the message shows
            // the server name and its text.
            QVERIFY2(o.rc == 0 || o.rows.cell(0, 0).startsWith(QLatin1String("ANR2940E")) ||
                         o.rows.cell(0, 0).startsWith(QLatin1String("ANR2949E")),
                     qPrintable(s.name + ": " + o.rows.cell(0, 0)));
        }
    }

    // One row per login case, with the code checkadmin must return; every fixture server must give
    // the same code.
    void checkadmin_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::newRow("valid") << "ADMIN"
                               << "korvala" << 0;
        // Both the administrator name and the password are matched without regard to case.
        QTest::newRow("name and password in other case") << "admin"
                                                         << "KORVALA" << 0;
        QTest::newRow("other admin valid") << "OPERATOR"
                                           << "password1" << 0;
        // A wrong password and an empty one get the same code.
        QTest::newRow("wrong password") << "ADMIN"
                                        << "korvala2" << 137;
        QTest::newRow("empty password") << "ADMIN"
                                        << "" << 137;
        QTest::newRow("unknown administrator") << "NOBODY"
                                               << "korvala" << 53;
        QTest::newRow("locked") << "HELPDESK"
                                << "password1" << 61;
        // the same answer as with the right password: guessing on a locked
        // administrator tells nothing
        QTest::newRow("locked, wrong password") << "HELPDESK"
                                                << "guess" << 61;
        QTest::newRow("expired password") << "AUDITOR"
                                          << "password1" << 52;
        // SERVER_CONSOLE with an empty password is refused with the same code as a wrong password.
        QTest::newRow("console has no password") << "SERVER_CONSOLE"
                                                 << "" << 137;
    }

    void checkadmin()
    {
        QFETCH(QString, admin);
        QFETCH(QString, password);
        QFETCH(int, code);
        // The expected code must come from every server in the site, not just one.
        for (const auto &s : made) QCOMPARE(servers[s.name]->checkadmin(admin, password), code);
        // hassystem is expected true only for ADMIN in any case and for SERVER_CONSOLE spelled
        // exactly so; "admin" gives true and "OPERATOR" false. Only VEGA is asked.
        QCOMPARE(servers["VEGA"]->hassystem(admin),
                 admin.toUpper() == QLatin1String("ADMIN") || admin == QLatin1String("SERVER_CONSOLE"));
    }

    // Reads made[1]'s database file as raw bytes and checks that none of the test passwords
    // appears there in the spellings the login cases use.
    void nopasswordinclear()
    {
        QFile f(dir.filePath(made[1].dbfile));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        QVERIFY(!all.contains("korvala"));
        QVERIFY(!all.contains("password1"));
        QVERIFY(!all.contains("KORVALA"));
    }

    // Two sites with seed 7 and the same time must be identical table by table, and a site with
    // seed 8 must differ in every server file.
    void deterministic()
    {
        QTemporaryDir a, b, c;
        // Each new site reuses the file names from made, so the fixture's list is enough to pair
        // files across directories. No reason string is passed here.
        QVERIFY(!createdemoat(a.path(), 7, base).empty());
        QVERIFY(!createdemoat(b.path(), 7, base).empty());
        QVERIFY(!createdemoat(c.path(), 8, base).empty());
        for (const auto &s : made) {
            // Equal fingerprints for seed 7 in a and b, and different ones against seed 8 in c,
            // for every server.
            QCOMPARE(fingerprint(a.filePath(s.dbfile)), fingerprint(b.filePath(s.dbfile)));
            QVERIFY(fingerprint(a.filePath(s.dbfile)) != fingerprint(c.filePath(s.dbfile)));
        }
    }

    void openrefusesotherfiles()
    {
        QString why;
        // A missing file must give a null server and a nonempty reason.
        QVERIFY(!tsimserver::open(dir.filePath("nosuch.db"), &why));
        QVERIFY(!why.isEmpty());
        // A file holding plain text must also be refused; this case checks only the null result,
        // not the reason.
        QFile junk(dir.filePath("junk.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a database at all");
        junk.close();
        QVERIFY(!tsimserver::open(junk.fileName(), &why));
    }

    void tick()
    {
        // A site made yesterday at 11:00: the next six hours always hold a
        // scheduled event (12:30), whatever the hour the test runs at.
        const QDateTime at(base.date().addDays(-1), QTime(11, 0));
        QTemporaryDir d;
        const auto site = createdemoat(d.path(), 11, at);
        // site[2] is the third server of this site, opened from its own directory.
        auto srv = tsimserver::open(d.filePath(site[2].dbfile));
        QVERIFY(srv);
        // The session list and actlog size are taken before the tick so that change can be seen
        // after it.
        const QString sessions = srv->select("select session_id from sessions order by 1").rows.row(0).join(',');
        const int actlog = srv->select("select count(*) from actlog").rows.cell(0, 0).toInt();
        // "Due" means still Future and scheduled before at + 6 h, which is 17:00 on the same day.
        // The timestamp is written in the same yyyy-MM-dd HH:mm:ss form as the other queries.
        const QString due = "select count(*) from events where status='Future' and scheduled_start<'" +
                            at.addSecs(6 * 3600).toString("yyyy-MM-dd HH:mm:ss") + "'";
        // The check must first see at least one due event; otherwise the zero after the tick would
        // prove nothing.
        QVERIFY(srv->select(due).rows.cell(0, 0).toInt() > 0);
        // Moving the clock to 17:00 must add actlog lines, change the first session row, and leave
        // no Future event before 17:00.
        srv->tick(at.addSecs(6 * 3600));
        QVERIFY(srv->select("select count(*) from actlog").rows.cell(0, 0).toInt() > actlog);
        QVERIFY(srv->select("select session_id from sessions order by 1").rows.row(0).join(',') != sessions);
        QCOMPARE(srv->select(due).rows.cell(0, 0), QStringLiteral("0"));
        // the server's clock moved: a select sees the new time
        QVERIFY(srv->select("select count(*) from status where current_timestamp>'" +
                            at.addSecs(6 * 3600 - 1).toString("yyyy-MM-dd HH:mm:ss") + "'")
                    .rows.cell(0, 0) == QLatin1String("1"));
        // after a stop of days the schedules' events of the new day are there
        const QDateTime later = at.addDays(3).addSecs(3600);
        srv->tick(later);
        // The events queried are those of the day the clock now stands on, from 00:00:00 to
        // 23:59:59.
        const QString day = later.date().toString("yyyy-MM-dd");
        QVERIFY(srv->select("select count(*) from events where scheduled_start between '" + day + " 00:00:00' and '" +
                            day + " 23:59:59'")
                    .rows.cell(0, 0)
                    .toInt() > 0);
        // Actlog must also hold lines from the 86400 seconds before the new time, not only from
        // before the gap.
        QVERIFY(srv->select("select count(*) from actlog where date_time>'" +
                            later.addSecs(-86400).toString("yyyy-MM-dd HH:mm:ss") + "'")
                    .rows.cell(0, 0)
                    .toInt() > 0);
        // a tick into the past changes nothing
        const int after = srv->select("select count(*) from actlog").rows.cell(0, 0).toInt();
        // at lies before the clock the server now has, so this tick must leave the actlog count
        // exactly as it was.
        srv->tick(at);
        QCOMPARE(srv->select("select count(*) from actlog").rows.cell(0, 0).toInt(), after);
    }

    // Runs 4 threads of 30 calls each against one server. Odd-numbered threads select filespaces
    // and even-numbered ones issue "q ses" as ADMIN, so 60 selects and 60 commands interleave.
    void threads()
    {
        auto &srv = *servers["ALTAIR"];
        // Atomic because every thread may increment the counter at the same time.
        std::atomic<int> failures{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < 4; ++t)
            pool.emplace_back([&, t] {
                for (int i = 0; i < 30; ++i) {
                    const tsimresult r = t % 2 ? srv.select("select node_name,filespace_name from filespaces")
                                               : srv.command("q ses", "ADMIN");
                    // An rc of 11 is accepted as well as 0; any other code counts as a failure.
                    if (r.rc != 0 && r.rc != 11) ++failures;
                }
            });
        // All threads are joined before the count is read, so every increment is seen.
        for (auto &th : pool) th.join();
        QCOMPARE(failures.load(), 0);
    }
};

// Builds a main with a non-GUI application object that runs every private slot in order,
// initTestCase first; the moc include below is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(tst_simserver)
#include "tst_simserver.moc"
