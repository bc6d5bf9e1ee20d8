#include "main/statuslogic.h"
#include <QtTest>

Q_DECLARE_METATYPE(tservflags)

namespace {
tservflags flags(const char *spec)
{
    // letters: p perm, t temp, b badlogon, y yellowalert, a attention, q quiet attention, - not in use
    tservflags f;
    for (const char *c = spec; *c; ++c) switch (*c) {
        case 'p': f.perm = true; break;
        case 't': f.temp = true; break;
        case 'b': f.badlogon = true; break;
        case 'y': f.yellowalert = 2; break;
        case 'a': f.attention = true; break;
        case 'q': f.quietattention = true; break;
        case '-': f.inuse = false; break;
        }
    return f;
}

std::vector<tservflags> servers(const QString &list)
{
    std::vector<tservflags> v;
    for (const QString &s : list.split(u',')) v.push_back(flags(s.toLatin1().constData()));
    return v;
}
}

class tst_statuslogic : public QObject
{
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void collector_data();
    void collector();
    void overall_data();
    void overall();
    void balloons_data();
    void balloons();
    void trayandsound();
    void lines();
};

void tst_statuslogic::codes_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("code");
    QTest::newRow("online") << "" << 1;
    QTest::newRow("attention") << "a" << 2;
    QTest::newRow("quiet attention") << "q" << 2;
    QTest::newRow("yellow") << "y" << 3;
    QTest::newRow("yellow attention") << "ya" << 4;
    QTest::newRow("badlogon") << "b" << 5;
    QTest::newRow("badlogon not raised") << "ba" << 5;
    QTest::newRow("temp") << "t" << 6;
    QTest::newRow("temp with badlogon") << "tb" << 5;
    QTest::newRow("perm") << "p" << 0;
    QTest::newRow("perm with badlogon") << "pb" << 0;
    QTest::newRow("perm with attention") << "pa" << 0;
    QTest::newRow("not in use") << "-a" << 0;
}

void tst_statuslogic::codes()
{
    QFETCH(QString, spec);
    QFETCH(int, code);
    QCOMPARE(servercode(flags(spec.toLatin1().constData())), code);
}

void tst_statuslogic::collector_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("request");
    QTest::newRow("all well") << ",," << 1 << false;
    QTest::newRow("attention first, order free") << "a,," << 2 << true;
    QTest::newRow("attention last") << ",,a" << 2 << true;
    QTest::newRow("quiet attention, no request") << "q," << 2 << false;
    QTest::newRow("yellow and attention elsewhere") << "y,a" << 4 << true;
    QTest::newRow("attention on a perm server") << ",pa" << 2 << true;
    QTest::newRow("lost beats attention") << "t,a" << 6 << true;
    QTest::newRow("all set offline") << "p,pb" << 0 << false;
    QTest::newRow("offline and unused") << "p,-" << 0 << false;
    QTest::newRow("nothing in use") << "-,-" << 1 << false;
}

void tst_statuslogic::collector()
{
    QFETCH(QString, list);
    QFETCH(int, status);
    QFETCH(bool, request);
    const tcollectorstatus c = collectorstatus(servers(list));
    QCOMPARE(c.status, status);
    QCOMPARE(c.requestseen, request);
}

void tst_statuslogic::overall_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("e");
    QTest::newRow("one collector all offline") << "p,p" << "" << 0;
    QTest::newRow("offline and well") << "p" << "," << 1;
    QTest::newRow("yellow and attention across collectors") << "y" << "a" << 4;
    QTest::newRow("attention in the first only") << "a" << "y" << 4;
    QTest::newRow("lost server wins") << "t" << "a" << 6;
}

void tst_statuslogic::overall()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, e);
    std::vector<tcollectorstatus> cols{collectorstatus(servers(first))};
    if (!second.isEmpty()) cols.push_back(collectorstatus(servers(second)));
    QCOMPARE(overallstatus(cols), e);
    tcollectorstatus lost;
    lost.status = 7;
    cols.push_back(lost);
    QCOMPARE(overallstatus(cols), 7);
}

void tst_statuslogic::balloons_data()
{
    QTest::addColumn<int>("prev");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("kind");  // 0 none, 1 warning, 2 information
    QTest::newRow("3 to 5") << 3 << 5 << 1;
    QTest::newRow("1 to 6") << 1 << 6 << 1;
    QTest::newRow("5 to 6") << 5 << 6 << 0;
    QTest::newRow("6 to 2") << 6 << 2 << 2;
    QTest::newRow("first cycle") << 0 << 6 << 0;
    QTest::newRow("back from manual offline") << 0 << 1 << 0;
    QTest::newRow("to manual offline") << 6 << 0 << 0;
}

void tst_statuslogic::balloons()
{
    QFETCH(int, prev);
    QFETCH(int, now);
    QFETCH(int, kind);
    const auto b = balloonfor(QStringLiteral("ALPHA"), prev, now);
    QCOMPARE(b ? (b->warning ? 1 : 2) : 0, kind);
    if (kind == 1) QCOMPARE(b->text, QStringLiteral("ALPHA is no longer available to the collector"));
    if (kind == 2) QCOMPARE(b->text, QStringLiteral("ALPHA is now online again"));
    const auto longb = balloonfor(QString(200, u'X'), prev, now);
    if (kind) QCOMPARE(longb->text.size(), kind == 1 ? 120 : 100);
}

void tst_statuslogic::trayandsound()
{
    QVERIFY(trayimage(0).unchanged);
    QCOMPARE(trayimage(2).index, 0);
    QCOMPARE(trayimage(4).hint, QStringLiteral("Korvala, error messages are pending"));
    QCOMPARE(trayimage(6).index, 3);
    QVERIFY(trayimage(7).animated);
    const tsoundopts all{true, true, true};
    QCOMPARE(soundfor(3, true, all), QStringLiteral("soundyellowalert.wav"));
    QCOMPARE(soundfor(6, true, all), QStringLiteral("soundredalert.wav"));
    QCOMPARE(soundfor(2, true, all), QStringLiteral("soundrequests.wav"));
    QCOMPARE(soundfor(3, true, tsoundopts{false, true, true}), QStringLiteral("soundrequests.wav"));
    QCOMPARE(soundfor(1, false, all), QString());
}

void tst_statuslogic::lines()
{
    QCOMPARE(statuslines(0, true, {}), QStringLiteral("Manual offline"));
    QCOMPARE(statuslines(4, true, {}), QStringLiteral("Online\r\nError messages are pending\r\nAttention items exist"));
    QCOMPARE(statuslines(2, false, {}), QStringLiteral("Online"));
    QCOMPARE(statuslines(6, false, QStringLiteral("2026-12-13 10:00")), QStringLiteral("Not responding since 2026-12-13 10:00"));
    QCOMPARE(*codecolour(0), 0x808080u);
    QVERIFY(!codecolour(7));
}

QTEST_GUILESS_MAIN(tst_statuslogic)
#include "tst_statuslogic.moc"
