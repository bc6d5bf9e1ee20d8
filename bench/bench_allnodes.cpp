// "All node overview" (window 20) on a server with 5,000 nodes: the time
// from the request to the rows shown, the median of five openings against
// the bare request of the same select. The window's own description gives no
// figure; the target is the slowest-window target of the table windows
// (500 ms).
#include "benchsite.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/servers.h"
#include "defs/tabledef.h"
#include "main/startwindow.h"
#include "windows/jform.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {
// Window number used both for the definition behind the bare request and for the timed openings,
// so both time the same select.
constexpr int tag = 20;
// fillnodes grows the nodes table to this count, and the run fails if the window then shows fewer
// rows.
constexpr int nodes = 5000;
// Milliseconds, only printed beside the median; the run does not fail when the median is above it.
constexpr double target = 500;

// Copies of the server's first node under new names until it has count nodes.
bool fillnodes(const QString &path, int count, QString *why)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(qUtf8Printable(path), &db) != SQLITE_OK) {
        *why = QStringLiteral("cannot open ") + path;
        // sqlite3_open can hand back a handle even when it fails, so the handle is closed on this
        // path too.
        sqlite3_close(db);
        return false;
    }
    QStringList cols;
    sqlite3_stmt *st = nullptr;
    // Column 1 of each row of table_info is the column name, so cols holds every column of nodes
    // in table order.
    sqlite3_prepare_v2(db, "PRAGMA table_info(nodes)", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    // Each column is copied from the template row t except NODE_NAME, which gets a generated name;
    // for i = 1 that is BENCH00001.
    QStringList picked;
    for (const QString &c : cols)
        picked << (c.compare(QLatin1String("NODE_NAME"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("printf('BENCH%05d', i)")
                       : QStringLiteral("t.\"%1\"").arg(c));
    // Every column name in double quotes, so names that are keywords or mixed case still work as
    // the insert's column list.
    const QString quoted = QStringLiteral("\"") + cols.join(QStringLiteral("\",\"")) + QStringLiteral("\"");
    // n counts from 1 up to count minus the rows already there; with 3 nodes and count 5000 it
    // yields 4997 rows, each a copy of the first node by name. If nodes is empty, t has no row and
    // nothing is inserted.
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < "
                       "%1-(SELECT count(*) FROM nodes)) INSERT INTO nodes (%2) SELECT %3 FROM n, "
                       "(SELECT * FROM nodes ORDER BY node_name LIMIT 1) t")
            .arg(count)
            .arg(quoted, picked.join(u','));
    char *err = nullptr;
    const bool ok = sqlite3_exec(db, qUtf8Printable(sql), nullptr, nullptr, &err) == SQLITE_OK;
    // The text from SQLite is kept when there is one; sqlite3_free on a null pointer does nothing.
    if (!ok) *why = QString::fromUtf8(err ? err : "insert failed");
    sqlite3_free(err);
    sqlite3_close(db);
    return ok;
}
}  // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so windows can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tbenchsite site("bench_allnodes");
    if (!site.ok()) return 1;
    tdemocollector &collector = site.collector;
    QString why;
    const QString serv = QStringLiteral("ALTAIR");
    // The file is grown before the server is looked up and the server list refreshed.
    if (!fillnodes(collector.datadir() + QStringLiteral("/altair.db"), nodes, &why)) {
        std::fprintf(stderr, "bench_allnodes: %s\n", qUtf8Printable(why));
        return 1;
    }
    glob().servnum = serverindexbyname(0, serv);
    refreshservlist();

    const ttabledef *def = tabledef(tag);
    if (!def) {
        std::fprintf(stderr, "bench_allnodes: window %d has no definition\n", tag);
        return 1;
    }
    tgrid bare;
    int rc = 0;
    QElapsedTimer clock;
    clock.start();
    // The select alone, without a window, built from the definition for this server's version; its
    // time is the baseline the openings are compared with.
    testcmd(QString(QLatin1Char(def->kind)), requesttext(*def, serverversion(0, serv)), QString(), QString(), bypassrc,
            serv, bare, 0, rc);
    const double barems = clock.nsecsElapsed() / 1e6;

    std::vector<double> ms;
    int rows = 0;
    for (int i = 0; i < 5; ++i) {
        clock.restart();
        // QPointer turns null if the window deletes itself while events run, so it is checked
        // before close and delete.
        QPointer<Tjform> w = startwindowex(tag, serv, QString(), 0).window;
        QApplication::processEvents();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        // rows keeps the count of the last opening that produced a table window; if none did, it
        // stays 0 and the check below fails.
        if (auto *t = qobject_cast<Ttablewindow *>(w.data())) rows = t->lastcount;
        if (w) {
            w->close();
            delete w.data();
        }
    }
    // Once sorted, front is the fastest opening, back the slowest, and ms[5 / 2] = ms[2] is the
    // median of five.
    std::sort(ms.begin(), ms.end());
    if (rows < nodes) {
        std::fprintf(stderr, "bench_allnodes: the window showed %d rows, the server has %d nodes\n", rows, nodes);
        return 1;
    }
    std::printf("bare request: %d rows in %.0f ms; window openings: fastest %.0f ms, slowest %.0f ms\n", bare.rows(),
                barems, ms.front(), ms.back());
    // The value compared with the target is the median.
    std::printf("all node overview, %d nodes: %.0f ms (target %.0f ms)\n", rows, ms[ms.size() / 2], target);
    return 0;
}
