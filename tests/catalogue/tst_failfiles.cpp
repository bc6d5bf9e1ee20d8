// "Files not backed up": the activity log queries and the node and file of
// each client message, as the server logs them.
#include "catalogue/special/failfiles.h"
#include <QtTest>

class tst_failfiles : public QObject
{
    Q_OBJECT
private slots:
    void command_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<int>("msgno");
        QTest::addColumn<QString>("node");
        // Each row gives the start-day offset, the message number and an optional node.
        QTest::addColumn<QString>("expected");  // empty: refused
        // Without a node the command ends at or=cl. A node adds nodename=.
        QTest::newRow("a day, all nodes") << "-1" << 4987 << "" << "q act begind=-1 msgno=4987 or=cl";
        QTest::newRow("three days, one node")
            << "-3" << 4007 << "WS0012" << "q act begind=-3 msgno=4007 or=cl nodename=WS0012";
        // Quoting keeps "msgno=1" inside the node name instead of letting it become a second
        // option.
        QTest::newRow("a name that would add an option is quoted")
            << "-2" << 4007 << "X msgno=1" << "q act begind=-2 msgno=4007 or=cl nodename='X msgno=1'";
        // A name that holds both a single and a double quote cannot be enclosed in either, so the
        // command is refused and why is set.
        QTest::newRow("both quotes cannot be written") << "-1" << 4987 << "A'B\"C" << "";
    }
    void command()
    {
        QFETCH(QString, begin);
        QFETCH(int, msgno);
        QFETCH(QString, node);
        QFETCH(QString, expected);
        QString why;
        const auto cmd = failfilescommand(begin, msgno, node, &why);
        if (expected.isEmpty()) {
            QVERIFY(!cmd);
            QVERIFY(!why.isEmpty());
        } else {
            QVERIFY2(cmd, qPrintable(why));
            QCOMPARE(*cmd, expected);
        }
    }

    void rows()
    {
        tgrid merged;
        // Merged rows are server, time and message text. The node comes from "Node: X)" and the
        // file from the quoted part of the message.
        merged.appendrow({"VEGA", "12/12/2026 21:40:12",
                          "ANE4007E (Session: 3012, Node: WS0012)  Error processing "
                          "'\\\\ws0012\\c$\\Users\\o'brien\\NTUSER.DAT': access to the object is denied"});
        merged.appendrow({"LYRA", "12/12/2026 22:03:55",
                          "ANE4987E (Session: 9120, Node: LNX0004)  Error processing '/var/lib/db/data.lck': the "
                          "object is in use by another process"});
        // A no-match message gives no row, so three rows in give two rows out.
        merged.appendrow({"ORION", "", "ANR2034E QUERY ACTLOG: No match found using this criteria."});
        const tgrid g = failedfiles(merged);
        QCOMPARE(g.rows(), 2);
        // the file runs to the last quote, a quote inside it kept
        QCOMPARE(g.row(0), (QStringList{"VEGA", "WS0012", "\\\\ws0012\\c$\\Users\\o'brien\\NTUSER.DAT"}));
        QCOMPARE(g.row(1), (QStringList{"LYRA", "LNX0004", "/var/lib/db/data.lck"}));
    }

    void nodata()
    {
        tgrid merged;
        merged.appendrow({"ORION", "", "ANR2034E QUERY ACTLOG: No match found using this criteria."});
        // Both an empty grid and a grid holding only the no-match line give one row with "No data
        // found" in column 1.
        for (const tgrid &in : {tgrid(), merged}) {
            const tgrid g = failedfiles(in);
            QCOMPARE(g.rows(), 1);
            QCOMPARE(g.cell(1, 0), QStringLiteral("No data found"));
        }
    }
};

QTEST_GUILESS_MAIN(tst_failfiles)
#include "tst_failfiles.moc"
