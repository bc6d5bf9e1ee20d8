// The activity log query the console runs: dates and times in the server's
// input form, the optional operands in their order, client operands only
// for client messages, and typed texts that stay one operand.
#include "windows/actlogquery.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>

class tst_actlogquery : public QObject
{
    Q_OBJECT
private slots:
    void compose_data()
    {
        QTest::addColumn<QString>("msgno");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("origin");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("ses");
        QTest::addColumn<QString>("expected");  // after the dates and times; empty: refused
        QTest::newRow("nothing more") << ""
                                      << "" << 0 << ""
                                      << ""
                                      << " or=All";
        QTest::newRow("number and text") << "4987"
                                         << "pagefile" << 1 << ""
                                         << ""
                                         << " msgno=4987 search=pagefile or=Server";
        QTest::newRow("client operands ignored for server messages") << ""
                                                                     << "" << 1 << "NODE1"
                                                                     << "12"
                                                                     << " or=Server";
        QTest::newRow("client operands") << ""
                                         << "" << 2 << "NODE1"
                                         << "12"
                                         << " or=Client node=NODE1 ses=12";
        QTest::newRow("a blank in the search stays in it") << ""
                                                           << "in use" << 0 << ""
                                                           << ""
                                                           << " search='in use' or=All";
        QTest::newRow("no operand hidden in the search") << ""
                                                         << "x or=Server" << 0 << ""
                                                         << ""
                                                         << " search='x or=Server' or=All";
        QTest::newRow("message number not a number") << "49 87"
                                                     << "" << 0 << ""
                                                     << ""
                                                     << "";
        QTest::newRow("session not a number") << ""
                                              << "" << 2 << ""
                                              << "1 or 2"
                                              << "";
        QTest::newRow("both quotes") << ""
                                     << "'\"" << 0 << ""
                                     << ""
                                     << "";
    }
    void compose()
    {
        QFETCH(QString, msgno);
        QFETCH(QString, search);
        QFETCH(int, origin);
        QFETCH(QString, node);
        QFETCH(QString, ses);
        QFETCH(QString, expected);
        tactlogask a;
        a.begind = QDate(2026, 12, 13);
        a.endd = QDate(2026, 12, 14);
        a.begint = QTime(9, 5, 0);
        a.endt = QTime(10, 5, 30);
        a.msgno = msgno;
        a.search = search;
        a.origin = origin;
        a.node = node;
        a.ses = ses;
        QString why;
        const auto got = actlogquerytext(a, &why);
        if (expected.isEmpty()) {
            QVERIFY(!got);
            QVERIFY(!why.isEmpty());
            return;
        }
        QVERIFY2(got, qPrintable(why));
        QCOMPARE(*got,
                 QStringLiteral("q act begind=12/13/2026 endd=12/14/2026 begint=09:05:00 endt=10:05:30") + expected);
    }

    // The form starts at the last hour of today, client fields off until "Client".
    void form()
    {
        Tactlogquery_f f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Activity log query"));
        QCOMPARE(f.begind->date(), QDate::currentDate());
        QVERIFY(qAbs(f.begint->time().secsTo(f.endt->time()) - 3600) <= 60 ||
                f.begint->time() > f.endt->time());  // an hour back, across midnight too
        QVERIFY(!f.node->isEnabled());
        f.origin->setCurrentIndex(2);
        QVERIFY(f.node->isEnabled() && f.ses->isEnabled());
        f.ses->setText(QStringLiteral("x"));
        f.query();
        QVERIFY(f.actlogquery.isEmpty());
        QVERIFY(!f.fault->text().isEmpty());
        f.ses->setText(QStringLiteral("7"));
        f.query();
        QVERIFY(f.actlogquery.endsWith(QLatin1String(" or=Client ses=7")));
    }
};

QTEST_MAIN(tst_actlogquery)
#include "tst_actlogquery.moc"
