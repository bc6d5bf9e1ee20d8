// The background overview: the colour of a message line in each mode, the
// request each mode sends, how a reply is taken (id, separator, lines, the
// 100-line list), the restart from message id 0 on a mode or server change,
// and the live feeds of the stand-in's demonstration site.
#include "common/democollector.h"
#include "common/loopbackpeer.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/servers.h"
#include "core/viewopts.h"
#include "main/background.h"
#include "main/mainform.h"
#include "main/navigator.h"
#include "monitor/msglist.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class quietprompter : public tprompter
{
public:
    QStringList boxes;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

QStringList lines(const tmsgmodel *m)
{
    QStringList out;
    for (int i = 0; i < m->count(); ++i) out << m->line(i);
    return out;
}

QByteArray reply(int id, const QStringList &ls)
{
    QByteArray b = QByteArray::number(id) + '\x07';
    for (const QString &l : ls) b += l.toLatin1() + "\r\n";
    return b;
}

QStringList numbered(int from, int n)
{
    QStringList out;
    for (int i = from; i < from + n; ++i)
        out << QStringLiteral("B12/14/2026 03:%1:00 ANR2017I Administrator ADMIN issued command: QUERY PROCESS %2")
                   .arg(i % 60, 2, 10, QChar(u'0'))
                   .arg(i);
    return out;
}

void saveshot(QWidget *w, const QString &file)
{
    const QByteArray dir = qgetenv("KORVALA_SHOTS");
    if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(file));
}

constexpr int peerslot = 1;  // the collector slot of the loopback peer
}  // namespace

