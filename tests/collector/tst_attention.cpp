// The collector's periodic checks against the demo site: what they find,
// acknowledging a result for six hours of the servers' clock, the attention
// log, and the server's event logging commands.
#include "collector/attention.h"
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "support_client.h"
#include <QTemporaryDir>
#include <QtTest>

class tst_attention : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    quint16 port = 0;
    QDateTime base;

    tclientreply send(char kind, const QString &p1, const QString &p2 = {}, const QString &server = "VEGA")
    {
        trequest r = demorequest(kind, p1, server);
        r.p2 = p2;
        return ask(port, r);
    }
    // The result rows by key.
    QMap<QString, QStringList> results()
    {
        const tclientreply r = send('Q', "F");
        QMap<QString, QStringList> out;
        if (!r.ok || r.head.retcode != 0) return out;
        const tgrid t = r.table();
        for (int i = 0; i < t.rows(); ++i) out.insert(t.cell(7, i), t.row(i));
        return out;
    }
    // A message row as the client writes it: the cells joined, without the
    // empty ones a wider row of the same answer gives it.
    static QString line(const tsimresult &r, int i)
    {
        QStringList cells = r.rows.row(i);
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        return cells.join(u',');
    }
    tsimresult run(const QString &server, const QString &cmd, const QString &admin = "ADMIN")
    {
        return site->sim(*site->findserver(server))->command(cmd, admin);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // the servers' clocks start a little ahead of the wall clock, so that
        // they move only when the test moves them
        base = QDateTime(QDate::currentDate().addDays(1), QTime(QTime::currentTime().hour(), 0));
        QString why;
        const auto made = createdemoat(dir.path(), 42, base, &why);
        QVERIFY2(!made.empty(), qPrintable(why));
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        // the servers' clocks stand at the site's time until moved on
        site->tick(base);
        service = std::make_unique<tservice>(*site);
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    void cleanupTestCase() { service.reset(); }

    // The demo site's own problems are found, each in its row shape.
    void demoproblems_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("says");
        QTest::newRow("request") << "VEGA:2" << "VEGA" << "[2]" << "1 outstanding request(s) to be answered";
        QTest::newRow("drive") << "ALTAIR:5" << "ALTAIR" << "[5]" << "drive(s) offline: LIB1/DRIVE4";
        QTest::newRow("io errors") << "LYRA:7" << "LYRA" << "[7]" << "I/O error message(s) since";
        QTest::newRow("log") << "ALTAIR:1" << "ALTAIR" << "[1]" << "Log usage is 92.3 percent (limit 80 percent)";
    }
    void demoproblems()
    {
        QFETCH(QString, key);
        QFETCH(QString, server);
        QFETCH(QString, number);
        QFETCH(QString, says);
        const QMap<QString, QStringList> rows = results();
        QVERIFY2(rows.contains(key), qPrintable(rows.keys().join(u' ')));
        const QStringList row = rows.value(key);
        QCOMPARE(row.size(), 8);
        QCOMPARE(row[2], server);
        QCOMPARE(row[4], number);
        QVERIFY2(row[3].contains(says), qPrintable(row[3]));
        // last and next run on the server's clock, a quarter of an hour apart
        const QDateTime last = QDateTime::fromString(row[0], "yyyy-MM-dd HH:mm:ss");
        const QDateTime next = QDateTime::fromString(row[1], "yyyy-MM-dd HH:mm:ss");
        QVERIFY(last.isValid());
        QVERIFY(last >= base);
        QCOMPARE(last.secsTo(next), 15 * 60);
        QVERIFY(row[5].isEmpty());
        QVERIFY(row[6].isEmpty());
    }

    // Servers without the problem have no row for it; the keys stay the same.
    void quietchecks()
    {
        const QMap<QString, QStringList> first = results(), second = results();
        QCOMPARE(first.keys(), second.keys());
        QVERIFY(!first.contains("ORION:1"));  // its log is 5.9 percent full
        QVERIFY(!first.contains("ALTAIR:2"));
        QVERIFY(!first.contains("VEGA:0"));
        // the per-server checks are off while the servers have no limit
        for (const QString &k : first.keys()) QVERIFY2(!k.endsWith(":3") && !k.endsWith(":8"), qPrintable(k));
    }

    void badkeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("rc");
        QTest::newRow("empty") << "" << 9983;
        QTest::newRow("no number") << "ALTAIR" << 9983;
        QTest::newRow("number too big") << "ALTAIR:12" << 9983;
        QTest::newRow("quote") << "ALTAIR':1" << 9983;
        QTest::newRow("unknown server") << "NOSUCH:1" << 9995;
        QTest::newRow("check that did not fire") << "ORION:1" << 11;
    }
    void badkeys()
    {
        QFETCH(QString, key);
        QFETCH(int, rc);
        QCOMPARE(send('P', "K", key).head.retcode, rc);
    }

    // An administrator without system privilege cannot acknowledge, not even
    // through a server where he could.
    void acknowledgeneedsrights()
    {
        trequest r = demorequest('P', "K", "VEGA");
        r.admin = "OPERATOR";
        r.passwd = "password1";
        r.p2 = "ALTAIR:1";
        QCOMPARE(ask(port, r).head.retcode, 9985);
        QVERIFY(results().contains("ALTAIR:1"));
        const tgrid log = send('Q', "G").table();
        for (int i = 0; i < log.rows(); ++i) QVERIFY(log.cell(3, i).isEmpty());
    }

    // Acknowledged, the row is gone for six hours of the server's clock and
    // comes back after with who acknowledged it; the log keeps the acknowledgement.
    void acknowledge()
    {
        const QString message = results().value("ALTAIR:1").value(3);
        QVERIFY(!message.isEmpty());
        QCOMPARE(send('P', "K", "ALTAIR:1").head.retcode, 0);
        QMap<QString, QStringList> rows = results();
        QVERIFY(!rows.contains("ALTAIR:1"));
        QVERIFY(rows.contains("ALTAIR:5"));  // only that row

        const tgrid log = send('Q', "G").table();
        int found = -1;
        for (int i = 0; i < log.rows() && found < 0; ++i)
            if (log.cell(1, i) == "ALTAIR" && log.cell(2, i) == message) found = i;
        QVERIFY(found >= 0);
        QCOMPARE(log.cols(), 5);
        QCOMPARE(log.cell(3, found), "ADMIN");
        const QDateTime ackat = QDateTime::fromString(log.cell(4, found), "yyyy-MM-dd HH:mm:ss");
        QVERIFY(ackat.isValid());

        // each server keeps its own clock: only ALTAIR's is moved
        const std::shared_ptr<tsimserver> altair = site->sim(*site->findserver("ALTAIR"));
        altair->tick(base.addSecs(5 * 3600 + 50 * 60));
        QVERIFY(!results().contains("ALTAIR:1"));
        altair->tick(ackat.addSecs(6 * 3600 + 5 * 60));
        rows = results();
        QVERIFY(rows.contains("ALTAIR:1"));
        QCOMPARE(rows.value("ALTAIR:1").value(5), "ADMIN");
        QCOMPARE(rows.value("ALTAIR:1").value(6), log.cell(4, found));
        // and it was checked again on the way
        QVERIFY(QDateTime::fromString(rows.value("ALTAIR:1").value(0), "yyyy-MM-dd HH:mm:ss") > ackat.addSecs(6 * 3600));
    }

    // The event logging commands as the server answers them.
    void eventcommands_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("first");
        QTest::newRow("query none") << "ADMIN" << "query eventserver" << 11
                                    << "ANR2034E QUERY EVENTSERVER: No match found using this criteria.";
        QTest::newRow("delete none") << "ADMIN" << "delete eventserver" << 11
                                     << "ANR2034E DELETE EVENTSERVER: No match found using this criteria.";
        QTest::newRow("define unknown") << "ADMIN" << "define eventserver NOSUCH" << 11
                                        << "ANR2034E DEFINE EVENTSERVER: No match found using this criteria.";
        QTest::newRow("define nothing") << "ADMIN" << "define eventserver " << 3
                                        << "ANR2022E DEFINE EVENTSERVER: One or more parameters are missing.";
        QTest::newRow("define no rights") << "OPERATOR" << "define eventserver LYRA" << 4
                                          << "ANR2033E DEFINE EVENTSERVER: Command failed - administrator OPERATOR "
                                             "lacks authority.";
        QTest::newRow("define") << "ADMIN" << "define eventserver LYRA" << 0 << "ANR8499I Command accepted.";
        QTest::newRow("query") << "ADMIN" << "query eventserver" << 0
                               << "ANR1669I Server LYRA is defined as the event server.";
        QTest::newRow("query by anyone") << "OPERATOR" << "q eventserv" << 0
                                         << "ANR1669I Server LYRA is defined as the event server.";
        QTest::newRow("delete") << "ADMIN" << "delete eventserver" << 0 << "ANR8499I Command accepted.";
        QTest::newRow("begin active") << "ADMIN" << "begin eventlogging console " << 0
                                      << "ANR1821W Event logging is already started for the CONSOLE receiver.";
        QTest::newRow("begin file") << "ADMIN" << "begin eventlogging file,filetext " << 0
                                    << "ANR8499I Command accepted.";
        QTest::newRow("end file") << "ADMIN" << "end eventlogging file " << 0
                                  << "ANR1822I Event logging ended for the FILE receiver.";
        QTest::newRow("begin unknown") << "ADMIN" << "begin eventlogging printer " << 3
                                       << "ANR2020E BEGIN EVENTLOGGING: Invalid parameter - PRINTER.";
        QTest::newRow("enable no receiver") << "ADMIN" << "enable events  All " << 3
                                            << "ANR2022E ENABLE EVENTS: One or more parameters are missing.";
        QTest::newRow("enable bad event") << "ADMIN" << "enable events console Nonsense " << 3
                                          << "ANR2020E ENABLE EVENTS: Invalid parameter - NONSENSE.";
        QTest::newRow("enable unknown node") << "ADMIN" << "enable events console All node=NOSUCH" << 11
                                             << "ANR2146E ENABLE EVENTS: Node NOSUCH is not registered.";
        QTest::newRow("disable no rights") << "OPERATOR" << "disable events console ANR8409 " << 4
                                           << "ANR2033E DISABLE EVENTS: Command failed - administrator OPERATOR "
                                              "lacks authority.";
        QTest::newRow("enabled before") << "ADMIN" << "query enabled console " << 0
                                        << "10000 events are enabled for the CONSOLE receiver.";
        QTest::newRow("disable") << "ADMIN" << "disable events console ANR8409,ANR8410 " << 0
                                 << "ANR8499I Command accepted.";
        QTest::newRow("enabled after") << "ADMIN" << "query enabled console " << 0
                                       << "9998 events are enabled for the CONSOLE receiver.";
        QTest::newRow("enabled of all") << "ADMIN" << "query enabled all " << 3
                                        << "ANR2020E QUERY ENABLED: Invalid parameter - ALL.";
        QTest::newRow("enabled of two") << "ADMIN" << "query enabled console,actlog " << 3
                                        << "ANR2020E QUERY ENABLED: Invalid parameter - CONSOLE,ACTLOG.";
        QTest::newRow("file off") << "ADMIN" << "query enabled file " << 0
                                  << "0 events are enabled for the FILE receiver.";
        QTest::newRow("rules") << "ADMIN" << "query eventrules * " << 0 << "";
        QTest::newRow("rules of a node") << "ADMIN" << "query eventrules console node=NOSUCH" << 11
                                         << "ANR2146E QUERY EVENTRULES: Node NOSUCH is not registered.";
    }
    void eventcommands()
    {
        QFETCH(QString, admin);
        QFETCH(QString, command);
        QFETCH(int, rc);
        QFETCH(QString, first);
        const tsimresult r = run("VEGA", command, admin);
        QCOMPARE(r.rc, rc);
        QVERIFY(r.rows.rows() > 0);
        if (!first.isEmpty()) QCOMPARE(line(r, 0), first);
    }

    // The SNMP receiver is known to servers below 8.1 only.
    void snmpreceiver_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("first");
        QTest::newRow("6.3 begins") << "VEGA"
                                    << "begin eventlogging snmp" << 0 << "";
        QTest::newRow("7.1 enables") << "LYRA"
                                     << "enable events snmp error" << 0 << "";
        QTest::newRow("8.1 refuses begin")
            << "ALTAIR"
            << "begin eventlogging snmp" << 3 << "ANR2020E BEGIN EVENTLOGGING: Invalid parameter - SNMP.";
        QTest::newRow("8.1 refuses enable")
            << "ALTAIR"
            << "enable events console,snmp error" << 3 << "ANR2020E ENABLE EVENTS: Invalid parameter - SNMP.";
        QTest::newRow("8.1 all without it") << "ALTAIR"
                                            << "end eventlogging all" << 0 << "";
    }
    void snmpreceiver()
    {
        QFETCH(QString, server);
        QFETCH(QString, command);
        QFETCH(int, rc);
        QFETCH(QString, first);
        const tsimresult r = run(server, command);
        QCOMPARE(r.rc, rc);
        if (!first.isEmpty()) QCOMPARE(line(r, 0), first);
        // what a server of 8.1 does for every receiver leaves SNMP out
        for (int i = 0; rc == 0 && i < r.rows.rows(); ++i)
            QVERIFY2(server != u"ALTAIR" || !line(r, i).contains(u"SNMP"), qPrintable(line(r, i)));
    }

    // The rules list what was enabled and disabled, and the disabled events are named.
    void eventrules()
    {
        const tsimresult e = run("VEGA", "query enabled console");
        QCOMPARE(e.rc, 0);
        QCOMPARE(e.rows.rows(), 3);
        QCOMPARE(line(e, 1), "The following events are DISABLED for the CONSOLE receiver:");
        QCOMPARE(line(e, 2), "ANR8409, ANR8410");
        const tsimresult r = run("VEGA", "query eventrules console");
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.rows.rows(), 1);
        QCOMPARE(r.rows.cell(1, 0), "disable events console ANR8409,ANR8410");
        // the rules of another scope are its own
        QCOMPARE(run("VEGA", "query eventrules console node=" + run("VEGA", "select node_name from nodes").rows.cell(0, 0)).rc, 11);
    }
};

QTEST_GUILESS_MAIN(tst_attention)
#include "tst_attention.moc"
