/*
 * Keeps the server's event-logging settings as one JSON object in the database state and answers
 * the commands that change or show them. runeventchange and runeventquery match the first two
 * words against a table of forms, check system privilege for changes, and pass a tcommand to the
 * form's handler. Each handler loads the whole object, edits one part and saves it whole. The
 * object holds the event server's name, the active receivers, a rule per scope and receiver, and a
 * bounded history of ENABLE/DISABLE EVENTS commands that QUERY EVENTRULES replays.
 */
#include "eventlogging.h"
#include "anrtexts.h"
#include "cmdparse.h"
#include "simdb.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
// Every setting lives under this one state key, so each save replaces the whole object.
const QString stateitem = QStringLiteral("eventlogging");
// server events ANR0000 to ANR9999
constexpr int serverevents = 10000;

// Classes are accepted by ENABLE and DISABLE EVENTS beside ALL and single event names, but
// queryenabled leaves them out of its count.
const QStringList classes = {QStringLiteral("INFO"), QStringLiteral("WARNING"), QStringLiteral("ERROR"),
                             QStringLiteral("SEVERE")};

// Empty or unparsable state gives a null document whose object() is empty, so every key falls back
// to its default.
QJsonObject loadstate(tsimdb &db) { return QJsonDocument::fromJson(db.state(stateitem).toUtf8()).object(); }
void savestate(tsimdb &db, const QJsonObject &o)
{
    db.setstate(stateitem, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

// Until BEGIN or END EVENTLOGGING first saves the key, CONSOLE and ACTLOG count as active; once it
// is written, only the stored list counts, even when it is empty.
QStringList active(const QJsonObject &st)
{
    if (!st.contains(QStringLiteral("active"))) return {QStringLiteral("CONSOLE"), QStringLiteral("ACTLOG")};
    QStringList out;
    for (const QJsonValue &v : st.value(QStringLiteral("active")).toArray()) out << v.toString();
    return out;
}

// A receiver's rule within a scope: all events on or off, with the events
// and classes named since as exceptions.
struct trule
{
    bool all = false;
    QStringList except;
};

// Scope "" is the server itself and "NODE:x" or "SERVER:x" another source, as scopeof builds them;
// a stored all flag always wins over the default.
trule ruleof(const QJsonObject &st, const QString &scope, const QString &receiver)
{
    const QJsonObject r =
        st.value(QStringLiteral("scopes")).toObject().value(scope).toObject().value(receiver).toObject();
    trule out;
    // the server's own events go to the console and the activity log from the start
    out.all = r.contains(QStringLiteral("all"))
                  ? r.value(QStringLiteral("all")).toBool()
                  : scope.isEmpty() && (receiver == QLatin1String("CONSOLE") || receiver == QLatin1String("ACTLOG"));
    for (const QJsonValue &v : r.value(QStringLiteral("except")).toArray()) out.except << v.toString();
    return out;
}

void setrule(QJsonObject &st, const QString &scope, const QString &receiver, const trule &r)
{
    // QJsonObject values come out as copies, so each nesting level is edited and put back;
    // changing only the inner copy would be lost. Writing all explicitly ends the ruleof default
    // for this receiver.
    QJsonObject scopes = st.value(QStringLiteral("scopes")).toObject();
    QJsonObject one = scopes.value(scope).toObject();
    one.insert(receiver, QJsonObject{{QStringLiteral("all"), r.all},
                                     {QStringLiteral("except"), QJsonArray::fromStringList(r.except)}});
    scopes.insert(scope, one);
    st.insert(QStringLiteral("scopes"), scopes);
}

void addhistory(QJsonObject &st, const QDateTime &now, const QString &command)
{
    QJsonArray h = st.value(QStringLiteral("rules")).toArray();
    h.append(QJsonObject{{QStringLiteral("time"), shown(now)}, {QStringLiteral("command"), command}});
    while (h.size() > maxeventrules) h.removeFirst();
    st.insert(QStringLiteral("rules"), h);
}

bool systempriv(tsimdb &db, const QString &admin)
{
    // Only a stored YES counts; any other value gives false.
    return db.scalar(QStringLiteral("SELECT system_priv FROM admins WHERE admin_name=?"), {admin}).toString() ==
           QLatin1String("YES");
}

tsimresult noauthority(const QString &title, const QString &admin)
{
    return fail(rcerror, QStringLiteral("ANR2033E %1: Command failed - administrator %2 lacks authority.").arg(title, admin));
}

using anrfail::invalid;
using anrfail::missing;

// One ANR8499I message line, the answer of the commands that only change state.
tsimresult accepted()
{
    tout o;
    o.message(QStringLiteral("ANR8499I Command accepted."));
    return o.r;
}

// A comma list of receivers (no blanks), ALL standing for every one the
// server's version knows; the invalid one in bad.
std::optional<QStringList> receiverlist(const QString &typed, bool allowall, int vers, QString &bad)
{
    QStringList out;
    // Parts are uppercased and duplicates keep their first place. With vers 810, "console,ALL"
    // gives CONSOLE followed by the other receivers of eventreceivers() except SNMP. An empty
    // part, as in "CONSOLE,,FILE", reports the whole typed list because no part can be named.
    for (const QString &p : typed.split(u',')) {
        const QString r = p.toUpper();
        if (allowall && r == QLatin1String("ALL")) {
            for (const QString &e : eventreceivers())
                if (!out.contains(e) && eventreceiverknown(e, vers)) out << e;
            continue;
        }
        if (!eventreceiverknown(r, vers)) {
            bad = p.isEmpty() ? typed : p;
            return std::nullopt;
        }
        if (!out.contains(r)) out << r;
    }
    return out;
}

bool eventname(const QString &e)
{
    // ANR or ANE, four digits, and an optional severity letter, e.g. ANR1234 or ANE4991E.
    static const QRegularExpression form(QStringLiteral("^AN[RE][0-9]{4}[IWESD]?$"));
    return form.match(e).hasMatch();
}

// NODENAME= or SERVERNAME= of the operands: the scope key, "" for the server
// itself; nullopt with the answer when the operands are wrong.
std::optional<QString> scopeof(tcmdenv &env, const tcommand &c, tsimresult &answer)
{
    static const tword known[] = {{"NODENAME", 4}, {"SERVERNAME", 4}};
    // Any other keyword is refused before either is read.
    if (const QString bad = c.unknownparam(known); !bad.isEmpty()) {
        answer = invalid(c.title, bad);
        return std::nullopt;
    }
    QString node, server;
    const bool hasnode = c.param({"NODENAME", 4}, node), hasserver = c.param({"SERVERNAME", 4}, server);
    // The two are exclusive; with both, SERVERNAME is the one reported.
    if (hasnode && hasserver) {
        answer = invalid(c.title, QStringLiteral("SERVERNAME"));
        return std::nullopt;
    }
    if (hasnode) {
        // Names are uppercased for the lookup and the key, so nodename=alpha and NODENAME=ALPHA
        // share a scope.
        if (env.db.scalar(QStringLiteral("SELECT count(*) FROM nodes WHERE node_name=?"), {node.toUpper()}).toInt() == 0) {
            answer = fail(rcnotfound, QStringLiteral("ANR2146E %1: Node %2 is not registered.").arg(c.title, node.toUpper()));
            return std::nullopt;
        }
        return QStringLiteral("NODE:") + node.toUpper();
    }
    if (hasserver) {
        if (env.db.scalar(QStringLiteral("SELECT count(*) FROM servers WHERE server_name=?"), {server.toUpper()})
                .toInt() == 0) {
            answer = fail(rcnotfound, nomatch(c.title));
            return std::nullopt;
        }
        return QStringLiteral("SERVER:") + server.toUpper();
    }
    return QString();
}

tsimresult defineeventserver(tcommand &c)
{
    if (c.ops.positional.isEmpty()) return missing(c.title);
    // On extra operands the second positional is reported, or else the first keyword's name.
    if (c.ops.positional.size() > 1 || !c.ops.params.isEmpty())
        return invalid(c.title, c.ops.positional.value(1, c.ops.params.value(0).first));
    const QString name = c.ops.positional[0].toUpper();
    // the event server is a server defined for server-to-server communication
    if (c.env.db.scalar(QStringLiteral("SELECT count(*) FROM servers WHERE server_name=?"), {name}).toInt() == 0)
        return fail(rcnotfound, nomatch(c.title));
    QJsonObject st = loadstate(c.env.db);
    // Replaces any earlier event server; the other keys are kept.
    st.insert(QStringLiteral("server"), name);
    savestate(c.env.db, st);
    return accepted();
}

tsimresult deleteeventserver(tcommand &c)
{
    if (!c.ops.positional.isEmpty() || !c.ops.params.isEmpty())
        return invalid(c.title, c.ops.positional.value(0, c.ops.params.value(0).first));
    QJsonObject st = loadstate(c.env.db);
    // Fails when no name is stored, so a second delete reports not found.
    if (st.value(QStringLiteral("server")).toString().isEmpty()) return fail(rcnotfound, nomatch(c.title));
    st.remove(QStringLiteral("server"));
    savestate(c.env.db, st);
    return accepted();
}

tsimresult eventlogging(tcommand &c, bool begin)
{
    if (c.ops.positional.size() > 1 || !c.ops.params.isEmpty())
        return invalid(c.title, c.ops.positional.value(1, c.ops.params.value(0).first));
    QString bad;
    const std::optional<QStringList> recv =
        receiverlist(c.ops.positional.value(0, QStringLiteral("ALL")), true, c.env.vers, bad);
    if (!recv) return invalid(c.title, bad);
    QJsonObject st = loadstate(c.env.db);
    QStringList on = active(st);
    tout o;
    for (const QString &r : *recv) {
        if (begin) {
            if (on.contains(r)) {
                o.message(QStringLiteral("ANR1821W Event logging is already started for the %1 receiver.").arg(r));
                continue;
            }
            on << r;
            o.message(QStringLiteral("ANR8499I Command accepted."));
        } else {
            // the activity log keeps the server's own events: only client events stop
            if (r == QLatin1String("ACTLOG")) {
                o.message(QStringLiteral("ANR1831I Client events are no longer logged to the activity log."));
                // ACTLOG gets this message even when it was not active, and leaves the active list
                // like the others.
                on.removeAll(r);
                continue;
            }
            // A receiver that was not active is skipped silently.
            if (!on.removeAll(r)) continue;
            o.message(QStringLiteral("ANR1822I Event logging ended for the %1 receiver.").arg(r));
        }
    }
    // When every receiver was skipped, e.g. END EVENTLOGGING FILE with FILE inactive, the answer
    // is ANR8499I alone.
    if (o.r.rows.rows() == 0) o.message(QStringLiteral("ANR8499I Command accepted."));
    // Written even when unchanged, so from here on active() stops supplying its CONSOLE/ACTLOG
    // default.
    st.insert(QStringLiteral("active"), QJsonArray::fromStringList(on));
    savestate(c.env.db, st);
    return o.r;
}

tsimresult events(tcommand &c, bool enable)
{
    // Positionals are the receiver list and the event list; NODENAME or SERVERNAME may follow as
    // keywords.
    if (c.ops.positional.size() < 2) return missing(c.title);
    if (c.ops.positional.size() > 2) return invalid(c.title, c.ops.positional[2]);
    QString bad;
    const std::optional<QStringList> recv = receiverlist(c.ops.positional[0], true, c.env.vers, bad);
    if (!recv) return invalid(c.title, bad);
    QStringList names;
    for (const QString &p : c.ops.positional[1].split(u',')) {
        const QString e = p.toUpper();
        // An empty part reports the whole event list.
        if (e != QLatin1String("ALL") && !classes.contains(e) && !eventname(e)) return invalid(c.title, p.isEmpty() ? c.ops.positional[1] : p);
        if (!names.contains(e)) names << e;
    }
    tsimresult answer;
    const std::optional<QString> scope = scopeof(c.env, c, answer);
    if (!scope) return answer;
    QJsonObject st = loadstate(c.env.db);
    for (const QString &r : *recv) {
        trule rule = ruleof(st, *scope, r);
        // Names apply in the order typed. On CONSOLE in the server's scope (all starts true),
        // DISABLE EVENTS CONSOLE ANR1234 adds an exception; ENABLE EVENTS CONSOLE ANR1234 then
        // agrees with the base and removes it; ENABLE EVENTS CONSOLE ANR1234,ALL ends with all on
        // and no exceptions since ALL comes last.
        for (const QString &e : names) {
            if (e == QLatin1String("ALL")) {
                rule.all = enable;
                rule.except.clear();
            } else if (rule.all == enable) {
                rule.except.removeAll(e);
            } else if (!rule.except.contains(e) && rule.except.size() < maxeventexceptions) {
                rule.except << e;
            }
        }
        setrule(st, *scope, r, rule);
    }
    // The command is kept as typed so queryeventrules can re-read its receivers and scope.
    addhistory(st, c.env.now, c.w.join(u' '));
    savestate(c.env.db, st);
    return accepted();
}

tsimresult queryeventserver(tcommand &c)
{
    if (!c.ops.positional.isEmpty() || !c.ops.params.isEmpty())
        return invalid(c.title, c.ops.positional.value(0, c.ops.params.value(0).first));
    const QString name = loadstate(c.env.db).value(QStringLiteral("server")).toString();
    if (name.isEmpty()) return fail(rcnotfound, nomatch(c.title));
    tout o;
    o.message(QStringLiteral("ANR1669I Server %1 is defined as the event server.").arg(name));
    return o.r;
}

tsimresult queryenabled(tcommand &c)
{
    // one receiver: ALL is not one
    if (c.ops.positional.isEmpty()) return missing(c.title);
    if (c.ops.positional.size() > 1) return invalid(c.title, c.ops.positional[1]);
    QString bad;
    const std::optional<QStringList> recv = receiverlist(c.ops.positional[0], false, c.env.vers, bad);
    // ALL is refused here and reported as bad; two distinct receivers report the whole operand,
    // while CONSOLE,CONSOLE collapses to one and passes.
    if (!recv || recv->size() != 1) return invalid(c.title, recv ? c.ops.positional[0] : bad);
    tsimresult answer;
    const std::optional<QString> scope = scopeof(c.env, c, answer);
    if (!scope) return answer;
    const QString r = recv->first();
    const trule rule = ruleof(loadstate(c.env.db), *scope, r);
    int named = 0;
    for (const QString &e : rule.except)
        if (eventname(e)) ++named;
    // Exceptions of class form do not count. With all on and exceptions ANR1234 and ERROR, named
    // is 1 and 9999 events are reported; with all off, 1.
    const int on = rule.all ? serverevents - named : named;
    tout o;
    o.message(QStringLiteral("%1 events are enabled for the %2 receiver.").arg(on).arg(r));
    // The list is printed as stored, classes included.
    if (!rule.except.isEmpty()) {
        o.message(QStringLiteral("The following events are %1 for the %2 receiver:")
                      .arg(rule.all ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED"), r));
        o.message(rule.except.join(QStringLiteral(", ")));
    }
    return o.r;
}

tsimresult queryeventrules(tcommand &c)
{
    if (c.ops.positional.size() > 1) return invalid(c.title, c.ops.positional[1]);
    QStringList recv = eventreceivers();
    // No operand or * covers every receiver of any version, SNMP included; a list is checked
    // against this server's version and may not use ALL.
    if (!c.ops.positional.isEmpty() && c.ops.positional[0] != QLatin1String("*")) {
        QString bad;
        const std::optional<QStringList> r = receiverlist(c.ops.positional[0], false, c.env.vers, bad);
        if (!r) return invalid(c.title, bad);
        recv = *r;
    }
    tsimresult answer;
    const std::optional<QString> scope = scopeof(c.env, c, answer);
    if (!scope) return answer;
    // the history of the enable and disable commands that concern them
    tout o;
    const QJsonArray h = loadstate(c.env.db).value(QStringLiteral("rules")).toArray();
    for (const QJsonValue &v : h) {
        const QString cmd = v.toObject().value(QStringLiteral("command")).toString();
        const QStringList w = words(cmd);
        // Word 2 of a stored ENABLE/DISABLE EVENTS command is its receiver list, following verb
        // and object.
        const QString target = w.value(2).toUpper();
        bool concerns = false;
        for (const QString &t : target.split(u','))
            concerns = concerns || t == QLatin1String("ALL") || recv.contains(t);
        const tparsedcmd ops = operands(w, 2);
        QString n, s;
        for (const auto &[k, val] : ops.params) {
            if (matches(k, {"NODENAME", 4})) n = QStringLiteral("NODE:") + val.toUpper();
            if (matches(k, {"SERVERNAME", 4})) s = QStringLiteral("SERVER:") + val.toUpper();
        }
        // Rebuilds the scope key as scopeof does; entries with neither keyword belong to the
        // server's own scope "".
        const QString its = !s.isEmpty() ? s : n;
        if (concerns && its == *scope) o.row({v.toObject().value(QStringLiteral("time")).toString(), cmd});
    }
    if (o.r.rows.rows() == 0) return fail(rcnotfound, nomatch(c.title));
    return o.r;
}

// A command form: the verb and object words, whether system privilege is needed, and the handler.
struct tevform
{
    tword verb, object;
    bool system;
    tsimresult (*run)(tcommand &);
};

// Every change form requires system privilege.
const tevform changes[] = {
    {{"DEFINE", 3}, {"EVENTSERVER", 9}, true, defineeventserver},
    {{"DELETE", 3}, {"EVENTSERVER", 9}, true, deleteeventserver},
    {{"BEGIN", 3}, {"EVENTLOGGING", 2}, true, [](tcommand &c) { return eventlogging(c, true); }},
    {{"END", 3}, {"EVENTLOGGING", 2}, true, [](tcommand &c) { return eventlogging(c, false); }},
    {{"ENABLE", 2}, {"EVENTS", 2}, true, [](tcommand &c) { return events(c, true); }},
    {{"DISABLE", 4}, {"EVENTS", 2}, true, [](tcommand &c) { return events(c, false); }},
};

// No query form needs privilege, so run never looks an administrator up for them.
const tevform queries[] = {
    {{"QUERY", 1}, {"EVENTSERVER", 9}, false, queryeventserver},
    {{"QUERY", 1}, {"ENABLED", 2}, false, queryenabled},
    {{"QUERY", 1}, {"EVENTRULES", 7}, false, queryeventrules},
};

template <size_t N>
std::optional<tsimresult> run(const tevform (&forms)[N], tcmdenv &env, const QStringList &w, const QString &admin)
{
    for (const tevform &f : forms) {
        // The first form matching both words wins; operands start at word 2, and the title uses
        // the full names whatever abbreviation was typed.
        if (!matches(w.value(0), f.verb) || !matches(w.value(1), f.object)) continue;
        tcommand c{env, admin, w, operands(w, 2),
                   QLatin1String(f.verb.name) + u' ' + QLatin1String(f.object.name)};
        // Checked before the handler, so a refused command leaves the state untouched.
        if (f.system && !systempriv(env.db, admin)) return noauthority(c.title, admin);
        return f.run(c);
    }
    // nullopt tells the caller the words are not an event-logging command.
    return std::nullopt;
}
}  // namespace

const QStringList &eventreceivers()
{
    // The order ALL expands in and QUERY EVENTRULES uses for every receiver.
    static const QStringList r = {QStringLiteral("CONSOLE"), QStringLiteral("ACTLOG"),   QStringLiteral("EVENTSERVER"),
                                  QStringLiteral("FILE"),    QStringLiteral("FILETEXT"), QStringLiteral("NTEVENTLOG"),
                                  QStringLiteral("SNMP"),    QStringLiteral("SYSLOG"),   QStringLiteral("TIVOLI"),
                                  QStringLiteral("USEREXIT")};
    return r;
}

bool eventreceiverknown(const QString &receiver, int vers)
{
    // the SNMP receiver is gone from 8.1 on
    if (receiver == QLatin1String("SNMP")) return vers < 810;
    // The match is exact; callers uppercase the receiver first.
    return eventreceivers().contains(receiver);
}

std::optional<tsimresult> runeventchange(tcmdenv &env, const QStringList &words, const QString &admin)
{
    // The privilege lookup and the refusal message both use the uppercased name.
    return run(changes, env, words, admin.toUpper());
}

std::optional<tsimresult> runeventquery(tcmdenv &env, const QStringList &words)
{
    return run(queries, env, words, QString());
}
