// Session and process analysis on hand-made summary rows: the selects, the
// node condition, the span, the bars, the quarter-hour and hour sums and the
// tables.
#include "history/analysis.h"
#include <QtTest>

namespace {
tdatetime at(const char *text) { return decode1(QString::fromLatin1(text)); }
const tdatetime later = at("2030-01-01 00:00:00");  // "now" for the rows below
constexpr qint64 mib = 1048576;

// A session row: start, end, entity, idle, mediaw, bytes, number, schedule,
// examined, affected, failed, successful, processes.
QStringList session(const char *s, const char *e, const char *node, qint64 idle = 0, qint64 mediaw = 0,
                    qint64 bytes = 0, qint64 examined = 0, const char *processes = "1")
{
    return {QString::fromLatin1(s), QString::fromLatin1(e), QString::fromLatin1(node), QString::number(idle),
            QString::number(mediaw), QString::number(bytes), QStringLiteral("17"), QStringLiteral("DAILY_INCR"),
            QString::number(examined), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("YES"),
            QString::fromLatin1(processes)};
}
// A process row: server, start, end, activity, entity, number, successful,
// bytes, examined, affected, failed, mediaw, processes.
QStringList process(const char *server, const char *s, const char *e, const char *activity, const char *entity,
                    const char *ok, qint64 bytes, qint64 mediaw, const char *processes = "1")
{
    return {QString::fromLatin1(server), QString::fromLatin1(s), QString::fromLatin1(e),
            QString::fromLatin1(activity), QString::fromLatin1(entity), QStringLiteral("312"),
            QString::fromLatin1(ok), QString::number(bytes), QStringLiteral("40"), QStringLiteral("40"),
            QStringLiteral("0"), QString::number(mediaw), QString::fromLatin1(processes)};
}
tgrid gridof(const QList<QStringList> &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}
// Bars as "row colour hh:mm:ss-hh:mm:ss item".
QStringList barsof(const tanalysis &a)
{
    QStringList out;
    for (const tanalbar &b : a.bars) {
        const QString c = b.color == analime ? QStringLiteral("lime")
                          : b.color == analyellow ? QStringLiteral("yellow")
                          : b.color == anared   ? QStringLiteral("red")
                                                : b.color.name();
        out << QStringLiteral("%1 %2 %3-%4 %5")
                   .arg(b.row, c, b.start.toqt().toString(QStringLiteral("HH:mm:ss")),
                        b.stop.toqt().toString(QStringLiteral("HH:mm:ss")))
                   .arg(b.item);
    }
    return out;
}
QList<qint64> listof(const std::vector<qint64> &v) { return QList<qint64>(v.begin(), v.end()); }
}  // namespace

