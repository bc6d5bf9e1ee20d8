// The status monitor's commands on the simulated servers: the settings as
// the SET commands change them (ranges and refusals as the server's), alert
// triggers kept one row per message and administrator, an alert's status.
#include "collector/commands.h"
#include "collector/demo.h"
#include "collector/simserver.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class tst_monitoring : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::map<QString, std::unique_ptr<tsimserver>> servers;
    std::map<QString, QString> files;
    int copies = 0;

    // A copy of the demo's database of server, as it was made.
    std::unique_ptr<tsimserver> fresh(const QString &server)
    {
        const QString copy = dir.filePath(QStringLiteral("copy%1.db").arg(++copies));
        if (!QFile::copy(files.at(server), copy)) return nullptr;
        return tsimserver::open(copy);
    }

    tsimresult run(const QString &server, const QString &cmd, const QString &admin = QStringLiteral("ADMIN"))
    {
        return servers.at(server)->command(cmd, admin);
    }
    QString rows(const QString &server, const QString &sql)
    {
        const tsimresult r = servers.at(server)->select(sql);
        if (r.rc != 0) return QStringLiteral("<rc %1>").arg(r.rc);
        QStringList out;
        for (int i = 0; i < r.rows.rows(); ++i) out << r.rows.row(i).join(u'|');
        return out.join(u'\n');
    }
    QString setting(const QString &server, const QString &column)
    {
        return rows(server, QStringLiteral("select ") + column + QStringLiteral(" from tsm_mon_settings"));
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
            files[d.name] = dir.filePath(d.dbfile);
            servers[d.name] = fresh(d.name);
            QVERIFY(servers[d.name]);
        }
    }

    // The demo's settings: one row, the deployment settings only from 8.1.3 on.
    void demosettings()
    {
        QCOMPARE(rows("LYRA", "select count(*) from tsm_mon_settings"), QStringLiteral("1"));
        QCOMPARE(setting("ALTAIR", "monitor_status,status_interval,alert_interval,deploy_maxpkgs"),
                 QStringLiteral("ON|5|10|4"));
        QVERIFY(setting("LYRA", "deploy_maxpkgs").startsWith(QLatin1String("<rc")));
        QCOMPARE(rows("VEGA", "select count(*) from tsm_mon_settings").left(3), QStringLiteral("<rc"));
        // two administrators on one message
        QCOMPARE(rows("ALTAIR", "select admin from tsm_mon_alerttrig where msgname='ANR2578W' order by admin"),
                 QStringLiteral("ADMIN\nHELPDESK"));
        QVERIFY(rows("ALTAIR", "select count(*) from tsm_mon_status where status<>'NORMAL' and active=1").toInt() >= 3);
        QVERIFY(rows("LYRA", "select count(*) from tsm_mon_alert").toInt() >= 3);
    }

    // Each SET command: the value it keeps, or the server's refusal with
    // nothing changed.
    void sets_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("kept");   // the column afterwards
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("answer");  // the start of the answer when refused
        // clang-format off
        QTest::newRow("monitor off, quoted") << "LYRA" << "set statusmonitor 'off'" << "monitor_status" << "OFF" << 0 << "";
        QTest::newRow("monitor maybe") << "LYRA" << "set statusmonitor maybe" << "monitor_status" << "ON" << 3
            << "ANR2020E SET STATUSMONITOR: Invalid parameter - MAYBE.";
        QTest::newRow("refresh 2440") << "LYRA" << "set statusrefreshinterval 2440" << "status_interval" << "2440" << 0 << "";
        QTest::newRow("refresh 2441") << "LYRA" << "set statusrefreshinterval 2441" << "status_interval" << "5" << 3
            << "ANR2020E SET STATUSREFRESHINTERVAL: Invalid parameter - 2441.";
        QTest::newRow("refresh abbreviated") << "LYRA" << "set statusref 7" << "status_interval" << "7" << 0 << "";
        QTest::newRow("refresh too short an abbreviation") << "LYRA" << "set statusre 7" << "status_interval" << "5"
            << 2 << "ANR2000E";
        QTest::newRow("refresh missing") << "LYRA" << "set statusrefreshinterval" << "status_interval" << "5" << 3
            << "ANR2022E SET STATUSREFRESHINTERVAL: One or more parameters are missing.";
        QTest::newRow("update interval 0") << "LYRA" << "set alertupdateinterval 0" << "alert_interval" << "10" << 3 << "ANR2020E";
        QTest::newRow("update interval 9999") << "LYRA" << "set alertupdateinterval 9999" << "alert_interval" << "9999" << 0 << "";
        QTest::newRow("closed duration 0") << "LYRA" << "set alertclosedduration 0" << "closed_duration" << "0" << 0 << "";
        QTest::newRow("active duration 0") << "LYRA" << "set alertactiveduration 0" << "active_duration" << "480" << 3 << "ANR2020E";
        QTest::newRow("smtp port 32768") << "LYRA" << "set alertemailsmtpport 32768" << "smtp_port" << "25" << 3 << "ANR2020E";
        QTest::newRow("smtp port 465") << "LYRA" << "set alertemailsmtpport '465'" << "smtp_port" << "465" << 0 << "";
        QTest::newRow("summary admins") << "LYRA" << "set alertsummarytoadmins admin,helpdesk" << "alert_admin"
            << "ADMIN,HELPDESK" << 0 << "";
        QTest::newRow("from address") << "LYRA" << "set alertemailfromaddr ops@example.org" << "from_email"
            << "ops@example.org" << 0 << "";
        QTest::newRow("from address without domain") << "LYRA" << "set alertemailfromaddr ops" << "from_email"
            << "isp-lyra@example.com" << 3 << "ANR2020E";
        QTest::newRow("smtp host with a blank") << "LYRA" << "set alertemailsmtphost 'mail host'" << "smtp_host"
            << "mail.example.com" << 3 << "ANR2020E";
        QTest::newRow("monitored group cleared") << "LYRA" << "set monitoredservergroup ''" << "mon_group" << "" << 0 << "";
        QTest::newRow("extra operand") << "LYRA" << "set alertemail on off" << "alert_email" << "OFF" << 3
            << "ANR2023E SET ALERTEMAIL: Extraneous parameter - off.";
        QTest::newRow("at-risk for applications") << "ALTAIR" << "set statusatriskinterval type=ap in=168"
            << "int_atrisk_app" << "168" << 0 << "";
        QTest::newRow("at-risk above 8808") << "ALTAIR" << "set statusatriskinterval type=vm in=8809"
            << "int_atrisk_vm" << "48" << 3 << "ANR2020E";
        QTest::newRow("at-risk of 7.1 up to 720") << "LYRA" << "set statusatriskinterval type=sy in=721"
            << "int_atrisk_system" << "24" << 3 << "ANR2020E";
        QTest::newRow("at-risk of every type") << "LYRA" << "set statusatriskinterval type=all in=36"
            << "int_atrisk_app||int_atrisk_vm||int_atrisk_system" << "363636" << 0 << "";
        QTest::newRow("at-risk without type") << "LYRA" << "set statusatriskinterval in=36"
            << "int_atrisk_app" << "24" << 3 << "ANR2022E";
        QTest::newRow("skipped files for VMs") << "ALTAIR" << "set statusskipasfailure 'yes' type=vm"
            << "use_skipf_vm" << "YES" << 0 << "";
        QTest::newRow("skipped files bad type") << "ALTAIR" << "set statusskipasfailure no type=xx"
            << "use_skipf_vm" << "NO" << 3 << "ANR2020E";
        QTest::newRow("deployment packages 4") << "ALTAIR" << "set deploymaxpkgs '3'" << "deploy_maxpkgs" << "3" << 0 << "";
        QTest::newRow("deployment packages 5") << "ALTAIR" << "set deploymaxpkgs 5" << "deploy_maxpkgs" << "4" << 3 << "ANR2020E";
        QTest::newRow("package manager off") << "ALTAIR" << "set deploypkgmgr off" << "deploy_mgrstatus" << "OFF" << 0 << "";
        QTest::newRow("repository on 8.1.9") << "ALTAIR" << "set deployrepository /tsm/deploy2/" << "deploy_dir"
            << "/tsm/deploy2/" << 0 << "";
        QTest::newRow("no deployment before 8.1.3") << "LYRA" << "set deploymaxpkgs 2" << "monitor_status" << "ON" << 2
            << "ANR2000E";
        QTest::newRow("operator may not") << "LYRA" << "set statusmonitor off#OPERATOR" << "monitor_status" << "ON" << 9
            << "ANR2035E SET STATUSMONITOR: Administrator OPERATOR is not authorized to issue this command.";
        // clang-format on
    }
    void sets()
    {
        QFETCH(QString, server);
        QFETCH(QString, cmd);
        QFETCH(QString, column);
        QFETCH(QString, kept);
        QFETCH(int, rc);
        QFETCH(QString, answer);
        // "#NAME" at the end: issued by administrator NAME
        const QString admin = cmd.contains(u'#') ? cmd.section(u'#', 1) : QStringLiteral("ADMIN");
        // every row starts from the demo's values
        servers[server] = fresh(server);
        QVERIFY(servers[server]);
        const tsimresult r = run(server, cmd.section(u'#', 0, 0), admin);
        QCOMPARE(r.rc, rc);
        if (rc != 0) QVERIFY2(r.rows.row(0).join(u',').startsWith(answer), qPrintable(r.rows.row(0).join(u',')));
        QCOMPARE(setting(server, column), kept);
    }

    // QUERY ALERTTRIGGER: one line per message, its administrators joined by
    // commas, under the headings of the reference's example.
    void querytriggers()
    {
        const tsimresult t = servers.at("ALTAIR")->commandtext("q alerttrigger", "ADMIN", outform::standard);
        QCOMPARE(t.rc, 0);
        QStringList lines;
        for (int i = 0; i < t.rows.rows(); ++i) lines << t.rows.cell(0, i);
        QVERIFY2(lines.size() > 2, qPrintable(lines.join(u'\n')));
        static const QRegularExpression head(QStringLiteral("^Alert Trigger +Category +Administrator$"));
        QVERIFY2(head.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith(QStringLiteral("-------------- ")));
        QCOMPARE(lines.size() - 2, rows("ALTAIR", "select count(distinct msgname) from tsm_mon_alerttrig").toInt());
        static const QRegularExpression both(QStringLiteral("^ANR2578W +[A-Z]+ +ADMIN,HELPDESK$"));
        QVERIFY2(lines.filter(both).size() == 1, qPrintable(lines.join(u'\n')));

        const tsimresult one = run("ALTAIR", "q alerttrigger ANR2578W");
        QCOMPARE(one.rc, 0);
        QCOMPARE(one.rows.rows(), 1);
        QCOMPARE(one.rows.cell(0, 0), QStringLiteral("ANR2578W"));
        QCOMPARE(one.rows.cell(2, 0), QStringLiteral("ADMIN,HELPDESK"));
    }

    // Alert triggers: one row per message and administrator, changed by
    // ADDADMIN and DELADMIN, refused as the server refuses.
    void triggers()
    {
        QCOMPARE(run("LYRA", "def alerttrigger ANR9999D,ANR0987W cat=device admin=admin,operator").rc, 0);
        QCOMPARE(rows("LYRA", "select msgname,category,admin from tsm_mon_alerttrig where msgname in "
                              "('ANR9999D','ANR0987W') order by msgname,admin"),
                 QStringLiteral("ANR0987W|DEVICE|ADMIN\nANR0987W|DEVICE|OPERATOR\n"
                                "ANR9999D|DEVICE|ADMIN\nANR9999D|DEVICE|OPERATOR"));
        QCOMPARE(run("LYRA", "upd alerttrigger \"ANR9999D\" add=HELPDESK").rc, 0);
        QCOMPARE(run("LYRA", "upd alerttrigger ANR9999D del=ADMIN").rc, 0);
        QCOMPARE(rows("LYRA", "select admin from tsm_mon_alerttrig where msgname='ANR9999D' order by admin"),
                 QStringLiteral("HELPDESK\nOPERATOR"));
        // the last administrator removed leaves the trigger without any
        QCOMPARE(run("LYRA", "upd alerttrigger ANR9999D del=HELPDESK,OPERATOR").rc, 0);
        QCOMPARE(rows("LYRA", "select category,coalesce(admin,'') from tsm_mon_alerttrig where msgname='ANR9999D'"),
                 QStringLiteral("DEVICE|"));
        QCOMPARE(run("LYRA", "upd alerttrigger ANR9999D cat=server").rc, 0);
        QCOMPARE(rows("LYRA", "select category from tsm_mon_alerttrig where msgname='ANR9999D'"), QStringLiteral("SERVER"));

        const tsimresult dup = run("LYRA", "def alerttrigger ANR0987W");
        QCOMPARE(dup.rc, 10);
        QCOMPARE(dup.rows.row(0).join(u','),
                 QStringLiteral("ANR4963E DEFINE ALERTTRIGGER: Alert trigger ANR0987W is already defined."));
        QCOMPARE(run("LYRA", "upd alerttrigger ANR1111E add=ADMIN").rc, 11);
        QCOMPARE(run("LYRA", "upd alerttrigger ANR0987W add=NOBODY").rc, 11);
        QCOMPARE(run("LYRA", "upd alerttrigger ANR0987W add='A B'").rc, 3);
        QCOMPARE(run("LYRA", "upd alerttrigger ANR0987W").rc, 3);
        QCOMPARE(run("LYRA", "def alerttrigger ANR0000X cat=nothing").rc, 3);
        QCOMPARE(run("LYRA", "del alerttrigger ANR0987W", "OPERATOR").rc, 9);
        QCOMPARE(run("LYRA", "del alerttrigger ANR0987W,ANR9999D").rc, 0);
        QCOMPARE(rows("LYRA", "select count(*) from tsm_mon_alerttrig where msgname in ('ANR9999D','ANR0987W')"),
                 QStringLiteral("0"));
        QCOMPARE(run("VEGA", "def alerttrigger ANR0987W").rc, 2);
    }

    // Thresholds keep the condition as its number.
    void thresholdcondition()
    {
        QCOMPARE(run("ALTAIR", "def statusthreshold TH9 DBUTIL condition=exists value=0 status=warning").rc, 0);
        QCOMPARE(rows("ALTAIR", "select condition from tsm_mon_thresholds where name='TH9'"), QStringLiteral("5"));
        QCOMPARE(run("ALTAIR", "upd statusthreshold TH9 c=LE").rc, 0);
        QCOMPARE(rows("ALTAIR", "select condition from tsm_mon_thresholds where name='TH9'"), QStringLiteral("3"));
        QCOMPARE(run("ALTAIR", "upd statusthreshold TH9 c=ne").rc, 3);
    }

    void alertstatus()
    {
        QCOMPARE(run("ALTAIR", "upd alertstatus 1 status=closed resolvedby=admin remark=\"disk replaced\"").rc, 0);
        QCOMPARE(rows("ALTAIR", "select status,resolvedby,remark from tsm_mon_alert where alertid=1"),
                 QStringLiteral("CLOSED|ADMIN|disk replaced"));
        QCOMPARE(run("ALTAIR", "upd alertstatus 999 status=closed").rc, 11);
        QCOMPARE(run("ALTAIR", "upd alertstatus 1 status=gone").rc, 3);
        QCOMPARE(run("ALTAIR", "upd alertstatus 1 ass=admin", "OPERATOR").rc, 9);
    }
};

QTEST_GUILESS_MAIN(tst_monitoring)
#include "tst_monitoring.moc"
