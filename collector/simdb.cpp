/*
 * Holds the storage server's time stamp text, the salted password hash of the simulated servers,
 * and tsimdb, which runs SQL on one SQLite connection. tsimdb caches each prepared statement by
 * its SQL text; run, query and scalar all go through prepared and bind, and each resets its
 * statement when done so the cached copy can be reused. insert and the state pair build their SQL
 * on top of run and scalar, with insert checking columns against the catalogue of the connection's
 * version.
 */
#include "simdb.h"
#include "schema.h"
#include <QCryptographicHash>
#include <sqlite3.h>

QString sqlts(const QDateTime &t)
{
    // The fraction is always written as six zeros, so only whole seconds are kept.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".000000");
}

QDateTime fromsqlts(const QString &text)
{
    // Only the first 19 characters, date and seconds, are read, so any fraction is ignored;
    // shorter or malformed text gives an invalid QDateTime.
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray passwordhash(const QByteArray &salt, const QString &password)
{
    // Iterated so that a stolen file is slow to guess at, yet a logon stays well
    // under a millisecond.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(password.toUpper().toUtf8());
    QByteArray d = h.result();
    // Each of the 256 extra rounds hashes the salt with the previous 32-byte digest.
    for (int i = 0; i < 256; ++i) {
        h.reset();
        h.addData(salt);
        h.addData(d);
        d = h.result();
    }
    return d;
}

tsimdb::~tsimdb()
{
    for (sqlite3_stmt *st : std::as_const(cache_)) sqlite3_finalize(st);
}

sqlite3_stmt *tsimdb::prepared(const QString &sql, QString *why)
{
    // A cached statement still holds its last position and values, so it is reset and its bindings
    // cleared before it is handed out again.
    if (auto it = cache_.constFind(sql); it != cache_.constEnd()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
        if (why) *why = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return nullptr;
    }
    // Past 200 statements the whole cache is finalized and emptied; later calls simply prepare
    // again.
    if (cache_.size() > 200) {
        for (sqlite3_stmt *old : std::as_const(cache_)) sqlite3_finalize(old);
        cache_.clear();
    }
    cache_.insert(sql, st);
    return st;
}

bool tsimdb::bind(sqlite3_stmt *st, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        int rc;
        // SQLite parameters count from 1, so list element i fills parameter i+1; SQLITE_TRANSIENT
        // makes SQLite copy the bytes, since b and u are gone when their branch ends.
        if (v.isNull() || !v.isValid())
            rc = sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                 v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::ULongLong)
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        // Stops at the first failed bind and reports it to run or query.
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

bool tsimdb::run(const QString &sql, const QVariantList &binds, QString *why)
{
    sqlite3_stmt *st = prepared(sql, why);
    if (!st || !bind(st, binds)) return false;
    int rc;
    // Any rows are stepped through and discarded.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        if (why) *why = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_reset(st);
        return false;
    }
    sqlite3_reset(st);
    return true;
}

std::vector<QVariantList> tsimdb::query(const QString &sql, const QVariantList &binds)
{
    std::vector<QVariantList> out;
    sqlite3_stmt *st = prepared(sql, nullptr);
    // A failed prepare or bind gives no rows, the same as an empty result.
    if (!st || !bind(st, binds)) return out;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            // Each cell keeps its storage class: integers as qlonglong, floats as double, blobs as
            // bytes, text as UTF-8 strings, NULL as a null QVariant.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, c)); break;
            case SQLITE_BLOB:
                row << QVariant(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
                break;
            default:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                  sqlite3_column_bytes(st, c)));
            }
        }
        out.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return out;
}

QVariant tsimdb::scalar(const QString &sql, const QVariantList &binds)
{
    const auto rows = query(sql, binds);
    // The first column of the first row, or a null QVariant when there is none.
    return rows.empty() || rows[0].isEmpty() ? QVariant() : rows[0][0];
}

void tsimdb::insert(const QString &table, const tcolvalues &values)
{
    const tschematable *t = schematable(table, vers_);
    // A table unknown to this version inserts nothing.
    if (!t) return;
    QStringList cols, marks;
    QVariantList binds;
    for (const auto &[name, value] : values) {
        const QString col = QString::fromLatin1(name);
        // Columns this version lacks are dropped silently, so one call can serve every version.
        if (!schemahascolumn(*t, col, vers_)) continue;
        cols << '"' + col + '"';
        marks << QStringLiteral("?");
        binds << value;
    }
    run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t->name, cols.join(','), marks.join(',')), binds);
}

int tsimdb::changes() const { return sqlite3_changes(db_); }

QString tsimdb::state(const QString &key, const QString &fallback)
{
    const QVariant v = scalar(QStringLiteral("SELECT value FROM krv_state WHERE key=?"), {key});
    // A missing key or a NULL value gives the fallback.
    return v.isNull() ? fallback : v.toString();
}

void tsimdb::setstate(const QString &key, const QString &value)
{
    // OR REPLACE lets a key that conflicts with an existing row take the new value instead of
    // failing.
    run(QStringLiteral("INSERT OR REPLACE INTO krv_state (key, value) VALUES (?, ?)"), {key, value});
}
