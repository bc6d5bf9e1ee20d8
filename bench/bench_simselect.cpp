// A 100,000-row select on a simulated server: straight on SQLite, and through
// the dialect translation and result grid of tsimserver::select.
#include "collector/demo.h"
#include "collector/simserver.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString why;
    const QDateTime base(QDate(2026, 1, 15), QTime(12, 0));
    // An empty list means the demo site could not be made, with the reason left in why.
    const auto site = createdemoat(dir.path(), 3, base, &why);
    if (site.empty()) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(why));
        return 1;
    }
    // The benchmark reads and rewrites only this one server's database file inside the temporary
    // directory.
    const QString file = dir.filePath(site[3].dbfile);
    const int extra = 100000;
    {
        sqlite3 *db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        // The demo's own actlog rows are cleared so the table holds exactly the rows added below,
        // and the open transaction makes all 100,000 inserts commit once at COMMIT instead of one
        // commit each.
        sqlite3_exec(db, "DELETE FROM actlog; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(
            db, "INSERT INTO actlog (date_time, msgno, severity, message, originator, sessid) VALUES (?,?,?,?,?,?)", -1,
            &st, nullptr);
        for (int i = 0; i < extra; ++i) {
            // Row i is stamped i seconds before base, with a six-digit fraction appended; row
            // 99,999 lands about 27.8 hours earlier.
            const QByteArray t = base.addSecs(-i).toString("yyyy-MM-dd HH:mm:ss").toUtf8() + ".000000";
            // The message varies the session number, a node from WS0 to WS299 and an address octet
            // from 0 to 249, so rows differ in text and length.
            const QByteArray m =
                QStringLiteral(
                    "ANR0406I Session %1 started for node WS%2 (WinNT) (Tcp/Ip 10.1.2.%3(51234)). (SESSION: %1)")
                    .arg(i)
                    .arg(i % 300)
                    .arg(i % 250)
                    .toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy t and m, which are destroyed at the end of each
            // pass; the literals live for the whole program, so SQLITE_STATIC can point at them.
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, 406);
            sqlite3_bind_text(st, 3, "I", 1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, m.constData(), int(m.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, "SERVER", 6, SQLITE_STATIC);
            sqlite3_bind_int(st, 6, i);
            sqlite3_step(st);
            // Resetting lets the same prepared statement be stepped again with the next row's
            // bindings.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const char *sql = "select date_time,msgno,severity,message,originator,sessid from actlog";

    // straight: prepare, step and read every cell as text
    double best_direct = 1e9, best_sim = 1e9;
    qint64 bytes = 0;
    // Three rounds, the best kept; opening and closing stay outside the clock, so it covers only
    // prepare, stepping, reading and finalize.
    for (int round = 0; round < 3; ++round) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QElapsedTimer t;
        t.start();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        int rows = 0;
        bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) {
                // Asking for the text first makes the byte count that follows the length of each
                // cell's text form, integer columns included.
                sqlite3_column_text(st, c);
                bytes += sqlite3_column_bytes(st, c);
            }
            ++rows;
        }
        sqlite3_finalize(st);
        best_direct = std::min(best_direct, t.nsecsElapsed() / 1e6);
        sqlite3_close(db);
        // Exactly 100,000 rows back shows the delete and the inserts both took effect.
        if (rows != extra) {
            std::fprintf(stderr, "direct rows %d\n", rows);
            return 1;
        }
    }
    auto srv = tsimserver::open(file, &why);
    if (!srv) {
        std::fprintf(stderr, "open: %s\n", qPrintable(why));
        return 1;
    }
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        // The same SQL goes through the simulated server, so the time adds its dialect translation
        // and grid building to the same SQLite work.
        const tsimresult r = srv->select(QString::fromLatin1(sql));
        best_sim = std::min(best_sim, t.nsecsElapsed() / 1e6);
        if (r.rc != 0 || r.rows.rows() != extra) {
            std::fprintf(stderr, "simulated select rc %d rows %d\n", r.rc, r.rows.rows());
            return 1;
        }
    }
    std::printf("rows: %d, bytes: %lld\n", extra, bytes);
    std::printf("straight on SQLite: %.1f ms\n", best_direct);
    std::printf("through tsimserver::select: %.1f ms\n", best_sim);
    // A simulated best of 90 ms against a direct 30 ms prints 3.00x.
    std::printf("simselect: %.2fx (target 3.00x)\n", best_sim / best_direct);
    return 0;
}
