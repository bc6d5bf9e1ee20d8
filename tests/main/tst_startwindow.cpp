#include "defs/windowcatalogue.h"
#include "main/startwindow.h"
#include <QtTest>

Q_DECLARE_METATYPE(tstartdecision::outcome)
Q_DECLARE_METATYPE(tstarttarget)

namespace {
tstarttarget server(int vers, bool os390 = false)
{
    tstarttarget t;
    t.vers = vers;
    t.os390 = os390;
    return t;
}
}  // namespace

class tst_startwindow : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
};

void tst_startwindow::rules_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<tstarttarget>("target");
    QTest::addColumn<tstartdecision::outcome>("what");
    QTest::addColumn<int>("opens");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const auto open = tstartdecision::open;
    const auto refused = tstartdecision::refused;
    const QString info = QStringLiteral("Info");
    const QString os = QStringLiteral("This function does not work for OS/390 servers");
    tstarttarget all;
    all.everyversion = true;
    tstarttarget nopriv = server(720);
    nopriv.systempriv = false;
    tstarttarget nologon = nopriv;
    nologon.loggedon = false;
    tstarttarget nocol = server(720);
    nocol.havecollector = false;
    tstarttarget unknown = server(720);
    unknown.known = false;

    QTest::newRow("51 on 6.1.0 opens 181") << 51 << server(610) << open << 181 << ""
                                           << "";
    QTest::newRow("51 on 5.5.0 stays") << 51 << server(550) << open << 51 << ""
                                       << "";
    QTest::newRow("82 below 5.1.0 opens 33") << 82 << server(430) << open << 33 << ""
                                             << "";
    QTest::newRow("82 on 5.1.0 stays") << 82 << server(510) << open << 82 << ""
                                       << "";
    QTest::newRow("82 on OS/390 opens 22") << 82 << server(720, true) << open << 22 << ""
                                           << "";
    QTest::newRow("82 old OS/390 opens 22") << 82 << server(430, true) << open << 22 << ""
                                            << "";
    QTest::newRow("86 refused on 6.1.0") << 86 << server(610) << refused << 86
                                         << "This function is not supported for version 6.1.0 of ISP" << info;
    QTest::newRow("86 on 5.5.9") << 86 << server(559) << open << 86 << ""
                                 << "";
    QTest::newRow("needs 5.5.0, three numbers")
        << 8 << server(530) << refused << 8 << "You need at least version 5.5.0 of ISP for this function to work"
        << info;
    QTest::newRow("needs met") << 8 << server(550) << open << 8 << ""
                               << "";
    QTest::newRow("needs then redirect") << 93 << server(430) << open << 102 << ""
                                         << "";
    QTest::newRow("needs before redirect")
        << 93 << server(410) << refused << 93 << "You need at least version 4.2.0 of ISP for this function to work"
        << info;
    QTest::newRow("OS/390 list") << 31 << server(720, true) << refused << 31 << os << info;
    QTest::newRow("not OS/390 passes elsewhere") << 31 << server(720) << open << 31 << ""
                                                 << "";
    QTest::newRow("every version passes") << 86 << all << open << 86 << ""
                                          << "";
    QTest::newRow("every version, no redirect") << 51 << all << open << 51 << ""
                                                << "";
    QTest::newRow("privilege refused")
        << 100 << nopriv << refused << 100
        << "Only administrators with ISP system privilege is allowed to use this function"
        << "";
    QTest::newRow("privilege not needed") << 9 << nopriv << open << 9 << ""
                                          << "";
    QTest::newRow("nobody logged on") << 100 << nologon << open << 100 << ""
                                      << "";
    QTest::newRow("collector needed") << 5 << nocol << refused << 5
                                      << "You need to define the collector before you can define ISP servers" << info;
    QTest::newRow("unknown server") << 9 << unknown << refused << 9 << "The server X is not defined in this collector"
                                    << info;
    QTest::newRow("outside catalogue") << 75 << server(720) << tstartdecision::nothing << 75 << ""
                                       << "";
    QTest::newRow("above catalogue") << 500 << server(720) << tstartdecision::nothing << 500 << ""
                                     << "";
    QTest::newRow("dialog") << 1003 << server(720) << tstartdecision::dialog << 1003 << ""
                            << "";
    QTest::newRow("monitor console") << 125 << server(720) << open << 125 << ""
                                     << "";
}

void tst_startwindow::rules()
{
    QFETCH(int, id);
    QFETCH(tstarttarget, target);
    QFETCH(tstartdecision::outcome, what);
    QFETCH(int, opens);
    QFETCH(QString, text);
    QFETCH(QString, title);
    const tstartdecision d = startwindowrules(id, target, QStringLiteral("X"));
    QCOMPARE(d.what, what);
    QCOMPARE(d.id, opens);
    QCOMPARE(d.text, text);
    QCOMPARE(d.title, title);
}

QTEST_GUILESS_MAIN(tst_startwindow)
#include "tst_startwindow.moc"
