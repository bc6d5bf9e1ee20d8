#include "commands.h"
#include "changes.h"
#include "core/credentials.h"
#include "simdb.h"
#include <QRegularExpression>

namespace {

// A command word and the shortest abbreviation the server accepts.
struct tword
{
    const char *name;
    int minlen;
};

bool matches(const QString &typed, const tword &w)
{
    const QString name = QLatin1String(w.name);
    return typed.size() >= w.minlen && typed.size() <= name.size() && name.startsWith(typed, Qt::CaseInsensitive);
}

template <size_t N> const char *lookup(const QString &typed, const tword (&words)[N])
{
    for (const auto &w : words)
        if (matches(typed, w)) return w.name;
    return nullptr;
}

struct tparsedcmd
{
    QStringList positional;
    QList<std::pair<QString, QString>> params;  // keyword as typed (upper case), value
};

// Splits the operands; quotes group blanks, a backslash before a quote is dropped.
QStringList words(const QString &cmd)
{
    QStringList out;
    QString cur;
    QChar quote;
    bool have = false;
    for (int i = 0; i < cmd.size(); ++i) {
        const QChar c = cmd.at(i);
        if (c == '\\' && i + 1 < cmd.size() && (cmd.at(i + 1) == '"' || cmd.at(i + 1) == '\'')) continue;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                cur += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            have = true;
            continue;
        }
        if (c.isSpace()) {
            if (have || !cur.isEmpty()) out << cur;
            cur.clear();
            have = false;
            continue;
        }
        cur += c;
    }
    if (have || !cur.isEmpty()) out << cur;
    return out;
}

tparsedcmd operands(const QStringList &w, int from)
{
    tparsedcmd p;
    for (int i = from; i < w.size(); ++i) {
        const int eq = w[i].indexOf('=');
        if (eq > 0)
            p.params.append({w[i].left(eq).toUpper(), w[i].mid(eq + 1)});
        else
            p.positional << w[i];
    }
    return p;
}

struct tout
{
    tsimresult r;
    // A message line: cells split at its commas, as the client's comma mode gives it.
    void message(const QString &line) { r.rows.appendrow(line.split(',')); }
    void row(const QStringList &cells) { r.rows.appendrow(cells); }
};

tsimresult fail(int rc, const QString &line)
{
    tout o;
    o.message(line);
    o.r.rc = rc;
    return o.r;
}

QString nomatch(const QString &what)
{
    return QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(what);
}

QString shown(const QDateTime &t) { return t.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")); }
QString shown(const QString &ts)
{
    const QDateTime t = fromsqlts(ts);
    return t.isValid() ? shown(t) : QString();
}

QString sizetext(qint64 v)
{
    if (v < 1024) return QString::number(v);
    const char *units = "KMGT";
    double d = double(v);
    int u = -1;
    while (d >= 1024 && u < 3) {
        d /= 1024;
        ++u;
    }
    return QStringLiteral("%1 %2").arg(QString::number(d, 'f', 1)).arg(QChar(units[u]));
}

QString waittext(int secs)
{
    if (secs < 60) return QStringLiteral("%1 S").arg(secs);
    if (secs < 3600) return QStringLiteral("%1 M").arg(secs / 60);
    return QStringLiteral("%1 H").arg(QString::number(secs / 3600.0, 'f', 1));
}

// Wildcards of the server's name patterns: * and ?.
QRegularExpression pattern(const QString &p)
{
    QString rx;
    for (const QChar c : p.toUpper()) {
        if (c == '*')
            rx += QStringLiteral(".*");
        else if (c == '?')
            rx += '.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression('^' + rx + '$');
}

// Dates and times as the query commands take them.
bool parsedate(const QString &text, const QDate &today, QDate &out)
{
    QString t = text.toUpper();
    if (t.startsWith(QLatin1String("TODAY"))) t = t.mid(5);
    if (t.isEmpty()) {
        out = today;
        return true;
    }
    if (t.startsWith('-') || t.startsWith('+')) {
        bool ok = false;
        const int n = t.mid(1).toInt(&ok);
        if (!ok) return false;
        out = today.addDays(t.startsWith('-') ? -n : n);
        return true;
    }
    out = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!out.isValid()) out = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!out.isValid()) out = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return out.isValid();
}

