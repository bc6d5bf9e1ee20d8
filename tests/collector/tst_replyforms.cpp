// Node comments over the wire: reading, storing and removing a comment
// (kinds O "U", P "N", Y "C") answer in the one-row form, the comment in
// the first cell, never as a table.
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "core/cp1252.h"
#include "support_client.h"
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds a request that carries the demo site's administrator logon, so each call in comments()
// passes the logon check; callers that only read or remove pass an empty p3.
trequest req(char kind, const QString &p1, const QString &p2, const QString &p3, const QString &server)
{
    trequest r;
    r.kind = kind;
    r.p1 = p1;
    r.p2 = p2;
    r.p3 = p3;
    r.server = server;
    r.admin = QString::fromLatin1(demoadmin);
    r.passwd = QString::fromLatin1(demopassword);
    return r;
}
}  // namespace

// Uses a demo site created in a temporary directory and a service on a free local port;
// initTestCase builds them once, and every data row shares them.
class tst_replyforms : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    QString server;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        const auto made = createdemoat(dir.path(), 3, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), &why);
        QVERIFY2(!made.empty(), qPrintable(why));
        // The site opens each server path it is given through tsimserver::open, and the service
        // then answers for those servers.
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        // Every request in comments() addresses the first demo server that was created.
        server = made.front().name;
        service = std::make_unique<tservice>(*site);
        service->setlogsink([](const QString &) {});
        // Port 0 lets the system pick a free port, and comments() reads it back through port().
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
    }
    // The service goes first because it was built from a reference to the site.
    void cleanupTestCase()
    {
        service.reset();
        site.reset();
    }

    void comments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << "Patched monthly";
        // CRLF line breaks and a non-ASCII letter both have to come back unchanged after
        // conversion through tocp1252.
        QTest::newRow("several lines") << "Owner: café team\r\nPatched monthly\r\n";
    }
    void comments()
    {
        QFETCH(QString, text);
        const quint16 port = service->port();
        const QString file = QStringLiteral("nc_NODE1.txt");

        // The comment is stored before anything is read. Neither this reply nor the removal reply
        // may contain a '\x06' byte.
        const tclientreply stored = ask(port, req('P', QStringLiteral("N"), file, text, server));
        QVERIFY(stored.ok);
        QCOMPARE(stored.head.retcode, 0);
        QVERIFY(!stored.body.contains('\x06'));

        const tclientreply read = ask(port, req('O', QStringLiteral("U"), file, {}, server));
        QVERIFY(read.ok);
        QCOMPARE(read.head.retcode, 0);
        // the text and its column separator, no row separator after it
        QCOMPARE(read.body, tocp1252(text) + '\x07');
        QCOMPARE(read.row(), QStringList{text});

        const tclientreply removed = ask(port, req('Y', QStringLiteral("C"), file, {}, server));
        QVERIFY(removed.ok);
        QCOMPARE(removed.head.retcode, 0);
        QVERIFY(!removed.body.contains('\x06'));

        // After removal, the read still succeeds with retcode 0. It answers a single empty cell,
        // not an error.
        const tclientreply gone = ask(port, req('O', QStringLiteral("U"), file, {}, server));
        QCOMPARE(gone.head.retcode, 0);
        QCOMPARE(gone.body, QByteArray("\x07"));
        QCOMPARE(gone.row(), QStringList{QString()});
    }
};

QTEST_GUILESS_MAIN(tst_replyforms)
#include "tst_replyforms.moc"
