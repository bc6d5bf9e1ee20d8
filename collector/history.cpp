/*
 * Builds day series and quarter-hour blocks for the viewer from queries against a tsimserver,
 * filling the past with seeded values so that a series has a full history on its first request.
 * serieskind maps a key to a row of kindrows and splits out the object's parts. dayseries quotes
 * those parts with sqlstring, checks them against objectchecks and measures today's value, and
 * advance writes that value and any missed days into a trec365 ring. Rings live in a book per
 * server, keyed by the server's address and guarded by bookmutex; at most maxseriesperserver
 * series are kept, and the least recently used one is evicted. qhblock keeps a ring of
 * quarter-hour samples the same way, and the handle_ functions turn requests into these calls.
 */
#include "history.h"
#include "core/protocol.h"
#include "simserver.h"
#include "site.h"
#include <QMutex>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <map>

namespace {
using K = tserieskind;

// clang-format off
// The fixed keys of the server totals, then the prefixes; %1 and %2 are the
// object's parts. Amounts in megabytes where the viewer divides by 1024.
const tserieskind kindrows[] = {
    {"n_total",     K::none, K::level, "select sum(logical_mb) from occupancy", 1.0 / 1024, 900},
    {"np_total",    K::none, K::level, "select sum(physical_mb) from occupancy", 1.0 / 1024, 700},
    {"nr_total",    K::none, K::level, "select sum(reporting_mb) from occupancy", 1.0 / 1024, 950},
    {"nf_total",    K::none, K::level, "select sum(num_files) from occupancy", 1, 2500000},
    {"v_total",     K::none, K::count, "select count(*) from volumes", 1, 120},
    {"d_nodecount", K::none, K::count, "select count(*) from nodes", 1, 40},
    {"d_nodecap",   K::none, K::level, "select sum(capacity) from filespaces", 1.0 / 1024, 4000},
    {"d_nodeuse",   K::none, K::level, "select sum(capacity*pct_util/100) from filespaces", 1.0 / 1024, 2500},
    {"d_dbusage",   K::none, K::level, "select used_db_space_mb from db", 1, 48000},
    {"d_logusage",  K::none, K::percent, "select used_space_mb from log", 1, 9000},
    {"d_archusage", K::none, K::level, "select archlog_used_fs_mb from log", 1, 30000},
    {"t_backup",    K::none, K::daily, "select sum(bytes) from summary where activity='BACKUP'", 1.0 / 1048576, 400000},
    {"t_archive",   K::none, K::daily, "select sum(bytes) from summary where activity='ARCHIVE'", 1.0 / 1048576, 60000},
    {"t_restore",   K::none, K::daily, "select sum(bytes) from summary where activity='RESTORE'", 1.0 / 1048576, 20000},
    {"t_retrieve",  K::none, K::daily, "select sum(bytes) from summary where activity='RETRIEVE'", 1.0 / 1048576, 5000},
    {"t_hsmmigr",   K::none, K::daily, "", 1, 3000},
    {"t_hsmrecall", K::none, K::daily, "", 1, 800},
    {"t_nasbackup", K::none, K::daily, "select sum(bytes) from summary where activity='NAS Backup'", 1.0 / 1048576, 90000},
    {"t_occlic",    K::none, K::level, "select sum(physical_mb) from occupancy", 1.0 / 1024, 700},
    {"t_occlicfe",  K::none, K::level, "select sum(logical_mb) from occupancy", 0.8 / 1024, 720},
    // storage pools
    {"s_",  K::pool, K::level, "select sum(logical_mb) from occupancy where stgpool_name=%1", 1.0 / 1024, 300},
    {"su_", K::pool, K::percent, "select pct_utilized from stgpools where stgpool_name=%1", 1, 45},
    {"v_",  K::pool, K::count, "select count(*) from volumes where stgpool_name=%1", 1, 20},
    {"sd_", K::pool, K::level, "select sum(logical_mb-physical_mb) from occupancy where stgpool_name=%1", 1.0 / 1024, 80},
    // nodes
    {"n_",     K::node, K::level, "select sum(logical_mb) from occupancy where node_name=%1", 1.0 / 1024, 60},
    {"np_",    K::node, K::level, "select sum(physical_mb) from occupancy where node_name=%1", 1.0 / 1024, 45},
    {"nr_",    K::node, K::level, "select sum(reporting_mb) from occupancy where node_name=%1", 1.0 / 1024, 65},
    {"nf_",    K::node, K::level, "select sum(num_files) from occupancy where node_name=%1", 1, 150000},
    {"n4954_", K::node, K::daily, "select sum(affected) from summary where activity='BACKUP' and entity=%1", 1, 4000},
    {"n4961_", K::node, K::daily, "select sum(bytes) from summary where activity='BACKUP' and entity=%1", 1.0 / 1048576, 9000},
    {"n4964_", K::node, K::daily, "", 1, 25},
    {"narch_", K::node, K::daily, "select sum(bytes) from summary where activity='ARCHIVE' and entity=%1", 1.0 / 1048576, 1500},
    {"narche_", K::node, K::daily, "", 1, 8},
    {"n4966_", K::node, K::percent, "", 1, 60},
    {"n4981_", K::node, K::percent, "", 1, 35},
    // nodes by file space and by pool
    {"fbf_", K::nodefs, K::level, "select sum(num_files) from occupancy where node_name=%1 and filespace_name=%2 and type='Bkup'", 1, 80000},
    {"fbd_", K::nodefs, K::level, "select sum(logical_mb) from occupancy where node_name=%1 and filespace_name=%2 and type='Bkup'", 1.0 / 1024, 30},
    {"faf_", K::nodefs, K::level, "select sum(num_files) from occupancy where node_name=%1 and filespace_name=%2 and type='Arch'", 1, 4000},
    {"fad_", K::nodefs, K::level, "select sum(logical_mb) from occupancy where node_name=%1 and filespace_name=%2 and type='Arch'", 1.0 / 1024, 5},
    {"ns_",  K::nodepool, K::level, "select sum(logical_mb) from occupancy where node_name=%1 and stgpool_name=%2", 1.0 / 1024, 25},
    // libraries and FILE device classes
    {"libtime_",    K::library, K::percent, "", 1, 40},
    {"libmounts_",  K::library, K::daily, "select count(*) from summary where activity='TAPE MOUNT' and library_name=%1", 1, 60},
    {"libscratch_", K::library, K::count, "select count(*) from libvolumes where library_name=%1 and status='Scratch'", 1, 30},
    {"libpriv_",    K::library, K::packed, "select count(*) from libvolumes where library_name=%1 and status='Private'", 1, 60},
    {"dspavail_", K::devclass, K::level, "select sum(est_capacity_mb) from volumes where devclass_name=%1", 1.0 / 1024, 2000},
    {"dspfree_",  K::devclass, K::level, "select sum(est_capacity_mb*(100-pct_utilized)/100) from volumes where devclass_name=%1", 1.0 / 1024, 700},
    {"dspused_",  K::devclass, K::percent, "select avg(pct_utilized) from volumes where devclass_name=%1", 1, 55},
    // domains
    {"dooccgb_",    K::domain, K::level, "select sum(o.logical_mb) from occupancy o, nodes n where o.node_name=n.node_name and n.domain_name=%1", 1.0 / 1024, 400},
    {"dooccrepgb_", K::domain, K::level, "select sum(o.reporting_mb) from occupancy o, nodes n where o.node_name=n.node_name and n.domain_name=%1", 1.0 / 1024, 420},
    {"dooccfi_",    K::domain, K::level, "select sum(o.num_files) from occupancy o, nodes n where o.node_name=n.node_name and n.domain_name=%1", 1, 900000},
    {"dobamb_",     K::domain, K::daily, "", 1, 40000},
    {"doarmb_",     K::domain, K::daily, "", 1, 6000},
    {"donasmb_",    K::domain, K::daily, "", 1, 9000},
    // server processes by activity (and pool)
    {"p_",  K::process, K::daily, "select sum(bytes) from summary where activity=%1", 1.0 / 1048576, 20000},
    {"pf_", K::process, K::daily, "select sum(affected) from summary where activity=%1", 1, 30000},
    {"pt_", K::process, K::daily, "", 1, 45},
    // vaulting, by copy pool
    {"vaco_", K::vaultpool, K::count, "select count(*) from drmedia where stgpool_name=%1 and state='VAULT'", 1, 40},
    {"vach_", K::vaultpool, K::count, "select count(*) from drmedia where stgpool_name=%1 and state<>'VAULT'", 1, 6},
    // client schedules: percent of the day's events that succeeded
    {"ev_", K::domsched, K::percent, "", 1, 92},
};

// How an object is known to be on the server.
const struct { K::objkind obj; const char *sql; } objectchecks[] = {
    {K::pool,     "select count(*) from stgpools where stgpool_name=%1"},
    {K::node,     "select count(*) from nodes where node_name=%1"},
    {K::library,  "select count(*) from libraries where library_name=%1"},
    {K::devclass, "select count(*) from devclasses where devclass_name=%1"},
    {K::domain,   "select count(*) from domains where domain_name=%1"},
    {K::nodefs,   "select count(*) from filespaces where node_name=%1 and filespace_name=%2"},
    {K::nodepool, "select count(*) from nodes where node_name=%1"},
    {K::nodepool, "select count(*) from stgpools where stgpool_name=%2"},
    {K::domsched, "select count(*) from client_schedules where domain_name=%1 and schedule_name=%2"},
    {K::process,  "select count(*) from summary where activity=%1"},
    {K::vaultpool, "select count(*) from drmedia where stgpool_name=%1"},
};
// clang-format on

int partsof(K::objkind o)
{
    // Two-part kinds take their object as two names joined by '#' in the key; server totals take
    // none.
    return o == K::none ? 0 : (o == K::nodefs || o == K::nodepool || o == K::domsched) ? 2 : 1;
}

// ---- deterministic noise -----------------------------------------------------------
quint64 mix(quint64 x)
{
    // Scrambles all 64 bits, so nearby inputs such as consecutive days give unrelated outputs. The
    // same input always gives the same output, which keeps the history repeatable.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
quint64 hashof(const QString &s)
{
    // Folds each UTF-16 unit into the hash by xor, then multiply. The result depends on letter
    // case, which is why dayseries upper-cases the key before hashing it.
    quint64 h = 1469598103934665603ULL;
    for (QChar c : s) h = (h ^ c.unicode()) * 1099511628211ULL;
    return h;
}
// A value in [0, 1) taken from the top 53 bits of the mixed pair; the same seed and n always give
// the same number. Negative n are used below for fixed per-series draws, kept apart from the
// per-day and per-quarter ones.
double unit(quint64 seed, qint64 n) { return double(mix(seed ^ mix(quint64(n))) >> 11) / double(1ULL << 53); }

// ---- measuring ------------------------------------------------------------------------
QString fillsql(QString sql, const QStringList &quoted, K::objkind obj)
{
    // a process named with its pool is counted for that pool only
    if (obj == K::process && quoted.size() == 2) sql += QStringLiteral(" and entity=%2");
    // %1, then %2, are replaced by the quoted parts. A process with a pool, for example, ends in
    // activity='MIGRATION' and entity='POOL1'.
    for (int i = 0; i < quoted.size(); ++i) sql.replace(QStringLiteral("%%1").arg(i + 1), quoted[i]);
    return sql;
}

std::optional<double> firstnumber(tsimserver &sim, const QString &sql)
{
    tsimresult r = sim.select(sql);
    // A failing select, no row, or a cell that is not a number all give no value, which callers
    // treat as nothing measured.
    if (r.rc != 0 || r.rows.rows() < 1) return std::nullopt;
    bool ok = false;
    const double v = r.rows.cell(0, 0).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The value today: measured, or when the server has nothing to measure, a
// plausible one of the series' own.
int32_t measure(tsimserver &sim, const tserieskind &k, const QStringList &quoted, quint64 seed)
{
    double v = 0;
    // Rows with an empty sql are never queried and always take the seeded value.
    if (*k.sql)
        if (const std::optional<double> m = firstnumber(sim, fillsql(QString::fromLatin1(k.sql), quoted, k.obj)))
            v = *m * k.scale;
    if (k.form == K::packed) {
        // private volumes split into database backups and data volumes
        const int priv = std::max(int(v), 0);
        // Example: 60 private volumes give dbb 7 and data 53, packed as 53 * 65536 + 7 = 3473415.
        // With no volumes, dbb is 1 and data takes the row's fallback.
        const int dbb = std::max(1, std::min(priv / 8, 12));
        const int data = priv > dbb ? priv - dbb : k.fallback;
        return int32_t(data) * 65536 + dbb;
    }
    // Anything below 1, a measured zero included, becomes fallback times a seeded factor from 0.5
    // to 1.5, the same on every call. Fallback 900, for example, gives a value from 450 to 1350.
    if (v < 1) v = k.fallback * (0.5 + unit(seed, -1));
    if (k.form == K::percent) v = std::clamp(v, 1.0, 100.0);
    // Capped so the value fits the int32 ring.
    return int32_t(std::min(v, 2.0e9));
}

// The value days back from today, today's being now.
// serverseed decides the days the collector could not reach the server:
// every series of the server misses them.
int32_t pastvalue(const tserieskind &k, int32_t now, quint64 seed, quint64 serverseed, qint64 day, int back)
{
    if (back == 0) return now;
    const double u = unit(seed, day);
    // Uses serverseed rather than seed, so about 1.2 percent of days are zero for every series of
    // the server alike.
    if (unit(serverseed, day) < 0.012) return 0;  // nothing measured that day
    const double growth = 0.2 + 0.4 * unit(seed, -2);
    // t runs from 0 today to 1 at the oldest slot and scales the drift. A level series with now
    // 1000 and growth 0.4 is about 600 at the oldest day, within 1.5 percent.
    const double t = back / double(ring365 - 1);
    const int weekday = int((day + 6) % 7);  // 0 = Sunday; day 0 was a Saturday
    switch (k.form) {
    case K::level: return int32_t(now * (1 - growth * t) * (1 + 0.03 * (u - 0.5)));
    case K::count:
        // steps now and then, not every day
        return int32_t(std::lround(now * (1 - growth * t) + (u < 0.04 ? 1 : u > 0.96 ? -1 : 0)));
    case K::percent: {
        // Percent series swing with a seeded period of 40 to 160 days and an amplitude of 12,
        // drift up to 10 points lower toward the oldest day, and stay within 1 to 100.
        const double period = 40 + 120 * unit(seed, -3);
        const double v = now + 12 * std::sin(2 * M_PI * back / period) + 6 * (u - 0.5) - 10 * t;
        return int32_t(std::clamp(v, 1.0, 100.0));
    }
    case K::daily: {
        // Weekends get 35 percent of a weekday's amount, and the older end is up to 30 percent
        // lower.
        const double week = (weekday == 0 || weekday == 6) ? 0.35 : 1.0;
        return int32_t(now * week * (0.8 + 0.4 * u) * (1 - 0.3 * t));
    }
    case K::packed: {
        // Unpacks the form measure writes: the remainder below 65536 is database backups and the
        // quotient is data volumes. Database backups move by one on about 10 percent of days and
        // never fall below 1.
        const int dbb = now % 65536, data = now / 65536;
        const int d = int(std::lround(data * (1 - growth * t)));
        const int b = std::max(1, dbb + (u < 0.05 ? 1 : u > 0.95 ? -1 : 0));
        return int32_t(d) * 65536 + b;
    }
    }
    // Reached only for a form that the switch does not list.
    return now;
}

// ---- the book ---------------------------------------------------------------------------
struct tseries
{
    trec365 rec;
    // -1 until advance first fills the ring.
    qint64 lastday = -1;
    // Book clock value at the last request, used for eviction.
    quint64 used = 0;
};

struct tserverbook
{
    // Weak, so the book does not keep a removed server alive, and bookof can tell a new server at
    // a reused address from the old one.
    std::weak_ptr<tsimserver> sim;
    std::map<QString, tseries> series;
    // Ticks once per dayseries request.
    quint64 clock = 0;
    std::unique_ptr<tqhblock> qh;
    // Quarter index of the newest sample in qh.
    qint64 lastquarter = -1;
};

QMutex bookmutex;
// Keyed by address; the weak_ptr in each book decides whether the entry still belongs to that
// server. Used only with bookmutex held.
std::map<const tsimserver *, tserverbook> books;

// The book of sim; a book whose server is gone is dropped.
tserverbook &bookof(const std::shared_ptr<tsimserver> &sim)
{
    // Drops the books of servers that no longer exist before any lookup, so the map does not grow
    // with servers that came and went.
    for (auto it = books.begin(); it != books.end();) it = it->second.sim.expired() ? books.erase(it) : std::next(it);
    tserverbook &b = books[sim.get()];
    // A new entry, or a different live server at the same address, gets an empty book.
    if (b.sim.lock() != sim) b = tserverbook{sim, {}, 0, nullptr, -1};
    return b;
}

void advance(tseries &s, const tserieskind &k, int32_t value, quint64 seed, quint64 serverseed, const QDateTime &now)
{
    // Whole day number of now, on the same scale as the dt values stored below.
    const double today = std::floor(toole(now));
    const qint64 day = qint64(today);
    // First use, or a gap of a full ring or more, rebuilds the whole ring instead of filling day
    // by day, since every slot would be rewritten anyway.
    if (s.lastday < 0 || day - s.lastday >= ring365) {
        s.rec = trec365{};
        // some objects came later than two years ago; the server itself
        // has been watched all along
        int born = ring365 - 1;
        // About one object series in four gets a start 120 to 599 days back. Slots older than that
        // stay zero from the cleared record.
        if (k.obj != K::none && mix(seed) % 4 == 0) born = int(120 + mix(seed >> 3) % 480);
        for (int back = 0; back <= born; ++back) {
            const qint64 d = day - back;
            const size_t slot = size_t(d % ring365);
            // Past days are stamped at the day plus 0.99, while today's slot gets the exact time
            // of the request.
            s.rec.dt[slot] = double(d) + 0.99;
            s.rec.dat[slot] = pastvalue(k, value, seed, serverseed, d, back);
        }
    } else {
        // Days missed since the last request are filled relative to today's value. A series asked
        // for again after a week gets six seeded days plus today's measure.
        for (qint64 d = s.lastday + 1; d < day; ++d) {
            const size_t slot = size_t(d % ring365);
            s.rec.dt[slot] = double(d) + 0.99;
            s.rec.dat[slot] = pastvalue(k, value, seed, serverseed, d, int(day - d));
        }
    }
    // A second request on the same day overwrites today's slot with the newer measure and time.
    const size_t slot = size_t(day % ring365);
    s.rec.dt[slot] = toole(now);
    s.rec.dat[slot] = value;
    // The slot at index ring365, past the ring, is always zeroed.
    s.rec.dt[ring365] = 0;
    s.rec.dat[ring365] = 0;
    // nextfree points at the slot after today, which holds the oldest entry of the ring.
    s.rec.nextfree = int32_t((slot + 1) % ring365);
    s.lastday = day;
}

// ---- quarter hours ----------------------------------------------------------------
struct tqhnow
{
    int sessions = 0, logpct = 0, archpct = 0;
    QStringList pools;
    // Parallel to pools: the pct_utilized and pct_migr values of each chosen pool.
    std::vector<int> util, migr;
};

tqhnow measureqh(tsimserver &sim, quint64 seed)
{
    tqhnow m;
    m.sessions =
        int(firstnumber(sim, QStringLiteral("select count(*) from sessions where session_type='Node'")).value_or(0));
    const double logused = firstnumber(sim, QStringLiteral("select used_space_mb from log")).value_or(0);
    const double logtotal = firstnumber(sim, QStringLiteral("select total_space_mb from log")).value_or(0);
    // Without a total the percent is seeded: 20 to 50 for the log, and 10 to 50 for the archive
    // log below.
    m.logpct = logtotal > 0 ? int(100 * logused / logtotal) : int(20 + 30 * unit(seed, -4));
    const double archused = firstnumber(sim, QStringLiteral("select archlog_used_fs_mb from log")).value_or(0);
    const double archtotal = firstnumber(sim, QStringLiteral("select archlog_tol_fs_mb from log")).value_or(0);
    m.archpct = archtotal > 0 ? int(100 * archused / archtotal) : int(10 + 40 * unit(seed, -5));
    // the disk pools: random-access ones, or every pool when there is none
    tsimresult r = sim.select(QStringLiteral("select stgpool_name,pct_utilized,pct_migr,devclass from stgpools "
                                             "order by stgpool_name"));
    if (r.rc == 0) {
        bool anydisk = false;
        // A first pass finds whether any pool has device class DISK. If one does, only those pools
        // are taken; otherwise every pool is, up to qhpools in name order.
        for (int i = 0; i < r.rows.rows(); ++i) anydisk |= r.rows.cell(3, i).trimmed() == QLatin1String("DISK");
        for (int i = 0; i < r.rows.rows() && m.pools.size() < qhpools; ++i) {
            if (anydisk && r.rows.cell(3, i).trimmed() != QLatin1String("DISK")) continue;
            m.pools << r.rows.cell(0, i).trimmed();
            // Cells that do not parse become 0.
            m.util.push_back(int(r.rows.cell(1, i).trimmed().toDouble()));
            m.migr.push_back(int(r.rows.cell(2, i).trimmed().toDouble()));
        }
    }
    return m;
}

// One past sample: sessions at night, the log filling between the morning
// database backups, disk pools filling during the backup window and
// emptying when migration runs in the morning.
void pastsample(tqhsample &s, const tqhnow &m, quint64 seed, qint64 quarter)
{
    // quarter % 96 is the quarter of the day; 77, for example, is 19:15.
    const double hour = (quarter % 96) / 4.0;
    const double u = unit(seed, quarter);
    const bool night = hour >= 19 || hour < 6;
    // The peak is at least the current session count and at least a seeded 4 to 15, so even an
    // idle server shows activity at night.
    const int peak = std::max(m.sessions, 4 + int(mix(seed) % 12));
    s.sessions = night ? int(peak * (0.6 + 0.6 * u)) : int(peak * 0.25 * u);
    const double sincebackup = std::fmod(hour - 7 + 24, 24);
    // The log rises linearly from about 5 percent at 07:00. With a current 30 percent it reaches
    // about 32 to 36 at 19:00.
    s.logpct = std::clamp(int(5 + sincebackup / 24 * (std::max(m.logpct, 20) + 25) + 4 * u), 0, 100);
    const double sincearch = std::fmod(hour - 9 + 24, 24);
    // The archive log follows the same shape, starting from 09:00.
    s.archlogpct = std::clamp(int(3 + sincearch / 24 * (std::max(m.archpct, 15) + 20) + 3 * u), 0, 100);
    const double window = std::fmod(hour - 20 + 24, 24);  // 0 at 20:00
    for (size_t i = 0; i < m.util.size(); ++i) {
        // Each pool's peak is its current use plus 35 to 45 points, held within 10 to 98. Mixing i
        // into the seed gives each pool its own offset.
        const double top = std::clamp(m.util[i] + 35.0 + 10 * unit(seed ^ i, -6), 10.0, 98.0);
        double pct;
        if (window < 10)
            pct = 5 + (top - 5) * window / 10;  // filling until 06:00
        else if (window < 12)
            pct = top - (top - 5) * (window - 10) / 2;  // migration
        else
            pct = 5 + 3 * u;
        s.util[i] = int(pct);
        // The migratable share is taken as 85 percent of use.
        s.migr[i] = int(pct * 0.85);
    }
}

treply failed(int32_t code, const QString &why) { return {code, {}, why}; }

// An object's name as an SQL string; nothing for a name with control
// characters, which no object of the server has.
std::optional<QString> sqlstring(const QString &v)
{
    // Characters below 32 and DEL refuse the name. O'Brien, for example, becomes 'O''Brien'.
    for (QChar ch : v)
        if (ch.unicode() < 32 || ch.unicode() == 127) return std::nullopt;
    QString out = v;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}
}  // namespace

const tserieskind *serieskind(const QString &key, QStringList *parts)
{
    // a fixed key first, then the longest prefix
    const tserieskind *best = nullptr;
    // Fixed keys win over prefixes, and case is ignored: V_TOTAL is the server's volume count, not
    // a v_ series for a pool named TOTAL.
    for (const tserieskind &k : kindrows)
        if (k.obj == K::none && key.compare(QLatin1String(k.prefix), Qt::CaseInsensitive) == 0) {
            if (parts) parts->clear();
            return &k;
        }
    for (const tserieskind &k : kindrows)
        if (k.obj != K::none && key.startsWith(QLatin1String(k.prefix), Qt::CaseInsensitive) &&
            (!best || qstrlen(k.prefix) > qstrlen(best->prefix)))
            best = &k;
    if (!best) return nullptr;
    const QString object = key.mid(qsizetype(qstrlen(best->prefix)));
    QStringList p;
    // Process keys name an activity alone or activity#pool. The split is at the first '#', so
    // A#B#C gives A and B#C, and an empty side is refused.
    if (best->obj == K::process) {
        const qsizetype hash = object.indexOf(u'#');
        if (object.isEmpty() || hash == 0 || hash == object.size() - 1) return nullptr;
        if (hash < 0)
            p << object;
        else
            p << object.left(hash) << object.mid(hash + 1);
    } else if (partsof(best->obj) == 2) {
        // Both sides must be non-empty: NODE1#/FS splits into NODE1 and /FS, while #X or X#
        // matches nothing.
        const qsizetype hash = object.indexOf(u'#');
        if (hash <= 0 || hash == object.size() - 1) return nullptr;
        p << object.left(hash) << object.mid(hash + 1);
    } else {
        if (object.isEmpty()) return nullptr;
        p << object;
    }
    // parts is written only on success, so a failed lookup leaves the caller's list as it was.
    if (parts) *parts = p;
    return best;
}

std::optional<trec365> thistorybook::dayseries(const std::shared_ptr<tsimserver> &sim, const QString &key,
                                               const QDateTime &now, int32_t *rc)
{
    // Sets *rc when it is given and returns the empty result, so each refusal below takes one
    // line.
    auto fail = [rc](int32_t code) {
        if (rc) *rc = code;
        return std::nullopt;
    };
    if (!sim) return fail(rc::noconnection);
    if (key.isEmpty() || key.size() > maxserieskey) return fail(rc::refused);
    QStringList parts;
    const tserieskind *k = serieskind(key, &parts);
    if (!k) return fail(rc::nomatch);
    QStringList quoted;
    for (const QString &p : parts) {
        const std::optional<QString> q = sqlstring(p);
        // One part with control characters refuses the whole key.
        if (!q) return fail(rc::refused);
        quoted << *q;
    }
    // The lock is held across the queries below, so requests for different servers wait on each
    // other while one server answers.
    QMutexLocker lock(&bookmutex);
    tserverbook &b = bookof(sim);
    auto it = b.series.find(key);
    if (it == b.series.end()) {
        // an object the server does not have has no series
        for (const auto &c : objectchecks)
            if (c.obj == k->obj &&
                firstnumber(*sim, fillsql(QString::fromLatin1(c.sql), quoted, c.obj)).value_or(0) < 1)
                return fail(rc::nomatch);
        // Eviction happens only when a new key is admitted. The series with the smallest used
        // stamp, the one asked for longest ago, makes room.
        if (int(b.series.size()) >= maxseriesperserver)
            b.series.erase(std::min_element(b.series.begin(), b.series.end(), [](const auto &x, const auto &y) {
                return x.second.used < y.second.used;
            }));
        // A series enters the book only after every matching object check counts at least one;
        // nodepool keys need both the node and the pool.
        it = b.series.emplace(key, tseries{}).first;
    }
    tseries &s = it->second;
    // The seed combines the server name and the upper-cased key. A key asked in any case gives the
    // same history, and the same key differs between servers; serverseed is shared by all series
    // of one server for the days with nothing measured.
    const quint64 seed = hashof(sim->name() + u'|' + key.toUpper());
    advance(s, *k, measure(*sim, *k, quoted, seed), seed, hashof(sim->name()), now);
    // Stamped after the advance, which marks this series as the most recently used.
    s.used = ++b.clock;
    if (rc) *rc = rc::ok;
    return s.rec;
}

QByteArray thistorybook::qhblock(const std::shared_ptr<tsimserver> &sim, const QDateTime &now)
{
    QMutexLocker lock(&bookmutex);
    tserverbook &b = bookof(sim);
    const quint64 seed = hashof(sim->name() + QStringLiteral("|qh"));
    const tqhnow m = measureqh(*sim, seed);
    // Quarter index as days times 96, floored. The small addend keeps a time that lands exactly on
    // a quarter boundary from being rounded into the previous quarter.
    const qint64 quarter = qint64(std::floor(toole(now) * 96 + 1e-9));
    // With no block yet, or a gap of a full ring or more, starts fresh and places lastquarter so
    // that the loop below fills every slot.
    if (!b.qh || quarter - b.lastquarter >= qhsamples) {
        b.qh = std::make_unique<tqhblock>();
        b.lastquarter = quarter - qhsamples;
    }
    tqhblock &q = *b.qh;
    // Pool names are refreshed on each call, and slots beyond the chosen pools are emptied.
    for (size_t i = 0; i < size_t(qhpools); ++i)
        q.pools[i] = i < size_t(m.pools.size()) ? m.pools[qsizetype(i)] : QString();
    // Fills each quarter since the last call, at most one ring. A second call in the same quarter
    // fills none and only rewrites the newest sample.
    for (qint64 n = std::max(b.lastquarter + 1, quarter - qhsamples + 1); n <= quarter; ++n) {
        tqhsample &s = q.samples[size_t(n % qhsamples)];
        s = tqhsample{};
        pastsample(s, m, seed, n);
        // Each past sample is stamped at the start of its quarter.
        s.time = double(n) / 96.0;
    }
    // the newest sample is what the server shows now
    tqhsample &last = q.samples[size_t(quarter % qhsamples)];
    last.sessions = m.sessions;
    last.logpct = m.logpct;
    last.archlogpct = m.archpct;
    for (size_t i = 0; i < m.util.size(); ++i) {
        last.util[i] = m.util[i];
        last.migr[i] = m.migr[i];
    }
    last.time = toole(now);
    // ringindex names the slot after the newest, where the next quarter will be written.
    q.ringindex = int32_t((quarter + 1) % qhsamples);
    b.lastquarter = quarter;
    return q.encode();
}

QStringList thistorybook::keys(const std::shared_ptr<tsimserver> &sim, const QString &prefix)
{
    QMutexLocker lock(&bookmutex);
    QStringList out;
    // Prefixes are compared ignoring case. Only P_ and VACO_ are listed from the server; every
    // other prefix lists series already in the book.
    const bool process = prefix.compare(QLatin1String("P_"), Qt::CaseInsensitive) == 0;
    const bool vault = prefix.compare(QLatin1String("VACO_"), Qt::CaseInsensitive) == 0;
    // the processes and vaults are listed from the server, not from the series asked for
    if (!process && !vault)
        for (const auto &[key, s] : bookof(sim).series)
            if (key.startsWith(prefix, Qt::CaseInsensitive) && out.size() < 1000) out << key;
    // every process the server has run has its series: those of a pool as
    // activity "#" pool, the others as "P_" and the activity
    if (process) {
        // Each row gives at most one key. Rows without an activity and keys already listed,
        // compared ignoring case, are skipped, and listing stops at 1000 keys.
        const tsimresult r = sim->select(QStringLiteral("select activity,entity from summary where processes=1"));
        for (int i = 0; r.rc == 0 && i < r.rows.rows() && out.size() < 1000; ++i) {
            const QString act = r.rows.cell(0, i).trimmed(), entity = r.rows.cell(1, i).trimmed();
            const QString key = entity.isEmpty() ? QStringLiteral("P_") + act : act + u'#' + entity;
            if (!act.isEmpty() && !out.contains(key, Qt::CaseInsensitive)) out << key;
        }
    }
    // the copy pools that have vaulted volumes
    if (vault) {
        const tsimresult r = sim->select(QStringLiteral("select stgpool_name from drmedia"));
        for (int i = 0; r.rc == 0 && i < r.rows.rows() && out.size() < 1000; ++i) {
            const QString key = QStringLiteral("VACO_") + r.rows.cell(0, i).trimmed();
            // The size test drops rows with an empty pool name, which would leave just VACO_.
            if (key.size() > 5 && !out.contains(key, Qt::CaseInsensitive)) out << key;
        }
    }
    // QStringList::sort compares case-sensitively by default.
    out.sort();
    return out;
}

// ---- the request kinds ----------------------------------------------------------------------

treply handle_dayseries(tcall &c)
{
    int32_t code = rc::ok;
    // p2 carries the key, and surrounding spaces are dropped before matching.
    const QString key = c.d.req.p2.trimmed();
    const std::optional<trec365> r =
        thistorybook::dayseries(c.site.sim(c.server), key, QDateTime::currentDateTime(), &code);
    // The message quotes at most 60 characters of the key, however long it is.
    if (!r) return failed(code, QStringLiteral("no day series %1").arg(key.left(60)));
    return {rc::ok, r->encode(), {}};
}

treply handle_qhblock(tcall &c)
{
    std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    if (!sim) return failed(rc::noconnection, QStringLiteral("no simulated server behind this entry"));
    return {rc::ok, thistorybook::qhblock(sim, QDateTime::currentDateTime()), {}};
}

treply handle_serverlist(tcall &c)
{
    QStringList names;
    // Lists every in-use entry in table order, including the ones marked perm that the health pass
    // skips.
    for (const tservrec &r : c.site.table())
        if (r.inuse) names << r.con[conname];
    return {rc::ok, encoderow(names), {}};
}

treply handle_historykeys(tcall &c)
{
    // only listing is served: the keys are the collector's own
    if (c.d.req.p2.trimmed() != QLatin1String("A"))
        return failed(rc::unknownkind, QStringLiteral("history keys: only A"));
    // The prefix comes from p3. All keys go back in one cell, joined by newlines.
    const QStringList keys = thistorybook::keys(c.site.sim(c.server), c.d.req.p3.trimmed());
    return {rc::ok, encoderow({keys.join(u'\n')}), {}};
}
