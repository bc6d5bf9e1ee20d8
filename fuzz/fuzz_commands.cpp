// Any text as an administrative command to a simulated server, issued by an
// administrator with system privilege: the interpreter answers with rows or
// the server's messages, never a crash. Each run is rolled back, so every
// input meets the same database.
#include "collector/commands.h"
#include "collector/demo.h"
#include "collector/simdb.h"
#include "collector/sqldialect.h"
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>

namespace {
struct tscratch
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    std::unique_ptr<tsimdb> sdb;
    QString name;
    int vers = 0;
    tscratch()
    {
        const auto made = createdemoat(dir.path(), 1, QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
        if (made.empty()) return;
        if (sqlite3_open(dir.filePath(made.front().dbfile).toUtf8().constData(), &db) != SQLITE_OK) return;
        name = made.front().name;
        vers = made.front().version;
        sdb = std::make_unique<tsimdb>(db, vers);
        sdb->run(QStringLiteral("PRAGMA case_sensitive_like=ON"));
        // the server's clock, as the queries' day counts read it
        sqlite3_create_function(
            db, "krvnow", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context *c, int, sqlite3_value **) {
                sqlite3_result_text(c, "2026-06-15 12:05:00.000000", -1, SQLITE_STATIC);
            },
            nullptr, nullptr);
    }
};

// A select of the dialect on the same connection, as the server runs the
// selects its query commands are made of.
tsimresult runselect(sqlite3 *db, int vers, const QString &text)
{
    tsimresult out;
    const tdialectresult tr = translateselect(text, vers);
    if (!tr.ok) {
        out.rc = tr.rc;
        out.rows.appendrow({tr.message});
        return out;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray u = tr.sql.toUtf8();
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
        out.rc = 3;
        out.rows.appendrow({QStringLiteral("ANR2938E %1").arg(QString::fromUtf8(sqlite3_errmsg(db)))});
        sqlite3_finalize(st);
        return out;
    }
    const int ncol = sqlite3_column_count(st);
    for (int n = 0; n < 10000 && sqlite3_step(st) == SQLITE_ROW; ++n) {
        QStringList row;
        for (int c = 0; c < ncol; ++c)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        out.rows.appendrow(row);
    }
    sqlite3_finalize(st);
    return out;
}
}  // namespace

tscratch &scratchsite()
{
    static tscratch scratch;
    return scratch;
}

// The demo database is made before the runs start, outside their time limit.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    scratchsite();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tscratch &scratch = scratchsite();
    if (!scratch.sdb || size > 4096) return 0;
    const QString cmd = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    scratch.sdb->begin();
    tcmdenv env{*scratch.sdb,
                scratch.name,
                scratch.vers,
                false,
                QDateTime(QDate(2026, 6, 15), QTime(12, 5)),
                [&scratch](const QString &s) { return runselect(scratch.db, scratch.vers, s); }};
    // every output form of the client, chosen by the input's length
    const auto form = outform(size % 5);
    const tsimresult r = runcommand(env, cmd, QString::fromLatin1(demoadmin), form);
    scratch.sdb->run(QStringLiteral("ROLLBACK"));
    // a failure always says why
    if (r.rc != 0 && r.rc != 11 && r.rows.rows() == 0) __builtin_trap();
    return 0;
}
