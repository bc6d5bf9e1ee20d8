/*
 * Keeps the collector's server table in memory behind mutex_, holds the opened simulated server
 * for each slot, and writes every accepted change to the store before it takes effect. Each change
 * copies the whole table, edits the copy, saves it through savelocked and only then replaces
 * table_, so a failed save leaves memory as it was. Simulated servers are shared pointers: tick
 * and interrupt copy the list under the lock and call the servers outside it. A second mutex,
 * logonmutex_, guards the per-peer logon times and failure counters, which are keyed by a
 * normalised address string.
 */
#include "site.h"
#include <QDir>
#include <QFile>
#include <QMutexLocker>

namespace {
QString peerkey(const QHostAddress &peer)
{
    bool mapped = false;
    quint32 v4 = peer.toIPv4Address(&mapped);
    if (mapped) return QHostAddress(v4).toString();
    return peer.toString();
}

// Host (trimmed, any letter case), port (trimmed) and the IPv6 flag must all agree; storeserver
// keeps a stored password only under this test.
bool samepeer(const tservrec &a, const tservrec &b)
{
    return a.con[conhost].trimmed().compare(b.con[conhost].trimmed(), Qt::CaseInsensitive) == 0 &&
           a.port.trimmed() == b.port.trimmed() && a.genbol[genbolipv6] == b.genbol[genbolipv6];
}

// The entry of the setup dialog's level list a version falls under.
int levelof(int version) { return version >= 600 ? 600 : version / 10 * 10; }

// A default record that carries only its slot number; it fills free slots and starts records built
// from scratch.
tservrec emptyslot(int index)
{
    tservrec r;
    r.index = index;
    return r;
}
}  // namespace

tsite::tsite(const QString &datadir, tsimopener opener) : store_(datadir), opener_(std::move(opener))
{
    // Every slot gets an empty record with its index set, so table() and record() can answer for
    // any slot even before load.
    for (int i = 0; i < servtableslots; ++i) table_[i] = emptyslot(i);
}

bool tsite::load(QString *why)
{
    QMutexLocker lock(&mutex_);
    // A missing table file is no failure: the table stays all empty slots.
    if (!store_.hastable()) return true;
    QString reason;
    std::optional<tservtable> t = store_.loadtable(&reason);
    if (!t) {
        // keep the damaged file for a look, start with an empty table
        QString path = store_.datadir() + QStringLiteral("/servers.dat");
        // Any older .bad file is removed first, because the rename cannot overwrite an existing
        // file.
        QFile::remove(path + QStringLiteral(".bad"));
        QFile::rename(path, path + QStringLiteral(".bad"));
        if (why) *why = reason + QStringLiteral(" (set aside as servers.dat.bad)");
        return false;
    }
    table_ = *t;
    bool allopen = true;
    for (int i = 0; i < servtableslots; ++i) {
        // The position overwrites whatever index was stored, so a slot and its record's index
        // agree in memory.
        table_[i].index = i;
        QString file = store_.dbfile(i);
        // Slots that are not in use, that have no database file name, or that load with no opener
        // get no simulated server; sim() then returns an empty pointer for them.
        if (!table_[i].inuse || file.isEmpty() || !opener_) continue;
        QString err;
        tstore::makeprivate(store_.dbpath(file));
        std::unique_ptr<tsimserver> s = opener_(store_.dbpath(file), &err);
        if (s) {
            sims_.insert(i, std::shared_ptr<tsimserver>(std::move(s)));
        } else {
            // One failed open does not stop the others; each failure appends a line "name: reason"
            // to why, and the result becomes false.
            allopen = false;
            if (why) *why += QStringLiteral("%1: %2\n").arg(table_[i].con[conname], err);
        }
    }
    return allopen;
}

bool tsite::adddemo(const std::vector<tdemoserver> &servers, QString *why)
{
    QMutexLocker lock(&mutex_);
    // Works on a copy: table_ is replaced only after every demo record is placed and the copy is
    // saved.
    tservtable t = table_;
    const double now = toservdate(QDateTime::currentDateTime());
    int slot = 0;
    for (const tdemoserver &d : servers) {
        while (slot < servtableslots && t[slot].inuse) ++slot;
        if (slot >= servtableslots || !validservername(d.name)) {
            if (why) *why = QStringLiteral("no room for the demo server %1").arg(d.name);
            return false;
        }
        tservrec r = emptyslot(slot);
        r.inuse = true;
        r.os390 = d.os390;
        r.con[conhost] = QStringLiteral("localhost");
        r.con[conname] = d.name;
        r.con[conadmin] = QString::fromLatin1(demoadmin);
        r.con[conpasswd] = QString::fromLatin1(demopassword);
        r.port = QStringLiteral("1500");
        r.plat = d.platform;
        r.desc = QStringLiteral("Demonstration server %1").arg(d.name);
        r.d1 = now;
        r.lastacc = now;
        r.tsmvers = d.version;
        r.genbol[genbolcross] = true;
        t[slot] = r;
        // The database file name is recorded per slot in the store, apart from the table record.
        if (!store_.setdbfile(slot, d.dbfile, why)) return false;
        ++slot;
    }
    if (!savelocked(t, why)) return false;
    table_ = t;
    return true;
}

