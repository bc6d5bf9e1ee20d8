// "TDP activity" and "NAS backup summary": the rows reshaped from the
// server's select answers and the total data amount of their labels.
#include "catalogue/special/periodsums.h"
#include <QtTest>

class tst_periodsums : public QObject
{
    Q_OBJECT
private slots:
    // The elapsed time adds the hour sum and the minute sum, minutes carried.
    void tdpactivity()
    {
        tgrid g;
        // server, entity, activity, sum(bytes), sum(minutes), affected, failed, mediaw, sum(hours)
        g.appendrow({"LYRA", "SQL01", "BACKUP", "1073741824", "135", "12", "0", "0", "3"});
        g.appendrow({"LYRA", "ORA01", "BACKUP", "2048", "7", "2", "1", "9", "0"});
        QCOMPARE(tdpactivityrows(g), Q_INT64_C(1073743872));
        QCOMPARE(g.cell(4, 0), QStringLiteral("05:15"));
        QCOMPARE(g.cell(4, 1), QStringLiteral("00:07"));
        QCOMPARE(g.cell(7, 1), QStringLiteral("9"));
        QCOMPARE(g.cell(1, 0), QStringLiteral("SQL01"));
    }

    void nassum()
    {
        tgrid g;
        // server, entity, start, end, activity, type, details, entity, bytes, entity, successful
        g.appendrow({"ALTAIR", "FILER1", "2026-12-12 21:30:00.000000", "2026-12-13 23:30:00.000000", "NAS Backup",
                     "Full", "/vol/vol1", "FILER1", "5200000", "FILER1", "YES"});
        g.appendrow({"ALTAIR", "FILER1", "2026-12-13 21:30:00.000000", "2026-12-13 21:30:00.000000", "NAS Backup",
                     "Differential", "/vol/vol1", "FILER1", "100", "FILER1", "NO"});
        QCOMPARE(nassumrows(g), qint64(5200100));
        // 26 hours, as days for the "d hh:mm" column
        QVERIFY(qAbs(g.cell(7, 0).toDouble() - 26.0 / 24.0) < 1e-7);
        QCOMPARE(g.cell(9, 0), QStringLiteral("200000"));
        QCOMPARE(g.cell(9, 1), QStringLiteral("0"));
        QCOMPARE(g.cell(10, 1), QStringLiteral("NO"));
    }
};

QTEST_GUILESS_MAIN(tst_periodsums)
#include "tst_periodsums.moc"
