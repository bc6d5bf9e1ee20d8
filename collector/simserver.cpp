#include "simserver.h"
#include "commands.h"
#include "core/cp1252.h"
#include "core/protocol.h"
#include "demo.h"
#include "queries.h"
#include "schema.h"
#include "simdb.h"
#include "sqldialect.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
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
    static const QSet<QString> f = {"upper",    "lower",    "abs",    "length",    "trim",   "ltrim", "rtrim", "round",
                                    "substr",   "coalesce", "nullif", "count",     "sum",    "avg",   "min",   "max",
                                    "strftime", "date",     "time",   "julianday", "krvnow", "like",  "char"};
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

std::atomic<qint64> budgetms{10'000};

// What the progress handler of one connection checks: a statement run for a
// client carries a deadline and the interrupt generation it started in.
struct twatchdog
{
    std::atomic<qint64> deadline{0};  // steady clock, ms; 0 while nothing is watched
    std::atomic<int> generation{0};
    const std::atomic<int> *current = nullptr;
    std::atomic<bool> overdue{false};
};

qint64 steadyms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int progress(void *p)
{
    auto *w = static_cast<twatchdog *>(p);
    const qint64 d = w->deadline.load(std::memory_order_relaxed);
    if (d == 0) return 0;
    if (w->generation.load(std::memory_order_relaxed) != w->current->load(std::memory_order_relaxed)) return 1;
    if (steadyms() > d) {
        w->overdue.store(true, std::memory_order_relaxed);
        return 1;
    }
    return 0;
}

// Arms a connection's watchdog for one client statement.
class twatched
{
public:
    twatched(twatchdog &w) : w_(w)
    {
        w_.overdue = false;
        w_.generation = w_.current->load();
        w_.deadline = steadyms() + budgetms.load();
    }
    ~twatched() { w_.deadline = 0; }

private:
    twatchdog &w_;
};

QString overbudget()
{
    return QStringLiteral("ANR2938E The SQL statement cannot be run: it ran longer than %1 seconds.")
        .arg((budgetms.load() + 999) / 1000);
}

tsimresult failure(int rc, const QString &message)
{
    tsimresult r;
    r.rc = rc;
    r.rows.appendrow({message});
    return r;
}

// A connection of its own for the client's selects: it reads the last
// committed state (the file is in WAL mode) without the server's lock, so
// the simulation step, the health check and the commands never wait for it.
struct treader
{
    sqlite3 *db = nullptr;
    twatchdog watch;
    ~treader() { sqlite3_close(db); }
};

// Rows of rowid, date_time, severity, originator, message; reversed when
// they were read newest first.
std::vector<tsimmessage> tomessages(const std::vector<QVariantList> &rows, bool reversed)
{
    std::vector<tsimmessage> out;
    out.reserve(rows.size());
    for (const QVariantList &r : rows) {
        const QString sev = r[2].toString();
        out.push_back({r[0].toLongLong(), fromsqlts(r[1].toString()), sev.isEmpty() ? QChar(u'I') : sev.at(0),
                       r[3].toString() == QLatin1String("CLIENT"), r[4].toString()});
    }
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

class tsqliteserver final : public tsimserver
{
public:
    tsqliteserver(sqlite3 *db) : db_(db), sdb_(std::make_unique<tsimdb>(db, 0))
    {
        watch_.current = &generation_;
        sqlite3_progress_handler(db_, 1000, progress, &watch_);
    }
    ~tsqliteserver() override
    {
        readers_.clear();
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
        const auto rows =
            sdb_->query(QStringLiteral("SELECT a.locked, a.pwset_time, a.passexp, s.salt, s.hash FROM admins a "
                                       "LEFT JOIN krv_secrets s ON s.admin_name=a.admin_name WHERE a.admin_name=?"),
                        {admin.toUpper()});
        if (rows.empty()) return 53;
        const QVariantList &r = rows[0];
        // A locked administrator is refused whatever the password, so that
        // guessing on goes on telling nothing.
        if (r[0].toString() == QLatin1String("YES")) return 61;
        if (r[3].isNull()) return 137;  // no password to log on with (the server console)
        if (passwordhash(r[3].toByteArray(), passwd) != r[4].toByteArray()) {
            // Failures count up to the server's limit (0: not checked), and
            // reaching it locks the administrator.
            sdb_->run(
                QStringLiteral("UPDATE admins SET invalid_pw_count=COALESCE(invalid_pw_count,0)+1 WHERE admin_name=?"),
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
        return sdb_->scalar(QStringLiteral("SELECT system_priv FROM admins WHERE admin_name=?"), {admin.toUpper()})
                   .toString() == QLatin1String("YES");
    }

    tsimresult select(const QString &sql) override
    {
        std::unique_ptr<treader> r = reader();
        if (!r) {
            // no second connection to be had: the server's own, under its lock
            std::lock_guard lock(mu_);
            twatched armed(watch_);
            return runselect(db_, watch_, sql);
        }
        tsimresult res;
        {
            twatched armed(r->watch);
            res = runselect(r->db, r->watch, sql);
        }
        giveback(std::move(r));
        return res;
    }

    tsimresult command(const QString &cmd, const QString &admin) override
    {
        if (isselect(cmd)) return select(cmd);
        std::lock_guard lock(mu_);
        twatched armed(watch_);
        tcmdenv env{*sdb_,  name_,       vers_,
                    os390_, nowlocked(), [this](const QString &s) { return runselect(db_, watch_, s); }};
        tsimresult res = runcommand(env, cmd, admin.toUpper());
        if (watch_.overdue) return failure(3, overbudget());
        return res;
    }

    tsimresult commandtext(const QString &cmd, const QString &admin, outform form) override
    {
        if (isselect(cmd)) return selectlines(select(cmd), form);
        std::lock_guard lock(mu_);
        twatched armed(watch_);
        tcmdenv env{*sdb_,  name_,       vers_,
                    os390_, nowlocked(), [this](const QString &s) { return runselect(db_, watch_, s); }};
        tsimresult res = runcommand(env, cmd, admin.toUpper(), form);
        if (watch_.overdue) return failure(3, overbudget());
        return res;
    }

    std::vector<tsimmessage> messages(qint64 id, int max, bool errorsonly) override
    {
        const QString sev = errorsonly ? QStringLiteral(" AND severity IN ('E','S')") : QString();
        const QString cols = QStringLiteral("SELECT rowid, date_time, severity, originator, message FROM actlog");
        std::lock_guard lock(mu_);
        const auto rows =
            id > 0
                ? sdb_->query(cols + QStringLiteral(" WHERE rowid>?") + sev + QStringLiteral(" ORDER BY rowid LIMIT ?"),
                              {id, max})
                : sdb_->query(cols + QStringLiteral(" WHERE 1") + sev + QStringLiteral(" ORDER BY rowid DESC LIMIT ?"),
                              {max});
        return tomessages(rows, id <= 0);
    }

    std::vector<tsimmessage> specialmessages(qint64 after, int max) override
    {
        const QString cols = QStringLiteral("SELECT rowid, date_time, severity, originator, message FROM actlog "
                                            "WHERE severity IN ('E','S','W')");
        std::lock_guard lock(mu_);
        // lines the demo wrote ahead of the clock would move the time id past
        // lines still to come
        const QString now = sqlts(nowlocked());
        const auto rows =
            after > 0
                ? sdb_->query(cols +
                                  QStringLiteral(" AND date_time>? AND date_time<=? ORDER BY date_time, rowid LIMIT ?"),
                              {sqlts(QDateTime::fromSecsSinceEpoch(after)), now, max})
                : sdb_->query(cols + QStringLiteral(" AND date_time<=? ORDER BY date_time DESC, rowid DESC LIMIT ?"),
                              {now, max});
        return tomessages(rows, after <= 0);
    }

    void interrupt() override { ++generation_; }

    void tick(const QDateTime &now) override
    {
        std::lock_guard lock(mu_);
        QDateTime from = fromsqlts(sdb_->state(QStringLiteral("clock")));
        if (!from.isValid() || now <= from) {
            clock_ = std::max(clock_.load(), now.toMSecsSinceEpoch());
            return;
        }
        // A service that was stopped for long picks up the last day only.
        if (from.secsTo(now) > 86400) from = now.addSecs(-86400);
        sdb_->begin();
        demotick(*sdb_, from, now);
        sdb_->setstate(QStringLiteral("clock"), sqlts(now));
        sdb_->commit();
        clock_ = now.toMSecsSinceEpoch();
    }

private:
    QDateTime nowlocked() const
    {
        const QDateTime wall = QDateTime::currentDateTime();
        const qint64 c = clock_.load();
        return c > wall.toMSecsSinceEpoch() ? QDateTime::fromMSecsSinceEpoch(c) : wall;
    }

    // A free reader, or a new one; nullptr when none can be opened.
    std::unique_ptr<treader> reader()
    {
        {
            std::lock_guard lock(readersmu_);
            if (!readers_.empty()) {
                std::unique_ptr<treader> r = std::move(readers_.back());
                readers_.pop_back();
                return r;
            }
        }
        const char *file = sqlite3_db_filename(db_, "main");
        if (!file || !*file) return nullptr;
        auto r = std::make_unique<treader>();
        if (sqlite3_open_v2(file, &r->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            return nullptr;
        sqlite3_db_config(r->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(r->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(r->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_limit(r->db, SQLITE_LIMIT_ATTACHED, 0);
        // no single value may be longer than a whole reply
        sqlite3_limit(r->db, SQLITE_LIMIT_LENGTH, maxreplylen);
        sqlite3_create_function(r->db, "krvnow", 0, SQLITE_UTF8, this, &tsqliteserver::nowfunc, nullptr, nullptr);
        for (const char *pragma :
             {"PRAGMA case_sensitive_like=ON", "PRAGMA busy_timeout=5000", "PRAGMA mmap_size=268435456"})
            sqlite3_exec(r->db, pragma, nullptr, nullptr, nullptr);
        r->watch.current = &generation_;
        sqlite3_progress_handler(r->db, 1000, progress, &r->watch);
        return r;
    }

    void giveback(std::unique_ptr<treader> r)
    {
        std::lock_guard lock(readersmu_);
        if (readers_.size() < 8) readers_.push_back(std::move(r));
    }

    static void nowfunc(sqlite3_context *ctx, int, sqlite3_value **)
    {
        auto *self = static_cast<tsqliteserver *>(sqlite3_user_data(ctx));
        const QByteArray t = sqlts(self->nowlocked()).toUtf8();
        sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }

    // Runs a select of the dialect on db; an armed watchdog ends it when it
    // runs too long. The result never grows past the largest reply.
    tsimresult runselect(sqlite3 *db, const twatchdog &watch, const QString &text)
    {
        const tdialectresult tr = translateselect(text, vers_);
        if (!tr.ok) return failure(tr.rc, tr.message);
        sqlite3_set_authorizer(db, selectauthorizer, nullptr);
        sqlite3_stmt *st = nullptr;
        const QByteArray u = tr.sql.toUtf8();
        const char *tail = nullptr;
        const int prc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, &tail);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        if (prc != SQLITE_OK || !st) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(db));
            if (watch.overdue) return failure(3, overbudget());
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
        // a plain column keeps its name; anything else is unnamed, as the server says
        for (int c = 0; c < ncol; ++c) {
            const QString n = QString::fromUtf8(sqlite3_column_name(st, c));
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            r.heads << (plain.match(n).hasMatch() ? n.toUpper() : QStringLiteral("Unnamed[%1]").arg(c + 1));
        }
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
        bool toolarge = false;
        while (!toolarge && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < ncol; ++c) {
                // NULL comes back as a null pointer: an empty cell
                if (const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c))) {
                    const int n = sqlite3_column_bytes(st, c);
                    // the cell, its separator and the row's end must still fit
                    if (used + n + 2 > maxreplylen) {
                        toolarge = true;
                        break;
                    }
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
                if (used + 2 > maxreplylen) {
                    toolarge = true;
                    break;
                }
                *room(1) = colsep;
                ++used;
            }
            if (toolarge) break;
            rowends.append(uint32_t(used));
            *room(1) = rowsep;
            ++used;
        }
        if (toolarge) {
            sqlite3_finalize(st);
            return failure(3, QStringLiteral("ANR2938E The SQL statement cannot be run: the result is larger than "
                                             "%1 bytes.")
                                  .arg(maxreplylen));
        }
        buf.resize(used);
        const bool failed = rc != SQLITE_DONE;
        const QString why = failed ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_finalize(st);
        if (failed && watch.overdue) return failure(3, overbudget());
        if (failed) return failure(3, QStringLiteral("ANR2938E The SQL statement cannot be run: %1.").arg(why));
        r.rows.adoptwire(std::move(buf), std::move(rowends), ncol, 0, ncol > 0);
        return r;
    }

    sqlite3 *db_;
    std::unique_ptr<tsimdb> sdb_;
    std::mutex mu_;
    twatchdog watch_;  // of db_
    std::atomic<int> generation_{0};
    std::mutex readersmu_;
    std::vector<std::unique_ptr<treader>> readers_;
    QString name_;
    int vers_ = 0;
    bool os390_ = false;
    std::atomic<qint64> clock_{0};  // ms since the epoch of the last step
};

}  // namespace

tsimresult tsimserver::commandtext(const QString &cmd, const QString &admin, outform form)
{
    if (isselect(cmd)) return selectlines(select(cmd), form);
    return messagelines(command(cmd, admin), form);
}

void tsimserver::setbudget(std::chrono::milliseconds budget) { budgetms = qMax<qint64>(1, budget.count()); }

std::chrono::milliseconds tsimserver::budget() { return std::chrono::milliseconds(budgetms.load()); }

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
