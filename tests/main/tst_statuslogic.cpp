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
}  // namespace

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
    void strip_data();
    void strip();
    void flashcolours();
    void flashticks_data();
    void flashticks();
    void autoupdate_data();
    void autoupdate();
    void countdown_data();
    void countdown();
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
    QTest::newRow("one collector all offline") << "p,p"
                                               << "" << 0;
    QTest::newRow("offline and well") << "p"
                                      << "," << 1;
    QTest::newRow("yellow and attention across collectors") << "y"
                                                            << "a" << 4;
    QTest::newRow("attention in the first only") << "a"
                                                 << "y" << 4;
    QTest::newRow("lost server wins") << "t"
                                      << "a" << 6;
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
    QCOMPARE(statuslines(6, false, QStringLiteral("2026-12-13 10:00")),
             QStringLiteral("Not responding since 2026-12-13 10:00"));
    QCOMPARE(*codecolour(0), 0x808080u);
    QVERIFY(!codecolour(7));
}

void tst_statuslogic::strip_data()
{
    // widths "n*w" repeat; places "left,top" per button
    QTest::addColumn<QString>("widths");
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("selector");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<QString>("places");
    QTest::addColumn<int>("panelheight");
    QTest::addColumn<int>("mainheight");
    QTest::newRow("no servers") << "" << 800 << false << 96 << "" << 23 << 98;
    QTest::newRow("beside the selector") << "50,60" << 1000 << true << 96 << "180,3 232,3" << 23 << 98;
    QTest::newRow("no selector") << "50,60" << 1000 << false << 96 << "2,3 54,3" << 23 << 98;
    QTest::newRow("exact fit stays") << "50,50" << 106 << false << 96 << "2,3 54,3" << 23 << 98;
    QTest::newRow("one pixel short wraps") << "50,50" << 105 << false << 96 << "2,3 2,24" << 44 << 119;
    QTest::newRow("first button wraps past the selector") << "30,30" << 200 << true << 96 << "2,24 34,24" << 44 << 119;
    QTest::newRow("31 narrow buttons, 4 a row")
        << "31*20" << 100 << false << 96
        << "2,3 24,3 46,3 68,3 2,24 24,24 46,24 68,24 2,45 24,45 46,45 68,45 2,66 24,66 46,66 68,66 "
           "2,87 24,87 46,87 68,87 2,108 24,108 46,108 68,108 2,129 24,129 46,129 68,129 2,150 24,150 46,150"
        << 170 << 245;
    QTest::newRow("125 percent") << "50" << 800 << false << 120 << "2,3" << 23 << 123;
    QTest::newRow("150 percent, two rows") << "50,50" << 105 << false << 144 << "2,3 2,24" << 44 << 179;
}

void tst_statuslogic::strip()
{
    QFETCH(QString, widths);
    QFETCH(int, panel);
    QFETCH(bool, selector);
    QFETCH(int, ppi);
    QFETCH(QString, places);
    QFETCH(int, panelheight);
    QFETCH(int, mainheight);
    std::vector<int> w;
    for (const QString &part : widths.split(u',', Qt::SkipEmptyParts)) {
        const QStringList rep = part.split(u'*');
        for (int i = 0; i < (rep.size() == 2 ? rep[0].toInt() : 1); ++i) w.push_back(rep.last().toInt());
    }
    const tbuttonstrip s = buttonstrip(w, panel, selector, ppi);
    QStringList got;
    for (const QPoint &p : s.pos) got << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    QCOMPARE(got.join(u' '), places);
    QCOMPARE(s.panelheight, panelheight);
    QCOMPARE(s.mainheight, mainheight);
}

void tst_statuslogic::flashcolours()
{
    // The fixed colours lose 80 in each channel without borrowing from the next.
    for (int code = 0; code <= 6; ++code) {
        const unsigned c = *codecolour(code);
        QCOMPARE(flashcolour(c), c - 5263440u);
    }
    QCOMPARE(flashcolour(0x204060), 0x000010u);
    QCOMPARE(flashcolour(0x505050), 0x000000u);
    QCOMPARE(flashcolour(0xFFFFFF), 0xAFAFAFu);
}

void tst_statuslogic::flashticks_data()
{
    QTest::addColumn<bool>("flashing");
    QTest::addColumn<int>("counter");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("next");
    QTest::newRow("even tick") << true << 0 << false << 1;
    QTest::newRow("odd tick") << true << 1 << true << 2;
    QTest::newRow("not flashing") << false << 1 << false << 2;
    QTest::newRow("last before the wrap") << true << 9999 << true << 10000;
    QTest::newRow("past 10000") << true << 10000 << false << 0;
}

void tst_statuslogic::flashticks()
{
    QFETCH(bool, flashing);
    QFETCH(int, counter);
    QFETCH(bool, dark);
    QFETCH(int, next);
    const unsigned yellow = *codecolour(3);
    QCOMPARE(flashshown(yellow, flashing, counter), dark ? flashcolour(yellow) : yellow);
    QCOMPARE(nextflashcounter(counter), next);
}

void tst_statuslogic::autoupdate_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("gauge");
    QTest::addColumn<int>("gaugemax");
    QTest::newRow("no update") << 0 << "No update" << 32000 << false << 0;
    QTest::newRow("1 minute") << 1 << "1 minute" << 1 << true << 60;
    QTest::newRow("2 minutes") << 2 << "2 minutes" << 2 << true << 120;
    QTest::newRow("5 minutes") << 3 << "5 minutes" << 5 << true << 300;
    QTest::newRow("10 minutes") << 4 << "10 minutes" << 10 << true << 600;
    QTest::newRow("15 minutes") << 5 << "15 minutes" << 15 << true << 900;
    QTest::newRow("30 minutes") << 6 << "30 minutes" << 30 << true << 1800;
    QTest::newRow("1 hour") << 7 << "1 hour" << 60 << true << 3600;
    QTest::newRow("beyond the list") << 8 << "" << 32000 << false << 0;
    QTest::newRow("nothing picked") << -1 << "" << 32000 << false << 0;
}

void tst_statuslogic::autoupdate()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(int, interval);
    QFETCH(bool, gauge);
    QFETCH(int, gaugemax);
    QCOMPARE(autoupdateentries().value(entry), text);
    const tautoupdate a = autoupdatefor(entry);
    QCOMPARE(a.interval, interval);
    QCOMPARE(a.gauge, gauge);
    QCOMPARE(a.gaugemax, gaugemax);
}

void tst_statuslogic::countdown_data()
{
    QTest::addColumn<int>("countdown");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("update");
    QTest::newRow("runs down") << 5 << 5 << 4 << false;
    QTest::newRow("reaches 0") << 1 << 5 << 5 << true;
    QTest::newRow("already below") << -3 << 2 << 2 << true;
    QTest::newRow("every minute") << 1 << 1 << 1 << true;
    QTest::newRow("no update still counts") << 32000 << 32000 << 31999 << false;
}

void tst_statuslogic::countdown()
{
    QFETCH(int, countdown);
    QFETCH(int, interval);
    QFETCH(int, minutes);
    QFETCH(bool, update);
    const tcountdown c = countdownstep(countdown, interval);
    QCOMPARE(c.minutes, minutes);
    QCOMPARE(c.update, update);
}

QTEST_GUILESS_MAIN(tst_statuslogic)
#include "tst_statuslogic.moc"
