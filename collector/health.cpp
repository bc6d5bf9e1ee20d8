/*
 * Runs the health pass over the server table and keeps a small JSON state item for each server, so
 * that acknowledgements and the start of the error count carry over from one pass to the next.
 * check reads the down list once and then calls checkone for each slot. checkone loads that
 * server's tstate, asks the server for its error count, operator requests, full pools and schedule
 * outcomes, folds the answers into the record through updatestatus, and saves the state. watched
 * is the site's watch and receives the record before and after each change. When the error or
 * attention flags are reset, it moves errorsince or the acknowledged lists so that later passes
 * keep the reset. mutex_ serialises passes and resets, and a separate lock inside appendmaillog
 * serialises writes to the mail log.
 */
#include "health.h"
#include "attention.h"
#include "core/cp1252.h"
#include "gadgets.h"
#include "site.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
// Stored in each server's item slot through tstore. load reads it, and save writes it back only
// when its encoding has changed.
const QString stateitem = QStringLiteral("health.json");
const QString maillogfile = QStringLiteral("maillog.txt");
// The log is cut at a line start so that it stays far below what a viewer reads.
constexpr qsizetype maxmaillog = 1'000'000;

// Time to the second; every mail log line starts with it.
QString stamp(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QJsonArray toarray(const QStringList &l)
{
    QJsonArray a;
    for (const QString &s : l) a.append(s);
    return a;
}

QStringList fromarray(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray()) out << e.toString();
    return out;
}

// Keeps the items of l that also occur in within, in l's order. It drops acknowledgements of
// requests or pools that are no longer reported.
QStringList keepin(const QStringList &l, const QStringList &within)
{
    QStringList out;
    for (const QString &s : l)
        if (within.contains(s)) out << s;
    return out;
}

// True when some item of l is missing from known. An empty l gives false, so no requests seen
// means no attention.
bool anynotin(const QStringList &l, const QStringList &known)
{
    return std::any_of(l.begin(), l.end(), [&](const QString &s) { return !known.contains(s); });
}

// Appends each item of b that a does not already hold. The order of a and any duplicates it holds
// stay as they were.
QStringList union_(QStringList a, const QStringList &b)
{
    for (const QString &s : b)
        if (!a.contains(s)) a << s;
    return a;
}
}  // namespace

// What the monitor remembers of one server between checks, kept in the
// server's item folder so that it goes with the server when it is deleted.
struct thealth::tstate
{
    QString name;
    QDateTime errorsince;
    bool down = false;
    QStringList seenrequests, ackedrequests;  // request numbers
    QStringList seenpools, ackedpools;        // pools above the limit
    // what was read, so that only a change is written; empty for a server
    // seen for the first time, whose start of the error count must be kept
    QByteArray was;

    // A missing item, or one written for another name, gives a fresh state whose error count
    // starts firstlookbackhours before now. Because was stays empty, the first save always writes.
    static tstate load(tstore &store, int index, const QString &name, const QDateTime &now)
    {
        tstate s;
        s.name = name;
        s.errorsince = now.addSecs(-3600 * firstlookbackhours);
        std::optional<QByteArray> bytes = store.readitem(index, stateitem);
        if (!bytes) return s;
        const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
        // a slot given to another server starts afresh
        if (o.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) != 0) return s;
        const QDateTime since =
            QDateTime::fromString(o.value(QStringLiteral("errorsince")).toString(), Qt::ISODateWithMs);
        // An unreadable errorsince keeps the look-back default, so counting never starts from an
        // invalid time.
        if (since.isValid()) s.errorsince = since;
        s.down = o.value(QStringLiteral("down")).toBool();
        s.seenrequests = fromarray(o.value(QStringLiteral("seenrequests")));
        s.ackedrequests = fromarray(o.value(QStringLiteral("ackedrequests")));
        s.seenpools = fromarray(o.value(QStringLiteral("seenpools")));
        s.ackedpools = fromarray(o.value(QStringLiteral("ackedpools")));
        // Re-encoding what was read, instead of keeping the raw bytes, makes an unchanged state
        // compare equal in save even when the stored text was laid out differently.
        s.was = s.encode();
        return s;
    }

    QByteArray encode() const
    {
        QJsonObject o{{QStringLiteral("name"), name},
                      {QStringLiteral("errorsince"), errorsince.toString(Qt::ISODateWithMs)},
                      {QStringLiteral("down"), down},
                      {QStringLiteral("seenrequests"), toarray(seenrequests)},
                      {QStringLiteral("ackedrequests"), toarray(ackedrequests)},
                      {QStringLiteral("seenpools"), toarray(seenpools)},
                      {QStringLiteral("ackedpools"), toarray(ackedpools)}};
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }

    void save(tstore &store, int index) const
    {
        const QByteArray now = encode();
        // Skips the write when nothing changed, so a pass over quiet servers writes no items.
        if (now != was) store.writeitem(index, stateitem, now);
    }
};

