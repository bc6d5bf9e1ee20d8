#pragma once
// Helpers shared by the simulated server, its command interpreter and the
// demo generator: one SQLite connection with the version's catalogue.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The storage server's time stamp text: "YYYY-MM-DD hh:mm:ss.000000".
QString sqlts(const QDateTime &t);
QDateTime fromsqlts(const QString &text);

// Salted password hash as kept in the simulated servers. Local passwords of
// the storage server are not case sensitive, so the text is upper-cased first.
QByteArray passwordhash(const QByteArray &salt, const QString &password);

using tcolvalues = std::vector<std::pair<const char *, QVariant>>;

class tsimdb
{
public:
    tsimdb(sqlite3 *db, int vers) : db_(db), vers_(vers) {}
    ~tsimdb();
    tsimdb(const tsimdb &) = delete;
    tsimdb &operator=(const tsimdb &) = delete;

    sqlite3 *handle() const { return db_; }
    int vers() const { return vers_; }

    // Runs one statement with bound values; false with the reason on failure.
    bool run(const QString &sql, const QVariantList &binds = {}, QString *why = nullptr);
    // Rows of a query, each as a list of values.
    std::vector<QVariantList> query(const QString &sql, const QVariantList &binds = {});
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    // Inserts one row into a catalogue table; columns the version lacks are left out.
    void insert(const QString &table, const tcolvalues &values);
    // Updates rows: columns the version lacks are left out.
    int changes() const;

    QString state(const QString &key, const QString &fallback = QString());
    void setstate(const QString &key, const QString &value);

    bool begin() { return run(QStringLiteral("BEGIN")); }
    bool commit() { return run(QStringLiteral("COMMIT")); }

private:
    sqlite3_stmt *prepared(const QString &sql, QString *why);
    bool bind(sqlite3_stmt *st, const QVariantList &binds);

    sqlite3 *db_;
    int vers_;
    QHash<QString, sqlite3_stmt *> cache_;
};
