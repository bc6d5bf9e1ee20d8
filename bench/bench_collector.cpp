// The collector over loopback: small selects per second with one connection
// per request, and a 100,000-row select end to end (service, wire, the
// viewer's request thread and table decoder) against the same query straight
// on SQLite.
#include "collector/service.h"
#include "collector/site.h"
#include "core/globmod.h"
#include "core/protocol.h"
#include "core/request.h"
#include "core/version.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {
// Opens a new connection for each call, then reads until the header is complete and after that
// until header plus head.len bytes are in. It returns only the payload after the header, or an
// empty array if connecting takes over 10 s or a read waits over 60 s.
QByteArray exchange(quint16 port, const QByteArray &request, tsockhead &head)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(10000)) return {};
    s.write(request);
    QByteArray got;
    qint64 want = sockheadsize;
    while (got.size() < want) {
        // It waits only when nothing is buffered, so bytes that are already there are read without
        // blocking.
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(60000)) return {};
        got += s.readAll();
        // The header is decoded once: after that want is larger than sockheadsize, so this branch
        // is not taken again.
        if (want == sockheadsize && got.size() >= sockheadsize) {
            head = tsockhead::frombytes(got.constData());
            want = sockheadsize + qint64(head.len);
        }
    }
    return got.mid(sockheadsize);
}

// An S request with the SQL in p1 and the demo administrator's credentials, encoded once in main
// and sent unchanged for each small select.
QByteArray selectrequest(const QString &server, const QString &sql)
{
    trequest r;
    r.kind = 'S';
    r.server = server;
    r.p1 = sql;
    r.admin = QString::fromLatin1(demoadmin);
    r.passwd = QString::fromLatin1(demopassword);
    return encoderequest(r, 17, int16_t(getclientversion()), 0);
}

// Prints SQLite's message to stderr and frees it; the caller decides whether a failure ends the
// run.
bool exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "sqlite error");
        sqlite3_free(err);
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString why;
    std::vector<tdemoserver> demo = createdemo(dir.path(), 1, &why);
    if (demo.empty()) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(why));
        return 1;
    }
    const QString dbpath = dir.path() + u'/' + demo[0].dbfile;

    // grow the activity log of the first server to 100,000 rows
    constexpr int bigrows = 100'000;
    sqlite3 *db = nullptr;
    // The handle stays open for the rest of the run: it grows the log here and runs the direct
    // query at the end.
    sqlite3_open(dbpath.toUtf8().constData(), &db);
    exec(db, "begin");
    // Each pass copies min(n, bigrows - n) existing rows. From 30,000 that gives 60,000, then
    // 40,000 more make 100,000 and the loop stops. All of it runs in one transaction.
    for (;;) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select count(*) from ACTLOG", -1, &st, nullptr);
        sqlite3_step(st);
        int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (n >= bigrows) break;
        QByteArray more = "insert into ACTLOG select * from ACTLOG limit " + QByteArray::number(qMin(n, bigrows - n));
        if (!exec(db, more.constData())) return 1;
    }
    exec(db, "commit");

    // The site opens each server database through tsimserver::open; adddemo must succeed before
    // load runs.
    tsite site(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
    if (!site.adddemo(demo, &why) || !site.load(&why)) {
        std::fprintf(stderr, "site: %s\n", qPrintable(why));
        return 1;
    }
    tservice service(site);
    // Log lines are dropped, so nothing is written while the requests are timed.
    service.setlogsink([](const QString &) {});
    // Port 0 lets the system pick a free port; service.port() reports it to the clients below.
    if (!service.start(QHostAddress::LocalHost, 0, &why)) {
        std::fprintf(stderr, "listen: %s\n", qPrintable(why));
        return 1;
    }

    // small selects, one connection each
    const QByteArray small = selectrequest(demo[0].name, QStringLiteral("select count(*) from nodes"));
    constexpr int smallcount = 400;
    QElapsedTimer t;
    t.start();
    // Every exchange connects and disconnects, so the rate includes connection setup.
    for (int i = 0; i < smallcount; ++i) {
        tsockhead h;
        exchange(service.port(), small, h);
        if (h.retcode != 0) {
            std::fprintf(stderr, "small select failed: %d\n", h.retcode);
            return 1;
        }
    }
    // The floor of 1 ms avoids a division by zero; 400 requests in 200 ms give 2000 requests/s.
    const double rps = smallcount * 1000.0 / qMax<qint64>(1, t.elapsed());
    std::printf("small select: %.0f requests/s (one connection per request)\n", rps);

    // the big select end to end as the viewer makes it: testcmd on a request
    // thread of its own, the reply read and decoded there; best of three
    tglobals &g = glob();
    // testcmd finds its collector through these globals: slot 0 points at the loopback service
    // with the demo credentials.
    g.colarr[0].inuse = true;
    g.colarr[0].host = QStringLiteral("127.0.0.1");
    g.colarr[0].port = service.port();
    g.curcol = 0;
    g.curadmin = QString::fromLatin1(demoadmin);
    g.curpasswd = QString::fromLatin1(demopassword);
    const char *bigsql = "select * from actlog";
    qint64 e2e = -1;
    int rows = 0, rc = -1;
    // Only the fastest run's time is kept, while rows and rc come from the last run.
    for (int run = 0; run < 3; ++run) {
        tgrid g3;
        t.restart();
        rows = testcmd(QStringLiteral("S"), QString::fromLatin1(bigsql), {}, {}, {}, demo[0].name, g3, 0, rc);
        const qint64 ms = t.elapsed();
        if (e2e < 0 || ms < e2e) e2e = ms;
    }
    std::printf("100k select end to end (best of 3): %lld ms, %d rows, rc %d\n", e2e, rows, rc);

    // where the time goes: the simulated server's select, then the table encoder
    t.restart();
    // The three stages are timed apart on the same rows, to compare with the end-to-end time.
    tsimresult res = site.sim(0)->select(QString::fromLatin1(bigsql));
    const qint64 simms = t.elapsed();
    t.restart();
    const QByteArray encoded = encodetable(res.rows);
    const qint64 encms = t.elapsed();
    t.restart();
    tgrid again;
    decodetable(encoded, again);
    const qint64 decms = t.elapsed();
    std::printf("  of which: simulated select %lld ms, table encoding %lld ms, decoding %lld ms\n", simms, encms,
                decms);

    // the same query straight on SQLite, every cell read as text, the file
    // mapped as the collector maps it; best of three
    exec(db, "PRAGMA mmap_size=268435456");
    qint64 straight = -1;
    int direct = 0;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select * from ACTLOG", -1, &st, nullptr);
        qint64 bytes = 0;
        direct = 0;
        // column_text makes SQLite convert each cell to text, as the wire does, and column_bytes
        // then gives that text's length.
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                sqlite3_column_text(st, c);
                bytes += sqlite3_column_bytes(st, c);
            }
            ++direct;
        }
        sqlite3_finalize(st);
        // The floor of 1 ms keeps the ratio printed below finite.
        const qint64 ms = qMax<qint64>(1, t.elapsed());
        if (straight < 0 || ms < straight) straight = ms;
    }
    sqlite3_close(db);
    std::printf("100k select straight on SQLite: %lld ms, %d rows\n", straight, direct);
    service.stop();
    // End-to-end time over direct time; 300 ms against 100 ms prints 3.0x.
    std::printf("collector: %.1fx the direct query for 100k rows, %.0f small selects/s (target 3x)\n",
                double(e2e) / double(straight), rps);
    // The exit code is 0 only when the last end-to-end run returned all 100,000 rows with rc 0.
    return rows == bigrows && rc == 0 ? 0 : 1;
}