class tst_background : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    tdemocollector collector;
    quietprompter asker;
    QStringList servers;
    tloopbackpeer peer;

    // An overview bound to server 0 of the loopback peer's slot.
    std::unique_ptr<Tbackground_f> onpeer()
    {
        auto b = std::make_unique<Tbackground_f>();
        b->resize(900, 500);
        b->curcol = peerslot;
        b->curserv = 0;
        return b;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(collector.start(&why), qPrintable(why));
        servers = collector.viewerlogon(home.path());
        QCOMPARE(servers.size(), 4);
        QVERIFY(registry().isopen() || registry().open());
        // the welcome window would wait for a click
        registry().writebool(QStringLiteral("initmessage"), true);
        setprompter(&asker);
        logon().loggedon = true;
        logon().systempriv = true;
        selectserv(logon().servindex.first());
        // a second collector slot answered by the loopback peer, with one server
        glob().colarr[peerslot].inuse = true;
        glob().colarr[peerslot].online = true;
        glob().colarr[peerslot].host = QStringLiteral("127.0.0.1");
        glob().colarr[peerslot].port = peer.port();
        glob().colarr[peerslot].name = QStringLiteral("Peer");
        logon().tables[peerslot][0] = logon().tables[0][0];
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void selectors()
    {
        Tbackground_f b;
        QStringList modes, rates;
        for (int i = 0; i < b.modebox->count(); ++i) modes << b.modebox->itemText(i);
        for (int i = 0; i < b.refreshbox->count(); ++i) rates << b.refreshbox->itemText(i);
        QCOMPARE(modes, (QStringList{"Logo", "All messages for current server", "Error messages for current server",
                                     "Special messages for current server", "Special messages for all servers",
                                     "Schedule messages for current server", "Schedule messages for all servers",
                                     "Error messages for all servers"}));
        QCOMPARE(rates, (QStringList{"15 seconds", "30 seconds", "45 seconds", "1 minute", "2 minutes"}));
        QList<int> ms;
        for (int i = 0; i < b.refreshbox->count(); ++i) ms << b.refreshbox->itemData(i).toInt();
        QCOMPARE(ms, (QList<int>{15000, 30000, 45000, 60000, 120000}));
        QVERIFY(b.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(b.list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // the large title: the name and the viewer's four-part version
        QVERIFY2(QRegularExpression(QStringLiteral("^Korvala \\d+\\.\\d+\\.\\d+\\.\\d+$")).match(b.title->text()).hasMatch(),
                 qPrintable(b.title->text()));
    }

    // The colour of a line: entries of the viewer's colour table, 1 "Error"
    // to 11 "Default", 0 the dark grey of schedule modes' lines without an id.
    void colourrule_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("bymode");  // modes 1 to 7
        const QString t = QStringLiteral("12/14/2026 03:20:11 ");
        // clang-format off
        QTest::newRow("server information, class B")
            << u'B' + t + "ANR0406I Session 12 started for node NODE1 (Linux x86-64) (Tcp/Ip 10.0.0.5(50123)). (SESSION: 12)"
            << QList<int>{4, 4, 4, 4, 11, 11, 4};
        QTest::newRow("warning, class C")
            << u'C' + t + "ORION ANR0986W Process 7 for MIGRATION running in the BACKGROUND processed 9 items with a completion state of FAILURE at 03:20:11. (PROCESS: 7)"
            << QList<int>{2, 2, 5, 5, 11, 11, 2};
        QTest::newRow("error, class D")
            << u'D' + t + "ANR8359E Media fault detected on LTO volume A00012L6 in drive DRIVE1 (/dev/rmt0) of library LIB1."
            << QList<int>{1, 1, 6, 6, 11, 11, 1};
        QTest::newRow("severe, class D")
            << u'D' + t + "VEGA ANR9999S Unexpected error in the database, the server stops."
            << QList<int>{3, 3, 6, 6, 11, 11, 3};
        QTest::newRow("client information, class E")
            << u'E' + t + "ANE4952I Total number of objects inspected: 12,345 (SESSION: 5)"
            << QList<int>{7, 7, 7, 7, 11, 11, 7};
        QTest::newRow("client error, class E")
            << u'E' + t + "ANE4987E Error processing '/var/lib/db/data.lck': the object is in use by another process (SESSION: 5)"
            << QList<int>{1, 1, 7, 7, 11, 11, 1};
        QTest::newRow("schedule success")
            << u'H' + t + "ANR2507I Schedule DAILY_INCR for domain DESKTOPS started at 12/14/2026 00:31:05 for node PC017 completed successfully at 12/14/2026 01:02:44."
            << QList<int>{11, 11, 11, 11, 8, 8, 11};
        QTest::newRow("schedule missed")
            << u'J' + t + "LYRA ANR2578W Schedule NIGHTLY in domain STANDARD for node FS01 has missed its scheduled start up window."
            << QList<int>{2, 2, 11, 11, 9, 9, 2};
        QTest::newRow("schedule failed")
            << u'K' + t + "ANR2579E Schedule NIGHTLY in domain STANDARD for node FS02 failed (return code 12)."
            << QList<int>{1, 1, 11, 11, 10, 10, 1};
        QTest::newRow("no message id")
            << QStringLiteral("Collector restarted, the feed starts again")
            << QList<int>{11, 11, 11, 11, 0, 0, 11};
        QTest::newRow("AN inside words is no id")
            << u'D' + t + "The ANTENNA cable of the ANSWER unit"
            << QList<int>{11, 11, 11, 11, 0, 0, 11};
        // clang-format on
    }
    void colourrule()
    {
        QFETCH(QString, line);
        QFETCH(QList<int>, bymode);
        // a table where every entry has its own colour
        tviewopts o;
        for (int c = 1; c <= 11; ++c) o.setcolour(c, uint32_t(c) << 16 | 0x0040);  // BGR: blue c, red 0x40
        for (int mode = 1; mode <= 7; ++mode) {
            const int want = bymode.at(mode - 1);
            QCOMPARE(backgroundcategory(mode, line), want);
            const unsigned rgb = backgroundtextcolour(mode, line, o);
            QCOMPARE(rgb, want == 0 ? 0x303030u : (0x400000u | unsigned(want)));
        }
    }

    void defaultcolours()
    {
        const tviewopts o;
        QCOMPARE(backgroundcolour(o), 0x808080u);
        tviewopts blue;
        blue.setoptint(3, 0xFF0000);  // BGR
        QCOMPARE(backgroundcolour(blue), 0x0000FFu);
    }

    void requests_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p4");
        QTest::newRow("logo") << 0 << QString() << QString();
        QTest::newRow("all, current") << 1 << "J" << QString();
        QTest::newRow("errors, current") << 2 << "K" << QString();
        QTest::newRow("special, current") << 3 << "Q" << "ORION";
        QTest::newRow("special, all") << 4 << "Q" << QString();
        QTest::newRow("schedule, current") << 5 << "V" << "ORION";
        QTest::newRow("schedule, all") << 6 << "Y" << "S";
        QTest::newRow("errors, all") << 7 << "Y" << "E";
        QTest::newRow("out of range") << 8 << QString() << QString();
    }
    void requests()
    {
        QFETCH(int, mode);
        QFETCH(QString, p1);
        QFETCH(QString, p4);
        const tbgrequest r = backgroundrequest(mode, QStringLiteral("ORION"));
        QCOMPARE(r.p1, p1);
        QCOMPARE(r.p4, p4);
    }

    // A reply: the id is taken, lines after it appended; the next request
    // asks from that id.
    void replies()
    {
        auto b = onpeer();
        QList<QByteArray> plan{reply(57, numbered(0, 3)),
                               QByteArrayLiteral("no separator in this answer at all"),
                               QByteArray("60\x07") + "abc\r\n",  // 5 characters: nothing is added
                               reply(61, {QStringLiteral("abcd")}),
                               reply(62, {})};
        peer.seen.clear();
        peer.plan = [&plan](const tdecodedrequest &) {
            tplan p;
            p.body = plan.isEmpty() ? reply(99, {}) : plan.takeFirst();
            return p;
        };
        QSignalSpy spy(b.get(), &Tbackground_f::refreshed);
        b->showdata(1);
        QCOMPARE(int(peer.seen.size()), 1);
        QCOMPARE(peer.seen[0].req.p1, QStringLiteral("J"));
        QCOMPARE(peer.seen[0].req.p2, QStringLiteral("0"));
        QCOMPARE(peer.seen[0].req.p3, QStringLiteral("100"));
        QCOMPARE(peer.seen[0].req.server, logon().tables[0][0].con[conname]);
        QCOMPARE(b->msgid, 57);
        QCOMPARE(lines(b->model), numbered(0, 3));
        QCOMPARE(int(spy.size()), 1);
        // no separator: nothing changes, the same id is asked again
        b->showdata(1);
        QCOMPARE(peer.seen[1].req.p2, QStringLiteral("57"));
        QCOMPARE(b->msgid, 57);
        QCOMPARE(b->model->count(), 3);
        b->showdata(1);
        QCOMPARE(peer.seen[2].req.p2, QStringLiteral("57"));
        QCOMPARE(b->msgid, 60);
        QCOMPARE(b->model->count(), 3);
        b->showdata(1);
        QCOMPARE(b->msgid, 61);
        QCOMPARE(lines(b->model).last(), QStringLiteral("abcd"));
        b->showdata(1);
        QCOMPARE(peer.seen[4].req.p2, QStringLiteral("61"));
        QCOMPARE(b->msgid, 62);
        QCOMPARE(b->model->count(), 4);
        QCOMPARE(int(spy.size()), 5);
    }

    // At most 100 lines: the oldest go.
    void hundredlines()
    {
        auto b = onpeer();
        QList<QByteArray> plan{reply(10, numbered(0, 80)), reply(20, numbered(80, 80)), reply(30, numbered(160, 150))};
        peer.plan = [&plan](const tdecodedrequest &) { return tplan{.body = plan.takeFirst()}; };
        b->show();
        b->showdata(1);
        QCOMPARE(b->model->count(), 80);
        b->showdata(1);
        QCOMPARE(b->model->count(), 100);
        QCOMPARE(lines(b->model), numbered(60, 100));
        b->showdata(1);
        QCOMPARE(lines(b->model), numbered(210, 100));
        // scrolled to its end
        const QModelIndex last = b->model->index(99);
        QVERIFY(b->list->viewport()->rect().intersects(b->list->visualRect(last)));
    }

    // Logo and back, or another server: the feed starts again from id 0.
    void restarts()
    {
        auto b = onpeer();
        int id = 100;
        peer.seen.clear();
        peer.plan = [&id](const tdecodedrequest &) {
            ++id;
            return tplan{.body = reply(id, numbered(id, 2))};
        };
        b->showdata(1);
        b->showdata(1);
        QCOMPARE(peer.seen.last().req.p2, QStringLiteral("101"));
        QCOMPARE(b->model->count(), 4);
        // Logo: the title, no request, an empty list
        b->showdata(0);
        QCOMPARE(int(peer.seen.size()), 2);
        QVERIFY(!b->title->isHidden());
        QVERIFY(b->list->parentWidget()->isHidden());
        QCOMPARE(b->model->count(), 0);
        QCOMPARE(b->msgid, 0);
        b->showdata(1);
        QCOMPARE(peer.seen.last().req.p2, QStringLiteral("0"));
        QVERIFY(b->title->isHidden());
        QCOMPARE(b->model->count(), 2);
        // another mode
        b->showdata(2);
        QCOMPARE(peer.seen.last().req.p1, QStringLiteral("K"));
        QCOMPARE(peer.seen.last().req.p2, QStringLiteral("0"));
        QCOMPARE(b->model->count(), 2);
        // the same server again: nothing happens
        const int before = int(peer.seen.size());
        glob().curcol = peerslot;
        b->serverchanged(0);
        QCOMPARE(int(peer.seen.size()), before);
        // the same slot on another collector is another server
        glob().curcol = 0;
        b->serverchanged(0);
        QCOMPARE(b->curcol, 0);
        glob().curcol = peerslot;
        b->serverchanged(0);
        QCOMPARE(peer.seen.last().req.p2, QStringLiteral("0"));
        QCOMPARE(b->model->count(), 2);
        glob().curcol = 0;
    }

    // One request at a time: a tick while one is out sends nothing; a mode
    // chosen meanwhile drops the late reply and asks anew from id 0.
    void oneinflight()
    {
        auto b = onpeer();
        peer.seen.clear();
        peer.plan = [](const tdecodedrequest &d) {
            tplan p;
            p.delayms = d.req.p1 == QLatin1String("J") ? 400 : 0;
            p.body = reply(d.req.p1 == QLatin1String("J") ? 5 : 9, {d.req.p1 + QStringLiteral(" line of the feed")});
            return p;
        };
        bool ticked = false;
        QTimer::singleShot(50, b.get(), [&] {
            b->showdata(1);
            ticked = true;
        });
        b->showdata(1);
        QVERIFY(ticked);
        QCOMPARE(int(peer.seen.size()), 1);
        QCOMPARE(b->msgid, 5);
        // the mode changes while a fetch is out
        QTimer::singleShot(50, b.get(), [&] { b->showdata(2); });
        b->showdata(1);
        QTRY_COMPARE(int(peer.seen.size()), 3);
        QCOMPARE(peer.seen[2].req.p1, QStringLiteral("K"));
        QCOMPARE(peer.seen[2].req.p2, QStringLiteral("0"));
        QTRY_COMPARE(b->msgid, 9);
        QCOMPARE(lines(b->model), QStringList{QStringLiteral("K line of the feed")});
    }

    // A refused fetch changes nothing and opens no box: the timer asks again.
    void failures()
    {
        auto b = onpeer();
        peer.plan = [](const tdecodedrequest &) { return tplan{.rc = 9983, .body = QByteArray()}; };
        b->showdata(1);
        QCOMPARE(b->msgid, 0);
        QCOMPARE(b->model->count(), 0);
        QVERIFY2(asker.boxes.isEmpty(), qPrintable(asker.boxes.join(u'\n')));
    }

    // The demo site's feeds: lines come, a second fetch continues after them.
    void livefeeds_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("letters");  // what the lines may begin with
        QTest::newRow("all messages of the server") << 1 << "BCDE";
        QTest::newRow("schedule messages of the server") << 5 << "HJK";
        QTest::newRow("schedule messages of every server") << 6 << "HJK";
        QTest::newRow("error messages of every server") << 7 << "DE";
    }
    void livefeeds()
    {
        QFETCH(int, mode);
        QFETCH(QString, letters);
        Tbackground_f b;
        b.resize(1000, 600);
        b.curcol = 0;
        b.curserv = glob().servnum;
        b.show();
        b.showdata(mode);
        const QStringList first = lines(b.model);
        QVERIFY(!first.isEmpty());
        QVERIFY(first.size() <= 100);
        QVERIFY(b.msgid > 0);
        for (const QString &l : first) {
            QVERIFY2(letters.contains(l.at(0)), qPrintable(l));
            QVERIFY2(backgroundcategory(mode, l) != 11 || mode == 1, qPrintable(l));
        }
        const int id = b.msgid;
        b.showdata(mode);
        QVERIFY(b.msgid >= id);
        // the second fetch brought nothing the first had brought
        const QStringList now = lines(b.model);
        QCOMPARE(QSet<QString>(now.begin(), now.end()).size(), now.size());
        if (mode == 1) saveshot(&b, QStringLiteral("background_all.png"));
    }

    // The main window makes it, shows it per the option, toggles it from the
    // Windows menu and lays it between navigator and gadget column.
    void ondesktop()
    {
        // the status cycle asks every collector in use: only the demo one here
        glob().colarr[peerslot].inuse = false;
        auto main = std::make_unique<Tmainform_f>();
        main->resize(1100, 100);
        main->show();
        main->startsequence();
        QVERIFY(main->background);
        QVERIFY(main->background->isVisible());
        QVERIFY(glob().viewopts.optflag(227));
        main->setmonitor(0);
        const QRect g = main->background->geometry();
        QCOMPARE(g.top(), main->geometry().top() + main->height());
        QCOMPARE(g.left(), main->navigator->isVisible() ? main->navigator->geometry().right() + 1 : 0);
        QAction *toggle = nullptr;
        for (QAction *a : main->findChildren<QAction *>())
            if (a->text() == QLatin1String("Background on/off")) toggle = a;
        QVERIFY(toggle);
        toggle->trigger();
        QVERIFY(!main->background->isVisible());
        QVERIFY(!glob().viewopts.optflag(227));
        toggle->trigger();
        QVERIFY(main->background->isVisible());
        QVERIFY(glob().viewopts.optflag(227));
        // the choice of mode is kept
        main->background->modebox->setCurrentIndex(4);
        emit main->background->modebox->activated(4);
        QCOMPARE(registry().readinteger(QStringLiteral("backgroundmode"), -1), 4);
        QCOMPARE(main->background->mode(), 4);
        main->background->refreshbox->setCurrentIndex(3);
        emit main->background->refreshbox->activated(3);
        QCOMPARE(registry().readinteger(QStringLiteral("backgroundrefresh"), -1), 3);
        QCOMPARE(main->background->timer->interval(), 60000);
        registry().writeinteger(QStringLiteral("backgroundmode"), 0);
        registry().writeinteger(QStringLiteral("backgroundrefresh"), 0);
    }
};

QTEST_MAIN(tst_background)
#include "tst_background.moc"
