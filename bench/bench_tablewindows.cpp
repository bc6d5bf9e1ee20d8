// Every table window opened on the demo collector as the menu opens it, on
// one server and on all servers: the median and the slowest time from the
// request to the rows shown (targets 100 ms and 500 ms); then one window on
// a server holding 100,000 volume history entries against the bare request
// (target: within twice its time).
#include "benchsite.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/servers.h"
#include "defs/tabledef.h"
#include "defs/windowcatalogue.h"
#include "main/startwindow.h"
#include "windows/jform.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {
struct ttimes
{
    std::vector<double> ms;
    double slowest = 0;
    int slowtag = 0;
    void add(double t, int tag)
    {
        ms.push_back(t);
        if (t > slowest) {
            slowest = t;
            slowtag = tag;
        }
    }
    double median()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
};

double openms(int tag, const QString &serv, int col, int *rows = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<Tjform> w = startwindowex(tag, serv, QString(), col).window;
    QApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (rows)
        if (auto *t = qobject_cast<Ttablewindow *>(w.data())) *rows = t->lastcount;
    if (w) {
        w->close();
        delete w.data();
    }
    return w || ms > 0 ? ms : -1;
}
}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tbenchsite site("bench_tablewindows");
    if (!site.ok()) return 1;
    tdemocollector &collector = site.collector;
    const QStringList servers = site.servers;
    const QString serv = QStringLiteral("ALTAIR");
    glob().servnum = serverindexbyname(0, serv);
    refreshservlist();

    // Window numbers on the command line time only those.
    std::vector<int> tags;
    for (int i = 1; i < argc; ++i) tags.push_back(QByteArray(argv[i]).toInt());
    if (tags.empty()) {
        for (const ttabledef *d : tabledefs()) tags.push_back(d->tag);
        for (int t : specialtags()) tags.push_back(t);
    }
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());

    ttimes one, all;
    for (int tag : tags) {
        const tformdescriptor *fd = formdescriptor(tag);
        if (!fd) continue;
        one.add(openms(tag, serv, 0), tag);
        if (fd->cross) all.add(openms(tag, allserverstext, -2), tag);
    }
    std::printf("table windows on %s: %zu, median %.1f ms (target 100), slowest %.1f ms, window %d (target 500)\n",
                qUtf8Printable(serv), one.ms.size(), one.median(), one.slowest, one.slowtag);
    std::printf("table windows on all servers: %zu, median %.1f ms (target 100), slowest %.1f ms, window %d "
                "(target 500)\n",
                all.ms.size(), all.median(), all.slowest, all.slowtag);

    if (argc > 1) return 0;

    // a large volume history on one server, written straight into its database,
    // all of it within the window's first period
    sqlite3 *db = nullptr;
    const QString path = collector.datadir() + QStringLiteral("/vega.db");
    if (sqlite3_open(qUtf8Printable(path), &db) != SQLITE_OK) {
        std::fprintf(stderr, "bench_tablewindows: cannot open %s\n", qUtf8Printable(path));
        return 1;
    }
    sqlite3_stmt *st = nullptr;
    // the window's first period is the day up to the next whole hour of the viewer's clock
    const QDateTime last = QDateTime::currentDateTime();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO volhistory (date_time, \"unique\", type, backup_series, backup_operation, "
                           "volume_seq, devclass, volume_name) VALUES (?, 0, 'STGNEW', 0, 0, 0, 'LTOCLASS', ?)",
                           -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench_tablewindows: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    for (int i = 0; i < 100000; ++i) {
        const QByteArray when =
            last.addSecs(-3600 - (i % 72000)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const QByteArray vol = QStringLiteral("B%1L6").arg(i, 6, 10, QChar(u'0')).toUtf8();
        sqlite3_bind_text(st, 1, when.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, vol.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    constexpr int bigtag = 92;
    const ttabledef *big = tabledef(bigtag);
    if (!big) {
        std::printf("large window: window %d has no definition here\n", bigtag);
        return 0;
    }
    const QString vega = QStringLiteral("VEGA");
    const int vers = serverversion(0, vega);
    // the two in turn, five times each: on a busy machine one pair says little
    std::vector<double> barems, winms;
    int barerows = 0, winrows = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        tgrid bare;
        int rc = 0;
        testcmd(QString(QLatin1Char(big->kind)), requesttext(*big, vers), QString(), QString(), bypassrc, vega, bare,
                0, rc);
        barems.push_back(clock.nsecsElapsed() / 1e6);
        barerows = bare.rows();
        winms.push_back(openms(bigtag, vega, 0, &winrows));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double b = median(barems), w = median(winms);
    std::printf("large window %d on %s: bare request %d rows %.0f ms, window %d rows %.0f ms (medians of 5), ratio "
                "%.2f (target 2.0)\n",
                bigtag, qUtf8Printable(vega), barerows, b, winrows, w, b > 0 ? w / b : 0);
    return 0;
}