class tst_analysis : public QObject
{
    Q_OBJECT
private slots:
    void nodeCondition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("all nodes") << QStringLiteral("All nodes") << false << QStringLiteral(" like '%'");
        QTest::newRow("typed wildcard") << QStringLiteral("ab*") << true << QStringLiteral(" like 'AB%'");
        QTest::newRow("typed two stars") << QStringLiteral("*srv*") << true << QStringLiteral(" like '%SRV%'");
        QTest::newRow("a listed node") << QStringLiteral("WS001") << false << QStringLiteral(" like 'WS001'");
        QTest::newRow("typed quote stays inside")
            << QStringLiteral("x' or 'a'='a") << true << QStringLiteral(" like 'X'' OR ''A''=''A'");
        QTest::newRow("typed line break refused") << QStringLiteral("ws\n001") << true << QString();
    }
    void nodeCondition()
    {
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(QString, expected);
        QString why;
        const auto got = nodecondition(text, typed, &why);
        if (expected.isEmpty()) {
            QVERIFY(!got);
            QVERIFY(!why.isEmpty());
        } else {
            QVERIFY2(got, qPrintable(why));
            QCOMPARE(*got, expected);
        }
    }

    void requests_data()
    {
        QTest::addColumn<int>("activity");
        QTest::addColumn<QString>("condition");
        QTest::newRow("backup and archive") << 0 << QStringLiteral("activity in ('BACKUP','ARCHIVE')");
        QTest::newRow("restore and retrieve") << 1 << QStringLiteral("activity in ('RESTORE','RETRIEVE')");
        QTest::newRow("HSM") << 2 << QStringLiteral("activity in ('HSM-MIGRATE','RECALL')");
        QTest::newRow("all") << 3
                             << QStringLiteral(
                                    "activity in ('BACKUP','ARCHIVE','RESTORE','RETRIEVE','HSM-MIGRATE','RECALL')");
    }
    void requests()
    {
        QFETCH(int, activity);
        QFETCH(QString, condition);
        const QString period = QStringLiteral(" between '2026-12-01 18:00:00' and '2026-12-02 08:00:00'");
        QCOMPARE(sessionrequest(activity, period, QStringLiteral(" like '%'")),
                 QStringLiteral("select start_time,end_time,entity,idle,mediaw,bytes,number,schedule_name,examined,"
                                "affected,failed,successful,processes from summary where ") +
                     condition +
                     QStringLiteral(" and processes>0 and affected>0 and start_time between '2026-12-01 18:00:00' "
                                    "and '2026-12-02 08:00:00' and entity like '%' order by entity,start_time"));
        QCOMPARE(processrequest(period),
                 QStringLiteral("select start_time,end_time,activity,entity,number,successful,bytes,examined,"
                                "affected,failed,mediaw,processes from summary where start_time between "
                                "'2026-12-01 18:00:00' and '2026-12-02 08:00:00' and activity is not NULL  and "
                                "processes>0 and activity<>'TAPE MOUNT' and commmeth is NULL and not "
                                "(activity='EXPIRATION' and entity is not NULL)"));
    }

    void roundsHalvesToEven_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("2.51") << 2.51 << qint64(3);
        QTest::newRow("-1.5") << -1.5 << qint64(-2);
    }
    void roundsHalvesToEven()
    {
        QFETCH(double, v);
        QFETCH(qint64, expected);
        QCOMPARE(roundtoeven(v), expected);
    }

    void sessionSpan_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("availhour");
        QTest::newRow("09:40 to 11:10") << QList<QStringList>{session("2026-12-01 09:40:00.000000",
                                                                      "2026-12-01 10:20:00.000000", "A"),
                                                              session("2026-12-01 10:00:00.000000",
                                                                      "2026-12-01 11:10:00.000000", "B")}
                                        << QStringLiteral("2026-12-01 09:00") << QStringLiteral("2026-12-01 12:00")
                                        << 3;
        QTest::newRow("ends on the hour")
            << QList<QStringList>{session("2026-12-01 22:00:00", "2026-12-02 01:00:00", "A")}
            << QStringLiteral("2026-12-01 22:00") << QStringLiteral("2026-12-02 02:00") << 4;
        QTest::newRow("20 days: 240 hours")
            << QList<QStringList>{session("2026-12-01 00:10:00", "2026-12-01 01:00:00", "A"),
                                  session("2026-12-20 23:00:00", "2026-12-21 00:30:00", "B")}
            << QStringLiteral("2026-12-01 00:00") << QStringLiteral("2026-12-21 01:00") << 240;
    }
    void sessionSpan()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, availhour);
        const tanalysis a = sessionanalysis(gridof(rows), later);
        QVERIFY(a.spanned);
        const QString f = QStringLiteral("yyyy-MM-dd HH:mm");
        QCOMPARE(a.first.toqt().toString(f), first);
        QCOMPARE(a.last.toqt().toString(f), last);  // the Gantt frame's whole span
        QCOMPARE(a.availhour, availhour);
        QCOMPARE(a.availquart, 4 * availhour);
        QCOMPARE(int(a.arrhdata.size()), availhour + 1);
        QCOMPARE(int(a.arrqdata.size()), 4 * availhour + 1);
        QCOMPARE(a.arrqtime[1].secs - a.arrqtime[0].secs, qint64(900));
        QCOMPARE(a.arrhtime[availhour].secs - a.arrhtime[0].secs, qint64(availhour) * 3600);
    }

    void sessionBars_data()
    {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("bars");
        QTest::newRow("running, idle, waiting")
            << session("2026-12-01 10:00:00", "2026-12-01 11:00:00", "A", 600, 300)
            << QStringList{"A lime 10:00:00-10:45:00 0", "A yellow 10:45:00-10:55:00 0",
                           "A red 10:55:00-11:00:00 0"};
        QTest::newRow("two processes halve the waits")
            << session("2026-12-01 10:00:00", "2026-12-01 11:00:00", "A", 600, 300, 0, 0, "2")
            << QStringList{"A lime 10:00:00-10:52:30 0", "A yellow 10:52:30-10:57:30 0",
                           "A red 10:57:30-11:00:00 0"};
        QTest::newRow("unreadable processes count one")
            << session("2026-12-01 10:00:00", "2026-12-01 11:00:00", "A", 0, 60, 0, 0, "")
            << QStringList{"A lime 10:00:00-10:59:00 0", "A red 10:59:00-11:00:00 0"};
        QTest::newRow("media wait longer than the session")
            << session("2026-12-01 10:00:00", "2026-12-01 10:10:00", "A", 120, 3600)
            << QStringList{"A red 10:00:00-10:10:00 0"};
        QTest::newRow("idle reaching before the start")
            << session("2026-12-01 10:00:00", "2026-12-01 10:10:00", "A", 900, 300)
            << QStringList{"A yellow 10:00:00-10:05:00 0", "A red 10:05:00-10:10:00 0"};
    }
    void sessionBars()
    {
        QFETCH(QStringList, row);
        QFETCH(QStringList, bars);
        QCOMPARE(barsof(sessionanalysis(gridof({row}), later)), bars);
    }

    void quarterHours_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<qint64>>("quarters");
        QTest::newRow("inside three quarters")
            << QList<QStringList>{session("2026-12-01 10:05:00", "2026-12-01 10:35:00", "A")}
            << QList<qint64>{1, 1, 1, 0, 0};
        QTest::newRow("ending on a quarter leaves it out")
            << QList<QStringList>{session("2026-12-01 10:00:00", "2026-12-01 10:30:00", "A")}
            << QList<qint64>{1, 1, 0, 0, 0};
        QTest::newRow("two nodes at once")
            << QList<QStringList>{session("2026-12-01 10:00:00", "2026-12-01 10:50:00", "A"),
                                  session("2026-12-01 10:20:00", "2026-12-01 10:40:00", "B")}
            << QList<qint64>{1, 2, 2, 1, 0};
    }
    void quarterHours()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<qint64>, quarters);
        const tanalysis a = sessionanalysis(gridof(rows), later);
        QCOMPARE(listof(a.arrqdata), quarters);
    }

    void hourMegabytes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QList<qint64>>("hours");
        // 10 MB a minute
        QTest::newRow("half, whole, half") << QStringLiteral("2026-12-01 09:30:00")
                                           << QStringLiteral("2026-12-01 11:30:00") << 1200 * mib
                                           << QList<qint64>{300, 600, 300, 0};
        // 25 MB in 2 minutes: 12.5 rounds to 12 a minute
        QTest::newRow("rate rounds to even") << QStringLiteral("2026-12-01 09:59:00")
                                             << QStringLiteral("2026-12-01 10:01:00") << 25 * mib
                                             << QList<qint64>{12, 12, 0};
        // a zero-minute session counts as one minute
        QTest::newRow("under half a minute") << QStringLiteral("2026-12-01 09:10:00")
                                             << QStringLiteral("2026-12-01 09:10:20") << 3 * mib
                                             << QList<qint64>{1, 0};
    }
    void hourMegabytes()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(qint64, bytes);
        QFETCH(QList<qint64>, hours);
        const QByteArray s = start.toLatin1(), e = end.toLatin1();
        const tanalysis a = sessionanalysis(gridof({session(s.constData(), e.constData(), "A", 0, 0, bytes)}), later);
        QCOMPARE(listof(a.arrhdata), hours);
    }

    void nodeTable()
    {
        const tgrid rows = gridof({
            session("2026-12-01 20:00:00", "2026-12-01 21:00:00", "WS001", 300, 120, 3000 * mib, 1000),
            session("2026-12-01 22:00:00", "2026-12-01 22:30:00", "WS001", 60, 0, 1500 * mib + 5, 500),
            session("2026-12-01 20:10:00", "2026-12-01 20:20:00", "WS002", 0, 180, 512 * mib, 7),
        });
        const tanalysis a = sessionanalysis(rows, later);
        QCOMPARE(a.table.rows(), 2);
        // node, sessions, total (from one second), idle, wait, active, MB, KB/s, examined
        QCOMPARE(a.table.row(0), (QStringList{"WS001", "2", "5401", "360", "120", "4921", "4500", "853", "1500"}));
        QCOMPARE(a.table.row(1), (QStringList{"WS002", "1", "601", "0", "180", "421", "512", "872", "7"}));
        QCOMPARE(a.sessions, qint64(3));
        QCOMPARE(a.mbytes, qint64(5012));
        const QStringList memo = sessiontotals(a);
        QCOMPARE(memo.value(0), QStringLiteral("Total sessions : 3"));
        QVERIFY(memo.value(1).startsWith(QStringLiteral("Total data : 4")));
        QCOMPARE(memo.value(2), QStringLiteral("Total wait time : 00:05:00"));
    }

    void nothingToDraw()
    {
        // the earliest start is the latest end
        const tanalysis a =
            sessionanalysis(gridof({session("2026-12-01 10:00:00", "2026-12-01 10:00:00", "A")}), later);
        QVERIFY(!a.spanned);
        QVERIFY(a.bars.empty());
        // rows the server wrote without readable times
        QVERIFY(!sessionanalysis(gridof({session("soon", "later", "A")}), later).spanned);
        QVERIFY(!processanalysis(tgrid(), later).spanned);
    }

    void processes()
    {
        const tgrid rows = gridof({
            process("VEGA", "2026-12-01 02:00:00", "2026-12-01 03:00:00", "STGPOOL BACKUP", "", "YES", 3600 * mib,
                    600),
            process("VEGA", "2026-12-01 04:00:00", "2026-12-01 04:30:00", "MIGRATION", "BACKUPPOOL", "NO", 60 * mib,
                    0),
            process("LYRA", "2026-12-01 02:30:00", "2026-12-01 02:40:00", "RECLAMATION", "TAPEPOOL", "YES", 0,
                    1200),
            process("LYRA", "2026-12-01 05:00:00", "2026-12-01 05:00:00", "EXPIRATION", "", "YES", 0, 0),
        });
        const tanalysis a = processanalysis(rows, later, true);
        QVERIFY(a.spanned);
        // not cut to hours: 02:00 to 05:00
        QCOMPARE(a.availhour, 3);
        QCOMPARE(barsof(a), (QStringList{"VEGA-STGPOOL BACKUP lime 02:00:00-02:50:00 0",
                                         "VEGA-STGPOOL BACKUP yellow 02:50:00-03:00:00 0",
                                         "VEGA-MIGRATION red 04:00:00-04:30:00 1",
                                         "LYRA-RECLAMATION yellow 02:30:00-02:40:00 2"}));
        // 60 MB a minute for the pool backup, 2 for the migration
        QCOMPARE(listof(a.arrhdata), (QList<qint64>{3600, 0, 60, 0}));
        QCOMPARE(a.table.rows(), 4);
        QCOMPARE(a.table.row(0), (QStringList{"VEGA", "STGPOOL BACKUP - ", "2026-12-01 02:00:00",
                                              "2026-12-01 03:00:00", "3600", "600", "3000", "3600",
                                              QString::number(3600 * mib), "YES"}));
        QCOMPARE(a.table.row(1).mid(1, 1), QStringList{"MIGRATION - BACKUPPOOL"});
        QCOMPARE(a.table.row(1).mid(4), (QStringList{"1800", "0", "1800", "60", QString::number(120 * mib), "NO"}));
        // no time passed: no rate
        QCOMPARE(a.table.row(3).mid(4), (QStringList{"0", "0", "0", "0", "", "YES"}));
        QCOMPARE(a.debuglines.mid(0, 3), (QStringList{"i=0", "x=0", "i=1"}));
        QVERIFY(processanalysis(rows, later, false).debuglines.isEmpty());
    }

    void barDetails()
    {
        const tgrid s = gridof({session("2026-12-01 09:40:00.000000", "2026-12-01 11:10:30.000000", "WS001", 0, 0,
                                        2 * mib, 1234)});
        const QStringList d = sessionbardetails(s, 0);
        QCOMPARE(d.size(), 10);
        QCOMPARE(d.value(0), QStringLiteral("Session number : 17"));
        QCOMPARE(d.value(1), QStringLiteral("Start : 2026-12-01 09:40:00"));
        QCOMPARE(d.value(2), QStringLiteral("End : 2026-12-01 11:10:30"));
        QCOMPARE(d.value(3), QStringLiteral("Elapsed time : 01:30:30"));
        QCOMPARE(d.value(4), QStringLiteral("Schedule name : DAILY_INCR"));
        QCOMPARE(d.value(5), QStringLiteral("Examined : 1234"));
        QCOMPARE(d.value(9), QStringLiteral("Successful : YES"));
        QVERIFY(sessionbardetails(s, 1).isEmpty());
        const tgrid p = gridof({process("VEGA", "2026-12-01 02:00:00", "2026-12-01 03:00:00", "MIGRATION",
                                        "BACKUPPOOL", "YES", mib, 0)});
        const QStringList q = processbardetails(p, 0);
        QCOMPARE(q.value(0), QStringLiteral("VEGA : MIGRATION-BACKUPPOOL"));
        QCOMPARE(q.value(1), QStringLiteral("Process number : 312"));
        QCOMPARE(q.value(9), QStringLiteral("Success : YES"));
        QVERIFY(processbardetails(p, -1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_analysis)
#include "tst_analysis.moc"
