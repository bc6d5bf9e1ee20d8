// The files the collector keeps for the viewers: stored node and VM
// selections and the named setting files, through the request kinds a
// viewer sends. Names from the peer reach no other file.
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "support_client.h"
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class tst_keptfiles : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    QString server;
    quint16 port = 0;

    // Sends one request of the given kind to the demo server. demorequest fills in the rest,
    // including the password that needsalogon overrides. p2 and p3 carry a file name and content,
    // or a listing kind and a name, and p3 stays empty when a request needs only two parameters.
    tclientreply send(char kind, const QString &p1, const QString &p2, const QString &p3 = {})
    {
        trequest r = demorequest(kind, p1, server);
        r.p2 = p2;
        r.p3 = p3;
        return ask(port, r);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        // Builds the demo servers in the temporary folder from a fixed seed and a fixed moment; an
        // empty result means failure, with the reason left in why.
        const auto made = createdemoat(dir.path(), 42, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), &why);
        QVERIFY2(!made.empty(), qPrintable(why));
        // The site opens each server database through the simulated server, so requests are
        // answered without a real server.
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        // Every request in this test goes to the first demo server, by name.
        server = made.front().name;
        service = std::make_unique<tservice>(*site);
        // Port 0 lets the system pick a free port, which is read back on the next line and used by
        // every request.
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    // Only the service is reset here; it was built on *site, which must still exist while it
    // stops.
    void cleanupTestCase() { service.reset(); }

    void selectionroundtrip()
    {
        // A .nos name stores a node selection and a .vms name stores a VM selection; here both
        // share the stem Big nodes.
        QCOMPARE(send('P', "E", "Big nodes.nos", "S,NODE1,NODE2").head.retcode, 0);
        QCOMPARE(send('P', "E", "Big nodes.vms", "E,VM").head.retcode, 0);
        // each kind lists its own
        QCOMPARE(send('O', "J", "A").row().value(0), QStringLiteral("Big nodes"));
        QCOMPARE(send('O', "K", "A", "Big nodes").row().value(0), QStringLiteral("S,NODE1,NODE2"));
        QCOMPARE(send('O', "K", "B", "Big nodes").row().value(0), QStringLiteral("E,VM"));
        // Deleting takes the full file name in p3 with p2 empty. Afterwards only the VM selection
        // is listed, and reading the node selection fails.
        QCOMPARE(send('Y', "B", "", "Big nodes.nos").head.retcode, 0);
        QCOMPARE(send('O', "J", "A").row().value(0), QString());
        QCOMPARE(send('O', "J", "B").row().value(0), QStringLiteral("Big nodes"));
        QVERIFY(send('O', "K", "A", "Big nodes").head.retcode != 0);
    }

    void settingfile()
    {
        // The content holds a newline, which must come back unchanged.
        QCOMPARE(send('P', "X", "nodesettings.txt", "empty\nempty").head.retcode, 0);
        QCOMPARE(send('O', "X", "nodesettings.txt").row().value(0), QStringLiteral("empty\nempty"));
    }

    // Names a peer may not use: every one refused, nothing written anywhere.
    void hostilenames_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<QString>("p3");
        // Each store row carries a well-formed payload, so a refusal can come only from the file
        // name.
        QTest::newRow("store climbing out") << 'P' << "E"
                                            << "../evil.nos"
                                            << "A,dummy";
        QTest::newRow("store in a folder") << 'P' << "E"
                                           << "sub/evil.nos"
                                           << "A,dummy";
        QTest::newRow("store another extension") << 'P' << "E"
                                                 << "evil.txt"
                                                 << "A,dummy";
        // A name that is only the extension would make a hidden file.
        QTest::newRow("store a hidden name") << 'P' << "E"
                                             << ".nos"
                                             << "A,dummy";
        QTest::newRow("store odd characters") << 'P' << "E"
                                              << "a;b.nos"
                                              << "A,dummy";
        QTest::newRow("read climbing out") << 'O' << "K"
                                           << "A"
                                           << "../servers";
        // Z is neither of the listing kinds A and B.
        QTest::newRow("read unknown kind") << 'O' << "K"
                                           << "Z"
                                           << "x";
        // servers.dat lies in the same folder as the kept files, so even a plain name in that
        // folder must be refused.
        QTest::newRow("delete the server table") << 'Y' << "B"
                                                 << ""
                                                 << "servers.dat";
        QTest::newRow("delete climbing out") << 'Y' << "B"
                                             << ""
                                             << "../x.nos";
        // Through kind X, servers.dat must be refused both for reading and for writing.
        QTest::newRow("read any file") << 'O' << "X"
                                       << "servers.dat"
                                       << "";
        QTest::newRow("write any file") << 'P' << "X"
                                        << "servers.dat"
                                        << "x";
    }
    void hostilenames()
    {
        QFETCH(char, kind);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(QString, p3);
        // The listing includes hidden entries, so a stray dot file would also show up as a change.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        // Only whether servers.dat exists is compared, not its content.
        const QByteArray table = QFile(dir.filePath("servers.dat")).exists() ? QByteArray("kept") : QByteArray();
        const tclientreply r = send(kind, p1, p2, p3);
        // A reply header must come back carrying refusal code 9983; a dropped connection does not
        // count as a refusal.
        QVERIFY(r.ok);
        QCOMPARE(r.head.retcode, 9983);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(QFile(dir.filePath("servers.dat")).exists() ? QByteArray("kept") : QByteArray(), table);
    }

    void needsalogon()
    {
        trequest r = demorequest('P', "E", server);
        r.p2 = QStringLiteral("x.nos");
        r.p3 = QStringLiteral("A,dummy");
        // The request is the same as a valid store except for the wrong password, and it must
        // fail.
        r.passwd = QStringLiteral("wrong");
        QVERIFY(ask(port, r).head.retcode != 0);
        // When the listing is read back with the right password, it must not show the name x.
        QCOMPARE(send('O', "J", "A").row().value(0).contains(QStringLiteral("x")), false);
    }
};

QTEST_MAIN(tst_keptfiles)
#include "tst_keptfiles.moc"