// A time is either absolute (a time of day) or relative to now (seconds).
struct ttime
{
    bool relative = false;
    qint64 offset = 0;
    QTime clock;
};

bool parsetime(const QString &text, ttime &out)
{
    QString t = text.toUpper();
    if (t.startsWith(QLatin1String("NOW"))) {
        t = t.mid(3);
        out.relative = true;
        if (t.isEmpty()) return true;
    }
    if (t.startsWith('-') || t.startsWith('+')) {
        const QStringList parts = t.mid(1).split(':');
        bool ok1 = false, ok2 = true;
        const int h = parts.value(0).toInt(&ok1);
        const int m = parts.size() > 1 ? parts[1].toInt(&ok2) : 0;
        if (!ok1 || !ok2) return false;
        out.relative = true;
        out.offset = (qint64(h) * 3600 + m * 60) * (t.startsWith('-') ? -1 : 1);
        return true;
    }
    if (out.relative) return false;
    out.clock = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (!out.clock.isValid()) out.clock = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!out.clock.isValid()) out.clock = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (!out.clock.isValid()) out.clock = QTime::fromString(t, QStringLiteral("H:mm"));
    return out.clock.isValid();
}

// Combines a date option and a time option into a point in time.
bool pointintime(const QString &date, const QString &time, const QDateTime &now, const QDate &defdate,
                 const QTime &deftime, QDateTime &out)
{
    QDate d = defdate;
    if (!date.isEmpty() && !parsedate(date, now.date(), d)) return false;
    ttime t;
    if (!time.isEmpty() && !parsetime(time, t)) return false;
    if (time.isEmpty()) {
        out = QDateTime(d, deftime);
        return true;
    }
    if (t.relative) {
        const QDateTime rel = now.addSecs(t.offset);
        out = date.isEmpty() ? rel : QDateTime(d, rel.time());
        return true;
    }
    out = QDateTime(d, t.clock);
    return true;
}

struct tcommand
{
    tcmdenv &env;
    QString admin;
    QStringList w;   // all words
    tparsedcmd ops;  // operands after the command words
    QString title;   // e.g. "QUERY ACTLOG", for messages

    // Finds a keyword parameter by its name and shortest abbreviation.
    bool param(const tword &name, QString &value) const
    {
        for (const auto &[k, v] : ops.params)
            if (matches(k, name)) {
                value = v;
                return true;
            }
        return false;
    }
    // A keyword parameter the command does not know.
    template <size_t N> QString unknownparam(const tword (&known)[N]) const
    {
        for (const auto &[k, v] : ops.params)
            if (!lookup(k, known)) return k;
        return {};
    }
    tsimresult invalid(const QString &what) const
    {
        return fail(rcsyntax, QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, what.toUpper()));
    }
};

// ---- queries ---------------------------------------------------------------------------------

tsimresult qstatus(tcommand &c)
{
    auto rows = c.env.db.query(QStringLiteral("SELECT * FROM status"));
    if (rows.empty()) return fail(rcnotfound, nomatch(c.title));
    const auto &s = rows[0];
    tout o;
    QStringList cells;
    for (const QVariant &v : s) cells << v.toString();
    // date columns read as the client shows them
    for (QString &x : cells)
        if (fromsqlts(x).isValid() && x.size() == 26) x = shown(x);
    o.row(cells);
    return o.r;
}

tsimresult qsession(tcommand &c)
{
    QString sql = QStringLiteral("SELECT session_id, commmethod, state, wait_seconds, bytes_sent, bytes_received, "
                                 "session_type, client_platform, client_name FROM sessions");
    QVariantList binds;
    if (!c.ops.positional.isEmpty()) {
        bool ok = false;
        const int n = c.ops.positional[0].toInt(&ok);
        if (!ok) return c.invalid(c.ops.positional[0]);
        sql += QStringLiteral(" WHERE session_id=?");
        binds << n;
    }
    const auto rows = c.env.db.query(sql + QStringLiteral(" ORDER BY session_id"), binds);
    if (rows.empty()) return fail(rcnotfound, nomatch(c.title));
    tout o;
    for (const auto &r : rows)
        o.row({r[0].toString(), r[1].toString(), r[2].toString(), waittext(r[3].toInt()), sizetext(r[4].toLongLong()),
               sizetext(r[5].toLongLong()), r[6].toString(), r[7].toString(), r[8].toString()});
    return o.r;
}

