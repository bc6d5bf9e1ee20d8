// The operational status page: its threshold colours, the newer servers'
// percentages, the drives joined with their mounts, and the page on the
// demo servers.
#include "common/democollector.h"
#include "common/recording.h"
#include "core/globmod.h"
#include "core/registry.h"
#include "core/servers.h"
#include "history/allstat.h"
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {
using tslices = std::vector<tslice>;
// The shade of the used part (the slice after the grey free part).
tshade used(const tslices &s) { return s.size() > 1 ? s[1].shade : tshade::grey; }
// Sets a pool's use on a demo server, as its next query will report it.
bool setpooluse(const QString &dbpath, const QString &pool, int pct)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(qUtf8Printable(dbpath), &db) != SQLITE_OK) return false;
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "UPDATE stgpools SET pct_utilized=?, pct_migr=0 WHERE stgpool_name=?", -1, &st,
                                 nullptr) == SQLITE_OK;
    const QByteArray name = pool.toUtf8();
    ok = ok && sqlite3_bind_int(st, 1, pct) == SQLITE_OK &&
         sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}
// Whether a panel's picture holds any pixel of the shade.
bool shows(const QImage &img, tshade s)
{
    const QRgb want = shadecolour(s).rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == want) return true;
    return false;
}
QStringList panelnames(const Tallstat_f &w)
{
    QStringList n;
    for (QWidget *p : w.pans) n << p->objectName();
    return n;
}
}  // namespace

