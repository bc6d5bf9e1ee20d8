// "BA client activity": the statistics messages of a client session folded
// into one row on the page of its kind, fed the server's answer in the
// administrative client's comma mode (messages split at their commas).
#include "catalogue/special/baactivity.h"
#include <QtTest>

namespace {
tgrid answer(const QStringList &lines)
{
    tgrid g;
    for (const QString &l : lines) g.appendrow(l.split(u','));
    return g;
}
const char *const when = "2026-12-13 10:20:00.000000";
QString line(int no, const char *node, int ses, const QString &text)
{
    return QStringLiteral("%1,%2,%3,ANE%1I %4 (SESSION: %3),%5").arg(no).arg(QLatin1String(node)).arg(ses).arg(text,
                                                                                                         QLatin1String(when));
}
}  // namespace

class tst_baactivity : public QObject
{
    Q_OBJECT
private slots:
    void request()
    {
        const QString period = " between '2026-12-12 10:00:00' and '2026-12-13 10:00:00'";
        const QString head = "select msgno,nodename,sessid,message,date_time from actlog where msgno in "
                             "(4952,4953,4954,4955,4956,4957,4958,4959,4960,4961,4964,4966,4967,4968,4970) and "
                             "date_time between '2026-12-12 10:00:00' and '2026-12-13 10:00:00'";
        QCOMPARE(*baactivityrequest(period, QString()), head + "order by sessid,msgno");
        QCOMPARE(*baactivityrequest(period, "FS01"), head + "and nodename='FS01' order by sessid,msgno");
        QCOMPARE(*baactivityrequest(period, "O'HARA"), head + "and nodename='O''HARA' order by sessid,msgno");
        QVERIFY(!baactivityrequest(period, "X\nY"));
    }

    void value_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("value");
        QTest::newRow("count") << "ANE4952I Total number of objects inspected: 12,345 (SESSION: 7)" << "12,345";
        QTest::newRow("rate") << "ANE4966I Network data transfer rate: 1,234.56 KB/sec (SESSION: 7)" << "1,234.56";
        QTest::newRow("amount") << "ANE4961I Total number of bytes transferred: 1.50 MB (SESSION: 7)" << "1.50 MB";
        QTest::newRow("time") << "ANE4964I Elapsed processing time: 00:01:02 (SESSION: 7)" << "00:01:02";
    }
    void value()
    {
        QFETCH(QString, message);
        QFETCH(QString, value);
        QCOMPARE(bastatvalue(message), value);
    }

    void fold()
    {
        const tgrid a = answer({
            line(4952, "FS01", 7, "Total number of objects inspected: 12,345"),
            line(4954, "FS01", 7, "Total number of objects backed up: 1,200"),
            line(4959, "FS01", 7, "Total number of objects failed: 2"),
            line(4961, "FS01", 7, "Total number of bytes transferred: 2.00 MB"),
            line(4964, "FS01", 7, "Elapsed processing time: 00:10:00"),
            line(4967, "FS01", 7, "Aggregate data transfer rate: 3,495.25 KB/sec"),
            line(4968, "FS01", 7, "Objects compressed by: 23%"),
            line(4955, "FS02", 8, "Total number of objects restored: 40"),
            line(4961, "FS02", 8, "Total number of bytes transferred: 1.00 KB"),
            line(4953, "FS03", 9, "Total number of objects archived: 5"),
            line(4961, "FS03", 9, "Total number of bytes transferred: 3.00 MB"),
            line(4956, "FS04", 10, "Total number of objects retrieved: 6"),
            line(4954, "FS05", 11, "Total number of objects backed up: 1"),
            line(4961, "FS05", 11, "Total number of bytes transferred: 1.00 MB"),
        });
        const tbaactivity act = baactivityrows(a);
        QCOMPARE(act.pages[babackup].rows(), 2);
        QCOMPARE(act.pages[barestore].rows(), 1);
        QCOMPARE(act.pages[baarchive].rows(), 1);
        QCOMPARE(act.pages[baretrieve].rows(), 1);
        const QStringList b = act.pages[babackup].row(0);
        QCOMPARE(b.size(), 15);
        QCOMPARE(b[0], QStringLiteral("FS01"));
        QCOMPARE(b[1], QStringLiteral("7"));
        QCOMPARE(b[2], QStringLiteral("1,200"));
        QCOMPARE(b[3], QStringLiteral("2"));
        QCOMPARE(b[4], QStringLiteral("2097152"));
        QCOMPARE(b[5], QStringLiteral("00:10:00"));
        QCOMPARE(b[6], QStringLiteral("3495"));  // whole KB/sec
        QCOMPARE(b[8], QString::fromLatin1(when));
        QCOMPARE(b[9], QStringLiteral("12,345"));
        QCOMPARE(b[14], QStringLiteral("23%"));
        QCOMPARE(act.pages[barestore].row(0).size(), 9);
        QCOMPARE(act.pages[barestore].cell(2, 0), QStringLiteral("40"));
        QCOMPARE(act.pages[baretrieve].cell(2, 0), QStringLiteral("6"));
        QCOMPARE(act.bytes[babackup], qint64(3 * 1048576));
        QCOMPARE(act.bytes[barestore], qint64(1024));
        QCOMPARE(act.bytes[baarchive], qint64(3 * 1048576));
        QCOMPARE(act.bytes[baretrieve], qint64(0));
    }
};

QTEST_GUILESS_MAIN(tst_baactivity)
#include "tst_baactivity.moc"