tsimresult qprocess(tcommand &c)
{
    QString sql = QStringLiteral("SELECT process_num, process, status FROM processes");
    QVariantList binds;
    if (!c.ops.positional.isEmpty()) {
        bool ok = false;
        const int n = c.ops.positional[0].toInt(&ok);
        if (!ok) return c.invalid(c.ops.positional[0]);
        sql += QStringLiteral(" WHERE process_num=?");
        binds << n;
    }
    const auto rows = c.env.db.query(sql + QStringLiteral(" ORDER BY process_num"), binds);
    if (rows.empty()) return fail(rcnotfound, QStringLiteral("ANR0944E QUERY PROCESS: No active processes found."));
    tout o;
    for (const auto &r : rows) o.row({r[0].toString(), r[1].toString(), r[2].toString()});
    return o.r;
}

tsimresult qmount(tcommand &c)
{
    tout o;
    if (c.env.os390) {
        // The OS/390 server has no library of its own: its mounts are the tapes of running processes.
        const auto rows = c.env.db.query(QStringLiteral("SELECT volume_name FROM volumes WHERE devclass_name<>'DISK' "
                                                        "AND status='FILLING' AND EXISTS (SELECT 1 FROM processes) "
                                                        "ORDER BY volume_name LIMIT 1"));
        int n = 0;
        for (const auto &r : rows) {
            const QString vol = r[0].toString();
            if (!c.ops.positional.isEmpty() && !pattern(c.ops.positional[0]).match(vol).hasMatch()) continue;
            o.message(QStringLiteral("ANR8330I 3590 Volume %1 (0B8%2) is mounted R/W on drive, status: IN USE.")
                          .arg(vol)
                          .arg(n++));
        }
        if (n == 0) return fail(rcnotfound, nomatch(c.title));
        o.message(QStringLiteral("ANR8334I %1 matches found.").arg(n));
        return o.r;
    }
    const auto rows = c.env.db.query(
        QStringLiteral("SELECT d.volume_name, d.drive_name, p.device, d.allocated_to FROM drives d "
                       "LEFT JOIN paths p ON p.destination_name=d.drive_name AND p.library_name=d.library_name "
                       "WHERE d.volume_name IS NOT NULL ORDER BY d.drive_name"));
    int n = 0;
    for (const auto &r : rows) {
        const QString vol = r[0].toString();
        if (!c.ops.positional.isEmpty() && !pattern(c.ops.positional[0]).match(vol).hasMatch()) continue;
        const bool inuse =
            c.env.db.scalar(QStringLiteral("SELECT count(*) FROM sessions WHERE output_vol_access LIKE ? "
                                           "OR input_vol_access LIKE ?"),
                            {'%' + vol + '%', '%' + vol + '%'})
                    .toInt() > 0 ||
            c.env.db.scalar(QStringLiteral("SELECT count(*) FROM processes WHERE status LIKE ?"), {'%' + vol + '%'})
                    .toInt() > 0;
        o.message(
            QStringLiteral("ANR8330I LTO volume %1 is mounted R/W in drive %2 (%3), status: %4.")
                .arg(vol, r[1].toString(), r[2].toString(), inuse ? QStringLiteral("IN USE") : QStringLiteral("IDLE")));
        ++n;
    }
    if (n == 0) return fail(rcnotfound, nomatch(c.title));
    o.message(QStringLiteral("ANR8334I %1 matches found.").arg(n));
    return o.r;
}

tsimresult qrequest(tcommand &c)
{
    const auto rows = c.env.db.query(QStringLiteral("SELECT num, text FROM krv_requests ORDER BY num"));
    if (rows.empty()) return fail(rcnotfound, QStringLiteral("ANR8346I QUERY REQUEST: No requests are outstanding."));
    tout o;
    o.message(QStringLiteral("ANR8352I Requests outstanding:"));
    for (const auto &r : rows)
        o.message(QStringLiteral("ANR8308I %1: %2").arg(r[0].toInt(), 3, 10, QChar('0')).arg(r[1].toString()));
    return o.r;
}

