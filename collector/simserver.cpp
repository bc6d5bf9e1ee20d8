#include "simserver.h"
#include "commands.h"
#include "core/cp1252.h"
#include "core/protocol.h"
#include "demo.h"
#include "schema.h"
#include "simdb.h"
#include "sqldialect.h"
#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Functions a translated select may call; everything else is refused by the
// authorizer even if it slipped through the translation.
const QSet<QString> &allowedfunctions()
{
    static const QSet<QString> f = {"upper", "lower", "abs", "length", "trim", "ltrim", "rtrim", "round",
                                     "substr", "coalesce", "nullif", "count", "sum", "avg", "min", "max",
                                     "strftime", "date", "time", "julianday", "krvnow", "like"};
    return f;
}

int selectauthorizer(void *, int action, const char *a, const char *b, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT: return SQLITE_OK;
    case SQLITE_READ: {
        const QString table = QString::fromUtf8(a ? a : "").toLower();
        return table.startsWith(QLatin1String("krv_")) || table.startsWith(QLatin1String("sqlite_")) ? SQLITE_DENY
                                                                                                       : SQLITE_OK;
    }
    case SQLITE_FUNCTION:
        return allowedfunctions().contains(QString::fromUtf8(b ? b : "").toLower()) ? SQLITE_OK : SQLITE_DENY;
    default: return SQLITE_DENY;
    }
}

// A cell may not carry the separators or a zero byte: each would shift
// every following cell on the wire.
void blankseps(char *o, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (o[i] == colsep || o[i] == rowsep || o[i] == '\0') o[i] = ' ';
}

// Copies an ASCII cell to o with blankseps applied; false, o undefined,
// when it has other bytes and needs converting.
bool copyascii(char *o, const char *p, int n)
{
    constexpr quint64 ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    quint64 any = 0, low = 0;  // high bits set anywhere; some byte below 8
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        any |= w;
        low |= (w - 8 * ones) & ~w;
        std::memcpy(o + i, &w, 8);
    }
    for (; i < n; ++i) {
        const uchar b = uchar(p[i]);
        any |= b;
        low |= b < 8 ? high : 0;
        o[i] = char(b);
    }
    if (any & high) return false;
    if (low & high) blankseps(o, n);
    return true;
}

// Asks for large pages where the system offers them on request: filling a
// reply of many megabytes then costs a few page faults instead of thousands.
void largepages(char *p, qsizetype n)
{
#if defined(MADV_HUGEPAGE)
    constexpr quintptr huge = 2 * 1024 * 1024;
    const quintptr from = (quintptr(p) + huge - 1) & ~(huge - 1), to = (quintptr(p) + quintptr(n)) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(p);
    Q_UNUSED(n);
#endif
}

tsimresult failure(int rc, const QString &message)
{
    tsimresult r;
    r.rc = rc;
    r.rows.appendrow({message});
    return r;
}

class tsqliteserver final : public tsimserver
{
public:
    tsqliteserver(sqlite3 *db) : db_(db), sdb_(std::make_unique<tsimdb>(db, 0)) {}
    ~tsqliteserver() override
    {
        sdb_.reset();
        sqlite3_close(db_);
    }