thealth::thealth(tsite &site) : site_(site)
{
    // The lambda captures this, which is why the destructor clears the watch before the object
    // goes away.
    site_.setwatch([this](int index, const tservrec &before, const tservrec &after) { watched(index, before, after); });
}

thealth::~thealth() { site_.setwatch({}); }

void thealth::check() { check(QDateTime::currentDateTime()); }

void thealth::check(const QDateTime &now)
{
    // Held for the whole pass, so watched, which takes the same lock, cannot put its reset in the
    // middle of a check.
    QMutexLocker lock(&mutex_);
    QStringList down;
    QFile f(site_.store().datadir() + u'/' + downfile());
    // A missing down file holds no server down. Names are trimmed and upper-cased and blank lines
    // are skipped, so the match in checkone ignores case and spacing.
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (const QString name = QString::fromUtf8(line).trimmed().toUpper(); !name.isEmpty()) down << name;
    for (int i = 0; i < servtableslots; ++i) checkone(i, now, down);
}

void thealth::checkone(int index, const QDateTime &now, const QStringList &down)
{
    const std::optional<tservrec> rec = site_.record(index);
    // Free slots and records marked perm are left untouched; no state is loaded or written for
    // them.
    if (!rec || !rec->inuse || rec->perm) return;
    const QString name = rec->con[conname];
    tstore &store = site_.store();
    tstate st = tstate::load(store, index, name, now);
    const std::shared_ptr<tsimserver> sim = site_.sim(index);

    if (!sim || down.contains(name.toUpper())) {
        // Only the change to down is logged, so a server that stays away adds one mail log line
        // rather than one per pass.
        if (!st.down)
            appendmaillog(store, now, name, QStringLiteral("The collector has lost the connection to this server"));
        st.down = true;
        // whether the logon would work is not known while the server is away
        site_.updatestatus(index, [](tservrec &r) {
            r.temp = true;
            r.badlogon = false;
        });
        // lastacc is not touched here, so it keeps the last time the server answered.
        st.save(store, index);
        return;
    }
    // Logged only when the saved state said down, so each loss line gets exactly one recovery
    // line.
    if (st.down) appendmaillog(store, now, name, QStringLiteral("The server is responding again"));
    st.down = false;
    const double answered = toservdate(now);
    const QString admin = rec->con[conadmin];
    // no password kept (dropped when the host changed): nothing to try, and
    // no failed logon to count against the administrator
    if (rec->con[conpasswd].isEmpty() || sim->checkadmin(admin, rec->con[conpasswd]) != 0) {
        // A refused logon still counts as an answer: temp clears and lastacc moves. No query runs,
        // so the error count and attention flags keep their previous values.
        site_.updatestatus(index, [answered](tservrec &r) {
            r.temp = false;
            r.badlogon = true;
            r.lastacc = answered;
        });
        st.save(store, index);
        return;
    }

    std::optional<int> errors;
    // Counts from errorsince, which a reset in watched moves to the time of the reset. errors
    // stays empty unless the select succeeds, returns a row and its first cell parses as an
    // integer.
    const tsimresult e = sim->select(
        QStringLiteral("select count(*) from actlog where originator='SERVER' and (severity='E' or severity='S') "
                       "and date_time>'%1'")
            .arg(st.errorsince.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))));
    bool ok = false;
    if (e.rc == 0 && e.rows.rows() > 0)
        if (int n = e.rows.cell(0, 0).toInt(&ok); ok) errors = n;

    // operator requests: "ANR8308I 001: ..." lines; code 11 when there are none
    std::optional<QStringList> requests;
    const tsimresult q = sim->command(QStringLiteral("q request"), admin);
    // Any other return code leaves requests empty, so the last seen list and its part of the flag
    // stay as they were.
    if (q.rc == 0 || q.rc == 11) {
        static const QRegularExpression line(QStringLiteral("^ANR8308I\\s+(\\d+):"));
        QStringList found;
        for (int r = 0; q.rc == 0 && r < q.rows.rows(); ++r)
            if (const QRegularExpressionMatch m = line.match(q.rows.cell(0, r)); m.hasMatch())
                found << QString::number(m.captured(1).toInt());
        requests = found;
    }

    std::optional<QStringList> pools;
    const tsimresult p =
        sim->select(QStringLiteral("select stgpool_name from stgpools where pct_utilized>%1").arg(poolpercent));
    // As with requests, a failing select leaves pools unset, and code 11 is taken as an empty
    // list.
    if (p.rc == 0 || p.rc == 11) {
        QStringList found;
        for (int r = 0; p.rc == 0 && r < p.rows.rows(); ++r) found << p.rows.cell(0, r);
        pools = found;
    }

    // schedule outcomes since the start of the counting period
    const double period = rec->d1;
    const std::optional<std::array<int, 3>> outcomes = schedulecounts(*sim, period);

    // what went away is forgotten, so that it can come back as new
    if (requests) {
        st.ackedrequests = keepin(st.ackedrequests, *requests);
        st.seenrequests = *requests;
    }
    if (pools) {
        st.ackedpools = keepin(st.ackedpools, *pools);
        st.seenpools = *pools;
    }
    // Example: seen 1 and 4 with 4 acknowledged raises attention for 1. If the next pass sees only
    // 4, the flag falls, and a later request 1 counts as new again.
    const bool attention = anynotin(st.seenrequests, st.ackedrequests);
    const bool quiet = anynotin(st.seenpools, st.ackedpools);
    const tattention checks = attentionpass(store, index, name, admin, *sim);
    site_.updatestatus(index, [&](tservrec &r) {
        r.temp = false;
        r.badlogon = false;
        r.lastacc = answered;
        // a question the server did not answer leaves its part of the flag as it was
        if (errors) r.yellowalert = *errors;
        // Without an answer the old flag is kept, but a firing periodic check still raises it.
        r.genbol[genbolattention] = (requests ? attention : bool(r.genbol[genbolattention])) || checks.flashing;
        r.genbol[genbolattentionquiet] = (pools ? quiet : bool(r.genbol[genbolattentionquiet])) || checks.quiet;
        // a reset since the count began has started a new period: its zeros stay
        if (outcomes && r.d1 == period)
            for (int i = 0; i < 3; ++i) r.genint[size_t(1 + i)] = (*outcomes)[size_t(i)];
    });
    st.save(store, index);
}