const tword actparams[] = {{"BEGINDATE", 6},  {"BEGINTIME", 6},  {"ENDDATE", 4},  {"ENDTIME", 4},   {"MSGNO", 3},
                           {"SEARCH", 1},     {"ORIGINATOR", 2}, {"NODENAME", 4}, {"OWNERNAME", 5}, {"SCHEDNAME", 5},
                           {"DOMAINNAME", 3}, {"SESSNUM", 3},    {"SESSION", 3}};

tsimresult qactlog(tcommand &c)
{
    if (const QString bad = c.unknownparam(actparams); !bad.isEmpty()) return c.invalid(bad);
    if (!c.ops.positional.isEmpty()) return c.invalid(c.ops.positional[0]);
    QString bd, bt, ed, et, msgno, search, orig, node, owner, sched, domain, ses;
    c.param(actparams[0], bd);
    c.param(actparams[1], bt);
    c.param(actparams[2], ed);
    c.param(actparams[3], et);
    c.param(actparams[4], msgno);
    c.param(actparams[5], search);
    c.param(actparams[6], orig);
    c.param(actparams[7], node);
    c.param(actparams[8], owner);
    c.param(actparams[9], sched);
    c.param(actparams[10], domain);
    if (!c.param(actparams[11], ses)) c.param(actparams[12], ses);
    const QDateTime now = c.env.now;
    QDateTime from, to;
    // Without a begin, the last hour; the end defaults to now on the end date.
    const QDateTime hourago = now.addSecs(-3600);
    if (!pointintime(bd, bt, now, bd.isEmpty() && bt.isEmpty() ? hourago.date() : now.date(),
                     bd.isEmpty() && bt.isEmpty() ? hourago.time() : QTime(0, 0), from))
        return c.invalid(QStringLiteral("BEGINDATE/BEGINTIME"));
    if (!pointintime(ed, et, now, now.date(), ed.isEmpty() ? now.time() : QTime(23, 59, 59), to))
        return c.invalid(QStringLiteral("ENDDATE/ENDTIME"));
    QString sql = QStringLiteral("SELECT date_time, message FROM actlog WHERE date_time>=? AND date_time<=?");
    QVariantList binds{sqlts(from), sqlts(to).left(19) + QStringLiteral(".999999")};
    if (!msgno.isEmpty()) {
        bool ok = false;
        const int n = msgno.toInt(&ok);
        if (!ok) return c.invalid(QStringLiteral("MSGNO"));
        sql += QStringLiteral(" AND msgno=?");
        binds << n;
    }
    if (!search.isEmpty()) {
        sql += QStringLiteral(" AND instr(upper(message), ?)>0");
        binds << search.toUpper();
    }
    const QString o = orig.toUpper();
    if (!o.isEmpty() && !QStringLiteral("ALL").startsWith(o)) {
        if (QStringLiteral("SERVER").startsWith(o))
            sql += QStringLiteral(" AND originator='SERVER'");
        else if (QStringLiteral("CLIENT").startsWith(o))
            sql += QStringLiteral(" AND originator='CLIENT'");
        else
            return c.invalid(QStringLiteral("ORIGINATOR"));
    }
    const std::pair<const char *, QString> filters[] = {
        {"nodename", node}, {"ownername", owner}, {"schedname", sched}, {"domainname", domain}};
    for (const auto &[col, v] : filters)
        if (!v.isEmpty()) {
            sql += QStringLiteral(" AND upper(%1)=?").arg(QLatin1String(col));
            binds << v.toUpper();
        }
    if (!ses.isEmpty()) {
        sql += QStringLiteral(" AND sessid=?");
        binds << ses.toInt();
    }
    const auto rows = c.env.db.query(sql + QStringLiteral(" ORDER BY date_time, rowid"), binds);
    if (rows.empty()) return fail(rcnotfound, nomatch(c.title));
    tout out;
    for (const auto &r : rows) out.row({shown(r[0].toString()), r[1].toString()});
    return out.r;
}

const tword evparams[] = {{"TYPE", 1},    {"BEGINDATE", 6},      {"BEGINTIME", 6}, {"ENDDATE", 4},
                          {"ENDTIME", 4}, {"EXCEPTIONSONLY", 2}, {"FORMAT", 1},    {"NODES", 1}};

