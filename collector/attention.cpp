/*
 * Runs periodic checks against each simulated server of the collector. It keeps their results and
 * acknowledgements in one JSON state item of the store, keeps their history in a bounded JSON log
 * item, and answers the results window, the acknowledge request and the log window.
 * handle_attention and attentionpass both go through runchecks, which decides per check whether it
 * is due, asks runcheck for a message, and logs and optionally mails a check that starts firing.
 * The state object has three parts: "rows" keyed by attentionkey with last, next, message and
 * reset; "acks" keyed the same way with by and at; and "mailed" keyed by check number. Every
 * read-change-write of state or log holds statemutex, and resetattentionflash marks firing rows
 * reset so that attentionpass reports them as quiet rather than flashing.
 */
#include "attention.h"
#include "config/setrec.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "health.h"
#include "ioerrors.h"
#include "settings.h"
#include "simdb.h"
#include "simserver.h"
#include "site.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
// Both items live in the store's slot -1, shared by every server; the state is one JSON object and
// the log is one JSON array.
const QString stateitem = QStringLiteral("attention.json");
const QString logitem = QStringLiteral("attentionlog.json");
// one read-change-write of the state at a time
QMutex statemutex;
// integer setting: least minutes between two mails about the same check
constexpr int checkmailminutes = 18;

