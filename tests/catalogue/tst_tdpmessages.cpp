// "TDP messages": the period's messages split per node, each page marked by
// the worst severity on it, the product's severe lines marked.
#include "catalogue/special/tdpmessages.h"
#include <QtTest>

class tst_tdpmessages : public QObject
{
    Q_OBJECT
private slots:
    void split()
    {
        // nodename, severity, date/time, message, as the select gives them (ordered by node)
        tgrid rows;
        rows.appendrow({"DBA01", "I", "2026-12-12 22:00:05.000000",
                        "ANE4991I (Session: 1203, Node: DBA01)  TDP DB2 LINUXX8664 ACO5456I Backup of PRODDB started."});
        rows.appendrow({"DBA01", "S", "2026-12-12 22:31:10.000000",
                        "ANE4994S (Session: 1203, Node: DBA01)  TDP DB2 LINUXX8664 ACO0151E Errors occurred while "
                        "processing the request."});
        rows.appendrow({"DBA01", "E", "2026-12-12 22:31:08.000000",
                        "ANE4993E (Session: 1203, Node: DBA01)  TDP DB2 LINUXX8664 ACO5436E A failure occurred on "
                        "stripe number (0), rc = 418"});
        rows.appendrow({"SQL02", "I", "2026-12-12 22:00:04.000000",
                        "ANE4991I (Session: 1204, Node: SQL02)  TDP MSSQL Win64 ACO5456I Backup of master started."});
        rows.appendrow({"SQL02", "W", "2026-12-12 22:10:00.000000", "ANR0482W Session 1204 for node SQL02 terminated - idle."});
        rows.appendrow({"SQL03", "I", "2026-12-12 22:00:04.000000", "ANR0406I Session 1205 started for node SQL03."});
        const auto pages = splitbynode(rows);
        QCOMPARE(pages.size(), size_t(3));
        QCOMPARE(pages[0].node, QStringLiteral("DBA01"));
        QCOMPARE(pages[0].lines.size(), 3);
        QCOMPARE(pages[0].worst, QChar(u'S'));  // a later, milder line does not lower it
        QCOMPARE(pages[0].lines[1].value(0), QStringLiteral("2026-12-12 22:31:10.000000"));
        QCOMPARE(pages[1].node, QStringLiteral("SQL02"));
        QCOMPARE(pages[1].worst, QChar(u'W'));
        QCOMPARE(pages[2].worst, QChar(u'I'));
        QVERIFY(markedtdpline(pages[0].lines[1].value(1)));
        QVERIFY(!markedtdpline(pages[0].lines[2].value(1)));
    }

    void ranks_data()
    {
        QTest::addColumn<QChar>("worse");
        QTest::addColumn<QChar>("milder");
        QTest::newRow("severe over error") << QChar(u'S') << QChar(u'E');
        QTest::newRow("diagnostic over warning") << QChar(u'D') << QChar(u'W');
        QTest::newRow("error over warning") << QChar(u'E') << QChar(u'W');
        QTest::newRow("warning over information") << QChar(u'W') << QChar(u'I');
        QTest::newRow("lower case letters count") << QChar(u's') << QChar(u'e');
    }
    void ranks()
    {
        QFETCH(QChar, worse);
        QFETCH(QChar, milder);
        QVERIFY(severityrank(worse) > severityrank(milder));
    }
};

QTEST_GUILESS_MAIN(tst_tdpmessages)
#include "tst_tdpmessages.moc"
