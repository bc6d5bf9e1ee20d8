/*
 * Interprets the administrative commands other than queries for a simulated storage server, acting
 * on its database. runcommand sends queries to runquery and passes every other command through
 * rungrid. rungrid records the command in ACTLOG with passwords masked, lets runchange handle the
 * define, update, delete and process commands, and otherwise looks the verb and object up in the
 * forms table. A matched form is checked against the issuing administrator's privileges and then
 * run. Each handler checks its operands, changes rows and answers with the server's message lines,
 * or fails with one of the client's return codes.
 */
#include "commands.h"
#include "anrtexts.h"
#include "changes.h"
#include "cmdparse.h"
#include "core/credentials.h"
#include "msghelp.h"
#include "queries.h"
#include "simdb.h"
#include <QRegularExpression>

namespace {

// ---- changes ---------------------------------------------------------------------------------

tsimresult cancelsession(tcommand &c)
{
    // The session number has to be the only positional operand. A word that does not parse, such
    // as ALL, or a second operand makes the command invalid, and with no operand at all the
    // message shows (none).
    bool ok = false;
    const int n = c.ops.positional.value(0).toInt(&ok);
    if (!ok || c.ops.positional.size() != 1) return c.invalid(c.ops.positional.value(0, QStringLiteral("(none)")));
    // The stored session type selects the noun of the message: Admin gives administrator, Server
    // gives server, and any other type, Node among them, gives node.
    const auto rows = c.env.db.query(
        QStringLiteral("SELECT session_type, client_name, client_platform FROM sessions WHERE session_id=?"), {n});
    if (rows.empty()) return fail(rcnotfound, QStringLiteral("ANR0492E CANCEL SESSION: Session %1 not found.").arg(n));
    const QString kind = rows[0][0].toString() == QLatin1String("Admin")    ? QStringLiteral("administrator")
                         : rows[0][0].toString() == QLatin1String("Server") ? QStringLiteral("server")
                                                                            : QStringLiteral("node");
    const QString line = QStringLiteral("ANR0490I Canceling session %1 for %2 %3 (%4) .")
                             .arg(n)
                             .arg(kind, rows[0][1].toString(), rows[0][2].toString());
    // The session's krv_plan row goes with it, so endsdue never finds a planned end for it later.
    // The cancel message is then logged with the session number both as SESSID and SESSION.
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
    // A null result means no processes row has this number.
    const QVariant kind = c.env.db.scalar(QStringLiteral("SELECT process FROM processes WHERE process_num=?"), {n});
    if (kind.isNull()) return fail(rcnotfound, QStringLiteral("ANR0942E CANCEL PROCESS: Process %1 not found.").arg(n));
    const QString line = QStringLiteral("ANR0941I CANCEL PROCESS: Cancel for process %1 (%2) has been requested.")
                             .arg(n)
                             .arg(kind.toString());
    // Process and plan row are removed together, as for sessions. Cancelling a migration also
    // resets migr_running on BACKUPPOOL, the flag that startprocess sets when a migration starts.
    c.env.db.run(QStringLiteral("DELETE FROM processes WHERE process_num=?"), {n});
    c.env.db.run(QStringLiteral("DELETE FROM krv_plan WHERE kind='P' AND number=?"), {n});
    if (kind.toString() == QLatin1String("Migration"))
        c.env.db.run(QStringLiteral("UPDATE stgpools SET migr_running='NO' WHERE stgpool_name='BACKUPPOOL'"));
    // The log row carries SESSID 0 and the process number in PROCESS, as a message from the server
    // itself.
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
    // Whether the request existed is read from the number of rows the delete removed: 0 gives the
    // not-found error.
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
    // ALL can be shortened, but to no fewer than two letters: AL or all select every restore,
    // while A alone matches nothing and, not being a number, is invalid. Restartable restores
    // carry negative session numbers, so -1 parses as a number and names one of them.
    const bool all = !which.isEmpty() && QStringLiteral("ALL").startsWith(which.toUpper()) && which.size() >= 2;
    // Exactly one positional operand and no keyword parameters are accepted.
    if ((!ok && !all) || c.ops.positional.size() != 1 || !c.ops.params.isEmpty())
        return c.invalid(which.isEmpty() ? QStringLiteral("(none)") : which);
    if (all)
        c.env.db.run(QStringLiteral("DELETE FROM restores"));
    else
        c.env.db.run(QStringLiteral("DELETE FROM restores WHERE session=?"), {n});
    // changes() counts the rows of the delete just run. When none were removed the answer is no
    // match, for ALL as well when the restores table is empty.
    if (c.env.db.changes() == 0) return fail(rcnotfound, nomatch(c.title));
    tout o;
    o.message(QStringLiteral("ANR8499I Command accepted."));
    return o.r;
}

tsimresult reply(tcommand &c)
{
    bool ok = false;
    const int n = c.ops.positional.value(0).toInt(&ok);
    // A reply answers an operator request by removing it from krv_requests, the same table CANCEL
    // REQUEST empties; only the messages differ.
    if (!ok) return c.invalid(c.ops.positional.value(0, QStringLiteral("(none)")));
    c.env.db.run(QStringLiteral("DELETE FROM krv_requests WHERE num=?"), {n});
    if (c.env.db.changes() == 0)
        return fail(rcnotfound, QStringLiteral("ANR8318E REPLY: Request %1 not found.").arg(n));
    tout o;
    o.message(QStringLiteral("ANR8499I Command accepted."));
    return o.r;
}

// Explanations of message numbers, as "help ANR0406" gives them.
tsimresult help(tcommand &c)
{
    const QString number = c.ops.positional.value(0);
    // An unknown or missing message number yields no lines, and the answer is the unknown-command
    // error with the number upper-cased.
    const QStringList lines = messagehelp(number);
    if (lines.isEmpty())
        return fail(rcnotfound, QStringLiteral("ANR2000E Unknown command - HELP %1.").arg(number.toUpper()));
    tout o;
    for (const QString &l : lines) o.message(l);
    return o.r;
}

tsimresult sessions(tcommand &c, bool enable)
{
    // With no operand the kind is CLIENT. The last kind in list order that starts with the typed
    // text wins: C gives CLIENT, AD gives ADMIN, and A, matching both ADMIN and ALL, ends on ALL.
    const QString kind = c.ops.positional.value(0, QStringLiteral("CLIENT")).toUpper();
    static const QStringList kinds = {QStringLiteral("CLIENT"), QStringLiteral("ADMIN"), QStringLiteral("SERVER"),
                                      QStringLiteral("ALL")};
    QString chosen;
    for (const QString &k : kinds)
        if (!kind.isEmpty() && k.startsWith(kind)) chosen = k;
    if (chosen.isEmpty() || c.ops.positional.size() > 1 || !c.ops.params.isEmpty()) return c.invalid(kind);
    // ALL stands for the first three kinds. Each kind is stored under the state key disabled_ plus
    // its lower-case name, "1" when disabled and "0" when enabled.
    const QStringList affected = chosen == QLatin1String("ALL") ? kinds.mid(0, 3) : QStringList{chosen};
    for (const QString &k : affected)
        c.env.db.setstate(QStringLiteral("disabled_") + k.toLower(),
                          enable ? QStringLiteral("0") : QStringLiteral("1"));
    // The status table's availability follows the client setting alone: disabling ADMIN leaves it
    // Enabled, while disabling ALL or CLIENT makes it Disabled.
    const bool clientoff = c.env.db.state(QStringLiteral("disabled_client")) == QLatin1String("1");
    c.env.db.run(QStringLiteral("UPDATE status SET availability=?"),
                 {clientoff ? QStringLiteral("Disabled") : QStringLiteral("Enabled")});
    tout o;
    // The message names the single kind in lower case, or all.
    const QString who = chosen == QLatin1String("ALL") ? QStringLiteral("all") : chosen.toLower();
    if (enable)
        o.message(QStringLiteral("ANR2096I ENABLE SESSIONS: Server now enabled for %1 access.").arg(who));
    else
        o.message(QStringLiteral("ANR2097I DISABLE SESSIONS: Server now disabled for %1 access.").arg(who));
    return o.r;
}

tsimresult dismount(tcommand &c)
{
    // The volume is upper-cased before it is compared with drives.volume_name. Unloading empties
    // the drive and frees its allocation; when no drive holds the volume, the not-mounted error
    // follows.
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
    // run receives the command with its operands parsed from the word after the verb, or from the
    // word after the object when the form has one.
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
    {{"REPLY", 3}, {nullptr, 0}, authority::privilege, reply},
    {{"HELP", 1}, {nullptr, 0}, authority::any, help},
    {{"DISMOUNT", 4}, {"VOLUME", 3}, authority::privilege, dismount},
    {{"CANCEL", 3}, {"EXPORT", 3}, authority::privilege, exportop},
    {{"RESTART", 7}, {"EXPORT", 3}, authority::privilege, exportop},
    {{"SUSPEND", 7}, {"EXPORT", 3}, authority::privilege, exportop},
};

// QUERY counts as a query verb down to the one-letter abbreviation that matches() accepts with a
// shortest length of 1.
bool isquery(const QString &verb) { return matches(verb, {"QUERY", 1}); }

// An administrator without a row in admins, or with none of system, operator and storage privilege
// set to YES, is refused; a policy privilege alone is not enough.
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
    // A command of no words answers unknown command with nothing after the dash, before anything
    // is logged.
    if (w.isEmpty()) return fail(rcunknown, QStringLiteral("ANR2000E Unknown command - ."));
    // Every command but a query is in the activity log as it was issued,
    // without its password operands.
    // help is answered by the administrative client itself
    if (!isquery(w[0]) && !matches(w[0], {"HELP", 1}))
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