tservtable tsite::table() const
{
    QMutexLocker lock(&mutex_);
    return table_;
}

std::optional<tservrec> tsite::record(int index) const
{
    QMutexLocker lock(&mutex_);
    // An out-of-range index gives nullopt; a free slot in range still returns its empty record.
    if (index < 0 || index >= servtableslots) return std::nullopt;
    return table_[index];
}

std::optional<int> tsite::findserver(const QString &name) const
{
    QMutexLocker lock(&mutex_);
    if (name.isEmpty()) return std::nullopt;
    for (int i = 0; i < servtableslots; ++i)
        if (table_[i].inuse && table_[i].con[conname].compare(name, Qt::CaseInsensitive) == 0) return i;
    return std::nullopt;
}

std::shared_ptr<tsimserver> tsite::sim(int index) const
{
    QMutexLocker lock(&mutex_);
    // Returns an empty pointer when the slot has no simulated server.
    return sims_.value(index);
}

void tsite::attach(int index, std::shared_ptr<tsimserver> server)
{
    QMutexLocker lock(&mutex_);
    sims_.insert(index, std::move(server));
}

// Every caller already holds mutex_.
bool tsite::savelocked(const tservtable &t, QString *why) { return store_.savetable(t, why); }

bool tsite::update(int index, const std::function<void(tservrec &)> &f, QString *why)
{
    return change(index, f, true, why);
}

bool tsite::updatestatus(int index, const std::function<void(tservrec &)> &f, QString *why)
{
    return change(index, f, false, why);
}

void tsite::setwatch(twatch watch)
{
    QMutexLocker lock(&mutex_);
    watch_ = std::move(watch);
}

bool tsite::change(int index, const std::function<void(tservrec &)> &f, bool tell, QString *why)
{
    QMutexLocker lock(&mutex_);
    // Only slots in use can be changed; new records go through storeserver.
    if (index < 0 || index >= servtableslots || !table_[index].inuse) {
        if (why) *why = QStringLiteral("no server in slot %1").arg(index);
        return false;
    }
    tservtable t = table_;
    f(t[index]);
    // The callback cannot move the record or free its slot: index and inuse are forced back.
    t[index].index = index;
    t[index].inuse = true;
    if (!savelocked(t, why)) return false;
    // The old record is taken before the swap, so the watch sees both before and after.
    const tservrec before = table_[index];
    table_ = t;
    // The watch is copied under the lock and called after unlocking, so a watch that calls back
    // into tsite does not block on the non-recursive QMutex.
    twatch watch = tell ? watch_ : twatch();
    lock.unlock();
    if (watch) watch(index, before, t[index]);
    return true;
}

bool tsite::validservername(const QString &name)
{
    // the setup dialog turns blanks and ( ) , . / : ; into "_"; quotes and
    // control characters never belong in a name that reaches commands
    static const QString forbidden = QStringLiteral(" (),./:;\\'\"`");
    // Empty names and names over 80 characters are refused; "SRV_1" passes, while "SRV 1" and
    // "A;B" fail.
    if (name.isEmpty() || name.size() > 80) return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c)) return false;
    return true;
}

