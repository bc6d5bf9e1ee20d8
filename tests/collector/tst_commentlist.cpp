// The node comment list a viewer reads with kind Q "L": one row per comment
// of the request's server, none of another server's, nothing once removed.
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "support_client.h"
#include <QTemporaryDir>
#include <QtTest>

// Starts a demo site from seed 42 at a fixed time, with a real service on a loopback port chosen
// by the system, and asks it over TCP. Kind P "N" saves a comment from a nc_<node>.txt name and a
// text, Q "L" lists one row per node (node, comment, save time), and Y "C" removes one. Each
// request names its server, and the list of one server must not show another's comments.
class tst_commentlist : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    QString first, second;
    quint16 port = 0;

    // Builds the demo request for server and kind, sets p2 and p3 in addition to p1, and sends it
    // to the running service.
    tclientreply send(const QString &server, char kind, const QString &p1, const QString &p2 = {},
                      const QString &p3 = {})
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
        const auto made = createdemoat(dir.path(), 42, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), &why);
        QVERIFY2(made.size() >= 2, qPrintable(why));
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        first = made[0].name;
        second = made[1].name;
        service = std::make_unique<tservice>(*site);
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    // Stops the service before the member destructors remove the site and the temporary directory.
    void cleanupTestCase() { service.reset(); }

    void listed()
    {
        // nothing yet: the server's "no match"
        QCOMPARE(send(first, 'Q', "L").head.retcode, 11);
        // The node name is taken from the file name: nc_WS0042.txt lists as WS0042.
        QCOMPARE(send(first, 'P', "N", "nc_WS0042.txt", "Replaced disk 12/2026").head.retcode, 0);
        QCOMPARE(send(first, 'P', "N", "nc_AIX01.txt", "Owner: unix team").head.retcode, 0);
        const tclientreply r = send(first, 'Q', "L");
        QCOMPARE(r.head.retcode, 0);
        const tgrid g = r.table();
        QCOMPARE(g.rows(), 2);
        // Rows come in node order, AIX01 before WS0042, not in the order they were saved.
        QCOMPARE(g.cell(0, 0), QStringLiteral("AIX01"));
        QCOMPARE(g.cell(1, 0), QStringLiteral("Owner: unix team"));
        QCOMPARE(g.cell(0, 1), QStringLiteral("WS0042"));
        QCOMPARE(g.cell(1, 1), QStringLiteral("Replaced disk 12/2026"));
        // when it was saved: a time stamp of today's run
        QVERIFY(QDateTime::fromString(g.cell(2, 1), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        // another server keeps its own
        QCOMPARE(send(second, 'Q', "L").head.retcode, 11);
        // Removing AIX01's file leaves only WS0042 in the list.
        QCOMPARE(send(first, 'Y', "C", "nc_AIX01.txt").head.retcode, 0);
        const tgrid after = send(first, 'Q', "L").table();
        QCOMPARE(after.rows(), 1);
        QCOMPARE(after.cell(0, 0), QStringLiteral("WS0042"));
    }
};

QTEST_MAIN(tst_commentlist)
#include "tst_commentlist.moc"
