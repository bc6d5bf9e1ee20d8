// The collector's side of "Debug Control": its request trace, its error log,
// its general status and the nine service orders of "Other functions".
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "core/cp1252.h"
#include "support_client.h"
#include <QTemporaryDir>
#include <QtTest>

// Tests the collector's Debug Control requests against a live service. initTestCase builds a demo
// site in a temporary directory, loads it with simulated servers, starts the service on a free
// local port, and remembers the first demo server's name. Every test then talks to that single
// service through send and text, so all tests share its state. trace in particular relies on the
// order of its requests: B, O and F change what later P and C requests report.
class tst_debugctrl : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // service is built from *site and declared after it, so it is destroyed first even without
    // cleanupTestCase.
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    QString server;
    // Stays 0 until initTestCase has started the service and read its real port.
    quint16 port = 0;

    // Each request comes from demorequest, which fills in the sign-on for the named server; p2
    // defaults to empty for one-parameter orders.
    tclientreply send(char kind, const QString &p1, const QString &p2 = {})
    {
        trequest r = demorequest(kind, p1, server);
        r.p2 = p2;
        return ask(port, r);
    }
    // Reply bodies are Windows-1252 bytes, so they are decoded before any QString comparison.
    QString text(char kind, const QString &p1, const QString &p2 = {})
    {
        const tclientreply r = send(kind, p1, p2);
        return fromcp1252(r.body);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        // The demo is built against a fixed clock, not the current time; an empty result means
        // failure, with the reason left in why.
        const auto made = createdemoat(dir.path(), 42, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), &why);
        QVERIFY2(!made.empty(), qPrintable(why));
        // The site opens each demo server through tsimserver::open, so every request is answered
        // by a simulated server.
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        // The first created server is the target of every request the helpers send.
        server = made.front().name;
        service = std::make_unique<tservice>(*site);
        // Port 0 lets the system choose a free port; port() then reports the one actually bound.
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    // Only the service is stopped here; site and dir are released later, when the object is
    // destroyed.
    void cleanupTestCase() { service.reset(); }

    // Each of the nine orders is recognised by its letter and says what it did.
    void orders_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("name");
        QTest::newRow("R") << "R" << "Rebuild scheduler control record";
        QTest::newRow("Y") << "Y" << "Synchronize vault records";
        QTest::newRow("J") << "J" << "Perform daily history data collection now";
        QTest::newRow("K") << "K" << "Reset both web interfaces";
        QTest::newRow("A") << "A" << "DB analyze";
        QTest::newRow("D") << "D" << "Force dailycleanup";
        QTest::newRow("T") << "T" << "Add t_backup key";
        QTest::newRow("Z") << "Z" << "Do volcol summary";
        QTest::newRow("X") << "X" << "Perform daily event data collection now";
    }
    void orders()
    {
        QFETCH(QString, letter);
        QFETCH(QString, name);
        // The order letter travels as p1 of a kind 'U' request.
        const tclientreply r = send('U', letter);
        QVERIFY(r.ok);
        QCOMPARE(r.head.retcode, 0);
        // Only the prefix is compared, because the reply may carry more after "has been
        // performed".
        QVERIFY2(r.row().value(0).startsWith(name + QStringLiteral(" has been performed")), qPrintable(r.row().value(0)));
    }
    // V is not one of the nine letters, and the refusal must come back as return code 9982.
    void unknownorder() { QCOMPARE(send('U', "V").head.retcode, 9982); }

    // The trace holds a line per request while it runs, never a password.
    void trace()
    {
        // B first empties the trace, and C then reports it as stopped, so the test starts from a
        // known state.
        QCOMPARE(send('U', "B").head.retcode, 0);
        QCOMPARE(send('U', "C").row().value(0), QStringLiteral("Stopped"));
        QCOMPARE(send('U', "O").head.retcode, 0);
        QCOMPARE(send('U', "C").row().value(0), QStringLiteral("Running"));
        QCOMPARE(send('S', "select node_name from nodes").head.retcode, 0);
        const QString running = text('X', "P");
        QVERIFY2(running.contains(QStringLiteral("kind=S sub=- server=") + server), qPrintable(running));
        // A second demo request yields the password the helpers send; it is checked for being
        // non-empty so that the absence test below means something.
        const trequest demo = demorequest('S', QString(), server);
        QVERIFY(!demo.passwd.isEmpty());
        QVERIFY(!running.contains(demo.passwd));
        // The statement text must stay out of the trace, like the password.
        QVERIFY(!running.contains(QStringLiteral("select node_name")));
        QCOMPARE(send('U', "F").head.retcode, 0);
        QCOMPARE(send('U', "C").row().value(0), QStringLiteral("Stopped"));
        const QString stopped = text('X', "P");
        // A request made after F must leave the trace unchanged.
        send('S', "select domain_name from domains");
        QCOMPARE(text('X', "P"), stopped);
        QCOMPARE(send('U', "B").head.retcode, 0);
        // B clears the trace even while tracing is stopped.
        QCOMPARE(text('X', "P"), QString());
        // Kind O with F returns the trace file's path, not its contents.
        QVERIFY(send('O', "F").row().value(0).endsWith(QStringLiteral("/krvl_trace.txt")));
    }

    // A refused request lands in the error log, without what it carried.
    void errorlog()
    {
        trequest r = demorequest('S', "select node_name from nodes", server);
        r.passwd = QStringLiteral("Wrong-Secret-42");
        // A wrong password is enough to make the service refuse the request.
        QVERIFY(ask(port, r).head.retcode != 0);
        // X with "1" reads the error log, where X with "P" reads the trace.
        const QString log = text('X', "1");
        QVERIFY2(log.contains(QStringLiteral("kind=S")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Wrong-Secret-42")));
    }

    // The node owner groups' file goes by kind O and P with "Y" too, and no other name does.
    void ownersfile()
    {
        trequest put = demorequest('P', "Y", server);
        put.p2 = QStringLiteral("owners.txt");
        // p3 carries the whole file body, one line of pipe-separated fields.
        put.p3 = QStringLiteral("Web|web@example.org|1111|Prefix|WEB\n");
        QCOMPARE(ask(port, put).head.retcode, 0);
        // Reading the file back returns exactly what was written.
        QCOMPARE(send('O', "Y", "owners.txt").row().value(0), put.p3);
        // Any other file name is refused under Y, even with the same kind.
        QVERIFY(send('O', "Y", "servers.dat").head.retcode != 0);
    }

    void generalstatus()
    {
        const tclientreply r = send('U', "E");
        QCOMPARE(r.head.retcode, 0);
        QVERIFY(r.body.contains("Collector build : "));
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(tst_debugctrl)
#include "tst_debugctrl.moc"