class tst_allstat : public QObject
{
    Q_OBJECT
    tdemocollector demo;
    QTemporaryDir home;
    recordingprompter rec;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(demo.start(&why), qPrintable(why));
        QVERIFY(demo.viewerlogon(home.path()).size() >= 4);
        QVERIFY(registry().open());
        setprompter(&rec);
    }
    void cleanupTestCase() { setprompter(nullptr); }

    void thresholds_data()
    {
        QTest::addColumn<QString>("pie");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("m");
        QTest::addColumn<bool>("cache");
        QTest::addColumn<int>("shade");
        QTest::newRow("disk 91 cached") << "disk" << 91 << 0 << true << int(tshade::green);
        QTest::newRow("disk 91") << "disk" << 91 << 0 << false << int(tshade::red);
        QTest::newRow("disk 76") << "disk" << 76 << 0 << false << int(tshade::yellow);
        QTest::newRow("disk 75") << "disk" << 75 << 0 << false << int(tshade::green);
        QTest::newRow("seq 75") << "seq" << 75 << 0 << false << int(tshade::green);
        QTest::newRow("seq 76") << "seq" << 76 << 0 << false << int(tshade::yellow);
        QTest::newRow("seq 91") << "seq" << 91 << 0 << false << int(tshade::red);
        QTest::newRow("db 80") << "db" << 80 << 0 << false << int(tshade::green);
        QTest::newRow("db 81") << "db" << 81 << 0 << false << int(tshade::yellow);
        QTest::newRow("db 91") << "db" << 91 << 0 << false << int(tshade::red);
        QTest::newRow("log 75") << "log" << 75 << 0 << false << int(tshade::green);
        QTest::newRow("log 76") << "log" << 76 << 0 << false << int(tshade::yellow);
        QTest::newRow("log 91") << "log" << 91 << 0 << false << int(tshade::red);
    }
    void thresholds()
    {
        QFETCH(QString, pie);
        QFETCH(int, u);
        QFETCH(int, m);
        QFETCH(bool, cache);
        QFETCH(int, shade);
        const tslices s = pie == QLatin1String("disk")  ? diskpoolslices(u, m, cache)
                          : pie == QLatin1String("seq") ? seqpoolslices(u, m)
                          : pie == QLatin1String("db")  ? dbslices(u)
                                                        : logslices(u);
        QCOMPARE(int(used(s)), shade);
        QCOMPARE(s[0], (tslice{100 - u, tshade::grey}));
    }

    // Migratable data is light blue; a sequential pool whose migratable share
    // exceeds its use shows none.
    void migratableslice()
    {
        QCOMPARE(seqpoolslices(40, 60), (tslices{{60, tshade::grey}, {40, tshade::green}, {0, tshade::blue}}));
        QCOMPARE(diskpoolslices(50, 20, false), (tslices{{50, tshade::grey}, {30, tshade::green}, {20, tshade::blue}}));
        // nothing but migratable data: no used slice at all
        QCOMPARE(diskpoolslices(30, 30, false), (tslices{{70, tshade::grey}, {30, tshade::blue}}));
    }

    void newerpercent_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("used");
        QTest::addColumn<int>("pct");
        QTest::newRow("decimal point") << "2048.00"
                                       << "1024" << 0;
        QTest::newRow("plain") << "20"
                               << "1500" << 75;
        QTest::newRow("decimal comma, blanks") << " 400,5 "
                                               << "300" << 0;
        QTest::newRow("with unit") << "200 MB"
                                   << "150" << 0;
        QTest::newRow("under 100 MB") << "0.40"
                                      << "30" << -1;
    }
    void newerpercent()
    {
        QFETCH(QString, total);
        QFETCH(QString, used);
        QFETCH(int, pct);
        QCOMPARE(usedpercent(total, used), pct);
    }

    // Mounts are found by the drive's device from the paths; a session using
    // the volume names the user, else the process, else the drive's state.
    void drives()
    {
        tgrid d;
        d.appendrow({"LIB1", "DRV01", "YES", "YES", "LOADED"});
        d.appendrow({"LIB1", "DRV02", "no", "no", "OFFLINE"});
        d.appendrow({"LIB1", "DRV03", "Yes", "Yes", "EMPTY"});
        tgrid p;
        p.appendrow({"LIB1", "DRV01", "/dev/rmt0"});
        p.appendrow({"LIB1", "DRV03", "/dev/rmt2"});
        const QStringList mo{"ANR8330I LTO volume A00012L6 is mounted R/W in drive DRV01 (/dev/rmt0), status: IN USE.",
                             "ANR8334I 1 matches found."};
        tgrid s;
        s.appendrow({"NODE7", "", "A00012L6"});
        const auto uses = driveuses(
            d, p, mo, [](const QString &) { return QStringLiteral("Migration"); }, s, true);
        QCOMPARE(int(uses.size()), 3);
        QCOMPARE(uses[0].volume, QStringLiteral("A00012L6"));
        QCOMPARE(uses[0].user, QStringLiteral("NODE7"));
        QVERIFY(uses[0].online);
        QVERIFY(!uses[1].online);
        QCOMPARE(uses[2].volume, QString());
        QCOMPARE(uses[2].user, QStringLiteral("EMPTY"));
        // nothing mounted
        const auto none = driveuses(d, p, {"ANR2034E QUERY MOUNT: No match found using this criteria."}, {}, {}, true);
        QCOMPARE(none[0].volume, QString());
    }

    void geometry_data()
    {
        QTest::addColumn<int>("servers");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tilehor");
        QTest::addColumn<int>("tilever");
        QTest::addColumn<int>("caschor");
        QTest::addColumn<int>("cascver");
        QTest::newRow("5 servers, 700 pixels") << 5 << 700 << 3 << 2 << 5 << 1;
        QTest::newRow("7 servers, 1000 pixels") << 7 << 1000 << 4 << 2 << 8 << 1;
        QTest::newRow("narrower than a tile") << 3 << 200 << 1 << 3 << 1 << 3;
        QTest::newRow("no server") << 0 << 700 << 3 << 1 << 5 << 1;
    }
    void geometry()
    {
        QFETCH(int, servers);
        QFETCH(int, width);
        QFETCH(int, tilehor);
        QFETCH(int, tilever);
        QFETCH(int, caschor);
        QFETCH(int, cascver);
        const tallstatgeometry g = allstatgeometry(servers, width, 600);
        QCOMPARE(g.numtilehor, tilehor);
        QCOMPARE(g.numtilever, tilever);
        QCOMPARE(g.tileheight, 600 / tilever);
        QCOMPARE(g.numcaschor, caschor);
        QCOMPARE(g.numcascver, cascver);
        QCOMPARE(g.cascheight, 600 - 100 * cascver + 100);
    }

    // Tiles fill a row, then the next; cascades step 100 pixels each way.
    void positions()
    {
        const tallstatgeometry g = allstatgeometry(5, 700, 600);
        int x = 0, y = 0;
        QList<QRect> tiles;
        for (int i = 0; i < 4; ++i) tiles << allstatnextpos(g, true, 10, 100, x, y);
        QCOMPARE(tiles[0], QRect(10, 102, 228, 300));
        QCOMPARE(tiles[2], QRect(10 + 456, 102, 228, 300));
        QCOMPARE(tiles[3], QRect(10, 402, 228, 300));
        x = y = 0;
        allstatnextpos(g, false, 10, 100, x, y);
        QCOMPARE(allstatnextpos(g, false, 10, 100, x, y), QRect(110, 102, 228, 600));
    }

    void options()
    {
        tallstatsections all;
        all.fill(true);
        QCOMPARE(decodeallstatopt(std::nullopt), all);
        tallstatsections some{true, false, true, false, false, true, false};
        const QByteArray b = encodeallstatopt(some);
        QCOMPARE(b.size(), 10);
        QCOMPARE(decodeallstatopt(b), some);
    }

    // A server's window with every section off still has its header line.
    void nosections()
    {
        const auto panels = allstatpanels(QStringLiteral("VEGA"), 0, tallstatsections{});
        QCOMPARE(int(panels.size()), 1);
        QCOMPARE(panels[0].first->objectName(), QStringLiteral("Click any graph for details"));
        QCOMPARE(panels[0].second, 15);
        delete panels[0].first;
    }

    // Every server in use gets its window, with the sections chosen; the
    // choice is kept for the next time.
    void allservers()
    {
        Tallstat_mdiparent_f w;
        QVERIFY(w.settarget(glob().server(), 0));
        w.setoptions({true, true, false, false, false, false, false});
        w.openall(true);
        QCOMPARE(int(w.windows.size()), 4);
        for (const auto &win : w.windows) {
            QVERIFY(win);
            QVERIFY(win->pans.size() >= 3);  // header, db and log, disk pools
            QVERIFY(win->isVisible());
        }
        saveshot(w.windows.front(), QStringLiteral("allstat_mdi.png"));
        QVERIFY(w.localclosequery());
        QVERIFY(w.windows.empty());
        Tallstat_mdiparent_f again;
        QCOMPARE(again.options(), (tallstatsections{true, true, false, false, false, false, false}));
    }

    // A demo server whose pools are made to cross the thresholds shows them
    // in the thresholds' colours, and nothing of the other two.
    void crossed_data()
    {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<int>("pct");
        QTest::addColumn<int>("shade");
        QTest::newRow("disk pool at 95") << "BACKUPPOOL" << 95 << int(tshade::red);
        QTest::newRow("disk pool at 80") << "ARCHIVEPOOL" << 80 << int(tshade::yellow);
        QTest::newRow("tape pool at 92") << "TAPEPOOL" << 92 << int(tshade::red);
        QTest::newRow("copy pool at 76") << "COPYPOOL" << 76 << int(tshade::yellow);
        QTest::newRow("file pool at 50") << "FILEPOOL" << 50 << int(tshade::green);
    }
    void crossed()
    {
        QFETCH(QString, pool);
        QFETCH(int, pct);
        QFETCH(int, shade);
        QVERIFY(setpooluse(demo.datadir() + QStringLiteral("/altair.db"), pool, pct));
        Tallstat_f w;
        w.resize(900, 600);
        QVERIFY(w.settarget(QStringLiteral("ALTAIR"), 0));
        w.show();
        const auto it = std::find_if(w.pans.begin(), w.pans.end(),
                                     [&](QWidget *p) { return p->objectName() == QStringLiteral("pool ") + pool; });
        QVERIFY2(it != w.pans.end(), qPrintable(pool));
        const QImage img = (*it)->grab().toImage();
        for (const tshade s : {tshade::green, tshade::yellow, tshade::red}) QCOMPARE(shows(img, s), int(s) == shade);
    }

    // On the demo servers: an OS/390 server has no library and no drive
    // sections; the others list every pool and a library row per media type
    // or one with "0".
    void page_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("devices");
        QTest::newRow("OS/390") << "ORION" << false;
        QTest::newRow("8.1") << "ALTAIR" << true;
        QTest::newRow("6.3") << "VEGA" << true;
    }
    void page()
    {
        QFETCH(QString, server);
        QFETCH(bool, devices);
        Tallstat_f w;
        w.resize(900, 600);
        QVERIFY(w.settarget(server, 0));
        const QStringList names = panelnames(w);
        QCOMPARE(names.value(0), QStringLiteral("Click any graph for details"));
        QVERIFY(names.contains(QStringLiteral("Disk storage pools")));
        QVERIFY(names.contains(QStringLiteral("Sequential storage pools")));
        QVERIFY(std::any_of(names.begin(), names.end(), [](const QString &n) { return n.startsWith(u"pool "); }));
        QCOMPARE(names.contains(QStringLiteral("Drives")), devices);
        QCOMPARE(names.contains(QStringLiteral("libraries")), devices);
        if (devices) {
            const tgrid cells = w.scratchcells();
            QVERIFY(cells.rows() > 0);
            for (int r = 0; r < cells.rows(); ++r) QVERIFY(!cells.cell(2, r).isEmpty());
        }
        w.show();
        saveshot(&w, QStringLiteral("allstat_") + server + QStringLiteral(".png"));
    }
};

QTEST_MAIN(tst_allstat)
#include "tst_allstat.moc"