tsimresult qevent(tcommand &c)
{
    if (const QString bad = c.unknownparam(evparams); !bad.isEmpty()) return c.invalid(bad);
    QString type, bd, bt, ed, et, exc, fmt, nodes;
    c.param(evparams[0], type);
    c.param(evparams[1], bd);
    c.param(evparams[2], bt);
    c.param(evparams[3], ed);
    c.param(evparams[4], et);
    c.param(evparams[5], exc);
    c.param(evparams[6], fmt);
    c.param(evparams[7], nodes);
    const QString t = type.toUpper();
    const bool admin = !t.isEmpty() && QStringLiteral("ADMINISTRATIVE").startsWith(t);
    if (!t.isEmpty() && !admin && !QStringLiteral("CLIENT").startsWith(t)) return c.invalid(QStringLiteral("TYPE"));
    const bool detailed = !fmt.isEmpty() && QStringLiteral("DETAILED").startsWith(fmt.toUpper());
    const bool exceptions = !exc.isEmpty() && QStringLiteral("YES").startsWith(exc.toUpper());
    if (c.ops.positional.isEmpty() || (!admin && c.ops.positional.size() < 2) ||
        c.ops.positional.size() > (admin ? 1 : 2))
        return fail(rcsyntax, QStringLiteral("ANR2004E %1: Missing or extra positional parameter.").arg(c.title));
    const QDateTime now = c.env.now;
    QDateTime from, to;
    if (!pointintime(bd, bt, now, now.date(), QTime(0, 0), from))
        return c.invalid(QStringLiteral("BEGINDATE/BEGINTIME"));
    QDate enddef = from.date();
    if (!pointintime(ed, et, now, enddef, QTime(23, 59, 59), to)) return c.invalid(QStringLiteral("ENDDATE/ENDTIME"));
    QString sql =
        QStringLiteral(
            "SELECT scheduled_start, actual_start, domain_name, schedule_name, node_name, status, result, "
            "reason, completed FROM events WHERE scheduled_start>=? AND scheduled_start<=? AND node_name IS ") +
        (admin ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
    if (exceptions) sql += QStringLiteral(" AND status NOT IN ('Completed','Future','Started','In Progress')");
    const auto rows =
        c.env.db.query(sql + QStringLiteral(" ORDER BY scheduled_start, domain_name, schedule_name, node_name"),
                       {sqlts(from), sqlts(to)});
    const QRegularExpression dompat = pattern(admin ? QStringLiteral("*") : c.ops.positional[0]);
    const QRegularExpression schedpat = pattern(admin ? c.ops.positional[0] : c.ops.positional[1]);
    QList<QRegularExpression> nodepats;
    for (const QString &n : nodes.split(',', Qt::SkipEmptyParts)) nodepats << pattern(n);
    tout o;
    for (const auto &r : rows) {
        if (!admin && !dompat.match(r[2].toString()).hasMatch()) continue;
        if (!schedpat.match(r[3].toString()).hasMatch()) continue;
        if (!nodepats.isEmpty() && std::none_of(nodepats.begin(), nodepats.end(),
                                                [&](const auto &p) { return p.match(r[4].toString()).hasMatch(); }))
            continue;
        const QString sched = shown(r[0].toString()), actual = shown(r[1].toString()), done = shown(r[8].toString());
        const QString result = r[6].isNull() ? QString() : r[6].toString();
        if (admin)
            o.row(detailed ? QStringList{r[3].toString(), sched, actual, done, r[5].toString(), result, r[7].toString()}
                           : QStringList{sched, actual, r[3].toString(), r[5].toString()});
        else
            o.row(detailed ? QStringList{r[2].toString(), r[3].toString(), r[4].toString(), sched, actual, done,
                                         r[5].toString(), result, r[7].toString()}
                           : QStringList{sched, actual, r[3].toString(), r[4].toString(), r[5].toString()});
    }
    if (o.r.rows.rows() == 0) return fail(rcnotfound, nomatch(c.title));
    return o.r;
}

// ---- changes ---------------------------------------------------------------------------------

tsimresult cancelsession(tcommand &c)
{
    bool ok = false;
    const int n = c.ops.positional.value(0).toInt(&ok);
    if (!ok || c.ops.positional.size() != 1) return c.invalid(c.ops.positional.value(0, QStringLiteral("(none)")));
    const auto rows = c.env.db.query(
        QStringLiteral("SELECT session_type, client_name, client_platform FROM sessions WHERE session_id=?"), {n});
    if (rows.empty()) return fail(rcnotfound, QStringLiteral("ANR0492E CANCEL SESSION: Session %1 not found.").arg(n));
    const QString kind = rows[0][0].toString() == QLatin1String("Admin")    ? QStringLiteral("administrator")
                         : rows[0][0].toString() == QLatin1String("Server") ? QStringLiteral("server")
                                                                            : QStringLiteral("node");
    const QString line = QStringLiteral("ANR0490I Canceling session %1 for %2 %3 (%4) .")
                             .arg(n)
                             .arg(kind, rows[0][1].toString(), rows[0][2].toString());
    c.env.db.run(QStringLiteral("DELETE FROM sessions WHERE session_id=?"), {n});
    c.env.db.run(QStringLiteral("DELETE FROM krv_plan WHERE kind='S' AND number=?"), {n});
    c.env.db.insert(QStringLiteral("ACTLOG"), {{"DATE_TIME", sqlts(c.env.now)},
                                               {"MSGNO", 490},
                                               {"SEVERITY", QStringLiteral("I")},
                                               {"MESSAGE", line},
                                               {"ORIGINATOR", QStringLiteral("SERVER")},
                                               {"SESSID", n},
                                               {"SERVERNAME", c.env.server},
                                               {"SESSION", n}});
    tout o;
    o.message(line);
    return o.r;
}

tsimresult cancelprocess(tcommand &c)
{
    bool ok = false;
    const int n = c.ops.positional.value(0).toInt(&ok);
    if (!ok || c.ops.positional.size() != 1) return c.invalid(c.ops.positional.value(0, QStringLiteral("(none)")));
    const QVariant kind = c.env.db.scalar(QStringLiteral("SELECT process FROM processes WHERE process_num=?"), {n});
    if (kind.isNull()) return fail(rcnotfound, QStringLiteral("ANR0942E CANCEL PROCESS: Process %1 not found.").arg(n));
    const QString line = QStringLiteral("ANR0941I CANCEL PROCESS: Cancel for process %1 (%2) has been requested.")
                             .arg(n)
                             .arg(kind.toString());
    c.env.db.run(QStringLiteral("DELETE FROM processes WHERE process_num=?"), {n});
    c.env.db.run(QStringLiteral("DELETE FROM krv_plan WHERE kind='P' AND number=?"), {n});
    if (kind.toString() == QLatin1String("Migration"))
        c.env.db.run(QStringLiteral("UPDATE stgpools SET migr_running='NO' WHERE stgpool_name='BACKUPPOOL'"));
    c.env.db.insert(QStringLiteral("ACTLOG"), {{"DATE_TIME", sqlts(c.env.now)},
                                               {"MSGNO", 941},
                                               {"SEVERITY", QStringLiteral("I")},
                                               {"MESSAGE", line},
                                               {"ORIGINATOR", QStringLiteral("SERVER")},
                                               {"SESSID", 0},
                                               {"SERVERNAME", c.env.server},
                                               {"PROCESS", n}});
    tout o;
    o.message(line);
    return o.r;
}

tsimresult cancelrequest(tcommand &c)
{
    bool ok = false;
    const int n = c.ops.positional.value(0).toInt(&ok);
    if (!ok) return c.invalid(c.ops.positional.value(0, QStringLiteral("(none)")));
    c.env.db.run(QStringLiteral("DELETE FROM krv_requests WHERE num=?"), {n});
    if (c.env.db.changes() == 0)
        return fail(rcnotfound, QStringLiteral("ANR8314E CANCEL REQUEST: Request %1 not found.").arg(n));
    tout o;
    o.message(QStringLiteral("ANR8313I CANCEL REQUEST: Request %1 canceled.").arg(n));
    return o.r;
}

// A restore by its session number (restartable ones are negative) or all of them.
tsimresult cancelrestore(tcommand &c)
{
    const QString which = c.ops.positional.value(0);
    bool ok = false;
    const int n = which.toInt(&ok);
    const bool all = !which.isEmpty() && QStringLiteral("ALL").startsWith(which.toUpper()) && which.size() >= 2;
    if ((!ok && !all) || c.ops.positional.size() != 1 || !c.ops.params.isEmpty())
        return c.invalid(which.isEmpty() ? QStringLiteral("(none)") : which);
    if (all)
        c.env.db.run(QStringLiteral("DELETE FROM restores"));
    else
        c.env.db.run(QStringLiteral("DELETE FROM restores WHERE session=?"), {n});
    if (c.env.db.changes() == 0) return fail(rcnotfound, nomatch(c.title));
    tout o;
    o.message(QStringLiteral("ANR8499I Command accepted."));
    return o.r;
}

tsimresult reply(tcommand &c)
{
    bool ok = false;
    const int n = c.ops.positional.value(0).toInt(&ok);
    if (!ok) return c.invalid(c.ops.positional.value(0, QStringLiteral("(none)")));
    c.env.db.run(QStringLiteral("DELETE FROM krv_requests WHERE num=?"), {n});
    if (c.env.db.changes() == 0)
        return fail(rcnotfound, QStringLiteral("ANR8318E REPLY: Request %1 not found.").arg(n));
    tout o;
    o.message(QStringLiteral("ANR8499I Command accepted."));
    return o.r;
}

tsimresult sessions(tcommand &c, bool enable)
{
    const QString kind = c.ops.positional.value(0, QStringLiteral("CLIENT")).toUpper();
    static const QStringList kinds = {QStringLiteral("CLIENT"), QStringLiteral("ADMIN"), QStringLiteral("SERVER"),
                                      QStringLiteral("ALL")};
    QString chosen;
    for (const QString &k : kinds)
        if (!kind.isEmpty() && k.startsWith(kind)) chosen = k;
    if (chosen.isEmpty() || c.ops.positional.size() > 1 || !c.ops.params.isEmpty()) return c.invalid(kind);
    const QStringList affected = chosen == QLatin1String("ALL") ? kinds.mid(0, 3) : QStringList{chosen};
    for (const QString &k : affected)
        c.env.db.setstate(QStringLiteral("disabled_") + k.toLower(),
                          enable ? QStringLiteral("0") : QStringLiteral("1"));
    const bool clientoff = c.env.db.state(QStringLiteral("disabled_client")) == QLatin1String("1");
    c.env.db.run(QStringLiteral("UPDATE status SET availability=?"),
                 {clientoff ? QStringLiteral("Disabled") : QStringLiteral("Enabled")});
    tout o;
    const QString who = chosen == QLatin1String("ALL") ? QStringLiteral("all") : chosen.toLower();
    if (enable)
        o.message(QStringLiteral("ANR2096I ENABLE SESSIONS: Server now enabled for %1 access.").arg(who));
    else
        o.message(QStringLiteral("ANR2097I DISABLE SESSIONS: Server now disabled for %1 access.").arg(who));
    return o.r;
}

tsimresult dismount(tcommand &c)
{
    const QString vol = c.ops.positional.value(0).toUpper();
    c.env.db.run(QStringLiteral(
                     "UPDATE drives SET volume_name=NULL, drive_state='EMPTY', allocated_to=NULL WHERE volume_name=?"),
                 {vol});
    if (c.env.db.changes() == 0)
        return fail(rcnotfound, QStringLiteral("ANR8304E DISMOUNT VOLUME: Volume %1 is not mounted.").arg(vol));
    tout o;
    o.message(QStringLiteral("ANR8499I Command accepted."));
    return o.r;
}

// The demonstration site runs no server-to-server exports: every query and
// every operation on an export finds none.
tsimresult exportop(tcommand &c) { return fail(rcnotfound, nomatch(c.title)); }

tsimresult disablesessions(tcommand &c) { return sessions(c, false); }
tsimresult enablesessions(tcommand &c) { return sessions(c, true); }

// Who may issue a command form.
enum class authority {
    any,        // every administrator (queries)
    privilege,  // system, operator or storage privilege
};

// One command form: verb and object with their shortest abbreviations (an
// object of nullptr: the verb takes none), who may issue it and what runs it.
struct tform
{
    tword verb;
    tword object;
    authority who;
    tsimresult (*run)(tcommand &);
};

// Later commands are more rows; the first row whose verb and object match wins.
const tform forms[] = {
    {{"QUERY", 1}, {"STATUS", 4}, authority::any, qstatus},
    {{"QUERY", 1}, {"SESSION", 3}, authority::any, qsession},
    {{"QUERY", 1}, {"PROCESS", 4}, authority::any, qprocess},
    {{"QUERY", 1}, {"MOUNT", 2}, authority::any, qmount},
    {{"QUERY", 1}, {"REQUEST", 3}, authority::any, qrequest},
    {{"QUERY", 1}, {"ACTLOG", 3}, authority::any, qactlog},
    {{"QUERY", 1}, {"EVENT", 2}, authority::any, qevent},
    {{"CANCEL", 3}, {"SESSION", 3}, authority::privilege, cancelsession},
    {{"CANCEL", 3}, {"PROCESS", 4}, authority::privilege, cancelprocess},
    {{"CANCEL", 3}, {"REQUEST", 3}, authority::privilege, cancelrequest},
    {{"CANCEL", 3}, {"RESTORE", 4}, authority::privilege, cancelrestore},
    {{"DISABLE", 4}, {"SESSIONS", 3}, authority::privilege, disablesessions},
    {{"ENABLE", 3}, {"SESSIONS", 3}, authority::privilege, enablesessions},
    {{"REPLY", 3}, {nullptr, 0}, authority::privilege, reply},
    {{"DISMOUNT", 4}, {"VOLUME", 3}, authority::privilege, dismount},
    {{"QUERY", 1}, {"EXPORT", 3}, authority::any, exportop},
    {{"CANCEL", 3}, {"EXPORT", 3}, authority::privilege, exportop},
    {{"RESTART", 7}, {"EXPORT", 3}, authority::privilege, exportop},
    {{"SUSPEND", 7}, {"EXPORT", 3}, authority::privilege, exportop},
};

bool isquery(const QString &verb) { return matches(verb, {"QUERY", 1}); }

bool privileged(tsimdb &db, const QString &admin)
{
    const auto priv = db.query(
        QStringLiteral("SELECT system_priv, operator_priv, storage_priv FROM admins WHERE admin_name=?"), {admin});
    return !priv.empty() &&
           (priv[0][0].toString() == QLatin1String("YES") || priv[0][1].toString() == QLatin1String("YES") ||
            priv[0][2].toString() == QLatin1String("YES"));
}

}  // namespace

