// "Client schedule status": its query, the events of "q ev ... f=d" as the
// administrative client gives them in comma mode (one line per event, the
// fields of the detailed form in their order), the outcome pie and the
// activity log query of one event.
#include "catalogue/special/schedstat.h"
#include <QtTest>

namespace {
using trows = QList<QStringList>;

tgrid answer(const QStringList &lines)
{
    tgrid g;
    for (const QString &l : lines) g.appendrow(l.split(u','));
    return g;
}

tgrid statuses(const QStringList &s)
{
    tgrid g;
    for (const QString &x : s) g.appendrow({QStringLiteral("VEGA"), x});
    return g;
}
}  // namespace

class tst_schedstat : public QObject
{
    Q_OBJECT
private slots:
    void command_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("exceptions");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("today, every node") << 0 << false << "" << "q ev * * f=d begint=now endd=today";
        QTest::newRow("a week back, one node, exceptions")
            << 7 << true << "FILESRV01" << "q ev * * f=d begint=now endd=today begind=-7 nodes=FILESRV01 ex=y";
        QTest::newRow("a blank in the node name is quoted")
            << 1 << false << "MY NODE" << "q ev * * f=d begint=now endd=today begind=-1 nodes='MY NODE'";
        QTest::newRow("a name that would add an option is quoted")
            << 0 << false << "X ex=y" << "q ev * * f=d begint=now endd=today nodes='X ex=y'";
        QTest::newRow("both quotes cannot be written") << 0 << false << "A'B\"C" << "";
    }
    void command()
    {
        QFETCH(int, days);
        QFETCH(bool, exceptions);
        QFETCH(QString, node);
        QFETCH(QString, expected);
        QString why;
        const auto cmd = schedstatcommand({days, exceptions, node}, &why);
        if (expected.isEmpty()) {
            QVERIFY(!cmd);
            QVERIFY(!why.isEmpty());
        } else {
            QVERIFY2(cmd, qPrintable(why));
            QCOMPARE(*cmd, expected);
        }
    }

    // A reason with a comma of its own is cut by the comma mode and comes
    // back whole; a future event has no times, result or reason; a server
    // without events answers with its no-match message only.
    void rows_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<trows>("rows");
        QTest::newRow("events")
            << QStringList{"STANDARD,DAILY_INCR,FILESRV01,12/12/2026 21:00:00,12/12/2026 21:02:41,12/12/2026 "
                           "21:48:03,Completed,0,The operation completed successfully.",
                           "STANDARD,DAILY_INCR,MAILSRV,12/12/2026 21:00:00,12/12/2026 21:09:12,12/12/2026 "
                           "22:30:00,Completed,4,The operation completed successfully, but some files were not "
                           "processed.",
                           "STANDARD,DAILY_INCR,WEBSRV,12/12/2026 21:00:00,,,Missed,0,",
                           "STANDARD,DAILY_INCR,WEBSRV,12/14/2026 21:00:00,,,Future,,"}
            << trows{{"STANDARD", "DAILY_INCR", "FILESRV01", "12/12/2026 21:00:00", "12/12/2026 21:02:41",
                      "12/12/2026 21:48:03", "Completed", "0", "The operation completed successfully."},
                     {"STANDARD", "DAILY_INCR", "MAILSRV", "12/12/2026 21:00:00", "12/12/2026 21:09:12",
                      "12/12/2026 22:30:00", "Completed", "4",
                      "The operation completed successfully, but some files were not processed."},
                     {"STANDARD", "DAILY_INCR", "WEBSRV", "12/12/2026 21:00:00", "", "", "Missed", "0", ""},
                     {"STANDARD", "DAILY_INCR", "WEBSRV", "12/14/2026 21:00:00", "", "", "Future", "", ""}};
        QTest::newRow("no events") << QStringList{"ANR2034E QUERY EVENT: No match found using this criteria."}
                                   << trows{};
        QTest::newRow("no answer") << QStringList{} << trows{};
    }
    void rows()
    {
        QFETCH(QStringList, lines);
        QFETCH(trows, rows);
        const tgrid g = schedstatrows(answer(lines));
        QCOMPARE(g.rows(), rows.size());
        for (int r = 0; r < g.rows(); ++r) QCOMPARE(g.row(r), rows[r]);
    }

    // Ordered by the time the cell means, not its text: December's last
    // day comes before January's first; the server of each row moves with it.
    void sortedbyscheduledstart()
    {
        tgrid g;
        g.appendrow({"VEGA", "01/01/2027 00:30:00"});
        g.appendrow({"LYRA", "12/31/2026 23:00:00"});
        g.appendrow({"ORION", "12/31/2026 21:00:00"});
        std::vector<tservref> serv{{0, 1}, {0, 2}, {0, 0}};
        sortbytime(g, serv, 1);
        QCOMPARE(g.cell(0, 0), QStringLiteral("ORION"));
        QCOMPARE(g.cell(0, 1), QStringLiteral("LYRA"));
        QCOMPARE(g.cell(0, 2), QStringLiteral("VEGA"));
        QCOMPARE(serv, (std::vector<tservref>{{0, 0}, {0, 2}, {0, 1}}));
    }

    void pie_data()
    {
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one of each") << QStringList{"Completed", "Failed", "Missed"}
                                     << QStringList{"Completed 34 %", "Failed 33 %", "Missed 33 %"};
        QTest::newRow("severed counts as failed, case does not matter")
            << QStringList{"Completed", "Severed", "MISSED", "failed"}
            << QStringList{"Completed 25 %", "Failed 50 %", "Missed 25 %"};
        QTest::newRow("only completed") << QStringList{"Completed", "Completed", "Future", "Started"}
                                        << QStringList{"Completed 100 %"};
        QTest::newRow("what the cuts lose goes to completed")
            << QStringList{"Completed", "Completed", "Completed", "Completed", "Failed", "Missed", "Missed"}
            << QStringList{"Completed 58 %", "Failed 14 %", "Missed 28 %"};
        QTest::newRow("nothing to count") << QStringList{"Future", "Pending"} << QStringList{};
    }
    void pie()
    {
        QFETCH(QStringList, status);
        QFETCH(QStringList, labels);
        QCOMPARE(pielabels(schedshares(schedcounts(statuses(status), 1))), labels);
    }

    void counts()
    {
        const tschedcounts c = schedcounts(statuses({"Completed", "Failed", "Severed", "Missed", "In Progress"}), 1);
        QCOMPARE(c, (tschedcounts{1, 2, 1}));
        const tschedcounts s = schedshares({1, 1, 1});
        QCOMPARE(s, (tschedcounts{34, 33, 33}));
    }

    void messages_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("completed") << "Completed" << true;
        QTest::newRow("failed") << "Failed" << true;
        QTest::newRow("severed") << "Severed" << true;
        QTest::newRow("future") << "Future" << false;
        QTest::newRow("pending") << "Pending" << false;
        QTest::newRow("started") << "Started" << false;
        QTest::newRow("missed") << "Missed" << false;
    }
    void messages()
    {
        QFETCH(QString, status);
        QFETCH(bool, shown);
        QCOMPARE(hasmessages(status), shown);
    }

    void messagescommand()
    {
        QString why;
        auto cmd = schedmessagescommand(QStringLiteral("12/12/2026 21:00:00"), QStringLiteral("FILESRV01"), &why);
        QVERIFY2(cmd, qPrintable(why));
        QCOMPARE(*cmd, QStringLiteral("q act begind=12/12/2026 begint=21:00:00 or=cl node=FILESRV01"));
        cmd = schedmessagescommand(QStringLiteral("12/12/2026 21:00:00"), QStringLiteral("A B"), &why);
        QVERIFY2(cmd, qPrintable(why));
        QCOMPARE(*cmd, QStringLiteral("q act begind=12/12/2026 begint=21:00:00 or=cl node='A B'"));
        QVERIFY(!schedmessagescommand(QString(), QStringLiteral("FILESRV01"), &why));
        QVERIFY(!schedmessagescommand(QStringLiteral("12/12/2026 21:00:00"), QString(), &why));
    }
};

QTEST_GUILESS_MAIN(tst_schedstat)
#include "tst_schedstat.moc"
