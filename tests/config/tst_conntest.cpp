// The connection test against the stand-in collector: its report line by line.
#include "common/democollector.h"
#include "config/win/conntest.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/servers.h"
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Shows nothing and answers every question No, so no box can block the test.
class quiet final : public tprompter
{
public:
    void msgbox(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
};
}  // namespace

class tst_conntest : public QObject
{
    Q_OBJECT
    tdemocollector demo;
    QTemporaryDir home;
    quiet q;
    QStringList servers;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(demo.start(&why), qPrintable(why));
        servers = demo.viewerlogon(home.path());
        QVERIFY(!servers.isEmpty());
        // The first in-use pair's second member becomes the current server number.
        glob().servnum = serversinuse(0).first().second;
        refreshservlist();
        setprompter(&q);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void everyserver()
    {
        Ttest_f w;
        // The report is read straight after the click, so the test expects it complete when
        // testbutClick returns.
        w.testbutClick();
        const QStringList lines = w.report->toPlainText().split(u'\n');
        // Expected layout: address with port, collector OK, a non-empty version, then per server a
        // blank line, "Testing server", its OK line, and finally a blank line and "Test is
        // finished".
        QCOMPARE(lines.value(0), QStringLiteral("Collector is defined at : 127.0.0.1 - %1").arg(demo.port()));
        QCOMPARE(lines.value(1), QStringLiteral("Connection to collector is OK"));
        QVERIFY(lines.value(2).startsWith(QStringLiteral("Collector version : ")));
        QVERIFY(lines.value(2).size() > QStringLiteral("Collector version : ").size());
        for (const QString &s : servers) {
            const int at = int(lines.indexOf(QStringLiteral("Testing server : ") + s));
            // A positive index also proves the server line is not the first line.
            QVERIFY2(at > 0, qPrintable(s));
            QCOMPARE(lines.value(at - 1), QString());
            QCOMPARE(lines.value(at + 1), QStringLiteral("Connection to server %1 is OK").arg(s));
        }
        QCOMPARE(lines.last(), QStringLiteral("Test is finished"));
        QCOMPARE(lines.value(lines.size() - 2), QString());
    }

    void nocollector()
    {
        Ttest_f w;
        const quint16 port = glob().colarr[0].port;
        // Port 1 on loopback is expected to refuse; the real port is restored before comparing so
        // a failed check leaves later tests intact.
        glob().colarr[0].port = 1;
        w.testbutClick();
        glob().colarr[0].port = port;
        QCOMPARE(w.report->toPlainText(), QStringLiteral("Collector is defined at : 127.0.0.1 - 1\n"
                                                         "There is NO connection to the collector"));
        const int col = glob().curcol;
        // A current collector of -1 makes the report a single line saying none is defined.
        glob().curcol = -1;
        w.testbutClick();
        glob().curcol = col;
        QCOMPARE(w.report->toPlainText(), QStringLiteral("Collector is NOT defined"));
    }
};

QTEST_MAIN(tst_conntest)
#include "tst_conntest.moc"