tsimresult runcommand(tcmdenv &env, const QString &cmd, const QString &admin)
{
    const QStringList w = words(cmd);
    if (w.isEmpty()) return fail(rcunknown, QStringLiteral("ANR2000E Unknown command - ."));
    // Every command but a query is in the activity log as it was issued,
    // without its password operands.
    if (!isquery(w[0]))
        env.db.insert(QStringLiteral("ACTLOG"),
                      {{"DATE_TIME", sqlts(env.now)},
                       {"MSGNO", 2017},
                       {"SEVERITY", QStringLiteral("I")},
                       {"MESSAGE", QStringLiteral("ANR2017I Administrator %1 issued command: %2")
                                       .arg(admin, maskpasswords(cmd.trimmed(), QStringLiteral("?***?")))},
                       {"ORIGINATOR", QStringLiteral("SERVER")},
                       {"SESSID", 0},
                       {"SERVERNAME", env.server}});
    // define, update, delete and the commands that start processes are tables of their own
    if (auto changed = runchange(env, w, admin)) return *changed;

    const tform *form = nullptr;
    const char *verb = nullptr;
    for (const tform &f : forms) {
        if (!matches(w[0], f.verb)) continue;
        verb = f.verb.name;
        if (!f.object.name || matches(w.value(1), f.object)) {
            form = &f;
            break;
        }
    }
    if (!verb) return fail(rcunknown, QStringLiteral("ANR2000E Unknown command - %1.").arg(w[0].toUpper()));
    if (!form)
        return fail(rcunknown,
                    QStringLiteral("ANR2000E Unknown command - %1 %2.").arg(QLatin1String(verb), w.value(1).toUpper()));
    const char *object = form->object.name;
    tcommand c{env, admin, w, operands(w, object ? 2 : 1),
               QLatin1String(verb) + (object ? ' ' + QLatin1String(object) : QString())};
    if (form->who == authority::privilege && !privileged(env.db, admin))
        return fail(
            rcerror,
            QStringLiteral("ANR2033E %1: Command failed - administrator %2 lacks authority.").arg(c.title, admin));
    return form->run(c);
}
