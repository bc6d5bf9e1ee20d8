// The commands that change a simulated server: each object defined, updated
// and deleted as the server's tables show it, the refusals of a real server
// with its message and return code and nothing changed, hostile values kept
// inside their operand, background commands that start processes.
#include "collector/changes.h"
#include "collector/demo.h"
#include "collector/schema.h"
#include "collector/simserver.h"
#include <QTemporaryDir>
#include <QTest>

class tst_changes : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::map<QString, std::unique_ptr<tsimserver>> servers;  // ORION 5.5, VEGA 6.3, LYRA 7.1, ALTAIR 8.1

    tsimserver &srv(const QString &name) { return *servers.at(name); }
    tsimresult run(const QString &server, const QString &cmd, const QString &admin = QStringLiteral("ADMIN"))
    {
        return srv(server).command(expand(server, cmd), admin);
    }
    // The first row of a select, its cells joined with "|".
    QString row(const QString &server, const QString &sql)
    {
        const tsimresult r = srv(server).select(expand(server, sql));
        if (r.rc != 0 || r.rows.rows() == 0) return QStringLiteral("<rc %1>").arg(r.rc);
        return r.rows.row(0).join('|');
    }
    int count(const QString &server, const QString &sql) { return row(server, sql).toInt(); }
    // Every row of a table, to see that a refused command changed nothing.
    QString content(const QString &server, const QString &table)
    {
        const tsimresult r = srv(server).select("select * from " + table);
        QStringList rows;
        for (int i = 0; i < r.rows.rows(); ++i) rows << r.rows.row(i).join('|');
        return rows.join('\n');
    }
    // Names of the demo site's objects that the commands may use.
    QString expand(const QString &server, QString text)
    {
        if (text.contains("%node")) {
            const tsimresult r =
                srv(server).select("select node_name from nodes where domain_name='STANDARD' order by node_name");
            for (int i = 0; i < 3; ++i) text.replace(QStringLiteral("%node%1%").arg(i + 1), r.rows.cell(0, i));
        }
        if (text.contains("%fsnode%"))
            text.replace("%fsnode%", srv(server).select("select min(node_name) from filespaces").rows.cell(0, 0));
        if (text.contains("%retset%"))
            text.replace("%retset%", srv(server).select("select min(id) from retsets").rows.cell(0, 0));
        if (text.contains("%bsnode%")) {
            const tsimresult r = srv(server).select("select node_name, backupset_name from backupsets");
            text.replace("%bsnode%", r.rows.cell(0, 0)).replace("%bsname%", r.rows.cell(1, 0));
        }
        return text;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QDateTime now = QDateTime::currentDateTime();
        QString why;
        const auto made =
            createdemoat(dir.path(), 9, QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())), &why);
        QVERIFY2(made.size() == 4, qPrintable(why));
        for (const tdemoserver &d : made) {
            servers[d.name] = tsimserver::open(dir.filePath(d.dbfile));
            QVERIFY(servers[d.name]);
        }
        QCOMPARE(made[0].version, 556);
    }

    // Every keyword column and positional column is a column of the object's
    // table on the newest server (or on the version the keyword comes with).
    void tablesnamerealcolumns()
    {
        const auto cols = changecolumns();
        QVERIFY(cols.size() > 200);
        for (const tchangecheck &c : cols) {
            const int vers = std::max(c.since, 819);
            const tschematable *t = schematable(c.table, vers);
            QVERIFY2(t, qPrintable(c.table));
            QVERIFY2(schemahascolumn(*t, c.column, vers),
                     qPrintable(QStringLiteral("%1 %2: %3.%4").arg(c.object, c.keyword, c.table, c.column)));
        }
    }

    void defines_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("cmds");  // run in order, each must answer rc 0
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("values");

        // clang-format off
        QTest::newRow("sequential pool") << "VEGA"
            << QStringList{"def stg NEWTAPE LTOCLASS maxscr=50 desc=\"New tape pool\" hi=80 lo=30 coll=node reusedelay=3"}
            << "select pooltype, devclass, maxscratch, description, highmig, lowmig, collocate, reclaim, reusedelay, access from stgpools where stgpool_name='NEWTAPE'"
            << "PRIMARY|LTOCLASS|50|New tape pool|80|30|NODE|60|3|READWRITE";
        QTest::newRow("disk pool, full keywords") << "VEGA"
            << QStringList{"define stgpool NEWDISK DISK nextstgpool=TAPEPOOL highmig=70 lowmig=20 cache=yes"}
            << "select devclass, nextstgpool, highmig, lowmig, cache from stgpools where stgpool_name='NEWDISK'"
            << "DISK|TAPEPOOL|70|20|YES";
        QTest::newRow("copy pool") << "VEGA"
            << QStringList{"def stg NEWCOPY LTOCLASS pooltype=copy maxscratch=10 reclaim=100"}
            << "select pooltype, maxscratch, reclaim from stgpools where stgpool_name='NEWCOPY'" << "COPY|10|100";
        QTest::newRow("container pool") << "ALTAIR"
            << QStringList{"def stg NEWDIR stgtype=directory desc=containers"}
            << "select stg_type, description from stgpools where stgpool_name='NEWDIR'" << "DIRECTORY|containers";
        QTest::newRow("pool counts in its device class") << "VEGA"
            << QStringList{"def stg COUNTED LTOCLASS maxscr=1"}
            << "select stgpool_count - (select count(*) from stgpools where devclass='LTOCLASS') from devclasses "
               "where devclass_name='LTOCLASS'"
            << "0";
        QTest::newRow("volume") << "VEGA"
            << QStringList{"def vol BACKUPPOOL /tsm/disk/new01.dsm formatsize=100 access=readonly"}
            << "select stgpool_name, devclass_name, access, status from volumes where volume_name='/tsm/disk/new01.dsm'"
            << "BACKUPPOOL|DISK|READONLY|EMPTY";
        QTest::newRow("domain") << "VEGA" << QStringList{"def dom NEWDOM desc=\"New domain\" backret=40"}
            << "select description, backretention, archretention, num_nodes from domains where domain_name='NEWDOM'"
            << "New domain|40|365|0";
        QTest::newRow("policy set, class, copy groups") << "VEGA"
            << QStringList{"def pol STANDARD NEWSET desc=set", "def mg STANDARD NEWSET NEWMC desc=class",
                           "def co STANDARD NEWSET NEWMC type=backup dest=BACKUPPOOL verexists=5 retextra=nolimit",
                           "def co STANDARD NEWSET NEWMC STANDARD type=archive dest=ARCHIVEPOOL retver=700"}
            << "select b.verexists, b.retextra, b.destination, a.retver, a.destination from bu_copygroups b, ar_copygroups a "
               "where b.domain_name='STANDARD' and b.set_name='NEWSET' and b.class_name='NEWMC' and a.domain_name='STANDARD' "
               "and a.set_name='NEWSET' and a.class_name='NEWMC'"
            << "5|No Limit|BACKUPPOOL|700|ARCHIVEPOOL";
        QTest::newRow("client schedule and association") << "VEGA"
            << QStringList{"def sch STANDARD NIGHT1 action=selective starttime=21:00 dur=2 duru=hours objects=\"/home /etc\"",
                           "def assoc STANDARD NIGHT1 %node1%,%node2%"}
            << "select s.action, s.starttime, s.duration, s.objects, count(*) from client_schedules s, associations a "
               "where s.schedule_name='NIGHT1' and a.schedule_name='NIGHT1' and a.domain_name='STANDARD' "
               "group by s.action, s.starttime, s.duration, s.objects"
            << "SELECTIVE|21:00|2|/home /etc|2";
        QTest::newRow("administrative schedule") << "LYRA"
            << QStringList{"def sch EXPDAILY type=administrative cmd=\"expire inventory\" active=yes starttime=06:00"}
            << "select command, active, starttime from admin_schedules where schedule_name='EXPDAILY'"
            << "expire inventory|YES|06:00";
        QTest::newRow("node") << "VEGA"
            << QStringList{"reg node NEWNODE secret1 domain=DESKTOPS contact=\"Jane Doe\" maxnummp=4 compression=yes"}
            << "select domain_name, contact, max_mp_allowed, compression, locked, reg_admin from nodes where node_name='NEWNODE'"
            << "DESKTOPS|Jane Doe|4|YES|NO|ADMIN";
        QTest::newRow("node counts in its domain") << "LYRA"
            << QStringList{"reg node COUNTME secret1 domain=VIRTUAL"}
            << "select num_nodes - (select count(*) from nodes where domain_name='VIRTUAL') from domains where domain_name='VIRTUAL'"
            << "0";
        QTest::newRow("administrator") << "VEGA" << QStringList{"reg admin NEWADM secret1 contact=ops passexp=30"}
            << "select contact, passexp, system_priv, locked from admins where admin_name='NEWADM'" << "ops|30|NO|NO";
        QTest::newRow("device class") << "VEGA"
            << QStringList{"def devc LTO2 devtype=lto library=LIB1 format=drive mountlimit=2 mountret=5"}
            << "select devtype, library_name, mountlimit, mountretention, stgpool_count from devclasses where devclass_name='LTO2'"
            << "LTO|LIB1|2|5|0";
        QTest::newRow("library, drive and path") << "VEGA"
            << QStringList{"def libr LIB2 libtype=scsi shared=yes", "def dr LIB2 DRIVE9 element=260",
                           "def path VEGA DRIVE9 srct=server destt=drive library=LIB2 device=/dev/rmt9"}
            << "select l.library_type, l.shared, d.element, d.online, p.device from libraries l, drives d, paths p "
               "where l.library_name='LIB2' and d.drive_name='DRIVE9' and p.destination_name='DRIVE9'"
            << "SCSI|YES|260|YES|/dev/rmt9";
        QTest::newRow("data mover") << "VEGA"
            << QStringList{"def datam NAS1 type=nas hla=10.1.1.1 user=root password=secret1 dataformat=netappdump"}
            << "select type, hl_address, ll_address, user_name, data_format from datamovers where mover_name='NAS1'"
            << "NAS|10.1.1.1|10000|root|NETAPPDUMP";
        QTest::newRow("server, group and member") << "VEGA"
            << QStringList{"def server OTHER hla=10.2.2.2 lla=1500 serverpassword=secret1 desc=\"Other server\"",
                           "def servergroup GRP1 desc=group", "def grpmember GRP1 OTHER"}
            << "select s.hl_address, s.ll_address, s.description, m.group_name from servers s, group_member m "
               "where s.server_name='OTHER' and m.member_name='OTHER'"
            << "10.2.2.2|1500|Other server|GRP1";
        QTest::newRow("script and profile") << "VEGA"
            << QStringList{"def scr MYSCRIPT 'q proc' desc=\"My script\"", "def profi PROF1 desc=profile"}
            << "select s.description, p.description from script_names s, profiles p where s.name='MYSCRIPT' and p.profile_name='PROF1'"
            << "My script|profile";
        QTest::newRow("option set and options") << "VEGA"
            << QStringList{"define cloptset OPTS1 desc=\"Unix clients\"", "def clientopt OPTS1 inclexcl \"exclude /tmp/*\" force=yes",
                           "def clientopt OPTS1 inclexcl \"exclude /var/tmp/*\""}
            << "select o.description, count(*) from cloptsets o, clientopts c where o.optionset_name='OPTS1' "
               "and c.optionset_name='OPTS1' group by o.description"
            << "Unix clients|2";
        QTest::newRow("machine and recovery media") << "VEGA"
            << QStringList{"def mach MACH1 building=B1 floor=2 room=R12 priority=10",
                           "def recoverym MEDIA1 type=boot volumenames=VOL1,VOL2 location=vault"}
            << "select m.building, m.priority, r.type, r.volumes from drmmachine m, drmrecoverymedia r "
               "where m.machine_name='MACH1' and r.recmedia_name='MEDIA1'"
            << "B1|10|BOOT|VOL1,VOL2";
        QTest::newRow("virtual file space mapping") << "VEGA"
            << QStringList{"def virtualfs %node1% /vfs1 /fs /dir1 nametype=hexadecimal"}
            << "select filespace_name, path, count(*) from vfsmappings where virtual_fs_name='/vfs1' group by filespace_name, path"
            << "/fs|/dir1|1";
        QTest::newRow("collocation group and members") << "LYRA"
            << QStringList{"def collocgroup CG_NEW desc=\"new group\"", "def collocmember CG_NEW %node1%,%node2%"}
            << "select count(*), (select count(*) from nodes where collocgroup_name='CG_NEW') from collocgroup "
               "where collocgroup_name='CG_NEW' and node_name is not null"
            << "2|2";
        QTest::newRow("node group and member") << "LYRA"
            << QStringList{"def nodegroup NG_NEW desc=\"nodes\"", "def nodegroupmember NG_NEW %node3%"}
            << "select node_name from nodegroup where nodegroup_name='NG_NEW' and node_name is not null"
            << "%node3%";
        QTest::newRow("backup set") << "VEGA"
            << QStringList{"def backupset %node1% SET1.100 devclass=LTOCLASS volumes=VOL1 ret=100 desc=\"imported set\""}
            << "select retention, description, devclass from backupsets where backupset_name='SET1.100'"
            << "100|imported set|LTOCLASS";
        QTest::newRow("storage pool directory") << "ALTAIR" << QStringList{"def stgpooldir DIRPOOL /tsm/dir9"}
            << "select access from stgpool_dirs where dir_name='/tsm/dir9'" << "READWRITE";
        QTest::newRow("storage rule and subrule") << "ALTAIR"
            << QStringList{"def stgrule TIERNEW actiontype=tierbyage srcpools=DIRPOOL tgtpool=TAPEPOOL delay=10 starttime=23:00",
                           "def subrule TIERNEW SUBNEW actiontype=notiering nodename=%node1%"}
            << "select r.actiontype, r.tgtpool, r.delay, s.action_type from stgrules r, subrules s "
               "where r.rulename='TIERNEW' and s.subrulename='SUBNEW'"
            << "TIERBYAGE|TAPEPOOL|10|NOTIERING";
        QTest::newRow("audit rule on its pool") << "ALTAIR"
            << QStringList{"def stgrule AUDX DIRPOOL actiontype=audit auditlevel=1"}
            << "select actiontype, srcpool, srcpools, coalesce(tgtpool, '-') from stgrules where rulename='AUDX'"
            << "AUDIT|DIRPOOL|DIRPOOL|-";
        QTest::newRow("retention rule") << "ALTAIR" << QStringList{"def retrule WEEKLY %node1% desc=weekly freq=weekly"}
            << "select description, frequency from retrules where name='WEEKLY'" << "weekly|WEEKLY";
        QTest::newRow("status threshold") << "LYRA"
            << QStringList{"def statusthreshold TH1 PROCESSSUMMARY condition=gt value=5 status=error"}
            << "select activity, value, report_status from tsm_mon_thresholds where name='TH1'" << "PROCESSSUMMARY|5|ERROR";
        QTest::newRow("alert trigger") << "LYRA" << QStringList{"def alerttrigger ANR1234E category=storage admin=ADMIN"}
            << "select category, admin from tsm_mon_alerttrig where msgname='ANR1234E'" << "STORAGE|ADMIN";
        // clang-format on
    }
    void defines()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, cmds);
        QFETCH(QString, sql);
        QFETCH(QString, values);
        for (const QString &cmd : cmds) {
            const tsimresult r = run(server, cmd);
            QVERIFY2(r.rc == 0, qPrintable(cmd + ": " + r.rows.row(0).join(',')));
        }
        QCOMPARE(row(server, sql), expand(server, values));
    }

    void updates_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("message");  // the start of the answer
        // clang-format off
        QTest::newRow("storage pool") << "VEGA" << "upd stg TAPEPOOL recl=70 hi=85 desc=\"Changed pool\""
            << "select reclaim, highmig, description from stgpools where stgpool_name='TAPEPOOL'"
            << "70|85|Changed pool" << "ANR2202I Storage pool TAPEPOOL updated.";
        QTest::newRow("node") << "VEGA" << "upd no %node1% contact=\"new contact\" maxnummp=3"
            << "select contact, max_mp_allowed from nodes where node_name='%node1%'" << "new contact|3"
            << "ANR2063I Node %node1% updated.";
        QTest::newRow("node moves to another domain") << "VEGA" << "upd no %node2% domain=SERVERS"
            << "select num_nodes - (select count(*) from nodes where domain_name='SERVERS'), "
               "(select domain_name from nodes where node_name='%node2%') from domains where domain_name='SERVERS'"
            << "0|SERVERS" << "ANR2063I";
        QTest::newRow("administrator") << "VEGA" << "upd adm OPERATOR contact=\"on call\" passexp=15"
            << "select contact, passexp from admins where admin_name='OPERATOR'" << "on call|15"
            << "ANR2071I Administrator OPERATOR updated.";
        // a key that may be a list: each object it names is updated
        QTest::newRow("storage pool directory") << "ALTAIR" << "upd stgpooldir DIRPOOL /tsm/cont01 acc=readonly"
            << "select access from stgpool_dirs where stgpool_name='DIRPOOL' and dir_name='/tsm/cont01'" << "READONLY"
            << "ANR3256I";
        QTest::newRow("drive") << "VEGA" << "upd dr LIB1 DRIVE1 online=no"
            << "select online from drives where drive_name='DRIVE1'" << "NO"
            << "ANR8467I Drive DRIVE1 in library LIB1 updated.";
        QTest::newRow("domain") << "VEGA" << "upd dom DESKTOPS backret=45 desc=\"desk tops\""
            << "select backretention, description from domains where domain_name='DESKTOPS'" << "45|desk tops"
            << "ANR1503I";
        QTest::newRow("device class") << "VEGA" << "upd devc LTOCLASS mountret=10 mountwait=5"
            << "select mountretention, mountwait from devclasses where devclass_name='LTOCLASS'" << "10|5"
            << "ANR2205I";
        QTest::newRow("backup copy group") << "VEGA" << "upd co STANDARD STANDARD STANDARD standard verexists=7"
            << "select verexists from bu_copygroups where domain_name='STANDARD' and set_name='STANDARD' and class_name='STANDARD'"
            << "7" << "ANR1532I";
        QTest::newRow("retention set") << "ALTAIR" << "upd retset %retset% ret=200"
            << "select retperiod from retsets where id=%retset%" << "200" << "ANR3732I";
        QTest::newRow("retention set without limit") << "ALTAIR" << "upd retset %retset% ret=nolimit"
            << "select retperiod from retsets where id=%retset%" << "No Limit" << "ANR3732I";
        QTest::newRow("storage rule") << "ALTAIR" << "upd stgrule AUDIT_DIR active=no maxprocess=3"
            << "select active, maxprocess from stgrules where rulename='AUDIT_DIR'" << "NO|3" << "ANR3702I";
        QTest::newRow("lock node") << "VEGA" << "lock node %node3%"
            << "select locked from nodes where node_name='%node3%'" << "YES" << "ANR2064I";
        QTest::newRow("unlock administrator") << "VEGA" << "unlock admin HELPDESK"
            << "select locked from admins where admin_name='HELPDESK'" << "NO" << "ANR2067I";
        QTest::newRow("rename node") << "LYRA" << "rename node %node3% RENAMED1"
            << "select count(*) from nodes where node_name='RENAMED1'" << "1" << "ANR2062I";
        QTest::newRow("copy domain") << "VEGA" << "copy domain STANDARD STDCOPY"
            << "select (select count(*) from mgmtclasses where domain_name='STDCOPY') - "
               "(select count(*) from mgmtclasses where domain_name='STANDARD'), count(*), max(num_nodes) from domains "
               "where domain_name='STDCOPY'"
            << "0|1|0" << "ANR1505I";
        QTest::newRow("grant authority") << "VEGA" << "grant auth AUDITOR classes=policy domains=DESKTOPS"
            << "select policy_priv from admins where admin_name='AUDITOR'" << "DESKTOPS" << "ANR2076I";
        QTest::newRow("revoke authority") << "VEGA" << "revoke auth STORAGEADM classes=storage"
            << "select storage_priv from admins where admin_name='STORAGEADM'" << "NO" << "ANR2086I";
        QTest::newRow("activate policy set") << "VEGA" << "activate policyset DATABASES ACTIVE"
            << "select set_last_activated from domains where domain_name='DATABASES'" << "ACTIVE" << "ANR1514I";
        QTest::newRow("assign default class") << "VEGA" << "assign defmgmtclass SERVERS STANDARD STANDARD"
            << "select defmgmtclass from policysets where domain_name='SERVERS' and set_name='STANDARD'"
            << "STANDARD" << "ANR1538I";
        QTest::newRow("grant proxy") << "VEGA" << "grant proxynode target=%node1% agent=%node2%"
            << "select proxy_agent from nodes where node_name='%node1%'" << "%node2%" << "ANR0140I";
        // clang-format on
    }
    void updates()
    {
        QFETCH(QString, server);
        QFETCH(QString, cmd);
        QFETCH(QString, sql);
        QFETCH(QString, values);
        QFETCH(QString, message);
        // the names before the command renames one
        const QString want = expand(server, values), msg = expand(server, message);
        const QString query = expand(server, sql);
        const tsimresult r = run(server, cmd);
        QVERIFY2(r.rc == 0, qPrintable(cmd + ": " + r.rows.row(0).join(',')));
        QVERIFY2(r.rows.row(0).join(',').startsWith(msg), qPrintable(r.rows.row(0).join(',')));
        QCOMPARE(row(server, query), want);
    }

    void deletes_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("setup");  // empty: the object is one of the demo's
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("sql");  // counts what is left of it
        // clang-format off
        QTest::newRow("storage pool") << "VEGA" << "def stg GONE LTOCLASS maxscr=1" << "del stg GONE"
            << "select count(*) from stgpools where stgpool_name='GONE'";
        QTest::newRow("domain with its policy") << "VEGA" << "def dom GONEDOM" << "delete domain GONEDOM"
            << "select count(*) from domains where domain_name='GONEDOM'";
        QTest::newRow("node") << "VEGA" << "reg node GONENODE pw1" << "remove node GONENODE"
            << "select count(*) from nodes where node_name='GONENODE'";
        QTest::newRow("administrator and his password") << "VEGA" << "reg admin GONEADM pw1" << "remove admin GONEADM"
            << "select count(*) from admins where admin_name='GONEADM'";
        QTest::newRow("client schedule") << "VEGA" << "def sch STANDARD GONESCH starttime=01:00"
            << "del sch STANDARD GONESCH"
            << "select count(*) from client_schedules where schedule_name='GONESCH'";
        QTest::newRow("association") << "VEGA" << "def sch STANDARD ASSOCSCH\ndef assoc STANDARD ASSOCSCH %node1%" << "del assoc STANDARD ASSOCSCH %node1%"
            << "select count(*) from associations where schedule_name='ASSOCSCH'";
        QTest::newRow("backup set") << "VEGA" << "" << "del backupset %bsnode% %bsname%"
            << "select count(*) from backupsets where node_name='%bsnode%' and backupset_name='%bsname%'";
        QTest::newRow("storage pool directory") << "ALTAIR" << "def stgpooldir DIRPOOL /tsm/gone"
            << "del stgpooldir DIRPOOL /tsm/gone" << "select count(*) from stgpool_dirs where dir_name='/tsm/gone'";
        QTest::newRow("storage rule with its subrules") << "ALTAIR" << "" << "del stgrule TIER_OLD"
            << "select count(*) from subrules where parentrulename='TIER_OLD'";
        QTest::newRow("subrule") << "ALTAIR" << "def subrule DEDUP_STATS SUBGONE actiontype=notiering"
            << "del subrule DEDUP_STATS SUBGONE" << "select count(*) from subrules where subrulename='SUBGONE'";
        QTest::newRow("retention set") << "ALTAIR" << "" << "delete retset %retset% "
            << "select count(*) from retsets where id=%retset%";
        QTest::newRow("drive") << "VEGA" << "def dr LIB1 GONEDRIVE" << "del dr LIB1 GONEDRIVE"
            << "select count(*) from drives where drive_name='GONEDRIVE'";
        // clang-format on
    }
    void deletes()
    {
        QFETCH(QString, server);
        QFETCH(QString, setup);
        QFETCH(QString, cmd);
        QFETCH(QString, sql);
        for (const QString &step : setup.split('\n', Qt::SkipEmptyParts)) QCOMPARE(run(server, step).rc, 0);
        const QString query = expand(server, sql), command = expand(server, cmd);
        QVERIFY(count(server, query) > 0);
        const tsimresult r = run(server, command);
        QVERIFY2(r.rc == 0, qPrintable(command + ": " + r.rows.row(0).join(',')));
        QCOMPARE(count(server, query), 0);
        // gone means gone: a second delete finds nothing
        QCOMPARE(run(server, command).rc, 11);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("table");  // must stay as it was
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rc");
        // clang-format off
        QTest::newRow("missing password") << "VEGA" << "ADMIN" << "reg node NOPASS" << "NODES"
            << "ANR2022E REGISTER NODE: One or more parameters are missing." << 3;
        QTest::newRow("missing device class type") << "VEGA" << "ADMIN" << "def devc NEWDC library=LIB1" << "DEVCLASSES"
            << "ANR2022E DEFINE DEVCLASS: One or more parameters are missing." << 3;
        QTest::newRow("pool without device class") << "VEGA" << "ADMIN" << "def stg NODEV" << "STGPOOLS"
            << "ANR2022E" << 3;
        QTest::newRow("number out of range") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL hi=101" << "STGPOOLS"
            << "ANR2020E UPDATE STGPOOL: Invalid parameter - HIGHMIG." << 3;
        QTest::newRow("negative number") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL recl=-1" << "STGPOOLS"
            << "ANR2020E UPDATE STGPOOL: Invalid parameter - RECLAIM." << 3;
        QTest::newRow("not a number") << "VEGA" << "ADMIN" << "upd stg TAPEPOOL maxscr=many" << "STGPOOLS"
            << "ANR2020E" << 3;
        QTest::newRow("unknown choice") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL access=sometimes" << "STGPOOLS"
            << "ANR2020E UPDATE STGPOOL: Invalid parameter - ACCESS." << 3;
        QTest::newRow("unknown keyword") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL colour=blue" << "STGPOOLS"
            << "ANR2020E UPDATE STGPOOL: Invalid parameter - COLOUR." << 3;
        QTest::newRow("abbreviation too short") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL h=50" << "STGPOOLS"
            << "ANR2020E UPDATE STGPOOL: Invalid parameter - H." << 3;
        QTest::newRow("keyword of tape pools on a new disk pool") << "VEGA" << "ADMIN" << "def stg NEWX DISK maxscratch=10"
            << "STGPOOLS" << "ANR2020E DEFINE STGPOOL: Invalid parameter - MAXSCRATCH." << 3;
        QTest::newRow("keyword of disk pools on a new tape pool") << "VEGA" << "ADMIN" << "def stg NEWX LTOCLASS cache=yes"
            << "STGPOOLS" << "ANR2020E DEFINE STGPOOL: Invalid parameter - CACHE." << 3;
        QTest::newRow("keyword of tape pools on a container pool") << "ALTAIR" << "ADMIN" << "upd stg DIRPOOL collocate=node"
            << "STGPOOLS" << "ANR2020E UPDATE STGPOOL: Invalid parameter - COLLOCATE." << 3;
        QTest::newRow("keyword twice") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL hi=50 highmig=60" << "STGPOOLS"
            << "ANR2020E" << 3;
        QTest::newRow("extra operand") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL EXTRA" << "STGPOOLS"
            << "ANR2023E UPDATE STGPOOL: Extraneous parameter - EXTRA." << 3;
        QTest::newRow("duplicate pool") << "VEGA" << "ADMIN" << "def stg BACKUPPOOL DISK" << "STGPOOLS"
            << "ANR2199E DEFINE STGPOOL: Storage pool BACKUPPOOL is already defined." << 10;
        QTest::newRow("duplicate node") << "VEGA" << "ADMIN" << "reg node %node1% pw1" << "NODES"
            << "ANR2147E REGISTER NODE: Node %node1% is already registered." << 10;
        QTest::newRow("missing pool") << "VEGA" << "ADMIN" << "upd stg NOSUCHPOOL hi=50" << "STGPOOLS"
            << "ANR2189E UPDATE STGPOOL: Storage pool NOSUCHPOOL is not defined." << 11;
        QTest::newRow("missing node") << "VEGA" << "ADMIN" << "remove node NOSUCHNODE" << "NODES"
            << "ANR2146E REMOVE NODE: Node NOSUCHNODE is not registered." << 11;
        QTest::newRow("missing domain of a node") << "VEGA" << "ADMIN" << "reg node NEWX pw1 domain=NOSUCHDOM" << "NODES"
            << "ANR1505E REGISTER NODE: Policy domain NOSUCHDOM is not defined." << 11;
        QTest::newRow("missing device class of a pool") << "VEGA" << "ADMIN" << "def stg NEWX NOSUCHDC" << "STGPOOLS"
            << "ANR2210E DEFINE STGPOOL: Device class NOSUCHDC is not defined." << 11;
        QTest::newRow("missing policy set of a copy group") << "VEGA" << "ADMIN"
            << "def co STANDARD NOSET NOMC type=backup dest=BACKUPPOOL" << "BU_COPYGROUPS"
            << "ANR1515E DEFINE COPYGROUP: Policy set NOSET is not defined in policy domain STANDARD." << 11;
        QTest::newRow("pool with volumes") << "VEGA" << "ADMIN" << "del stg BACKUPPOOL" << "STGPOOLS"
            << "ANR2206E DELETE STGPOOL: Storage pool BACKUPPOOL still contains at least one volume." << 12;
        QTest::newRow("domain with nodes") << "VEGA" << "ADMIN" << "del dom STANDARD" << "DOMAINS"
            << "ANR1506E DELETE DOMAIN: Policy domain STANDARD still has nodes registered." << 12;
        QTest::newRow("node with file spaces") << "VEGA" << "ADMIN" << "remove node %fsnode%" << "NODES"
            << "ANR2152E REMOVE NODE: Inventory references still exist for node %fsnode%." << 12;
        QTest::newRow("device class of pools") << "VEGA" << "ADMIN" << "del devc LTOCLASS" << "DEVCLASSES"
            << "ANR2220E" << 12;
        QTest::newRow("update without a change") << "VEGA" << "ADMIN" << "upd stg BACKUPPOOL" << "STGPOOLS"
            << "ANR2022E UPDATE STGPOOL: One or more parameters are missing." << 3;
        QTest::newRow("library with drives") << "VEGA" << "ADMIN" << "del libr LIB1" << "LIBRARIES"
            << "ANR8414E DELETE LIBRARY: Library LIB1 is currently in use." << 12;
        QTest::newRow("collocation group with members") << "LYRA" << "ADMIN" << "del collocgroup CG_SERVERS"
            << "COLLOCGROUP" << "ANR2355E" << 12;
        QTest::newRow("option set of nodes") << "VEGA" << "ADMIN" << "del cloptset NOSUCHSET" << "CLOPTSETS"
            << "ANR2050E DELETE CLOPTSET: Optionset NOSUCHSET is not defined." << 11;
        QTest::newRow("rename onto an existing name") << "VEGA" << "ADMIN" << "rename stgpool BACKUPPOOL TAPEPOOL"
            << "STGPOOLS" << "ANR2199E" << 10;
        QTest::newRow("duplicate status threshold") << "LYRA" << "ADMIN" << "def statusthreshold DBUTIL_WARN PROCESSSUMMARY"
            << "TSM_MON_THRESHOLDS" << "ANR3623E DEFINE STATUSTHRESHOLD: Status threshold DBUTIL_WARN is already defined." << 10;
        QTest::newRow("keyword the 5.5 server lacks") << "ORION" << "ADMIN" << "reg node NEWX pw1 dedup=clientorserver"
            << "NODES" << "ANR2020E REGISTER NODE: Invalid parameter - DEDUP." << 3;
        QTest::newRow("pool kind the 5.5 server lacks") << "ORION" << "ADMIN" << "def stg NEWX stgtype=directory"
            << "STGPOOLS" << "ANR2020E DEFINE STGPOOL: Invalid parameter - STGTYPE." << 3;
        QTest::newRow("object the 5.5 server lacks") << "ORION" << "ADMIN" << "def stgrule R1 actiontype=audit"
            << "ACTLOG" << "ANR2000E" << 2;
        QTest::newRow("no privilege") << "VEGA" << "AUDITOR" << "def stg NEWX DISK" << "STGPOOLS"
            << "ANR2035E DEFINE STGPOOL: Administrator AUDITOR is not authorized to issue this command." << 9;
        QTest::newRow("policy cannot define pools") << "VEGA" << "POLICYADM" << "def stg NEWX DISK" << "STGPOOLS"
            << "ANR2035E" << 9;
        QTest::newRow("storage cannot register nodes") << "VEGA" << "STORAGEADM" << "reg node NEWX pw1" << "NODES"
            << "ANR2035E" << 9;
        QTest::newRow("storage cannot define a pool") << "VEGA" << "STORAGEADM" << "def stg NEWX DISK" << "STGPOOLS"
            << "ANR2035E" << 9;
        QTest::newRow("another's administrator record") << "VEGA" << "OPERATOR" << "upd adm POLICYADM contact=x"
            << "ADMINS" << "ANR2035E" << 9;
        QTest::newRow("registering an administrator") << "VEGA" << "OPERATOR" << "reg admin NEWX pw1" << "ADMINS"
            << "ANR2035E" << 9;
        QTest::newRow("granting without system") << "VEGA" << "POLICYADM" << "grant auth POLICYADM classes=system"
            << "ADMINS" << "ANR2035E" << 9;
        QTest::newRow("bad password") << "VEGA" << "ADMIN" << "reg admin NEWX \"pass word\"" << "ADMINS"
            << "ANR2020E" << 3;
        QTest::newRow("name with a quote") << "VEGA" << "ADMIN" << "def dom \"BAD'NAME\"" << "DOMAINS"
            << "ANR2020E" << 3;
        QTest::newRow("name too long") << "VEGA" << "ADMIN" << "def dom ABCDEFGHIJKLMNOPQRSTUVWXYZ012345" << "DOMAINS"
            << "ANR2020E" << 3;
        QTest::newRow("delete keyword on update") << "VEGA" << "ADMIN" << "upd vol /nonexistent discarddata=yes"
            << "VOLUMES" << "ANR2020E" << 3;
        QTest::newRow("background job on a missing pool") << "VEGA" << "ADMIN" << "ba stg NOSUCHPOOL COPYPOOL"
            << "PROCESSES" << "ANR2189E BACKUP STGPOOL: Storage pool NOSUCHPOOL is not defined." << 11;
        QTest::newRow("background job unknown keyword") << "VEGA" << "ADMIN" << "mig stg BACKUPPOOL speed=fast"
            << "PROCESSES" << "ANR2020E MIGRATE STGPOOL: Invalid parameter - SPEED." << 3;
        QTest::newRow("background job without privilege") << "VEGA" << "AUDITOR" << "expire inventory"
            << "PROCESSES" << "ANR2035E" << 9;
        QTest::newRow("delete a file space that is not there") << "VEGA" << "ADMIN" << "del fi %fsnode% 9999 namet=fsid"
            << "FILESPACES" << "ANR2034E DELETE FILESPACE: No match found using this criteria." << 11;
        QTest::newRow("delete a file space without privilege") << "VEGA" << "AUDITOR" << "del fi %fsnode% 1 namet=fsid"
            << "FILESPACES" << "ANR2035E" << 9;
        QTest::newRow("decommission a machine before 7.1.4") << "VEGA" << "ADMIN" << "decommission vm %fsnode% 1 namet=fsid"
            << "FILESPACES" << "ANR2000E Unknown command" << 2;
        // clang-format on
    }
    void refusals()
    {
        QFETCH(QString, server);
        QFETCH(QString, admin);
        QFETCH(QString, cmd);
        QFETCH(QString, table);
        QFETCH(QString, message);
        QFETCH(int, rc);
        // the activity log grows by the command's own line; every other table stays
        const QString before = table == QLatin1String("ACTLOG") ? QString() : content(server, table);
        const tsimresult r = run(server, cmd, admin);
        QCOMPARE(r.rc, rc);
        QVERIFY2(r.rows.row(0).join(',').startsWith(expand(server, message)), qPrintable(r.rows.row(0).join(',')));
        if (table != QLatin1String("ACTLOG")) QCOMPARE(content(server, table), before);
    }

    // A file space deleted by number takes its occupancy along, so the node's
    // occupancy still adds up; a machine decommissioned keeps its data until it expires.
    void filespaces()
    {
        const QString node = srv("ALTAIR").select("select min(node_name) from filespaces").rows.cell(0, 0);
        const tsimresult fs = srv("ALTAIR").select(
            "select filespace_id, filespace_name from filespaces where node_name='" + node + "' order by filespace_id");
        QVERIFY(fs.rows.rows() > 0);
        const QString id = fs.rows.cell(0, 0), name = fs.rows.cell(1, 0);
        const QString occ = "select count(*) from occupancy where node_name='" + node + "' and filespace_name='" +
                            QString(name).replace('\'', "''") + "'";
        QVERIFY(count("ALTAIR", occ) > 0);
        const int before = count("ALTAIR", "select count(*) from filespaces where node_name='" + node + "'");
        const tsimresult r = run("ALTAIR", "del fi " + node + " " + id + " namet=fsid");
        QVERIFY2(r.rc == 0, qPrintable(r.rows.row(0).join(',')));
        QVERIFY(r.rows.row(0).join(',').startsWith("ANR2110I DELETE FILESPACE started as process"));
        QCOMPARE(count("ALTAIR", "select count(*) from filespaces where node_name='" + node + "'"), before - 1);
        QCOMPARE(count("ALTAIR", occ), 0);

        const tsimresult vm =
            srv("ALTAIR").select("select node_name, filespace_id from filespaces where filespace_type='API:TSMVM'");
        QVERIFY(vm.rows.rows() > 0);
        const int procs = count("ALTAIR", "select count(*) from processes");
        const tsimresult d =
            run("ALTAIR", "decommission vm " + vm.rows.cell(0, 0) + " " + vm.rows.cell(1, 0) + " namet=fsid");
        QVERIFY2(d.rc == 0, qPrintable(d.rows.row(0).join(',')));
        QCOMPARE(count("ALTAIR", "select count(*) from processes"), procs + 1);
        QCOMPARE(count("ALTAIR", "select count(*) from filespaces where node_name='" + vm.rows.cell(0, 0) +
                                     "' and filespace_id=" + vm.rows.cell(1, 0)),
                 1);
    }

    void hostilevalues_data()
    {
        QTest::addColumn<QString>("value");  // as the command quotes it
        QTest::addColumn<QString>("kept");
        // clang-format off
        QTest::newRow("single quote") << "\"it's\"" << "it's";
        QTest::newRow("double quotes") << "'say \"hi\"'" << "say \"hi\"";
        QTest::newRow("blanks") << "\"  two  blanks \"" << "  two  blanks ";
        QTest::newRow("equals sign") << "\"a=b\"" << "a=b";
        QTest::newRow("newline") << "\"line1\nline2\"" << "line1\nline2";
        QTest::newRow("semicolon and sql") << "\"x'; drop table nodes; --\"" << "x'; drop table nodes; --";
        QTest::newRow("keyword inside") << "\"x maxnummp=99 domain=SERVERS\"" << "x maxnummp=99 domain=SERVERS";
        QTest::newRow("password keyword inside") << "\"x password=abc\"" << "x password=abc";
        // clang-format on
    }
    void hostilevalues()
    {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        const QString before = row("VEGA", "select max_mp_allowed, domain_name from nodes where node_name='%node1%'");
        const tsimresult r = run("VEGA", "upd node %node1% contact=" + value);
        QVERIFY2(r.rc == 0, qPrintable(r.rows.row(0).join(',')));
        const QString node = expand("VEGA", "%node1%");
        QCOMPARE(srv("VEGA").select("select contact from nodes where node_name='" + node + "'").rows.cell(0, 0), kept);
        QCOMPARE(row("VEGA", "select max_mp_allowed, domain_name from nodes where node_name='%node1%'"), before);
        QVERIFY(count("VEGA", "select count(*) from nodes") > 10);
    }

    void passwordsstayoutofthelog()
    {
        QCOMPARE(run("VEGA", "reg admin LOGTEST Zebra7pw contact=x").rc, 0);
        QCOMPARE(srv("VEGA").checkadmin("LOGTEST", "Zebra7pw"), 0);
        QCOMPARE(run("VEGA", "reg node LOGNODE Zebra8pw").rc, 0);
        QCOMPARE(run("VEGA", "def server LOGSRV hla=1.2.3.4 lla=1500 serverpassword=Zebra9pw").rc, 0);
        QCOMPARE(count("VEGA", "select count(*) from actlog where message like '%Zebra%'"), 0);
        QVERIFY(count("VEGA", "select count(*) from actlog where message like '%LOGSRV%'") > 0);
        // a password changed by rename follows the administrator
        QCOMPARE(run("VEGA", "rename admin LOGTEST LOGTEST2").rc, 0);
        QCOMPARE(srv("VEGA").checkadmin("LOGTEST2", "Zebra7pw"), 0);
        QCOMPARE(run("VEGA", "remove admin LOGTEST2").rc, 0);
        QVERIFY(srv("VEGA").checkadmin("LOGTEST2", "Zebra7pw") != 0);
    }

    // A script keeps its lines: line 1 on define, then the numbered or the next line.
    void scriptlines()
    {
        QCOMPARE(run("LYRA", "def scr NIGHTLY 'q ses' desc='Night run'").rc, 0);
        QCOMPARE(run("LYRA", "upd scr NIGHTLY 'q pr'").rc, 0);
        QCOMPARE(run("LYRA", "upd scr NIGHTLY 'q mo' line=3").rc, 0);
        QCOMPARE(run("LYRA", "upd scr NIGHTLY 'q act' line=1").rc, 0);
        const tsimresult r = srv("LYRA").select("select line,command from scripts where name='NIGHTLY' order by line");
        QStringList lines;
        for (int i = 0; i < r.rows.rows(); ++i) lines << r.rows.row(i).join('|');
        QCOMPARE(lines, (QStringList{"1|q act", "3|q mo", "6|q pr"}));
        QCOMPARE(run("LYRA", "ren scr NIGHTLY NIGHTLY2").rc, 0);
        QCOMPARE(count("LYRA", "select count(*) from scripts where name='NIGHTLY2'"), 3);
        QCOMPARE(run("LYRA", "del scr NIGHTLY2").rc, 0);
        QCOMPARE(count("LYRA", "select count(*) from scripts where name like 'NIGHTLY%'"), 0);
    }

    void ownpassword()
    {
        // an administrator without system privilege changes his own password, nothing else
        QCOMPARE(run("LYRA", "upd adm STORAGEADM newpass7", "STORAGEADM").rc, 0);
        QCOMPARE(srv("LYRA").checkadmin("STORAGEADM", "newpass7"), 0);
        QCOMPARE(run("LYRA", "remove admin STORAGEADM", "STORAGEADM").rc, 9);
        QCOMPARE(run("LYRA", "upd adm OPERATOR newpass7", "STORAGEADM").rc, 9);
        QVERIFY(srv("LYRA").checkadmin("OPERATOR", "newpass7") != 0);
    }

    void restrictedpolicy()
    {
        // restricted to one domain: nodes there, not elsewhere
        QCOMPARE(run("ALTAIR", "grant auth AUDITOR domains=DESKTOPS").rc, 0);
        const tsimresult in = run("ALTAIR", "reg node RESTR1 pw1 domain=DESKTOPS", "AUDITOR");
        QVERIFY2(in.rc == 0, qPrintable(in.rows.row(0).join(',')));
        QCOMPARE(run("ALTAIR", "reg node RESTR2 pw1 domain=SERVERS", "AUDITOR").rc, 9);
        QCOMPARE(count("ALTAIR", "select count(*) from nodes where node_name like 'RESTR%'"), 1);
        // nor may he take a node of another domain into his own
        const QString other =
            srv("ALTAIR").select("select min(node_name) from nodes where domain_name='SERVERS'").rows.cell(0, 0);
        QVERIFY(!other.isEmpty());
        QCOMPARE(run("ALTAIR", "upd node " + other + " domain=DESKTOPS", "AUDITOR").rc, 9);
        QCOMPARE(row("ALTAIR", "select domain_name from nodes where node_name='" + other + "'"),
                 QStringLiteral("SERVERS"));
        QCOMPARE(run("ALTAIR", "upd node RESTR1 contact=mine", "AUDITOR").rc, 0);
    }

    void versiongates_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("rc");
        // clang-format off
        QTest::newRow("dedup on 5.5") << "reg node GATE1 pw1 dedup=clientorserver" << "ORION" << 3;
        QTest::newRow("dedup on 6.3") << "reg node GATE1 pw1 dedup=clientorserver" << "VEGA" << 0;
        QTest::newRow("session security on 7.1") << "reg node GATE2 pw1 sessionsecurity=strict" << "LYRA" << 3;
        QTest::newRow("session security on 8.1") << "reg node GATE2 pw1 sessionsecurity=strict" << "ALTAIR" << 0;
        QTest::newRow("ssl required on 8.1") << "reg node GATE3 pw1 sslrequired=yes" << "ALTAIR" << 3;
        QTest::newRow("ssl required on 7.1") << "reg node GATE3 pw1 sslrequired=yes" << "LYRA" << 0;
        QTest::newRow("identify process on 5.5") << "def stg GATEPOOL DISK identifyprocess=1" << "ORION" << 3;
        // clang-format on
    }
    void versiongates()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, server);
        QFETCH(int, rc);
        const tsimresult r = run(server, cmd);
        QVERIFY2(r.rc == rc, qPrintable(QString::number(r.rc) + ": " + r.rows.row(0).join(',')));
        if (rc == 3) QVERIFY(r.rows.cell(0, 0).startsWith(QLatin1String("ANR2020E")));
    }

    // One command of each form the command dialogs compose, with keywords of
    // the reference, is carried out (rc 0).
    void dialogcommands_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cmd");
        // clang-format off
        const std::pair<const char *, const char *> rows[] = {
            {"VEGA", "recon vol fix=no"},
            {"VEGA", "restore vol VOL001 copystgpool=COPYPOOL preview=yes"},
            {"VEGA", "restore stg TAPEPOOL copystgpool=COPYPOOL maxprocess=2"},
            {"VEGA", "copy active BACKUPPOOL ACTIVEPOOL maxprocess=1"},
            {"VEGA", "shred data duration=30"},
            {"VEGA", "def spacet stg fullpct=80 spaceexpansion=20 stgpool=FILEPOOL"},
            {"VEGA", "upd spacet stg fullpct=85 stgpool=FILEPOOL"},
            {"VEGA", "id dup FILEPOOL numprocess=2"},
            {"ALTAIR", "audit container stgpool=DIRPOOL action=scanall"},
            {"ALTAIR", "repair stgpool DIRPOOL"},
            {"ALTAIR", "gen dedupstats DIRPOOL"},
            {"ALTAIR", "enc stg TAPEPOOL"},
            {"ALTAIR", "upd stg DIRPOOL maxwriters=nolimit reusedelay=2"},
            {"VEGA", "ba db devclass=LTOCLASS type=full"},
            {"ALTAIR", "ext dbspace /tsm/db9"},
            {"ALTAIR", "set dbrecovery LTOCLASS"},
            {"VEGA", "upd mg STANDARD STANDARD STANDARD desc=\"default class\""},
            {"VEGA", "mov med * stgpool=TAPEPOOL wherestate=mountableinlib"},
            {"VEGA", "def clienta %node1% domain=STANDARD action=incremental"},
            {"VEGA", "mov drm * wherestate=mountable tostate=vault"},
            {"VEGA", "imp node * filedata=all devclass=LTOCLASS volumenames=EXP001"},
            {"VEGA", "mov node %node1% fromstgpool=BACKUPPOOL tostgpool=TAPEPOOL"},
            {"VEGA", "deactivate data %node1% todate=today"},
            {"VEGA", "def dbb devclass=LTOCLASS logfullpct=80"},
            {"VEGA", "upd dbb logfullpct=70"},
            {"VEGA", "def spacet db fullpct=90 spaceexpansion=20"},
            {"VEGA", "upd spacet log fullpct=85"},
            {"VEGA", "upd serv STA_VEGA desc=\"storage agent\" hla=10.20.1.99"},
            {"VEGA", "upd path VEGA DRIVE1 srct=server destt=drive library=LIB1 online=no"},
            {"VEGA", "copy sch STANDARD %sched% STANDARD COPIEDSCH replace=yes"},
            {"VEGA", "copy sch %admsched% ADMCOPY type=administrative"},
            {"VEGA", "upd sch %admsched% type=administrative active=no"},
            {"VEGA", "upd admin AUDITOR contact=\"internal audit\""},
            {"VEGA", "exp admin * devclass=LTOCLASS scratch=yes"},
            {"VEGA", "imp admin * devclass=LTOCLASS volumenames=EXP001"},
            {"VEGA", "exp pol STANDARD devclass=LTOCLASS"},
            {"VEGA", "imp pol * devclass=LTOCLASS volumenames=EXP001 replacedefs=yes"},
            {"VEGA", "upd pol STANDARD STANDARD desc=\"the standard set\""},
            {"VEGA", "upd libr LIB1 autolabel=yes"},
            {"VEGA", "perf libact LIB1 action=define"},
            {"VEGA", "gen backupsettoc %bsnode% %bsname%"},
            {"VEGA", "def scr CHECKS 'q stat' desc=checks"},
            {"VEGA", "upd scr CHECKS 'q proc' line=5"},
            {"VEGA", "del scr CHECKS"},
            {"VEGA", "def profi PROFX desc=profile"},
            {"VEGA", "define profassociation PROFX domains=STANDARD"},
            {"VEGA", "exp server devclass=LTOCLASS filedata=none"},
            {"VEGA", "imp server devclass=LTOCLASS volumenames=EXP001"},
            {"VEGA", "upd datam %mover% online=no"},
            {"VEGA", "upd mach RECOVERY1 priority=20 building=\"Building 2\""},
            {"VEGA", "def recoverym BOOTCD type=boot", },
            {"VEGA", "upd recoverym BOOTCD location=vault"},
            {"VEGA", "upd clo WINDOWS desc=\"Windows clients\""},
            {"VEGA", "del clientopt WINDOWS %winopt%"},
            {"VEGA", "def virtualfs %node2% /vfsdialog /fs /dir"},
            {"VEGA", "upd virtualfs %node2% /vfsdialog /fs /dir2"},
            {"VEGA", "ba no %nasnode%"},
            {"VEGA", "restore no %nasnode% /vol/vol1"},
            {"LYRA", "grant prox target=%node1% agent=%node2%"},
            {"LYRA", "repl no %node1%"},
            {"LYRA", "upd statusthreshold DBUTIL_WARN value=85"},
            {"LYRA", "upd alerttrigger ANR0525W category=server"},
            {"ALTAIR", "del dedupstats DIRPOOL"},
            {"ALTAIR", "upd stgrule DEDUP_STATS maxprocess=2"},
            {"ALTAIR", "def subrule DEDUP_STATS SUBD actiontype=notiering"},
            {"ALTAIR", "upd subrule DEDUP_STATS SUBD delay=5"},
            {"ALTAIR", "def retrule YEARLY %node1% freq=yearly ret=nolimit"},
            {"ALTAIR", "upd retrule YEARLY ADD CLIENT %node2%"},
            {"ALTAIR", "def stgrule AUDNEW DIRPOOL actiontype=audit auditlevel=5 delay=7"},
            {"ALTAIR", "def stgrule STATSNEW DIRPOOL actiontype=generatededupstats maxpr=2"},
            {"ALTAIR", "def subrule DEDUP_STATS SUBN %node1%,%node2% actiontype=notiering tierd=3"},
            {"ALTAIR", "def stgpooldir DIRPOOL /tsm/dirA,/tsm/dirB"},
            {"ALTAIR", "def backupset %node1%,%node2% SETS.200 devclass=LTOCLASS volumes=VOLX"},
            {"ALTAIR", "gen dedupstats DIRPOOL %node1% *"},
            {"ALTAIR", "repl no %node1%,%node2% *"},
            {"ALTAIR", "def stg CCOPY LTOCLASS pooltype=copycontainer"},
            {"ALTAIR", "upd retrule MONTHLY desc=\"monthly, kept a year\""},
            {"ALTAIR", "def stgpooldir DIRPOOL /tsm/dialog"},
            {"ALTAIR", "upd stgpooldir DIRPOOL /tsm/dialog access=readonly"},
            {"ALTAIR", "def stg CONTCOPY LTOCLASS pooltype=copy"},
            {"ALTAIR", "protect stgpool DIRPOOL type=local"},
            {"ORION", "def stg SEQ55 CART3590 maxscr=20 collocate=filespace"},
            {"ORION", "reg node NODE55 secret1 domain=STANDARD"},
            {"ORION", "def devc CART55 devtype=3590 unit=3590-1"},
        };
        // clang-format on
        for (const auto &[server, cmd] : rows) QTest::addRow("%s %s", server, cmd) << server << cmd;
    }
    void dialogcommands()
    {
        QFETCH(QString, server);
        QFETCH(QString, cmd);
        QString text = cmd;
        const std::pair<const char *, const char *> names[] = {
            {"%sched%", "select min(schedule_name) from client_schedules where domain_name='STANDARD'"},
            {"%admsched%", "select min(schedule_name) from admin_schedules"},
            {"%mover%", "select min(mover_name) from datamovers"},
            {"%winopt%", "select min(option_name) from clientopts where optionset_name='WINDOWS'"},
            {"%nasnode%", "select min(node_name) from nodes where nodetype='NAS'"},
            {"%bsnode%", "select min(node_name) from backupsets"},
        };
        for (const auto &[name, sql] : names) {
            if (!text.contains(QLatin1String(name))) continue;
            const QString value = srv(server).select(QLatin1String(sql)).rows.cell(0, 0);
            if (value.isEmpty()) QSKIP("the demo server has no such object");
            if (qstrcmp(name, "%bsnode%") != 0) text.replace(QLatin1String(name), value);
        }
        text = expand(server, text);
        const tsimresult r = run(server, text);
        QVERIFY2(r.rc == 0,
                 qPrintable(QStringLiteral("%1: rc %2: %3").arg(text).arg(r.rc).arg(r.rows.row(0).join(','))));
    }

    void background_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("process");
        // clang-format off
        QTest::newRow("backup pool") << "VEGA" << "ba stg BACKUPPOOL COPYPOOL maxpr=2" << "Backup Storage Pool";
        QTest::newRow("migrate") << "VEGA" << "mig stg BACKUPPOOL lo=0" << "Migration";
        QTest::newRow("reclaim") << "VEGA" << "recl stg TAPEPOOL threshold=50" << "Space Reclamation";
        QTest::newRow("expire inventory") << "VEGA" << "expi inv dur=60" << "Expiration";
        QTest::newRow("export node") << "VEGA" << "exp node %node1% filedata=all devclass=LTOCLASS" << "Export Node";
        QTest::newRow("generate backup set") << "VEGA" << "gen backupset %node1% MONTHLY * devclass=LTOCLASS"
                                             << "Generate Backup Set";
        QTest::newRow("prepare") << "VEGA" << "prepare" << "Prepare Recovery Plan";
        QTest::newRow("move data") << "VEGA" << "move data VOL001 stgpool=TAPEPOOL" << "Move Data";
        QTest::newRow("audit licenses") << "VEGA" << "aud lic" << "Audit License";
        QTest::newRow("protect pool") << "ALTAIR" << "protect stgpool DIRPOOL" << "Protect Storage Pool";
        QTest::newRow("replicate node") << "ALTAIR" << "repl no %node1%" << "Replicate Node";
        // clang-format on
    }
    void background()
    {
        QFETCH(QString, server);
        QFETCH(QString, cmd);
        QFETCH(QString, process);
        const tsimresult r = run(server, cmd);
        QVERIFY2(r.rc == 0, qPrintable(r.rows.row(0).join(',')));
        const QString started = r.rows.row(r.rows.rows() - 1).join(',');
        static const QRegularExpression rx(
            QStringLiteral("^ANR0984I Process (\\d+) for (.+) started in the BACKGROUND at \\d\\d:\\d\\d:\\d\\d\\.$"));
        const auto m = rx.match(started);
        QVERIFY2(m.hasMatch(), qPrintable(started));
        QCOMPARE(m.captured(2), process.toUpper());
        QCOMPARE(row(server, "select process from processes where process_num=" + m.captured(1)), process);
        QCOMPARE(run(server, "q proc " + m.captured(1)).rc, 0);
    }
};

QTEST_GUILESS_MAIN(tst_changes)
#include "tst_changes.moc"
