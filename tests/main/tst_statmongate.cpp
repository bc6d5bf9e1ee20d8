// The server's own monitoring windows open for servers of 7.1 and later
// only; the alert triggers need system privilege besides.
#include "main/startwindow.h"
#include <QtTest>

class tst_statmongate : public QObject
{
    Q_OBJECT
private slots:
    void gate_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("vers");
        QTest::addColumn<bool>("systempriv");
        QTest::addColumn<QString>("refusal");  // empty: opens
        const QString old = QStringLiteral("You need at least version 7.1.0 of ISP for this function to work");
        for (int id : {74, 117, 118, 119, 197}) {
            QTest::addRow("%d on 6.3.5", id) << id << 635 << true << old;
            QTest::addRow("%d on 7.0.9", id) << id << 709 << true << old;
            QTest::addRow("%d on 7.1.0", id) << id << 710 << true << QString();
            QTest::addRow("%d on 8.1.9", id) << id << 819 << true << QString();
        }
        QTest::newRow("settings without system privilege") << 74 << 819 << false << QString();
        QTest::newRow("triggers without system privilege")
            << 197 << 819 << false << QStringLiteral("Only administrators with ISP system privilege is allowed to use this function");
    }
    void gate()
    {
        QFETCH(int, id);
        QFETCH(int, vers);
        QFETCH(bool, systempriv);
        QFETCH(QString, refusal);
        tstarttarget t;
        t.vers = vers;
        t.systempriv = systempriv;
        const tstartdecision d = startwindowrules(id, t, QStringLiteral("VEGA"));
        QCOMPARE(d.what, refusal.isEmpty() ? tstartdecision::open : tstartdecision::refused);
        QCOMPARE(d.text, refusal);
        if (refusal.isEmpty()) QCOMPARE(d.id, id);
    }
};

QTEST_GUILESS_MAIN(tst_statmongate)
#include "tst_statmongate.moc"
