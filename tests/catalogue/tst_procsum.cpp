// "Process summary": elapsed time, data rate and the totals per kind of
// process, from summary rows in the form the server selects them; and the
// detail request of one process.
#include "catalogue/special/procsum.h"
#include <QtTest>

class tst_procsum : public QObject
{
    Q_OBJECT
private slots:
    void elapsed_data()
    {
        QTest::addColumn<qint64>("secs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("90 minutes 59 seconds") << qint64(5459) << "01:30";
        QTest::newRow("23:59") << qint64(86340) << "23:59";
        QTest::newRow("26 hours") << qint64(26 * 3600) << "1 02:00";
        QTest::newRow("3 days 4:05") << qint64(3 * 86400 + 4 * 3600 + 5 * 60) << "3 04:05";
    }
    void elapsed()
    {
        QFETCH(qint64, secs);
        QFETCH(QString, shown);
        QCOMPARE(elapsedtext(secs), shown);
    }

    void rate()
    {
        QCOMPARE(rateperhour(1000, 0), qint64(0));
        QCOMPARE(rateperhour(1000, 7200), qint64(500));
        QCOMPARE(rateperhour(1000, 7000), qint64(514));  // 514.28... cut
        QCOMPARE(rateperhour(Q_INT64_C(1649267441664), 93600), Q_INT64_C(63433363140));
    }

    void rows()
    {
        tgrid g;
        // server, number, start, end, activity, entity, successful, bytes, bytes, examined, affected, failed, mediaw
        g.appendrow({"LYRA", "101", "2026-12-12 08:00:00.000000", "2026-12-13 10:00:00.000000", "MOVE DATA", "",
                     "YES", "93600000", "93600000", "12", "12", "0", "0"});
        g.appendrow({"LYRA", "102", "2026-12-13 01:00:00.000000", "2026-12-13 01:30:00.000000", "MIGRATION",
                     "BACKUPPOOL", "YES", "1000", "1000", "3", "3", "0", "5"});
        g.appendrow({"LYRA", "103", "2026-12-13 02:00:00.000000", "2026-12-13 02:00:00.000000", "FULL_DBBACKUP", "",
                     "YES", "500", "500", "1", "1", "0", "0"});
        g.appendrow({"LYRA", "104", "2026-12-13 03:00:00.000000", "2026-12-13 04:00:00.000000", "MIGRATION",
                     "DISKPOOL", "NO", "3000", "3000", "3", "2", "1", "0"});
        g.appendrow({"LYRA", "105", "2026-12-13 03:00:00.000000", "2026-12-13 04:00:00.000000", "EXPIRATION", "",
                     "YES", "0", "0", "9000", "8000", "0", "0"});
        std::vector<tprocclass> classes;
        procsumrows(g, classes);
        QCOMPARE(g.cell(4, 0), QStringLiteral("1 02:00"));
        QCOMPARE(g.cell(5, 0), QStringLiteral("MOVE DATA"));
        QCOMPARE(g.cell(8, 0), QStringLiteral("3600000"));
        QCOMPARE(g.cell(5, 1), QStringLiteral("MIGRATION   BACKUPPOOL"));
        QCOMPARE(g.cell(4, 1), QStringLiteral("00:30"));
        QCOMPARE(g.cell(8, 1), QStringLiteral("2000"));
        QCOMPARE(g.cell(8, 2), QStringLiteral("0"));  // no time passed
        QCOMPARE(g.cell(7, 3), QStringLiteral("3000"));
        QCOMPARE(g.cell(12, 1), QStringLiteral("5"));

        const auto find = [&](const char *name) {
            for (const tprocclass &c : classes)
                if (c.name == QLatin1String(name)) return c;
            return tprocclass{};
        };
        QCOMPARE(find("MIGRATION").count, 2);
        QCOMPARE(find("MIGRATION").bytes, qint64(4000));
        QCOMPARE(find("MIGRATION").secs, qint64(5400));
        QCOMPARE(find("_DBBACKUP").count, 1);
        QCOMPARE(find("MOVE DATA").secs, qint64(26 * 3600));
        QCOMPARE(find("RECLAMATION").count, 0);
        const QStringList lines = procsumlines(classes);
        QCOMPARE(lines.size(), 3);  // expiration is no kind of its own, reclamation had none
        QVERIFY(lines[0].startsWith(QStringLiteral("MOVE DATA : ")));
        QVERIFY(lines[0].endsWith(QStringLiteral(" 1 02:00")));
        QVERIFY(lines[1].startsWith(QStringLiteral("DBBACKUP : ")));
        QVERIFY(lines[2].startsWith(QStringLiteral("MIGRATION : ")));
        QVERIFY(lines[2].endsWith(QStringLiteral(" 01:30")));
    }

    void detail()
    {
        QCOMPARE(procdetailrequest("104", "2026-12-13 03:00:00.000000", "2026-12-13 04:00:00.000000"),
                 QStringLiteral("select date_time,message from actlog where date_time between '2026-12-13 03:00:00' "
                                "and '2026-12-13 04:00:00' and process=104"));
        // nothing but the server's own values reaches the select
        QVERIFY(procdetailrequest("104 or 1=1", "2026-12-13 03:00:00", "2026-12-13 04:00:00").isEmpty());
        QVERIFY(procdetailrequest("104", "2026-12-13' or '1'='1", "2026-12-13 04:00:00").isEmpty());

        tgrid answer;
        answer.appendrow({"2026-12-13 03:00:00.000000", "ANR0984I Process 104 for MIGRATION started. (PROCESS: 104)"});
        answer.appendrow(
            {"2026-12-13 04:00:00.000000", "ANR0986I Process 104 processed 3", "000 items. (PROCESS: 104)"});
        const auto rows = procdetailrows(answer);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1], (QStringList{"2026-12-13 04:00:00.000000", "ANR0986I Process 104 processed 3,000 items. "
                                                                     "(PROCESS: 104)"}));
    }
};

QTEST_GUILESS_MAIN(tst_procsum)
#include "tst_procsum.moc"