std::optional<int> tsite::storeserver(tservrec rec, bool isnew, QString *why)
{
    auto fail = [&](const QString &reason) -> std::optional<int> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Trimmed before the check, so " SRV1 " is stored as "SRV1".
    rec.con[conname] = rec.con[conname].trimmed();
    if (!validservername(rec.con[conname])) return fail(QStringLiteral("not a valid server name"));
    QMutexLocker lock(&mutex_);
    int slot = -1;
    if (isnew) {
        // A new record takes the lowest free slot.
        for (int i = 0; i < servtableslots && slot < 0; ++i)
            if (!table_[i].inuse) slot = i;
        if (slot < 0) return fail(QStringLiteral("the server table is full"));
    } else {
        if (rec.index < 0 || rec.index >= servtableslots || !table_[rec.index].inuse)
            return fail(QStringLiteral("no server in slot %1").arg(rec.index));
        slot = rec.index;
    }
    // Names must be unique among the slots in use, in any letter case. The record's own slot is
    // skipped, so an edit can keep its name.
    for (int i = 0; i < servtableslots; ++i)
        if (i != slot && table_[i].inuse && table_[i].con[conname].compare(rec.con[conname], Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("the server name is in use"));
    // The table hands out the password blanked; a record sent back without
    // one keeps the password the collector has, but only for the same host
    // and port: the collector never sends it to a place nobody gave it for.
    if (!isnew && rec.con[conpasswd].isEmpty() && samepeer(rec, table_[slot]))
        rec.con[conpasswd] = table_[slot].con[conpasswd];
    // The setup dialog only knows levels ("6.0 or above" is sent as 600): the
    // version stays what the collector knows, from the server itself when it
    // answers, else the kept one unless another level was chosen.
    if (const std::shared_ptr<tsimserver> s = sims_.value(slot); s && !isnew)
        rec.tsmvers = s->version();
    else if (!isnew && levelof(rec.tsmvers) == levelof(table_[slot].tsmvers))
        rec.tsmvers = table_[slot].tsmvers;
    // The slot and the in-use flag come from the chosen slot, whatever the upload carried. Version
    // example: with 817 kept and 810 sent, levelof gives 810 for both, so 817 is kept; 600 and 720
    // differ, so the chosen level stands.
    rec.index = slot;
    rec.inuse = true;
    tservtable t = table_;
    t[slot] = rec;
    if (!savelocked(t, why)) return std::nullopt;
    table_ = t;
    return slot;
}

bool tsite::deleteserver(int index, QString *why)
{
    QMutexLocker lock(&mutex_);
    if (index < 0 || index >= servtableslots || !table_[index].inuse) {
        if (why) *why = QStringLiteral("no server in slot %1").arg(index);
        return false;
    }
    tservtable t = table_;
    // The slot goes back to an empty record, so storeserver can hand it out again.
    t[index] = emptyslot(index);
    if (!savelocked(t, why)) return false;
    table_ = t;
    sims_.remove(index);  // workers still holding it finish with their copy
    // The server's stored data is removed only after the table without it has been saved.
    store_.removeserverdata(index);
    return true;
}

void tsite::tick(const QDateTime &now)
{
    QList<std::shared_ptr<tsimserver>> all;
    {
        QMutexLocker lock(&mutex_);
        // The list is copied under the lock and ticked outside it, so a slow tick does not hold up
        // table reads. A server deleted in the meantime is still ticked through this copy.
        all = sims_.values();
    }
    for (const auto &s : all) s->tick(now);
}

void tsite::interrupt()
{
    QList<std::shared_ptr<tsimserver>> all;
    {
        QMutexLocker lock(&mutex_);
        all = sims_.values();
    }
    // Called outside the lock for the same reason as in tick.
    for (const auto &s : all) s->interrupt();
}

void tsite::notelogon(const QHostAddress &peer, int slot)
{
    QMutexLocker lock(&logonmutex_);
    // One time per peer and slot; a repeat logon refreshes it. Slot -1 is stored as a key of its
    // own.
    logons_[peerkey(peer)].insert(slot, std::chrono::steady_clock::now());
}

bool tsite::recentlogon(const QHostAddress &peer, int slot) const
{
    QMutexLocker lock(&logonmutex_);
    const auto it = logons_.constFind(peerkey(peer));
    if (it == logons_.constEnd()) return false;
    const auto now = std::chrono::steady_clock::now();
    for (auto s = it->constBegin(); s != it->constEnd(); ++s)
        if ((slot < 0 || s.key() == slot || s.key() < 0) && now - s.value() < logonvalidity) return true;
    return false;
}

void tsite::notelogonfailure(const QHostAddress &peer)
{
    QMutexLocker lock(&logonmutex_);
    const auto now = std::chrono::steady_clock::now();
    // forget peers that have been quiet for long, so the table stays small
    if (failures_.size() > 4096)
        for (auto it = failures_.begin(); it != failures_.end();)
            it = now - it->last > 2 * longestwait ? failures_.erase(it) : std::next(it);
    tfailures &f = failures_[peerkey(peer)];
    // A peer that has been quiet for more than twice longestwait (60 s) starts counting from zero
    // again.
    if (f.count > 0 && now - f.last > 2 * longestwait) f = {};
    ++f.count;
    f.last = now;
    // The first four failures cost nothing. From the fifth on, the wait is firstwait doubled once
    // per failure past the fifth, capped at longestwait: the fifth waits 1 s, the sixth 2 s, the
    // seventh 4 s, and the tenth 32 s, cut to 30 s.
    if (f.count >= freefailures) {
        // Capping the doublings at 16 keeps the shift and the product within range however long
        // the run of failures.
        const int doublings = std::min(f.count - freefailures, 16);
        f.until = now + std::min<std::chrono::milliseconds>(firstwait * (1 << doublings), longestwait);
    }
}

void tsite::notelogonsuccess(const QHostAddress &peer)
{
    QMutexLocker lock(&logonmutex_);
    // A good logon drops the peer's record, so the next failure counts from 1 again.
    failures_.remove(peerkey(peer));
}

std::chrono::milliseconds tsite::logonwait(const QHostAddress &peer) const
{
    QMutexLocker lock(&logonmutex_);
    const auto it = failures_.constFind(peerkey(peer));
    const auto now = std::chrono::steady_clock::now();
    // No record, or a wait that is already over, means zero.
    if (it == failures_.constEnd() || it->until <= now) return std::chrono::milliseconds(0);
    // Rounded up, so a caller never sees zero while time remains: 0.3 ms left gives 1 ms.
    return std::chrono::ceil<std::chrono::milliseconds>(it->until - now);
}