void thealth::watched(int index, const tservrec &before, const tservrec &after)
{
    // Only a drop to zero, or both flags turning clear, counts as a reset. Any other change
    // returns at once without taking the lock.
    const bool errorreset = before.yellowalert > 0 && after.yellowalert == 0;
    const bool attentionreset = (before.genbol[genbolattention] || before.genbol[genbolattentionquiet]) &&
                                !after.genbol[genbolattention] && !after.genbol[genbolattentionquiet];
    if (!errorreset && !attentionreset) return;
    // waits for a check in progress, whose result would undo the reset
    QMutexLocker lock(&mutex_);
    const QDateTime now = QDateTime::currentDateTime();
    tstore &store = site_.store();
    tstate st = tstate::load(store, index, after.con[conname], now);
    // Errors logged before this moment are no longer counted, so the next pass does not bring
    // yellowalert back.
    if (errorreset) st.errorsince = now;
    if (attentionreset) {
        // Everything the last pass saw becomes acknowledged. Only a new request, or a pool that
        // crosses the limit again, raises the flag after this.
        st.ackedrequests = union_(st.ackedrequests, st.seenrequests);
        st.ackedpools = union_(st.ackedpools, st.seenpools);
        resetattentionflash(store, after.con[conname]);
    }
    st.save(store, index);
    // Written again because a pass that finished while this call waited for the lock may have set
    // the flags from the old state.
    site_.updatestatus(index, [&](tservrec &r) {
        if (errorreset) r.yellowalert = 0;
        if (attentionreset) {
            r.genbol[genbolattention] = false;
            r.genbol[genbolattentionquiet] = false;
        }
    });
}

QString maillogpath(const tstore &store) { return store.datadir() + u'/' + maillogfile; }

QString readmaillog(const tstore &store)
{
    QFile f(maillogpath(store));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // A missing or unreadable file reads as empty. The bytes are decoded from code page 1252, the
    // encoding appendmaillog writes.
    return fromcp1252(f.readAll());
}

bool appendmaillog(tstore &store, const QDateTime &when, const QString &server, const QString &text, QString *why)
{
    // Function-local, so every append in the process is serialised whichever monitor calls it, and
    // the read, append and write cycle cannot lose a line.
    static QMutex m;
    QMutexLocker lock(&m);
    QByteArray all;
    QFile f(maillogpath(store));
    if (f.open(QIODevice::ReadOnly)) all = f.readAll();
    // Closed before writeatomic writes the same path.
    f.close();
    all += tocp1252(stamp(when) + QStringLiteral("  ") + server + QStringLiteral("  ") + text + QStringLiteral("\r\n"));
    if (all.size() > maxmaillog) {
        // Cuts at the first line end at or after size minus maxmaillog, keeping whole lines. With
        // 1,000,050 bytes and the first newline from offset 50 at 80, the 999,969 bytes after it
        // remain. If no line end follows that offset, nothing is kept.
        qsizetype cut = all.indexOf('\n', all.size() - maxmaillog);
        all = cut < 0 ? QByteArray() : all.mid(cut + 1);
    }
    return tstore::writeatomic(maillogpath(store), all, why);
}
