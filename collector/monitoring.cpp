#include "monitoring.h"
#include "anrtexts.h"
#include "changes.h"
#include "cmdparse.h"
#include "schema.h"
#include "simdb.h"
#include <QRegularExpression>

namespace {

// ---- the settings ------------------------------------------------------------------------------

enum class tv : quint8 {
    onoff,   // ON or OFf
    yesno,   // Yes or No
    number,  // a whole number from lo to hi
    names,   // a comma list of administrator names
    name,    // one name, or '' to clear
    email,   // name@domain
    host,    // a host name or address
    path,    // a directory or address
};

// One SET command: its word with the shortest abbreviation, the column it
// sets, the kind and range of its value, the version that knows it.
struct tsetting
{
    tword word;
    const char *column;
    tv kind;
    qint64 lo = 0, hi = 0;
    int since = 710;
    int hiold = 0;  // a narrower upper limit below 8.1
};

// clang-format off
const tsetting settings[] = {
    {{"STATUSMONITOR", 13},         "MONITOR_STATUS",    tv::onoff},
    {{"STATUSREFRESHINTERVAL", 9},  "STATUS_INTERVAL",   tv::number, 1, 2440},
    {{"ALERTMONITOR", 12},          "MONITOR_ALERT",     tv::onoff},
    {{"ALERTUPDATEINTERVAL", 8},    "ALERT_INTERVAL",    tv::number, 1, 9999},
    {{"ALERTEMAIL", 7},             "ALERT_EMAIL",       tv::onoff},
    {{"ALERTSUMMARYTOADMINS", 20},  "ALERT_ADMIN",       tv::names},
    {{"ALERTEMAILFROMADDR", 13},    "FROM_EMAIL",        tv::email},
    {{"ALERTEMAILSMTPHOST", 15},    "SMTP_HOST",         tv::host},
    {{"ALERTEMAILSMTPPORT", 15},    "SMTP_PORT",         tv::number, 1, 32767},
    {{"ALERTACTIVEDURATION", 7},    "ACTIVE_DURATION",   tv::number, 1, 99999},
    {{"ALERTINACTIVEDURATION", 7},  "INACTIVE_DURATION", tv::number, 1, 99999},
    {{"ALERTCLOSEDDURATION", 7},    "CLOSED_DURATION",   tv::number, 0, 99999},
    {{"MONITORINGADMIN", 15},       "MON_ADMIN",         tv::name},
    {{"MONITOREDSERVERGROUP", 20},  "MON_GROUP",         tv::name},
    {{"DEPLOYREPOSITORY", 9},       "DEPLOY_DIR",        tv::path,   0, 0, 813},
    {{"DEPLOYMAXPKGS", 11},         "DEPLOY_MAXPKGS",    tv::number, 1, 4, 813},
    {{"DEPLOYPKGMGR", 10},          "DEPLOY_MGRSTATUS",  tv::onoff,  0, 0, 813},
};
// clang-format on

// The at-risk types and the columns each sets.
struct trisktype
{
    tword word;
    const char *interval, *skip;
};
const trisktype risktypes[] = {
    {{"APPLICATIONS", 2}, "INT_ATRISK_APP", "USE_SKIPF_APP"},
    {{"VM", 2}, "INT_ATRISK_VM", "USE_SKIPF_VM"},
    {{"SYSTEMS", 2}, "INT_ATRISK_SYSTEM", "USE_SKIPF_SYSTEM"},
};

tsimresult ok(const QString &line) { return fail(rcok, line); }

tsimresult invalidparm(const QString &title, const QString &what) { return anrfail::invalid(title, what); }
using anrfail::extraneous;
using anrfail::missing;
using anrfail::notauthorized;

bool systemprivilege(tsimdb &db, const QString &admin)
{
    return db.scalar(QStringLiteral("SELECT system_priv FROM admins WHERE admin_name=?"), {admin}).toString() ==
           QLatin1String("YES");
}

const QRegularExpression &namepattern()
{
    static const QRegularExpression rx(QStringLiteral("^[A-Z0-9_.\\-+&@#$]{1,64}$"));
    return rx;
}

// The value to keep, or nothing when the server refuses it.
std::optional<QVariant> settingvalue(const tsetting &s, const QString &v, int vers)
{
    switch (s.kind) {
    case tv::onoff:
        if (matches(v, {"ON", 2})) return QVariant(QStringLiteral("ON"));
        if (matches(v, {"OFF", 2})) return QVariant(QStringLiteral("OFF"));
        return std::nullopt;
    case tv::yesno:
        if (matches(v, {"YES", 1})) return QVariant(QStringLiteral("YES"));
        if (matches(v, {"NO", 1})) return QVariant(QStringLiteral("NO"));
        return std::nullopt;
    case tv::number: {
        bool good = false;
        const qint64 n = v.toLongLong(&good);
        const qint64 hi = s.hiold && vers < 810 ? s.hiold : s.hi;
        if (!good || n < s.lo || n > hi) return std::nullopt;
        return QVariant(n);
    }
    case tv::names: {
        const QStringList items = v.toUpper().split(u',');
        for (const QString &i : items)
            if (!namepattern().match(i).hasMatch()) return std::nullopt;
        return QVariant(items.join(u','));
    }
    case tv::name:
        if (v.isEmpty()) return QVariant(QString());
        if (!namepattern().match(v.toUpper()).hasMatch()) return std::nullopt;
        return QVariant(v.toUpper());
    case tv::email: {
        static const QRegularExpression rx(QStringLiteral("^[^@\\s'\"]{1,64}@[A-Za-z0-9.\\-]{1,255}$"));
        if (!rx.match(v).hasMatch()) return std::nullopt;
        return QVariant(v);
    }
    case tv::host: {
        static const QRegularExpression rx(QStringLiteral("^[A-Za-z0-9.\\-:]{1,255}$"));
        if (!rx.match(v).hasMatch()) return std::nullopt;
        return QVariant(v);
    }
    case tv::path:
        if (v.isEmpty() || v.size() > 1024 || v.contains(u'\n') || v.contains(QChar(0))) return std::nullopt;
        return QVariant(v);
    }
    return std::nullopt;
}

void setcolumn(tsimdb &db, const QString &column, const QVariant &value)
{
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tsm_mon_settings")).toInt() == 0)
        db.run(QStringLiteral("INSERT INTO tsm_mon_settings DEFAULT VALUES"));
    db.run(QStringLiteral("UPDATE tsm_mon_settings SET \"%1\"=?").arg(column), {value});
}

QString shownvalue(const QVariant &v) { return v.toString().isEmpty() ? QStringLiteral("''") : v.toString(); }

std::optional<tsimresult> runset(tcmdenv &env, const QStringList &w, const QString &admin)
{
    const QString object = w.value(1);
    const tparsedcmd p = operands(w, 2);
    // the at-risk pair takes keywords
    const bool atrisk = matches(object, {"STATUSATRISKINTERVAL", 20});
    const bool skip = matches(object, {"STATUSSKIPASFAILURE", 19});
    const tsetting *s = nullptr;
    for (const tsetting &t : settings)
        if (matches(object, t.word) && env.vers >= t.since) s = &t;
    if (!s && !atrisk && !skip) return std::nullopt;
    if (!schematable(QStringLiteral("TSM_MON_SETTINGS"), env.vers)) return std::nullopt;
    const QString title = QStringLiteral("SET ") +
                          QLatin1String(atrisk ? "STATUSATRISKINTERVAL" : skip ? "STATUSSKIPASFAILURE" : s->word.name);
    if (!systemprivilege(env.db, admin)) return notauthorized(title, admin);

    if (s) {
        if (!p.params.isEmpty()) return invalidparm(title, p.params.first().first);
        if (p.positional.isEmpty()) return missing(title);
        if (p.positional.size() > 1) return extraneous(title, p.positional[1]);
        const auto v = settingvalue(*s, p.positional[0], env.vers);
        if (!v) return invalidparm(title, p.positional[0]);
        setcolumn(env.db, QLatin1String(s->column), *v);
        return ok(title + QStringLiteral(": ") + QLatin1String(s->column) + QStringLiteral(" set to ") + shownvalue(*v) + u'.');
    }

    // TYPE=ALl|APplications|VM|SYstems, and the interval or the yes/no
    QString type, interval;
    for (const auto &[k, v] : p.params) {
        if (matches(k, {"TYPE", 4}))
            type = v;
        else if (atrisk && matches(k, {"INTERVAL", 1}))
            interval = v;
        else
            return invalidparm(title, k);
    }
    std::vector<const trisktype *> types;
    if (type.isEmpty() && skip) type = QStringLiteral("ALL");
    if (type.isEmpty()) return missing(title);
    if (matches(type, {"ALL", 2})) {
        for (const trisktype &t : risktypes) types.push_back(&t);
    } else {
        for (const trisktype &t : risktypes)
            if (matches(type, t.word)) types.push_back(&t);
    }
    if (types.empty()) return invalidparm(title, QStringLiteral("TYPE"));
    QVariant value;
    if (atrisk) {
        if (!p.positional.isEmpty()) return extraneous(title, p.positional[0]);
        if (interval.isEmpty()) return missing(title);
        const tsetting range{{"", 0}, "", tv::number, 6, 8808, 710, 720};
        const auto v = settingvalue(range, interval, env.vers);
        if (!v) return invalidparm(title, QStringLiteral("INTERVAL"));
        value = *v;
    } else {
        if (p.positional.isEmpty()) return missing(title);
        if (p.positional.size() > 1) return extraneous(title, p.positional[1]);
        const tsetting yn{{"", 0}, "", tv::yesno};
        const auto v = settingvalue(yn, p.positional[0], env.vers);
        if (!v) return invalidparm(title, p.positional[0]);
        value = *v;
    }
    for (const trisktype *t : types) setcolumn(env.db, QLatin1String(atrisk ? t->interval : t->skip), value);
    return ok(title + QStringLiteral(": set to ") + shownvalue(value) + u'.');
}

// ---- alert triggers: one row per message and administrator ----------------------------------

const char *const categories[] = {"APPLICATION", "INVENTORY", "CLIENT", "DEVICE", "SERVER", "STORAGE", "SYSTEM",
                                  "VMCLIENT"};
constexpr int catmin[] = {2, 2, 2, 2, 2, 2, 2, 2};

std::optional<QString> category(const QString &v)
{
    for (size_t i = 0; i < std::size(categories); ++i)
        if (matches(v, {categories[i], catmin[i]})) return QString::fromLatin1(categories[i]);
    return std::nullopt;
}

std::optional<QStringList> adminlist(const QString &v)
{
    QStringList out;
    for (const QString &i : v.toUpper().split(u',')) {
        if (!namepattern().match(i).hasMatch()) return std::nullopt;
        if (!out.contains(i)) out << i;
    }
    return out;
}

QStringList triggeradmins(tsimdb &db, const QString &msg)
{
    QStringList out;
    for (const QVariantList &r : db.query(
             QStringLiteral("SELECT admin FROM tsm_mon_alerttrig WHERE msgname=? AND coalesce(admin,'')<>''"), {msg}))
        out << r[0].toString();
    return out;
}

void writetrigger(tsimdb &db, const QString &msg, const QString &cat, const QStringList &admins)
{
    db.run(QStringLiteral("DELETE FROM tsm_mon_alerttrig WHERE msgname=?"), {msg});
    const QStringList rows = admins.isEmpty() ? QStringList{QString()} : admins;
    for (const QString &a : rows)
        db.run(QStringLiteral("INSERT INTO tsm_mon_alerttrig (msgname, category, admin) VALUES (?,?,?)"), {msg, cat, a});
}

std::optional<tsimresult> runtrigger(tcmdenv &env, const QStringList &w, const QString &admin)
{
    enum { def, upd, del } op;
    if (matches(w[0], {"DEFINE", 3}))
        op = def;
    else if (matches(w[0], {"UPDATE", 3}))
        op = upd;
    else if (matches(w[0], {"DELETE", 3}))
        op = del;
    else
        return std::nullopt;
    if (!matches(w.value(1), {"ALERTTRIGGER", 6})) return std::nullopt;
    if (!schematable(QStringLiteral("TSM_MON_ALERTTRIG"), env.vers)) return std::nullopt;
    const QString title = QLatin1String(op == def ? "DEFINE" : op == upd ? "UPDATE" : "DELETE") +
                          QStringLiteral(" ALERTTRIGGER");
    const tparsedcmd p = operands(w, 2);
    if (p.positional.isEmpty()) return missing(title);
    if (p.positional.size() > 1) return extraneous(title, p.positional[1]);
    static const QRegularExpression msgrx(QStringLiteral("^[A-Z0-9]{1,8}$"));
    const QStringList msgs = p.positional[0].toUpper().split(u',');
    if (msgs.size() > 100) return invalidparm(title, p.positional[0]);
    for (const QString &m : msgs)
        if (!msgrx.match(m).hasMatch()) return invalidparm(title, m);

    std::optional<QString> cat;
    QStringList admins, added, removed;
    for (const auto &[k, v] : p.params) {
        if (op != del && matches(k, {"CATEGORY", 3})) {
            cat = category(v);
            if (!cat) return invalidparm(title, QStringLiteral("CATEGORY"));
            continue;
        }
        const bool a = op == def && matches(k, {"ADMIN", 2});
        const bool plus = op == upd && matches(k, {"ADDADMIN", 3});
        const bool minus = op == upd && matches(k, {"DELADMIN", 3});
        if (!a && !plus && !minus) return invalidparm(title, k);
        const auto list = adminlist(v);
        if (!list) return invalidparm(title, k);
        (a ? admins : plus ? added : removed) << *list;
    }
    if (op == upd && !cat && added.isEmpty() && removed.isEmpty()) return missing(title);
    if (!systemprivilege(env.db, admin)) return notauthorized(title, admin);
    // the administrators named must exist
    for (const QString &a : admins + added)
        if (env.db.scalar(QStringLiteral("SELECT count(*) FROM admins WHERE admin_name=?"), {a}).toInt() == 0)
            return fail(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(title));
    for (const QString &m : msgs) {
        const bool exists =
            env.db.scalar(QStringLiteral("SELECT count(*) FROM tsm_mon_alerttrig WHERE msgname=?"), {m}).toInt() > 0;
        if (op == def && exists)
            return fail(rcexists, QStringLiteral("ANR4963E %1: Alert trigger %2 is already defined.").arg(title, m));
        if (op != def && !exists)
            return fail(rcnotfound, QStringLiteral("ANR4964E %1: Alert trigger %2 is not defined.").arg(title, m));
    }
    env.db.begin();
    for (const QString &m : msgs) {
        if (op == del) {
            env.db.run(QStringLiteral("DELETE FROM tsm_mon_alerttrig WHERE msgname=?"), {m});
            continue;
        }
        if (op == def) {
            writetrigger(env.db, m, cat.value_or(QStringLiteral("SERVER")), admins);
            continue;
        }
        QStringList now = triggeradmins(env.db, m);
        for (const QString &a : added)
            if (!now.contains(a)) now << a;
        for (const QString &a : removed) now.removeAll(a);
        const QString had =
            env.db.scalar(QStringLiteral("SELECT category FROM tsm_mon_alerttrig WHERE msgname=?"), {m}).toString();
        writetrigger(env.db, m, cat.value_or(had), now);
    }
    env.db.commit();
    const QString list = msgs.join(u',');
    if (op == def) return ok(QStringLiteral("ANR4960I %1: Alert trigger %2 defined.").arg(title, list));
    if (op == upd) return ok(QStringLiteral("ANR4962I %1: Alert trigger %2 updated.").arg(title, list));
    return ok(QStringLiteral("ANR4961I %1: Alert trigger %2 deleted.").arg(title, list));
}

// ---- an alert's status, its assignment and remark ----------------------------------------------

std::optional<tsimresult> runalertstatus(tcmdenv &env, const QStringList &w, const QString &admin)
{
    if (!matches(w[0], {"UPDATE", 3}) || !matches(w.value(1), {"ALERTSTATUS", 6})) return std::nullopt;
    if (!schematable(QStringLiteral("TSM_MON_ALERT"), env.vers)) return std::nullopt;
    const QString title = QStringLiteral("UPDATE ALERTSTATUS");
    const tparsedcmd p = operands(w, 2);
    if (p.positional.isEmpty()) return missing(title);
    if (p.positional.size() > 1) return extraneous(title, p.positional[1]);
    QList<qint64> ids;
    for (const QString &i : p.positional[0].split(u',')) {
        bool good = false;
        const qint64 n = i.toLongLong(&good);
        if (!good || n < 0) return invalidparm(title, i);
        ids << n;
    }
    if (ids.size() > 100) return invalidparm(title, p.positional[0]);
    QList<std::pair<QString, QVariant>> sets;
    for (const auto &[k, v] : p.params) {
        if (matches(k, {"STATUS", 4})) {
            QString st;
            if (matches(v, {"ACTIVE", 1})) st = QStringLiteral("ACTIVE");
            if (matches(v, {"INACTIVE", 1})) st = QStringLiteral("INACTIVE");
            if (matches(v, {"CLOSED", 1})) st = QStringLiteral("CLOSED");
            if (st.isEmpty()) return invalidparm(title, QStringLiteral("STATUS"));
            sets.append({QStringLiteral("STATUS"), st});
            sets.append({QStringLiteral("STATUSCHG"), sqlts(env.now)});
        } else if (matches(k, {"ASSIGNED", 3}) || matches(k, {"RESOLVEDBY", 3})) {
            if (!v.isEmpty() && !namepattern().match(v.toUpper()).hasMatch()) return invalidparm(title, k);
            sets.append({matches(k, {"ASSIGNED", 3}) ? QStringLiteral("ASSIGNED") : QStringLiteral("RESOLVEDBY"),
                         v.toUpper()});
        } else if (matches(k, {"REMARK", 3})) {
            if (v.size() > 255 || v.contains(u'\n')) return invalidparm(title, k);
            sets.append({QStringLiteral("REMARK"), v});
        } else {
            return invalidparm(title, k);
        }
    }
    if (sets.isEmpty()) return missing(title);
    if (!systemprivilege(env.db, admin)) return notauthorized(title, admin);
    for (qint64 id : ids)
        if (env.db.scalar(QStringLiteral("SELECT count(*) FROM tsm_mon_alert WHERE alertid=?"), {id}).toInt() == 0)
            return fail(rcnotfound, QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(title));
    QStringList assigns;
    QVariantList binds;
    for (const auto &[c, v] : sets) {
        assigns << '"' + c + QStringLiteral("\"=?");
        binds << v;
    }
    env.db.begin();
    for (qint64 id : ids) env.db.run(QStringLiteral("UPDATE tsm_mon_alert SET %1 WHERE alertid=?").arg(assigns.join(u',')),
                                     binds + QVariantList{id});
    env.db.commit();
    return ok(title + QStringLiteral(": ") + QString::number(ids.size()) + QStringLiteral(" alert(s) updated."));
}

}  // namespace

std::optional<tsimresult> runmonitoring(tcmdenv &env, const QStringList &w, const QString &admin)
{
    if (w.size() < 2) return std::nullopt;
    if (matches(w[0], {"SET", 3}))
        if (auto r = runset(env, w, admin)) return r;
    if (auto r = runtrigger(env, w, admin)) return r;
    return runalertstatus(env, w, admin);
}