// An invalid time stamps as an empty string, and unstamp of an empty or malformed string gives an
// invalid QDateTime, which every caller here treats as never set.
QString stamp(const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }
QDateTime unstamp(const QString &s) { return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The server's own clock, as its selects see it.
QDateTime servernow(tsimserver &sim)
{
    // Falls back to the collector's local clock when the select fails, returns no row or gives a
    // value that does not parse, so callers always get a valid time.
    const tsimresult r = sim.select(QStringLiteral("select current_timestamp from status"));
    const QDateTime t = r.rc == 0 && r.rows.rows() > 0 ? fromsqlts(r.rows.cell(0, 0)) : QDateTime();
    return t.isValid() ? t : QDateTime::currentDateTime();
}

// Takes the first cell of the first row as a number. It returns nullopt when the select fails,
// returns no rows or the cell is not numeric, so a check with no reading never fires.
std::optional<double> number(tsimserver &sim, const QString &sql)
{
    const tsimresult r = sim.select(sql);
    if (r.rc != 0 || r.rows.rows() == 0) return std::nullopt;
    bool ok = false;
    const double v = r.rows.cell(0, 0).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// "A, B, C and 2 more"
QString names(const QStringList &all)
{
    QStringList shown = all.mid(0, maxnamesinmessage);
    QString text = shown.join(QStringLiteral(", "));
    // The count added is of the names left out, not of all names.
    if (all.size() > maxnamesinmessage) text += QStringLiteral(" and %1 more").arg(all.size() - maxnamesinmessage);
    return text;
}

// Returns column c0 of every row, trimmed, or "c0/c1" pairs when c1 is given; cell takes the
// column before the row. A failed select gives an empty list, which the checks read as nothing to
// report.
QStringList column(const tsimresult &r, int c0, int c1 = -1)
{
    QStringList out;
    if (r.rc != 0) return out;
    for (int i = 0; i < r.rows.rows(); ++i)
        out << (c1 < 0 ? r.rows.cell(c0, i).trimmed()
                       : r.rows.cell(c0, i).trimmed() + u'/' + r.rows.cell(c1, i).trimmed());
    return out;
}

QString percent(double v) { return QString::number(v, 'f', 1); }

// Cuts to exactly maxmessagelength characters, the last three being "...", so stored, logged and
// mailed messages stay bounded.
QString bounded(const QString &s) { return s.size() > maxmessagelength ? s.left(maxmessagelength - 3) + QStringLiteral("...") : s; }
}  // namespace

// Check settings are one record for the whole collector (slot -1), while the scratch and archive
// log limits come from the server's own location settings. With no checks item, only the limits
// below are filled in; a checks item that fails to decode leaves all of tchecksettings' own
// defaults, limits included.
tchecksettings checksettings(tstore &store, int server)
{
    tchecksettings out;
    const std::optional<QByteArray> b = store.readitem(-1, settingsitems::checks);
    if (b) {
        if (const std::optional<tattrec> r = decodeattrec(*b))
            for (int k = 0; k < attentionchecks; ++k)
                out.check[k] = {(*r)[k].period(), (*r)[k].limit(), (*r)[k].mail()};
    } else {
        // the thresholds the settings window starts from, every check off
        out.check[chkdbusage].limit = 90;
        out.check[chklogusage].limit = 90;
        out.check[chksessions].limit = 30;
    }
    // Without a location record, scratchlimit and archloglimit keep their defaults; those two
    // checks are off whenever their limit is 0 or less.
    if (const std::optional<QByteArray> l = store.readitem(server, settingsitems::locset))
        if (const std::optional<tlocsetrec> r = tlocsetrec::decode(*l)) {
            out.scratchlimit = r->intv(locel::libraryscratch);
            out.archloglimit = r->intv(locel::archivelogspace);
        }
    return out;
}

std::optional<QString> runcheck(tsimserver &sim, const QString &admin, int check, const tchecksettings &set,
                                const QDateTime &now, const QDateTime &since)
{
    // An out-of-range check number gets limit 0 and falls to the default case, which reports
    // nothing.
    const int limit = check >= 0 && check < attentionchecks ? set.check[check].limit : 0;
    // Servers of version 600 and up are read through the newer db and log space columns, and older
    // ones through pct_utilized.
    const bool v6 = sim.version() >= 600;
    switch (check) {
    case chkdbusage: {
        const std::optional<double> p =
            v6 ? number(sim, QStringLiteral("select used_db_space_mb*100.0/tot_file_system_mb from db "
                                            "where tot_file_system_mb>0"))
               : number(sim, QStringLiteral("select pct_utilized from db"));
        // Fires only above the limit: 92.34 against 90 reads "Database usage is 92.3 percent
        // (limit 90 percent)", while exactly 90 stays quiet.
        if (p && *p > limit)
            return QStringLiteral("Database usage is %1 percent (limit %2 percent)").arg(percent(*p)).arg(limit);
        return std::nullopt;
    }
    case chklogusage: {
        const std::optional<double> p =
            v6 ? number(sim, QStringLiteral("select used_space_mb*100.0/total_space_mb from log where total_space_mb>0"))
               : number(sim, QStringLiteral("select pct_utilized from log"));
        if (p && *p > limit)
            return QStringLiteral("Log usage is %1 percent (limit %2 percent)").arg(percent(*p)).arg(limit);
        return std::nullopt;
    }
    case chkrequests: {
        // "ANR8308I 001: ..." lines; code 11 when there are none
        const tsimresult q = sim.command(QStringLiteral("q request"), admin);
        static const QRegularExpression line(QStringLiteral("^ANR8308I\\s+(\\d+):"));
        QStringList found;
        // Lines are read only when the command succeeded; toInt drops leading zeros, so request
        // 001 is listed as 1.
        for (int r = 0; q.rc == 0 && r < q.rows.rows(); ++r)
            if (const QRegularExpressionMatch m = line.match(q.rows.cell(0, r)); m.hasMatch())
                found << QString::number(m.captured(1).toInt());
        if (found.isEmpty()) return std::nullopt;
        return QStringLiteral("%1 outstanding request(s) to be answered: %2").arg(found.size()).arg(names(found));
    }
    case chkscratch: {
        // A scratch limit of 0 or less turns this check off whatever its period.
        if (set.scratchlimit <= 0) return std::nullopt;
        const tsimresult r = sim.select(
            QStringLiteral("select l.library_name,(select count(*) from libvolumes v where "
                           "v.library_name=l.library_name and v.status='Scratch') from libraries l"));
        QStringList low;
        // Each library counts its libvolumes in Scratch status, and one below the limit is listed
        // with its count: with limit 5, a library LIB1 holding 3 reads "LIB1 (3)".
        for (int i = 0; r.rc == 0 && i < r.rows.rows(); ++i)
            if (r.rows.cell(1, i).trimmed().toInt() < set.scratchlimit)
                low << QStringLiteral("%1 (%2)").arg(r.rows.cell(0, i).trimmed(), r.rows.cell(1, i).trimmed());
        if (low.isEmpty()) return std::nullopt;
        return QStringLiteral("Libraries with less than %1 scratch volumes left: %2").arg(set.scratchlimit).arg(names(low));
    }
    case chksessions: {
        // The limit is in minutes while wait_seconds is in seconds, so it is widened to 64 bits
        // before multiplying: limit 30 selects sessions waiting more than 1800 seconds.
        const tsimresult r = sim.select(
            QStringLiteral("select session_id from sessions where wait_seconds>%1").arg(qint64(limit) * 60));
        const QStringList s = column(r, 0);
        if (s.isEmpty()) return std::nullopt;
        return QStringLiteral("%1 session(s) waiting for more than %2 minutes: %3").arg(s.size()).arg(limit).arg(names(s));
    }
    case chkdrives: {
        // Offline drives are named "library/drive", and paths below are named the same way as
        // "source/destination".
        const QStringList d =
            column(sim.select(QStringLiteral("select library_name,drive_name from drives where online<>'YES'")), 0, 1);
        if (d.isEmpty()) return std::nullopt;
        return QStringLiteral("%1 drive(s) offline: %2").arg(d.size()).arg(names(d));
    }
    case chkpaths: {
        const QStringList p = column(
            sim.select(QStringLiteral("select source_name,destination_name from paths where online<>'YES'")), 0, 1);
        if (p.isEmpty()) return std::nullopt;
        return QStringLiteral("%1 path(s) offline: %2").arg(p.size()).arg(names(p));
    }
    case chkioerrors: {
        QStringList nos;
        for (int n : ioerrormsgnos) nos << QString::number(n);
        // Counts I/O error messages after since and up to now, so a message stamped exactly at the
        // previous run is not counted twice.
        const std::optional<double> n =
            number(sim, QStringLiteral("select count(*) from actlog where msgno in (%1) and date_time>'%2' and "
                                       "date_time<='%3'")
                            .arg(nos.join(u','), sqlts(since), sqlts(now)));
        if (!n || *n < 1) return std::nullopt;
        return QStringLiteral("%1 I/O error message(s) since %2").arg(qint64(*n)).arg(stamp(since));
    }
    case chkarchlog: {
        // Only servers of version 600 and up have the archive log columns, and a limit of 0 or
        // less turns the check off.
        if (set.archloglimit <= 0 || !v6) return std::nullopt;
        const std::optional<double> mb =
            number(sim, QStringLiteral("select archlog_tol_fs_mb-archlog_used_fs_mb from log"));
        // Free space comes in MB and the limit in GB: 3584 MB is 3.5 GB, which fires against a
        // limit of 5.
        if (mb && *mb / 1024 < set.archloglimit)
            return QStringLiteral("Archive log filespace has %1 GB space left (limit %2 GB)")
                .arg(percent(*mb / 1024))
                .arg(set.archloglimit);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Row keys are the uppercased server name, a colon and the check number, such as "SRV1:3";
// splitattentionkey accepts only the same shape.
QString attentionkey(const QString &server, int check) { return server.toUpper() + u':' + QString::number(check); }

bool splitattentionkey(const QString &key, QString &server, int &check)
{
    // Only names of 1 to 64 letters, digits, '_', '.' or '-' followed by a single-digit check
    // number parse; any other key is rejected, and handle_attention prunes such keys.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9_.\\-]{1,64}):([0-9])$"));
    const QRegularExpressionMatch m = form.match(key);
    if (!m.hasMatch()) return false;
    server = m.captured(1).toUpper();
    check = m.captured(2).toInt();
    // A well-formed key still fails when its digit is not below attentionchecks.
    return check < attentionchecks;
}

namespace {
QJsonObject readjson(tstore &store, const QString &item)
{
    const std::optional<QByteArray> b = store.readitem(-1, item);
    // A missing item and malformed JSON both come back as an empty object, so a damaged state
    // starts over instead of failing the request.
    return b ? QJsonDocument::fromJson(*b).object() : QJsonObject();
}

QJsonArray readlog(tstore &store)
{
    const std::optional<QByteArray> b = store.readitem(-1, logitem);
    return b ? QJsonDocument::fromJson(*b).array() : QJsonArray();
}

// Keeps only the newest maxattentionlog entries, dropping from the front, since entries are
// appended at the end.
void writelog(tstore &store, QJsonArray log)
{
    while (log.size() > maxattentionlog) log.removeFirst();
    store.writeitem(-1, logitem, QJsonDocument(log).toJson(QJsonDocument::Compact));
}

bool acknowledged(const QJsonObject &acks, const QString &key, const QDateTime &now)
{
    const QDateTime at = unstamp(acks.value(key).toObject().value(QStringLiteral("at")).toString());
    // An acknowledgement hides its row from its own time for acknowledgehours hours; a clock that
    // reads earlier than the acknowledgement makes it lapse at once.
    return at.isValid() && now >= at && now < at.addSecs(3600 * acknowledgehours);
}

// A check that started firing, mailed to the checks' receivers when its
// mail flag is set: once per firing, and per check number no more often
// than the settings allow. mailed holds the last mail of each check number.
void mailfiring(tstore &store, int check, const QString &name, const QString &message, const QDateTime &now,
                QJsonObject &mailed)
{
    // Without a decodable settings record, nothing is mailed or logged.
    const std::optional<tsetrec> set = tsetrec::decode(storedsetrec(store));
    if (!set) return;
    const QString receivers = set->str(setel::checkreceivers).trimmed();
    const QString label = QString::number(check);
    QString why;
    const std::optional<QStringList> to = mailaddresses(receivers, &why);
    // A receiver list that does not parse goes to the mail log with its reason and stops the mail.
    if (!to) {
        appendmaillog(store, now, name, QStringLiteral("Check mail not sent: %1").arg(why));
        return;
    }
    const QDateTime last = unstamp(mailed.value(label).toString());
    // Negative minutes count as 0, meaning no wait. With 60 minutes, a mail at 10:00 blocks the
    // same check number until 11:00, while a server clock reading earlier than 10:00 lets the mail
    // through.
    const qint64 gap = qint64(std::max(0, set->intv(checkmailminutes))) * 60;
    // A throttled firing is dropped without any mail log line.
    if (last.isValid() && now >= last && now < last.addSecs(gap)) return;
    const tmail m{fromaddress(*set), *to, name + QStringLiteral(": ") + message,
                  QStringLiteral("Periodic check on %1 at %2:\n\n%3\n\nThe check's result stays in the \"Periodic "
                                 "check results\" window until it is acknowledged there.\n")
                      .arg(name, stamp(now), message)};
    // An empty result from writemail counts as failure; the last-mail time is then left alone, so
    // the next firing may try again at once.
    if (writemail(store, m, QDateTime::currentDateTime(), &why).isEmpty()) {
        appendmaillog(store, now, name, QStringLiteral("Check mail not sent: %1").arg(why));
        return;
    }
    // Only a mail that was actually written starts the wait.
    mailed.insert(label, stamp(now));
    appendmaillog(store, now, name, QStringLiteral("Check mail to %1: %2").arg(to->join(u','), message));
}

// Runs the checks of one server that are due. state holds "rows" (by key)
// and "mailed"; a check that starts firing goes to the log, and to the mail
// when asked for.
void runchecks(tstore &store, const QString &name, const QString &admin, tsimserver &sim, const tchecksettings &set,
               const QDateTime &now, QJsonObject &state, QJsonArray &log)
{
    // Works on copies of rows and mailed and puts them back at the end, so the caller's state
    // changes only through the two final inserts.
    QJsonObject rows = state.value(QStringLiteral("rows")).toObject();
    QJsonObject mailed = state.value(QStringLiteral("mailed")).toObject();
    for (int k = 0; k < attentionchecks; ++k) {
        const QString key = attentionkey(name, k);
        const int period = set.check[k].period;
        // A check turned off loses its row, which also removes any result it was showing.
        if (period <= 0) {
            rows.remove(key);
            continue;
        }
        QJsonObject row = rows.value(key).toObject();
        // A check is skipped while now lies between last and next and next is no more than one
        // period away. With period 10, last 10:00 and next 10:10, a pass at 10:05 skips; if the
        // period drops to 2, the 300 seconds left exceed 120 and the check runs at once.
        const QDateTime last = unstamp(row.value(QStringLiteral("last")).toString());
        const QDateTime next = unstamp(row.value(QStringLiteral("next")).toString());
        // a shortened period or a clock set back takes effect at once
        if (last.isValid() && next.isValid() && now < next && last <= now && now.secsTo(next) <= qint64(period) * 60)
            continue;
        // The I/O error check looks back to the previous run, or 24 hours on a first run or when
        // last lies ahead of now.
        const QDateTime since = last.isValid() && last <= now ? last : now.addSecs(-86400);
        const std::optional<QString> found = runcheck(sim, admin, k, set, now, since);
        const QString was = row.value(QStringLiteral("message")).toString();
        // Only the change from no message to a message is new, so a check still firing is neither
        // logged nor mailed again. One that stops leaves an empty message, so its next firing
        // counts as started.
        const bool started = found && was.isEmpty();
        if (started) {
            log.append(QJsonObject{{QStringLiteral("time"), stamp(now)},
                                   {QStringLiteral("server"), name},
                                   {QStringLiteral("key"), key},
                                   {QStringLiteral("message"), bounded(*found)}});
            if (set.check[k].mail) mailfiring(store, k, name, bounded(*found), now, mailed);
        }
        // The row is rebuilt from scratch, so any key not copied here, reset included, is dropped.
        QJsonObject again{{QStringLiteral("last"), stamp(now)},
                          {QStringLiteral("next"), stamp(now.addSecs(qint64(period) * 60))},
                          {QStringLiteral("message"), found ? bounded(*found) : QString()}};
        // a reset flashing holds while the same firing goes on
        if (found && !started && row.value(QStringLiteral("reset")).toBool())
            again.insert(QStringLiteral("reset"), true);
        rows.insert(key, again);
    }
    state.insert(QStringLiteral("rows"), rows);
    state.insert(QStringLiteral("mailed"), mailed);
}

// The server's result rows as the results window shows them.
void answerrows(const QString &name, const QJsonObject &state, const QDateTime &now, tgrid &out)
{
    // Rows with no message or with a running acknowledgement are left out, so the by and at
    // columns can only show an acknowledgement that has lapsed.
    const QJsonObject rows = state.value(QStringLiteral("rows")).toObject();
    const QJsonObject acks = state.value(QStringLiteral("acks")).toObject();
    for (int k = 0; k < attentionchecks; ++k) {
        const QString key = attentionkey(name, k);
        const QJsonObject row = rows.value(key).toObject();
        const QString message = row.value(QStringLiteral("message")).toString();
        if (message.isEmpty() || acknowledged(acks, key, now)) continue;
        const QJsonObject ack = acks.value(key).toObject();
        // Columns are last run, next run, server, message, check number in brackets, acknowledger,
        // acknowledgement time, and the key the acknowledge request takes back.
        out.appendrow({row.value(QStringLiteral("last")).toString(), row.value(QStringLiteral("next")).toString(), name,
                       message, QStringLiteral("[%1]").arg(k), ack.value(QStringLiteral("by")).toString(),
                       ack.value(QStringLiteral("at")).toString(), key});
    }
}

QJsonObject readstate(tstore &store) { return readjson(store, stateitem); }
void writestate(tstore &store, const QJsonObject &state)
{
    store.writeitem(-1, stateitem, QJsonDocument(state).toJson(QJsonDocument::Compact));
}
}  // namespace

// Q "F": the results of every server of the collector.
treply handle_attention(tcall &c)
{
    // The lock is held across every server's checks and selects, so all other state and log access
    // waits for the whole pass.
    QMutexLocker lock(&statemutex);
    tstore &store = c.site.store();
    QJsonObject state = readstate(store);
    // The state is serialised before the pass so that it is written back only when something
    // changed.
    const QByteArray before = QJsonDocument(state).toJson(QJsonDocument::Compact);
    QJsonArray log = readlog(store);
    const int logged = int(log.size());
    tgrid out;
    QSet<QString> names;
    for (int i = 0; i < servtableslots; ++i) {
        const std::optional<tservrec> rec = c.site.record(i);
        if (!rec || !rec->inuse) continue;
        const QString name = rec->con[conname].toUpper();
        // Names are gathered before the offline test, so rows of an offline or unreachable server
        // are kept even though they are neither checked nor shown.
        names.insert(name);
        const std::shared_ptr<tsimserver> sim = c.site.sim(i);
        // a server set offline or out of reach is not checked
        if (rec->perm || rec->temp || !sim) continue;
        const QDateTime now = servernow(*sim);
        runchecks(store, name, rec->con[conadmin], *sim, checksettings(store, i), now, state, log);
        // Rows are answered per server right after its checks, each judged against that server's
        // own clock.
        answerrows(name, state, now, out);
    }
    // servers gone from the table take their rows with them
    const auto gone = [&names](const QString &k) {
        QString s;
        int n = 0;
        // Keys that do not parse count as gone too.
        return !splitattentionkey(k, s, n) || !names.contains(s);
    };
    // The mailed part is keyed by check number rather than by server and is not pruned.
    for (const QString part : {QStringLiteral("rows"), QStringLiteral("acks")}) {
        QJsonObject o = state.value(part).toObject();
        for (const QString &k : o.keys())
            if (gone(k)) o.remove(k);
        state.insert(part, o);
    }
    if (QJsonDocument(state).toJson(QJsonDocument::Compact) != before) writestate(store, state);
    // The log only grows by appends during the pass, so a change in size is enough to tell that it
    // needs writing.
    if (log.size() != logged) writelog(store, log);
    return {rc::ok, encodetable(out), QStringLiteral("%1 result row(s)").arg(out.rows())};
}

tattention attentionpass(tstore &store, int slot, const QString &server, const QString &admin, tsimserver &sim)
{
    // Settings are read before the lock is taken; the checks then run under it.
    const QString name = server.toUpper();
    const tchecksettings set = checksettings(store, slot);
    QMutexLocker lock(&statemutex);
    QJsonObject state = readstate(store);
    const QByteArray before = QJsonDocument(state).toJson(QJsonDocument::Compact);
    QJsonArray log = readlog(store);
    const int logged = int(log.size());
    bool any = false;
    for (const tchecksetting &k : set.check) any = any || k.period > 0;
    // with every check off the server's clock is not even asked
    const QDateTime now = any ? servernow(sim) : QDateTime::currentDateTime();
    runchecks(store, name, admin, sim, set, now, state, log);
    if (QJsonDocument(state).toJson(QJsonDocument::Compact) != before) writestate(store, state);
    if (log.size() != logged) writelog(store, log);

    // quiet means some firing, unacknowledged row was already reset, and flashing means at least
    // one was not; both can be set at once.
    tattention a;
    const QJsonObject rows = state.value(QStringLiteral("rows")).toObject();
    const QJsonObject acks = state.value(QStringLiteral("acks")).toObject();
    for (int k = 0; k < attentionchecks; ++k) {
        const QString key = attentionkey(name, k);
        const QJsonObject row = rows.value(key).toObject();
        if (row.value(QStringLiteral("message")).toString().isEmpty() || acknowledged(acks, key, now)) continue;
        (row.value(QStringLiteral("reset")).toBool() ? a.quiet : a.flashing) = true;
    }
    return a;
}

// Marks each firing row of the server that has no reset yet. runchecks keeps the mark while the
// same firing goes on, and a new firing starts without it, so attentionpass reports it as flashing
// again.
void resetattentionflash(tstore &store, const QString &server)
{
    const QString name = server.toUpper();
    QMutexLocker lock(&statemutex);
    QJsonObject state = readstate(store);
    QJsonObject rows = state.value(QStringLiteral("rows")).toObject();
    bool changed = false;
    for (int k = 0; k < attentionchecks; ++k) {
        const QString key = attentionkey(name, k);
        QJsonObject row = rows.value(key).toObject();
        if (row.value(QStringLiteral("message")).toString().isEmpty() || row.value(QStringLiteral("reset")).toBool())
            continue;
        row.insert(QStringLiteral("reset"), true);
        rows.insert(key, row);
        changed = true;
    }
    // Nothing is written when no row changed.
    if (!changed) return;
    state.insert(QStringLiteral("rows"), rows);
    writestate(store, state);
}

// P "K": acknowledges a result row for acknowledgehours of its server's clock.
treply handle_acknowledge(tcall &c)
{
    // The key comes from p2 and must parse as SERVER:n.
    const QString key = c.d.req.p2.trimmed();
    QString server;
    int check = 0;
    if (!splitattentionkey(key, server, check))
        return {rc::refused, {}, QStringLiteral("not a result row key")};
    const std::optional<int> slot = c.site.findserver(server);
    if (!slot) return {rc::unknownserver, {}, QStringLiteral("no such server")};
    const std::shared_ptr<tsimserver> sim = c.site.sim(*slot);
    if (!sim) return {rc::noconnection, {}, QStringLiteral("no simulated server behind this entry")};
    // the row's own server decides, whichever server the request came through
    const QString admin = c.d.req.admin.toUpper();
    // A request that came through another server has its administrator and password checked on the
    // row's server first; system privilege there is needed in either case.
    if (*slot != c.server && sim->checkadmin(c.d.req.admin, c.d.req.passwd) != 0)
        return {rc::noauthority, {}, QStringLiteral("logon refused on the row's server")};
    if (!sim->hassystem(c.d.req.admin))
        return {rc::noauthority, {}, QStringLiteral("no system privilege on the row's server")};

    QMutexLocker lock(&statemutex);
    tstore &store = c.site.store();
    QJsonObject state = readjson(store, stateitem);
    const QJsonObject rows = state.value(QStringLiteral("rows")).toObject();
    const QString message = rows.value(key).toObject().value(QStringLiteral("message")).toString();
    // Only a row that is firing now can be acknowledged.
    if (message.isEmpty()) return {rc::nomatch, {}, QStringLiteral("no such result row")};
    // The acknowledgement is stamped with the row's server clock, the same clock that acknowledged
    // compares against in answerrows and attentionpass.
    const QDateTime now = servernow(*sim);
    QJsonObject acks = state.value(QStringLiteral("acks")).toObject();
    acks.insert(key, QJsonObject{{QStringLiteral("by"), admin}, {QStringLiteral("at"), stamp(now)}});
    state.insert(QStringLiteral("acks"), acks);
    QString why;
    // A failed state write returns its reason and leaves the log untouched.
    if (!store.writeitem(-1, stateitem, QJsonDocument(state).toJson(QJsonDocument::Compact), &why))
        return {rc::failed, {}, why};
    // the log line of the message gets the acknowledgement; one is written when it has none
    QJsonArray log = readlog(store);
    qsizetype at = -1;
    // Searches from the newest end, so the latest log line of this key is the one that takes the
    // acknowledgement.
    for (qsizetype i = log.size() - 1; i >= 0 && at < 0; --i)
        if (log[i].toObject().value(QStringLiteral("key")).toString() == key) at = i;
    // Without a log line for the key, for instance after trimming removed it, a new one is made
    // from the current message.
    QJsonObject entry = at >= 0 ? log[at].toObject()
                                : QJsonObject{{QStringLiteral("time"), stamp(now)},
                                              {QStringLiteral("server"), server},
                                              {QStringLiteral("key"), key},
                                              {QStringLiteral("message"), message}};
    if (at >= 0 && !entry.value(QStringLiteral("by")).toString().isEmpty()) {
        // acknowledged before: this acknowledgement is a line of its own
        entry.insert(QStringLiteral("time"), stamp(now));
        entry.insert(QStringLiteral("message"), message);
        at = -1;
    }
    entry.insert(QStringLiteral("by"), admin);
    entry.insert(QStringLiteral("at"), stamp(now));
    if (at >= 0)
        log[at] = entry;
    else
        log.append(entry);
    // writelog trims here too, so an appended line may push out the oldest one.
    writelog(store, log);
    return {rc::ok, {}, QStringLiteral("acknowledged %1").arg(key)};
}

// Q "G": the attention log, newest first.
treply handle_attentionlog(tcall &c)
{
    // The lock keeps this read from interleaving with a read-change-write of the log by another
    // handler.
    QMutexLocker lock(&statemutex);
    const QJsonArray log = readlog(c.site.store());
    tgrid out;
    // Walks backwards to give newest first, since the log holds entries in append order.
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
        const QJsonObject e = log[i].toObject();
        out.appendrow({e.value(QStringLiteral("time")).toString(), e.value(QStringLiteral("server")).toString(),
                       e.value(QStringLiteral("message")).toString(), e.value(QStringLiteral("by")).toString(),
                       e.value(QStringLiteral("at")).toString()});
    }
    return {rc::ok, encodetable(out), QStringLiteral("%1 log row(s)").arg(out.rows())};
}