    bool load(QString *why)
    {
        tsimdb probe(db_, 0);
        const QVariant v = probe.scalar(QStringLiteral("SELECT value FROM krv_state WHERE key='version'"));
        if (v.isNull()) {
            if (why) *why = QStringLiteral("not a simulated server database");
            return false;
        }
        vers_ = v.toInt();
        sdb_ = std::make_unique<tsimdb>(db_, vers_);
        name_ = sdb_->state(QStringLiteral("name"));
        os390_ = sdb_->state(QStringLiteral("os390")) == QLatin1String("1");
        sqlite3_create_function(db_, "krvnow", 0, SQLITE_UTF8, this, &tsqliteserver::nowfunc, nullptr, nullptr);
        // The server's LIKE is case sensitive.
        sdb_->run(QStringLiteral("PRAGMA case_sensitive_like=ON"));
        sdb_->run(QStringLiteral("PRAGMA busy_timeout=5000"));
        // Every logon stamps the administrator: keep those small writes cheap
        // while a crash still leaves a consistent file.
        sdb_->run(QStringLiteral("PRAGMA journal_mode=WAL"));
        sdb_->run(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Large selects read the file through a mapping instead of a copy
        // per page; the file is the collector's own, nobody truncates it.
        sdb_->run(QStringLiteral("PRAGMA mmap_size=268435456"));
        return !name_.isEmpty() && vers_ > 0;
    }

    QString name() const override { return name_; }
    int version() const override { return vers_; }
    bool os390() const override { return os390_; }

    int checkadmin(const QString &admin, const QString &passwd) override
    {
        std::lock_guard lock(mu_);
        const auto rows = sdb_->query(
            QStringLiteral("SELECT a.locked, a.pwset_time, a.passexp, s.salt, s.hash FROM admins a "
                           "LEFT JOIN krv_secrets s ON s.admin_name=a.admin_name WHERE a.admin_name=?"),
            {admin.toUpper()});
        if (rows.empty()) return 53;
        const QVariantList &r = rows[0];
        // A locked administrator is refused whatever the password, so that
        // guessing on goes on telling nothing.
        if (r[0].toString() == QLatin1String("YES")) return 61;
        if (r[3].isNull()) return 137;   // no password to log on with (the server console)
        if (passwordhash(r[3].toByteArray(), passwd) != r[4].toByteArray()) {
            // Failures count up to the server's limit (0: not checked), and
            // reaching it locks the administrator.
            sdb_->run(QStringLiteral("UPDATE admins SET invalid_pw_count=COALESCE(invalid_pw_count,0)+1 WHERE admin_name=?"),
                      {admin.toUpper()});
            const int limit = sdb_->scalar(QStringLiteral("SELECT invalidpwlimit FROM status")).toInt();
            if (limit > 0)
                sdb_->run(QStringLiteral("UPDATE admins SET locked='YES' WHERE admin_name=? AND invalid_pw_count>=?"),
                          {admin.toUpper(), limit});
            return 137;
        }
        int passexp = r[2].isNull() ? sdb_->scalar(QStringLiteral("SELECT passexp FROM status")).toInt() : r[2].toInt();
        if (passexp > 0) {
            const QDateTime set = fromsqlts(r[1].toString());
            if (set.isValid() && set.addDays(passexp) < nowlocked()) return 52;
        }
        sdb_->run(QStringLiteral("UPDATE admins SET lastacc_time=?, invalid_pw_count=0 WHERE admin_name=?"),
                  {sqlts(nowlocked()), admin.toUpper()});
        return 0;
    }

    bool hassystem(const QString &admin) override
    {
        std::lock_guard lock(mu_);
        return sdb_->scalar(QStringLiteral("SELECT system_priv FROM admins WHERE admin_name=?"), {admin.toUpper()}).toString()
               == QLatin1String("YES");
    }

    tsimresult select(const QString &sql) override
    {
        std::lock_guard lock(mu_);
        return selectlocked(sql);
    }

    tsimresult command(const QString &cmd, const QString &admin) override
    {
        std::lock_guard lock(mu_);
        if (isselect(cmd)) return selectlocked(cmd);
        tcmdenv env{*sdb_, name_, vers_, os390_, nowlocked(), [this](const QString &s) { return selectlocked(s); }};
        return runcommand(env, cmd, admin.toUpper());
    }

    void tick(const QDateTime &now) override
    {
        std::lock_guard lock(mu_);
        QDateTime from = fromsqlts(sdb_->state(QStringLiteral("clock")));
        if (!from.isValid() || now <= from) {
            clock_ = std::max(clock_, now);
            return;
        }
        // A service that was stopped for long picks up the last day only.
        if (from.secsTo(now) > 86400) from = now.addSecs(-86400);
        sdb_->begin();
        demotick(*sdb_, from, now);
        sdb_->setstate(QStringLiteral("clock"), sqlts(now));
        sdb_->commit();
        clock_ = now;
    }

private:
    QDateTime nowlocked() const
    {
        return clock_.isValid() ? std::max(clock_, QDateTime::currentDateTime()) : QDateTime::currentDateTime();
    }

    static void nowfunc(sqlite3_context *ctx, int, sqlite3_value **)
    {
        auto *self = static_cast<tsqliteserver *>(sqlite3_user_data(ctx));
        const QByteArray t = sqlts(self->nowlocked()).toUtf8();
        sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }

    tsimresult selectlocked(const QString &text)
    {
        const tdialectresult tr = translateselect(text, vers_);
        if (!tr.ok) return failure(tr.rc, tr.message);
        sqlite3_set_authorizer(db_, selectauthorizer, nullptr);
        sqlite3_stmt *st = nullptr;
        const QByteArray u = tr.sql.toUtf8();
        const char *tail = nullptr;
        const int prc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, &tail);
        sqlite3_set_authorizer(db_, nullptr, nullptr);
        if (prc != SQLITE_OK || !st) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(st);
            if (why.startsWith(QLatin1String("ambiguous column name: ")))
                return failure(3, QStringLiteral("ANR2941E The reference '%1' is an ambiguous SQL column name.")
                                      .arg(why.mid(23).toUpper()));
            return failure(3, QStringLiteral("ANR2938E The SQL statement cannot be run: %1.").arg(why));
        }
        if (!sqlite3_stmt_readonly(st) || (tail && *tail)) {
            sqlite3_finalize(st);
            return failure(3, QStringLiteral("ANR2906E Unexpected SQL token."));
        }
        tsimresult r;
        const int ncol = sqlite3_column_count(st);
        // The rows are written in their wire form straight away: the reply
        // is then this buffer itself, with no index and no second copy.
        // Past a small start, room for the largest reply is taken at once:
        // address space only, its pages are touched as the rows are written,
        // and no growing step copies what was written so far.
        QByteArray buf;
        QList<uint32_t> rowends;
        qsizetype used = 0;
        buf.resize(64 * 1024);
        auto room = [&](qsizetype n) {
            if (buf.size() - used < n) {
                buf.resize(std::max({buf.size() * 2, used + n, qsizetype(maxreplylen) + 64 * 1024}));
                largepages(buf.data() + used, buf.size() - used);
            }
            return buf.data() + used;
        };
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < ncol; ++c) {
                // NULL comes back as a null pointer: an empty cell
                if (const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c))) {
                    const int n = sqlite3_column_bytes(st, c);
                    if (!copyascii(room(n + 1), p, n)) {
                        const QByteArray b = tocp1252(QString::fromUtf8(p, n));
                        char *o = room(b.size() + 1);
                        std::memcpy(o, b.constData(), size_t(b.size()));
                        blankseps(o, b.size());
                        used += b.size();
                    } else {
                        used += n;
                    }
                }
                *room(1) = colsep;
                ++used;
            }
            rowends.append(uint32_t(used));
            *room(1) = rowsep;
            ++used;
        }
        buf.resize(used);
        const bool failed = rc != SQLITE_DONE;
        const QString why = failed ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_finalize(st);
        if (failed) return failure(3, QStringLiteral("ANR2938E The SQL statement cannot be run: %1.").arg(why));
        r.rows.adoptwire(std::move(buf), std::move(rowends), ncol, 0, ncol > 0);
        return r;
    }

    sqlite3 *db_;
    std::unique_ptr<tsimdb> sdb_;
    std::mutex mu_;
    QString name_;
    int vers_ = 0;
    bool os390_ = false;
    QDateTime clock_;
};

} // namespace

std::unique_ptr<tsimserver> tsimserver::open(const QString &dbpath, QString *why)
{
    if (!QFileInfo(dbpath).isFile()) {
        if (why) *why = QStringLiteral("no such database: %1").arg(dbpath);
        return nullptr;
    }
    sqlite3 *db = nullptr;
    const QByteArray path = QFileInfo(dbpath).absoluteFilePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        if (why) *why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    // A select is the job itself: nothing it names may reach the file system.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    // A misspelt quoted name must fail, never turn into a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    auto s = std::make_unique<tsqliteserver>(db);
    if (!s->load(why)) return nullptr;
    return s;
}

std::vector<tdemoserver> createdemo(const QString &datadir, quint32 seed, QString *why)
{
    const QDateTime now = QDateTime::currentDateTime();
    return createdemoat(datadir, seed, QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())), why);
}
