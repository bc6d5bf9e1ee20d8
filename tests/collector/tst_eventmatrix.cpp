// The collector's 30-day matrices, worked out from the events "q ev ... f=d"
// lists (as cells) and from the summary's virtual-machine backups.
#include "collector/eventmatrix.h"
#include <QtTest>

namespace {
// Appends each list as one row. The event rows and the virtual-machine rows are both built this
// way.
tgrid events(const QList<QStringList> &rows)
{
    tgrid g;
    for (const QStringList &r : rows) g.appendrow(r);
    return g;
}

// Nine columns: the schedule in column 1, the node in 2, the start in 3 and the status in 6; the
// others are fixed.
QStringList ev(const QString &node, const QString &sched, const QString &start, const QString &status)
{
    return {"STANDARD", sched, node, start, "", "", status, "0", ""};
}
}  // namespace

// The tests read cells as cell(column, row). Column 0 holds the row's label, and columns 1 to 30
// run from 29 days ago up to today.
class tst_eventmatrix : public QObject
{
    Q_OBJECT
private slots:
    // 30 days up to today: across a month's end the numbers run on from 31 to 1.
    void headrow()
    {
        // With no events, only the header row is left.
        const tgrid m = eventmatrix({}, QDate(2026, 12, 13));
        QCOMPARE(m.rows(), 1);
        const QStringList head = m.row(0);
        // One label column plus 30 days. With today at December 13th the first day is November
        // 14th. November has 30 days, so columns 1 to 17 are the 14th to the 30th, column 18 is
        // December 1st and column 30 is the 13th.
        QCOMPARE(head.size(), 31);
        QCOMPARE(head.first(), QStringLiteral("Day of month"));
        QCOMPARE(head.at(1), QStringLiteral("14"));  // November 14th
        QCOMPARE(head.at(17), QStringLiteral("30"));
        QCOMPARE(head.at(18), QStringLiteral("1"));
        QCOMPARE(head.last(), QStringLiteral("13"));
    }

    void clientevents()
    {
        const QDate today(2026, 12, 13);
        const tgrid m = eventmatrix(events({
                                        ev("WEBSRV", "DAILY_INCR", "12/13/2026 21:00:00", "Future"),
                                        ev("FILESRV01", "DAILY_INCR", "12/12/2026 21:00:00", "Failed"),
                                        ev("FILESRV01", "DAILY_INCR", "11/14/2026 21:00:00", "Completed"),
                                        // before the 30 days: left out
                                        ev("FILESRV01", "DAILY_INCR", "11/13/2026 21:00:00", "Missed"),
                                        // two on one day: the later counts, whatever the order
                                        ev("FILESRV01", "WEEKLY", "12/06/2026 23:00:00", "Completed"),
                                        ev("FILESRV01", "WEEKLY", "12/06/2026 01:00:00", "Missed"),
                                        // an administrative event has no node
                                        {"", "EXPIRE", "", "12/12/2026 06:00:00", "", "", "Completed", "0", ""},
                                    }),
                                    today);
        // The header plus one row per node and schedule pair. The administrative event, which has
        // no node, gets no row.
        QCOMPARE(m.rows(), 4);
        // The rows come out in name order, FILESRV01 before WEBSRV, not in the order the events
        // were given.
        QCOMPARE(m.cell(0, 1), QStringLiteral("FILESRV01 DAILY_INCR"));
        QCOMPARE(m.cell(0, 2), QStringLiteral("FILESRV01 WEEKLY"));
        QCOMPARE(m.cell(0, 3), QStringLiteral("WEBSRV DAILY_INCR"));
        QCOMPARE(m.row(1).size(), 31);
        QCOMPARE(m.cell(1, 1), QStringLiteral("Completed"));  // Nov 14th, the first day
        // Column 29 is December 12th.
        QCOMPARE(m.cell(29, 1), QStringLiteral("Failed"));    // yesterday
        // Column 30 is today, and FILESRV01's daily schedule has no event on that day.
        QCOMPARE(m.cell(30, 1), QString());
        // December 6th is column 18 + 5 = 23. The 23:00 Completed outranks the 01:00 Missed even
        // though it is listed first.
        QCOMPARE(m.cell(23, 2), QStringLiteral("Completed"));  // Dec 6th
        QCOMPARE(m.cell(30, 3), QStringLiteral("Future"));
        int filled = 0;
        // Only November 14th and December 12th are filled. The Missed event of November 13th lies
        // one day before column 1.
        for (int c = 1; c <= 30; ++c) filled += m.cell(c, 1).isEmpty() ? 0 : 1;
        QCOMPARE(filled, 2);
    }

    void machines()
    {
        const QDate today(2026, 12, 13);
        // Each row holds a machine name, a backup time with or without fractions of a second, and
        // YES or NO.
        const tgrid m = vmmatrix(events({{"vm-sql01", "2026-12-13 01:10:00.000000", "YES"},
                                         {"VM-WEB02", "2026-12-12 01:00:00", "YES"},
                                         {"VM-WEB02", "2026-12-12 03:00:00", "NO"},
                                         {"VM-WEB02", "2026-12-11 01:00:00", "YES"},
                                         {"VM-OLD", "2026-11-01 01:00:00", "YES"}}),
                                 today);
        // VM-OLD's only backup, on November 1st, lies before the window, so it gets no row at all.
        // Only the header and two machines remain.
        QCOMPARE(m.rows(), 3);
        // The lower-case name comes out in upper case.
        QCOMPARE(m.cell(0, 1), QStringLiteral("VM-SQL01"));
        QCOMPARE(m.cell(30, 1), QStringLiteral("Completed"));
        QCOMPARE(m.cell(0, 2), QStringLiteral("VM-WEB02"));
        // Two backups on December 12th: the later one at 03:00 says NO, so the day shows Failed.
        // YES maps to Completed.
        QCOMPARE(m.cell(29, 2), QStringLiteral("Failed"));
        QCOMPARE(m.cell(28, 2), QStringLiteral("Completed"));
        // VM-WEB02 has no backup today, so its last cell stays empty.
        QCOMPARE(m.cell(30, 2), QString());
    }
};

QTEST_GUILESS_MAIN(tst_eventmatrix)
#include "tst_eventmatrix.moc"
