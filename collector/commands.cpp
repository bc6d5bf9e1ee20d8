#include "commands.h"
#include "cmdparse.h"
#include "core/credentials.h"
#include "queries.h"
#include "simdb.h"
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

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

tsimresult updateadmin(tcommand &c)
{
    const QString name = c.ops.positional.value(0).toUpper();
    if (name.isEmpty()) return fail(rcsyntax, QStringLiteral("ANR2004E UPDATE ADMIN: Missing administrator name."));
    const bool exists =
        !c.env.db.scalar(QStringLiteral("SELECT admin_name FROM admins WHERE admin_name=?"), {name}).isNull();
    if (!exists)
        return fail(rcnotfound, QStringLiteral("ANR2061E UPDATE ADMIN: Administrator %1 is not registered.").arg(name));
    const bool system =
        c.env.db.scalar(QStringLiteral("SELECT system_priv FROM admins WHERE admin_name=?"), {c.admin}).toString() ==
        QLatin1String("YES");
    if (!system && c.admin != name)
        return fail(
            rcerror,
            QStringLiteral("ANR2033E UPDATE ADMIN: Command failed - administrator %1 lacks authority.").arg(c.admin));
    QString contact;
    const bool hascontact = c.param({"CONTACT", 1}, contact);
    for (const auto &[k, v] : c.ops.params)
        if (!matches(k, {"CONTACT", 1}) && !matches(k, {"PASSEXP", 5})) return c.invalid(k);
    if (c.ops.positional.size() > 2) return c.invalid(c.ops.positional[2]);
    if (c.ops.positional.size() == 2) {
        const QString pw = c.ops.positional[1];
        if (pw.isEmpty() || pw.size() > 64 || pw.contains(QRegularExpression(QStringLiteral("[\\s'\"]"))))
            return fail(rcsyntax, QStringLiteral("ANR2022E UPDATE ADMIN: Invalid password."));
        QByteArray salt(16, '\0');
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
        c.env.db.run(QStringLiteral("INSERT OR REPLACE INTO krv_secrets (admin_name, salt, hash) VALUES (?,?,?)"),
                     {name, salt, passwordhash(salt, pw)});
        c.env.db.run(QStringLiteral("UPDATE admins SET pwset_time=?, invalid_pw_count=0 WHERE admin_name=?"),
                     {sqlts(c.env.now), name});
    }
    QString passexp;
    if (c.param({"PASSEXP", 5}, passexp)) {
        bool ok = false;
        const int d = passexp.toInt(&ok);
        if (!ok || d < 0 || d > 9999) return c.invalid(QStringLiteral("PASSEXP"));
        c.env.db.run(QStringLiteral("UPDATE admins SET passexp=? WHERE admin_name=?"), {d, name});
    }
    if (hascontact) c.env.db.run(QStringLiteral("UPDATE admins SET contact=? WHERE admin_name=?"), {contact, name});
    tout o;
    o.message(QStringLiteral("ANR2071I Administrator %1 updated.").arg(name));
    return o.r;
}

tsimresult updatestgpool(tcommand &c)
{
    const QString pool = c.ops.positional.value(0).toUpper();
    if (c.env.db.scalar(QStringLiteral("SELECT count(*) FROM stgpools WHERE stgpool_name=?"), {pool}).toInt() == 0)
        return fail(rcnotfound, QStringLiteral("ANR2189E UPDATE STGPOOL: Storage pool %1 is not defined.").arg(pool));
    const std::pair<tword, const char *> known[] = {{{"RECLAIM", 4}, "reclaim"},
                                                    {{"HIGHMIG", 2}, "highmig"},
                                                    {{"LOWMIG", 2}, "lowmig"},
                                                    {{"MAXSCRATCH", 4}, "maxscratch"},
                                                    {{"REUSEDELAY", 5}, "reusedelay"}};
    for (const auto &[k, v] : c.ops.params) {
        const char *col = nullptr;
        for (const auto &[w, name] : known)
            if (matches(k, w)) col = name;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!col || !ok || n < 0 || n > 9999) return c.invalid(k);
        c.env.db.run(QStringLiteral("UPDATE stgpools SET %1=? WHERE stgpool_name=?").arg(QLatin1String(col)),
                     {n, pool});
    }
    tout o;
    o.message(QStringLiteral("ANR2202I Storage pool %1 updated.").arg(pool));
    return o.r;
}

tsimresult updatedrive(tcommand &c)
{
    const QString lib = c.ops.positional.value(0).toUpper(), drive = c.ops.positional.value(1).toUpper();
    if (c.env.db
            .scalar(QStringLiteral("SELECT count(*) FROM drives WHERE library_name=? AND drive_name=?"), {lib, drive})
            .toInt() == 0)
        return fail(rcnotfound,
                    QStringLiteral("ANR8420E UPDATE DRIVE: Drive %1 is not defined in library %2.").arg(drive, lib));
    for (const auto &[k, v] : c.ops.params) {
        if (!matches(k, {"ONLINE", 3})) return c.invalid(k);
        const QString u = v.toUpper();
        const bool yes = !u.isEmpty() && QStringLiteral("YES").startsWith(u);
        if (!yes && (u.isEmpty() || !QStringLiteral("NO").startsWith(u))) return c.invalid(k);
        c.env.db.run(QStringLiteral("UPDATE drives SET online=? WHERE library_name=? AND drive_name=?"),
                     {yes ? QStringLiteral("YES") : QStringLiteral("NO"), lib, drive});
    }
    tout o;
    o.message(QStringLiteral("ANR8467I Drive %1 in library %2 updated.").arg(drive, lib));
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
    ownadmin,   // the form checks it itself: an administrator may change his own password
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
    {{"CANCEL", 3}, {"SESSION", 3}, authority::privilege, cancelsession},
    {{"CANCEL", 3}, {"PROCESS", 4}, authority::privilege, cancelprocess},
    {{"CANCEL", 3}, {"REQUEST", 3}, authority::privilege, cancelrequest},
    {{"CANCEL", 3}, {"RESTORE", 4}, authority::privilege, cancelrestore},
    {{"DISABLE", 4}, {"SESSIONS", 3}, authority::privilege, disablesessions},
    {{"ENABLE", 3}, {"SESSIONS", 3}, authority::privilege, enablesessions},
    {{"UPDATE", 3}, {"ADMIN", 3}, authority::ownadmin, updateadmin},
    {{"UPDATE", 3}, {"STGPOOL", 3}, authority::privilege, updatestgpool},
    {{"UPDATE", 3}, {"DRIVE", 2}, authority::privilege, updatedrive},
    {{"REPLY", 3}, {nullptr, 0}, authority::privilege, reply},
    {{"DISMOUNT", 4}, {"VOLUME", 3}, authority::privilege, dismount},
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

tsimresult rungrid(tcmdenv &env, const QString &cmd, const QString &admin)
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
}  // namespace

tsimresult runcommand(tcmdenv &env, const QString &cmd, const QString &admin, outform form)
{
    if (isquery(words(cmd).value(0))) return runquery(env, cmd, form);
    return messagelines(rungrid(env, cmd, admin), form);
}