    // form is the row that matched in full, while verb is set as soon as any row has the verb. So
    // an unknown verb gets anr::unknown, and a known verb with an unknown object gets an error
    // naming both words: "can foo" gives "Unknown command - CANCEL FOO."
    const tform *form = nullptr;
    const char *verb = nullptr;
    for (const tform &f : forms) {
        if (!matches(w[0], f.verb)) continue;
        verb = f.verb.name;
        // A row without an object matches on its verb alone, whatever word follows. Rows are tried
        // in table order and the first full match is taken.
        if (!f.object.name || matches(w.value(1), f.object)) {
            form = &f;
            break;
        }
    }
    if (!verb) return fail(rcunknown, anr::unknown(w[0].toUpper()));
    if (!form)
        return fail(rcunknown,
                    QStringLiteral("ANR2000E Unknown command - %1 %2.").arg(QLatin1String(verb), w.value(1).toUpper()));
    const char *object = form->object.name;
    // Operands start after the verb, or after verb and object, and the title spells both in full:
    // "can ses 5" gives the title CANCEL SESSION with 5 as its operand.
    tcommand c{env, admin, w, operands(w, object ? 2 : 1),
               QLatin1String(verb) + (object ? ' ' + QLatin1String(object) : QString())};
    // Only forms marked privilege are checked; HELP, marked any, runs for every administrator.
    if (form->who == authority::privilege && !privileged(env.db, admin))
        return fail(
            rcerror,
            QStringLiteral("ANR2033E %1: Command failed - administrator %2 lacks authority.").arg(c.title, admin));
    return form->run(c);
}
}  // namespace

tsimresult runcommand(tcmdenv &env, const QString &cmd, const QString &admin, outform form)
{
    // Queries go to runquery with the output form and are neither logged nor checked for authority
    // here. Every other command's result is turned into lines of that form by messagelines.
    if (isquery(words(cmd).value(0))) return runquery(env, cmd, form);
    return messagelines(rungrid(env, cmd, admin), form);
}
