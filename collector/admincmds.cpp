/*
 * Carries out administrative commands against the tsimdb of a tcmdenv and answers each with a
 * result made of ANR message lines. The commands cover profile locking and deletion,
 * subscriptions, profile associations, file-space renames, password expiry, directory-server
 * settings and SETOPT. runadmincmd picks the first cmds entry whose verb and object match the
 * leading words. It answers "unknown" when the environment's version or STATUS schema lacks that
 * entry; otherwise it builds a tctx with the words, the operand start and the parsed operands, and
 * calls the entry's handler. Handlers check syntax first, then the administrator's authority, then
 * what the database holds, and write only after that, so a command refused by a check changes
 * nothing; changes to several rows run between db.begin and db.commit.
 */
#include "admincmds.h"
#include "anrtexts.h"
#include "changes.h"
#include "cmdparse.h"
#include "schema.h"
#include "simdb.h"
#include <QRegularExpression>

namespace {

// ---- answers ---------------------------------------------------------------------------------

tsimresult ok(const QStringList &lines)
{
    // Each line becomes one message of the result that tout builds, in the given order; an empty
    // list gives a result with no messages.
    tout o;
    for (const QString &l : lines) o.message(l);
    return o.r;
}
tsimresult unknowncmd(const QString &title) { return anrfail::unknown(title); }
using anrfail::extraneous;
using anrfail::invalid;
using anrfail::missing;
using anrfail::notauthorized;
// Shared "nothing matched" answer: return code rcnotfound with the text nomatch builds for the
// command title.
tsimresult nomatching(const QString &title) { return fail(rcnotfound, nomatch(title)); }
// Answers an exact profile name, or a pattern that matched no profile, with rcnotfound and
// ANR3164E naming what was typed.
tsimresult noprofile(const QString &title, const QString &name)
{
    return fail(rcnotfound, QStringLiteral("ANR3164E %1: Profile %2 is not defined.").arg(title, name));
}

// ---- the command being run -------------------------------------------------------------------

struct tctx
{
    // env and admin are references to runadmincmd's arguments; a tctx lives only for the one
    // handler call made there, so they stay valid.
    tcmdenv &env;
    const QString &admin;
    QString title;
    QStringList w;  // every word
    int from = 0;   // first operand
    // Built by operands(w, from); most handlers read its positional and params lists, while
    // oneoperand and setopt read the raw words in w from the index in from instead.
    tparsedcmd p;

    // Authority is looked up in the env's database for the administrator running the command;
    // handlers call it after their syntax checks.
    bool system() const { return hassystem(env.db, admin); }
    // The keyword given for one of these, its value in *value; the first
    // keyword that is none of them in *bad.
    bool param(const tword &kw, QString *value) const
    {
        // The first keyword that matches wins. On no match *value is left as it was, so a caller
        // can preset a default, as notify does with "*".
        for (const auto &[k, v] : p.params)
            if (matches(k, kw)) {
                *value = v;
                return true;
            }
        return false;
    }
    QString unknownparam(std::initializer_list<tword> known) const
    {
        // Returns the first given keyword that matches none of the known ones, or an empty string
        // when every keyword is known or none was given; callers test isEmpty.
        for (const auto &[k, v] : p.params) {
            bool hit = false;
            for (const tword &t : known) hit = hit || matches(k, t);
            if (!hit) return k;
        }
        return {};
    }
};

// Object names as the server takes them; a pattern may hold * and ?.
bool goodname(const QString &n, int maxlen = 30, bool wild = false)
{
    // The name is uppercased before matching, so lower case is accepted. For example "ab*" passes
    // only with wild set, and a 31-character name fails at the default limit of 30.
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_.\\-+&@#$]+$"));
    static const QRegularExpression pat(QStringLiteral("^[A-Z0-9_.\\-+&@#$*?]+$"));
    return !n.isEmpty() && n.size() <= maxlen && (wild ? pat : plain).match(n.toUpper()).hasMatch();
}

bool hasstatuscol(tcmdenv &env, const char *col)
{
    // True only when the schema of env.vers has a STATUS table and that table has the column for
    // this version; a missing table counts as a missing column.
    const tschematable *t = schematable(QStringLiteral("STATUS"), env.vers);
    return t && schemahascolumn(*t, QLatin1String(col), env.vers);
}

// Profiles whose names a comma list of patterns names: rowid and name.
std::vector<std::pair<qint64, QString>> profilesnamed(tsimdb &db, const QStringList &patterns)
{
    std::vector<std::pair<qint64, QString>> out;
    // Rows come sorted by profile name, and the break adds a profile once even when several
    // patterns match it, so the result is ordered and free of duplicates.
    const auto rows = db.query(QStringLiteral("SELECT rowid, profile_name FROM profiles ORDER BY profile_name"));
    for (const QVariantList &r : rows) {
        const QString name = r[1].toString();
        for (const QString &p : patterns)
            if (pattern(p).match(name).hasMatch()) {
                out.emplace_back(r[0].toLongLong(), name);
                break;
            }
    }
    return out;
}

// ---- profiles on the configuration manager ---------------------------------------------------

tsimresult lockprofile(tctx &c, bool lock)
{
    // Keywords are refused outright. LOCK takes a name and an optional number of minutes; UNLOCK
    // takes the name alone. The name may be a pattern.
    if (!c.p.params.isEmpty()) return invalid(c.title, c.p.params[0].first);
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > (lock ? 2 : 1)) return extraneous(c.title, c.p.positional.last());
    const QString name = c.p.positional[0].toUpper();
    if (!goodname(name, 30, true)) return invalid(c.title, name);
    // Without a second operand a lock ends after 60 minutes; 0 gives a lock with no end.
    int minutes = 60;
    if (c.p.positional.size() == 2) {
        bool good = false;
        minutes = c.p.positional[1].toInt(&good);
        // Anything that is not an integer in 0..10000 is refused and echoed as typed.
        if (!good || minutes < 0 || minutes > 10000) return invalid(c.title, c.p.positional[1]);
    }
    if (!c.system()) return notauthorized(c.title, c.admin);
    // A pattern can lock or unlock several profiles at once; a pattern that hits none gives
    // ANR3164E.
    const auto hit = profilesnamed(c.env.db, {name});
    if (hit.empty()) return noprofile(c.title, name);
    QStringList lines;
    // All matched profiles change in one transaction; nothing in the loop returns early, so commit
    // is always reached.
    c.env.db.begin();
    for (const auto &[rowid, prof] : hit) {
        c.env.db.run(QStringLiteral("UPDATE profiles SET locked=? WHERE rowid=?"),
                     {lock ? QStringLiteral("YES") : QStringLiteral("NO"), rowid});
        // a lock with a time unlocks by itself (0: never)
        c.env.db.run(QStringLiteral("DELETE FROM krv_plan WHERE kind='L' AND number=?"), {rowid});
        // Any earlier plan row was removed just above, so a profile never has two. For example, 90
        // minutes stores an end of now + 5400 seconds. An unlock, or a lock of 0 minutes, leaves
        // no plan row.
        if (lock && minutes > 0)
            c.env.db.run(QStringLiteral("INSERT INTO krv_plan (kind, number, ends) VALUES ('L', ?, ?)"),
                         {rowid, sqlts(c.env.now.addSecs(60LL * minutes))});
        // One message per profile, in name order.
        lines << (lock ? QStringLiteral("ANR3022I %1: Profile %2 locked.")
                       : QStringLiteral("ANR3023I %1: Profile %2 unlocked."))
                     .arg(c.title, prof);
    }
    c.env.db.commit();
    return ok(lines);
}
tsimresult lockprof(tctx &c) { return lockprofile(c, true); }
tsimresult unlockprof(tctx &c) { return lockprofile(c, false); }

// A locked profile stays; one with subscribers only with FORCE=YES, and
// they keep their subscriptions.
tsimresult delprofile(tctx &c)
{
    // DELETE PROFILE takes exactly one exact profile name (no wildcards) and only the FORCE
    // keyword.
    if (const QString bad = c.unknownparam({{"FORCE", 1}}); !bad.isEmpty()) return invalid(c.title, bad);
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > 1) return extraneous(c.title, c.p.positional[1]);
    const QString prof = c.p.positional[0].toUpper();
    if (!goodname(prof)) return invalid(c.title, prof);
    QString force;
    // When FORCE is absent, force stays empty and is treated below like NO. Values other than YES
    // or NO are refused.
    if (c.param({"FORCE", 1}, &force) && !matches(force, {"YES", 1}) && !matches(force, {"NO", 1}))
        return invalid(c.title, QStringLiteral("FORCE"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    tsimdb &db = c.env.db;
    // Looked up by exact name; rowid is kept to remove the lock plan row, which is keyed by rowid
    // and not by name.
    const auto row = db.query(QStringLiteral("SELECT rowid, locked FROM profiles WHERE profile_name=?"), {prof});
    if (row.empty()) return noprofile(c.title, prof);
    // A locked profile is refused before subscribers are considered, so FORCE=YES does not get
    // past a lock.
    if (row[0][1].toString() == QLatin1String("YES"))
        return fail(rcerror, QStringLiteral("ANR3166E %1: Profile %2 is locked.").arg(c.title, prof));
    // This server's own subscription is left out of the count; only other subscribers block the
    // delete when FORCE is not YES.
    if (!matches(force, {"YES", 1}) &&
        db.scalar(QStringLiteral("SELECT count(*) FROM subscriptions WHERE profile_name=? AND subscriber<>?"),
                  {prof, c.env.server.toUpper()})
                .toInt() > 0)
        return fail(rcinuse, QStringLiteral("ANR3165E %1: Profile %2 has subscribers.").arg(c.title, prof));
    // The profile row, its associations and its pending unlock go together; the subscriptions
    // table is not touched.
    db.begin();
    db.run(QStringLiteral("DELETE FROM profiles WHERE profile_name=?"), {prof});
    db.run(QStringLiteral("DELETE FROM prof_associations WHERE profile_name=?"), {prof});
    db.run(QStringLiteral("DELETE FROM krv_plan WHERE kind='L' AND number=?"), {row[0][0]});
    db.commit();
    return ok({QStringLiteral("ANR3161I %1: Profile %2 deleted.").arg(c.title, prof)});
}

// The managed servers fetch the profiles at once: their subscriptions are
// current, except those of a locked profile, which is not distributed.
tsimresult notify(tctx &c)
{
    // NOTIFY SUBSCRIBERS takes no operand and only the PROFILE keyword, whose value is a comma
    // list of names or patterns.
    if (!c.p.positional.isEmpty()) return extraneous(c.title, c.p.positional[0]);
    if (const QString bad = c.unknownparam({{"PROFILE", 5}}); !bad.isEmpty()) return invalid(c.title, bad);
    QString list = QStringLiteral("*");
    c.param({"PROFILE", 5}, &list);
    // For example PROFILE=a*,b gives the patterns A* and B; an empty element fails goodname and
    // the whole command is refused.
    const QStringList names = list.toUpper().split(u',');
    for (const QString &n : names)
        if (!goodname(n, 30, true)) return invalid(c.title, QStringLiteral("PROFILE"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    const auto hit = profilesnamed(c.env.db, names);
    // No matching profile at all is an error, but matches that are all locked succeed and report
    // 0.
    if (hit.empty()) return nomatching(c.title);
    int servers = 0;
    c.env.db.begin();
    for (const auto &[rowid, prof] : hit) {
        // profilesnamed returns only rowid and name, so the locked flag is read again here for
        // each profile.
        if (c.env.db.scalar(QStringLiteral("SELECT locked FROM profiles WHERE rowid=?"), {rowid}).toString() ==
            QLatin1String("YES"))
            continue;
        c.env.db.run(QStringLiteral("UPDATE subscriptions SET is_current='YES', last_update=? WHERE profile_name=?"),
                     {sqlts(c.env.now), prof});
        // changes() counts the subscription rows this update touched. For example, profiles with 3
        // and 2 subscriptions, the second one locked, report 3.
        servers += c.env.db.changes();
    }
    c.env.db.commit();
    return ok({QStringLiteral("ANR3038I %1: %2 subscriber(s) notified to refresh their configuration.")
                   .arg(c.title)
                   .arg(servers)});
}

// ---- subscriptions on a managed server -------------------------------------------------------

tsimresult defsubscription(tctx &c)
{
    // DEFINE SUBSCRIPTION takes one exact profile name and an optional SERVER naming the
    // configuration manager.
    if (const QString bad = c.unknownparam({{"SERVER", 4}}); !bad.isEmpty()) return invalid(c.title, bad);
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > 1) return extraneous(c.title, c.p.positional[1]);
    const QString prof = c.p.positional[0].toUpper();
    if (!goodname(prof)) return invalid(c.title, prof);
    QString manager;
    const bool given = c.param({"SERVER", 4}, &manager);
    manager = manager.toUpper();
    // Server names may be up to 64 characters, unlike the 30 allowed for profile names.
    if (given && !goodname(manager, 64)) return invalid(c.title, QStringLiteral("SERVER"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    tsimdb &db = c.env.db;
    const QString server = c.env.server.toUpper();
    // a server takes its profiles from one configuration manager
    const QString current =
        db.scalar(QStringLiteral("SELECT min(p.config_manager) FROM subscriptions s, profiles p WHERE "
                                 "s.profile_name=p.profile_name AND s.subscriber=?"),
                  {server})
            .toString();
    // current is empty when this server subscribes to nothing, because min over no rows is null.
    // Without SERVER, the existing manager is reused, and the command is refused when there is
    // none.
    if (!given) {
        if (current.isEmpty()) return missing(c.title);
        manager = current;
    }
    // A server cannot name itself as its configuration manager.
    if (manager == server) return invalid(c.title, QStringLiteral("SERVER"));
    // A second manager is refused even when the given one exists; the check comes before the
    // servers lookup.
    if (!current.isEmpty() && current != manager)
        return fail(rcerror, QStringLiteral("ANR3155E %1: This server already subscribes to profiles of configuration "
                                            "manager %2.")
                                 .arg(c.title, current));
    // The manager must be defined in the servers table.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM servers WHERE server_name=?"), {manager}).toInt() == 0)
        return fail(rcnotfound, QStringLiteral("ANR1664E %1: Server %2 is not defined.").arg(c.title, manager));
    // Subscribing twice to the same profile is refused with rcexists.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM subscriptions WHERE profile_name=? AND subscriber=?"),
                  {prof, server})
            .toInt() > 0)
        return fail(rcexists,
                    QStringLiteral("ANR3153E %1: A subscription to profile %2 already exists.").arg(c.title, prof));
    db.begin();
    // An unknown profile gets a row owned by the chosen manager, unlocked and with an empty
    // description, so the subscription has something to point at.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM profiles WHERE profile_name=?"), {prof}).toInt() == 0)
        db.insert(QStringLiteral("PROFILES"), {{"PROFILE_NAME", prof},
                                               {"CONFIG_MANAGER", manager},
                                               {"DESCRIPTION", QString()},
                                               {"LOCKED", QStringLiteral("NO")}});
    // A new subscription starts out not current and with no last update; notify sets both.
    db.insert(QStringLiteral("SUBSCRIPTIONS"), {{"PROFILE_NAME", prof},
                                                {"SUBSCRIBER", server},
                                                {"IS_CURRENT", QStringLiteral("NO")},
                                                {"LAST_UPDATE", QVariant()}});
    db.commit();
    return ok({QStringLiteral("ANR3150I %1: Subscription to profile %2 of configuration manager %3 defined.")
                   .arg(c.title, prof, manager)});
}

tsimresult delsubscription(tctx &c)
{
    // DELETE SUBSCRIPTION takes one exact profile name; DISCARDOBJECTS must be YES or NO when
    // given.
    if (const QString bad = c.unknownparam({{"DISCARDOBJECTS", 7}}); !bad.isEmpty()) return invalid(c.title, bad);
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > 1) return extraneous(c.title, c.p.positional[1]);
    const QString prof = c.p.positional[0].toUpper();
    if (!goodname(prof)) return invalid(c.title, prof);
    QString discard;
    if (c.param({"DISCARDOBJECTS", 7}, &discard) && !matches(discard, {"YES", 1}) && !matches(discard, {"NO", 1}))
        return invalid(c.title, QStringLiteral("DISCARDOBJECTS"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    // Only this server's own subscription is removed; changes() then tells whether one existed.
    c.env.db.run(QStringLiteral("DELETE FROM subscriptions WHERE profile_name=? AND subscriber=?"),
                 {prof, c.env.server.toUpper()});
    if (c.env.db.changes() == 0)
        return fail(rcnotfound,
                    QStringLiteral("ANR3154E %1: No subscription to profile %2 is defined.").arg(c.title, prof));
    return ok({QStringLiteral("ANR3151I %1: Subscription to profile %2 deleted.").arg(c.title, prof)});
}

tsimresult delsubscriber(tctx &c)
{
    // DELETE SUBSCRIBER takes one exact server name and no keywords, and removes every
    // subscription that server holds.
    if (!c.p.params.isEmpty()) return invalid(c.title, c.p.params[0].first);
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > 1) return extraneous(c.title, c.p.positional[1]);
    const QString server = c.p.positional[0].toUpper();
    if (!goodname(server, 64)) return invalid(c.title, server);
    if (!c.system()) return notauthorized(c.title, c.admin);
    // A single statement removes them all, so no transaction is opened; n is the number of rows
    // removed.
    c.env.db.run(QStringLiteral("DELETE FROM subscriptions WHERE subscriber=?"), {server});
    const int n = c.env.db.changes();
    if (n == 0) return nomatching(c.title);
    return ok({QStringLiteral("ANR3152I %1: %2 subscription(s) of managed server %3 deleted.")
                   .arg(c.title)
                   .arg(n)
                   .arg(server)});
}

// ---- profile associations --------------------------------------------------------------------

// One kind of object a profile distributes: its keyword, its name in the
// association table, where it lives, and its messages (define all, define
// one, delete none, delete all, delete one).
struct tassoc
{
    // kw is the keyword typed in DEFINE/DELETE PROFASSOCIATION; type is what prof_associations
    // stores in assoc_object.
    tword kw;
    // table and col say where the objects of this kind are listed, and are read when a define
    // names objects rather than "*".
    const char *type, *table, *col;
    const char *one, *many;  // as the messages name them
    // Longest name or pattern accepted for this kind in the keyword's list.
    int maxlen;
    // Message numbers put after ANR; delnone is used with the letter E for an error, the others
    // with I.
    int defall, defone, delnone, delall, delone;
};
// clang-format off
const tassoc assocs[] = {
    {{"ADMINS", 3},       "ADMINISTRATOR",  "ADMINS",          "ADMIN_NAME",     "Administrator",           "administrators",           64, 3042, 3043, 3067, 3068, 3069},
    {{"DOMAINS", 2},      "DOMAIN",         "DOMAINS",         "DOMAIN_NAME",    "Domain",                  "domains",                  30, 3044, 3045, 3070, 3071, 3072},
    {{"ADSCHEDS", 5},     "ADMIN_SCHEDULE", "ADMIN_SCHEDULES", "SCHEDULE_NAME",  "Administrative schedule", "administrative schedules", 30, 3046, 3047, 3073, 3074, 3075},
    {{"SCRIPTS", 3},      "SCRIPT",         "SCRIPT_NAMES",    "NAME",           "Script",                  "scripts",                  30, 3048, 3049, 3076, 3077, 3078},
    {{"CLOPTSETS", 3},    "OPTIONSET",      "CLOPTSETS",       "OPTIONSET_NAME", "Client option set",       "client option sets",       64, 3050, 3051, 3079, 3080, 3081},
    {{"SERVERS", 4},      "SERVER",         "SERVERS",         "SERVER_NAME",    "Server",                  "servers",                  64, 3052, 3053, 3082, 3083, 3084},
    {{"SERVERGROUPS", 7}, "SERVERGROUP",    "SERVER_GROUP",    "GROUP_NAME",     "Server group",            "server groups",            64, 3054, 3055, 3085, 3086, 3087},
};
// clang-format on

const tassoc *assocof(const QString &typed)
{
    // The first row in table order whose keyword matches wins; null for a keyword that names no
    // kind.
    for (const tassoc &a : assocs)
        if (matches(typed, a.kw)) return &a;
    return nullptr;
}

// Every keyword with its names, checked before anything changes.
struct tassocreq
{
    // Points into assocs, which is static, so the pointer stays valid.
    const tassoc *a;
    QStringList names;  // "*" alone for every object of the kind
};

// Fills out with one request per keyword and returns no result on success; on failure it returns
// the answer to give, and out may then be partly filled.
std::optional<tsimresult> assocrequests(tctx &c, std::vector<tassocreq> &out)
{
    for (const auto &[k, v] : c.p.params) {
        const tassoc *a = assocof(k);
        if (!a) return invalid(c.title, k);
        // Naming the same kind twice, even with different abbreviations, is refused.
        for (const tassocreq &r : out)
            if (r.a == a) return invalid(c.title, k);
        const QStringList names = v.toUpper().split(u',');
        for (const QString &n : names)
            if (!goodname(n, a->maxlen, true)) return invalid(c.title, QLatin1String(a->kw.name));
        // A list that holds "*" anywhere collapses to "*" alone. For example ADMINS=bob,* gives
        // {"*"}, and the named administrator is dropped.
        out.push_back({a, names.contains(QStringLiteral("*")) ? QStringList{QStringLiteral("*")} : names});
    }
    // At least one kind must be named.
    if (out.empty()) return missing(c.title);
    return std::nullopt;
}

QString assocmsg(int no, const tassoc &a, bool all, bool define, const QString &title, const QString &name,
                 const QString &prof)
{
    // For example no 3042 and title DEFINE PROFASSOCIATION give the head "ANR3042I DEFINE
    // PROFASSOCIATION: ".
    const QString head = QStringLiteral("ANR%1I %2: ").arg(no).arg(title);
    if (define)
        return head + (all ? QStringLiteral("All %1 associated with profile %2.").arg(QLatin1String(a.many), prof)
                           : QStringLiteral("%1 %2 associated with profile %3.").arg(QLatin1String(a.one), name, prof));
    // The delete-all text uses the singular name in lower case, as in "All script associations
    // deleted from profile P.", while the define-all text uses the plural.
    return head + (all ? QStringLiteral("All %1 associations deleted from profile %2.")
                             .arg(QString(QLatin1String(a.one)).toLower(), prof)
                       : QStringLiteral("%1 association %2 deleted from profile %3.").arg(QLatin1String(a.one), name, prof));
}

// Shared by DEFINE and DELETE PROFASSOCIATION. It takes one exact profile name and one keyword per
// object kind, and resolves every keyword into a plan before any row is written.
tsimresult profassoc(tctx &c, bool define)
{
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > 1) return extraneous(c.title, c.p.positional[1]);
    const QString prof = c.p.positional[0].toUpper();
    // The profile operand may not be a pattern, since goodname is called without wild.
    if (!goodname(prof)) return invalid(c.title, prof);
    std::vector<tassocreq> reqs;
    if (auto r = assocrequests(c, reqs)) return *r;
    if (!c.system()) return notauthorized(c.title, c.admin);
    tsimdb &db = c.env.db;
    // The profile must already exist; associations are not created for unknown profiles.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM profiles WHERE profile_name=?"), {prof}).toInt() == 0)
        return noprofile(c.title, prof);
    // what each keyword names, as rows to add or remove
    std::vector<std::pair<const tassoc *, QStringList>> plan;
    // Every kind is resolved here first, so a pattern that matches nothing refuses the whole
    // command with nothing written.
    for (const tassocreq &r : reqs) {
        const QString type = QLatin1String(r.a->type);
        QStringList chosen;
        // Match-all needs no lookup: it is stored as "*" itself on define, and on delete it
        // removes every association of the kind.
        if (r.names == QStringList{QStringLiteral("*")}) {
            chosen << QStringLiteral("*");
        } else if (define) {
            // A define picks names from the objects that exist now; when the schema of this
            // version has no such table, existing stays empty and every pattern fails.
            const tschematable *t = schematable(QLatin1String(r.a->table), c.env.vers);
            QStringList existing;
            if (t)
                for (const QVariantList &row : db.query(QStringLiteral("SELECT DISTINCT %1 FROM %2")
                                                            .arg(QLatin1String(r.a->col), QLatin1String(r.a->table))))
                    existing << row[0].toString();
            for (const QString &n : r.names) {
                const QRegularExpression rx = pattern(n);
                // Each pattern must add at least one name not already chosen. For example, with
                // ADMINS=A*,ALICE the pattern A* already picks ALICE, so ALICE adds nothing and
                // the command fails with nomatching.
                const int before = int(chosen.size());
                for (const QString &e : existing)
                    if (rx.match(e).hasMatch() && !chosen.contains(e)) chosen << e;
                if (chosen.size() == before) return nomatching(c.title);
            }
        } else {
            // A delete picks only from names already associated with this profile and kind.
            QStringList associated;
            for (const QVariantList &row : db.query(QStringLiteral("SELECT object_name FROM prof_associations WHERE "
                                                                   "profile_name=? AND assoc_object=?"),
                                                    {prof, type}))
                associated << row[0].toString();
            // names may not pick from a match-all association
            if (associated.contains(QStringLiteral("*")))
                return fail(rcerror, QStringLiteral("ANR%1E %2: No matching %3 are associated with profile %4.")
                                         .arg(r.a->delnone)
                                         .arg(c.title, QLatin1String(r.a->many), prof));
            // The same rule as for define applies: each pattern must add a new associated name, or
            // the answer is rcnotfound with the delnone message.
            for (const QString &n : r.names) {
                const QRegularExpression rx = pattern(n);
                const int before = int(chosen.size());
                for (const QString &e : associated)
                    if (rx.match(e).hasMatch() && !chosen.contains(e)) chosen << e;
                if (chosen.size() == before)
                    return fail(rcnotfound, QStringLiteral("ANR%1E %2: No matching %3 are associated with profile %4.")
                                                .arg(r.a->delnone)
                                                .arg(c.title, QLatin1String(r.a->many), prof));
            }
        }
        // chosen keeps the order in which names were first matched, and the messages follow that
        // order.
        plan.emplace_back(r.a, chosen);
    }
    QStringList lines;
    // All kinds change in one transaction, after every check has passed.
    db.begin();
    for (const auto &[a, names] : plan) {
        const QString type = QLatin1String(a->type);
        const bool all = names == QStringList{QStringLiteral("*")};
        // Every association of the kind is removed first, so after a define "*" is the only row of
        // that kind and after a delete none is left.
        if (all) {
            // match-all takes the place of the single names
            db.run(QStringLiteral("DELETE FROM prof_associations WHERE profile_name=? AND assoc_object=?"),
                   {prof, type});
            if (define)
                db.insert(QStringLiteral("PROF_ASSOCIATIONS"),
                          {{"PROFILE_NAME", prof}, {"ASSOC_OBJECT", type}, {"OBJECT_NAME", QStringLiteral("*")}});
            lines << assocmsg(define ? a->defall : a->delall, *a, true, define, c.title, QString(), prof);
            continue;
        }
        // Each named row is deleted before it is inserted, so defining an association twice leaves
        // one row and not two.
        for (const QString &n : names) {
            db.run(QStringLiteral("DELETE FROM prof_associations WHERE profile_name=? AND assoc_object=? AND "
                                  "object_name=?"),
                   {prof, type, n});
            if (define)
                db.insert(QStringLiteral("PROF_ASSOCIATIONS"),
                          {{"PROFILE_NAME", prof}, {"ASSOC_OBJECT", type}, {"OBJECT_NAME", n}});
            lines << assocmsg(define ? a->defone : a->delone, *a, false, define, c.title, n, prof);
        }
    }
    db.commit();
    return ok(lines);
}
tsimresult defprofassoc(tctx &c) { return profassoc(c, true); }
tsimresult delprofassoc(tctx &c) { return profassoc(c, false); }

// ---- file spaces -----------------------------------------------------------------------------

bool goodfsname(const QString &n)
{
    // File-space names keep their case and may hold spaces; only empty names, names over 1024
    // characters and control characters (below 0x20, or 0x7f) are refused.
    if (n.isEmpty() || n.size() > 1024) return false;
    for (const QChar ch : n)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) return false;
    return true;
}

tsimresult renamefs(tctx &c)
{
    // RENAME FILESPACE takes the node, the current file space and the new name, with the optional
    // keywords NAMETYPE, NEWNAMETYPE and FORCE.
    if (const QString bad = c.unknownparam({{"NAMETYPE", 5}, {"NEWNAMETYPE", 8}, {"FORCE", 5}}); !bad.isEmpty())
        return invalid(c.title, bad);
    // Fewer than three operands is "missing", more than three is "extraneous" and names the
    // fourth.
    if (c.p.positional.size() < 3) return missing(c.title);
    if (c.p.positional.size() > 3) return extraneous(c.title, c.p.positional[3]);
    const QString node = c.p.positional[0].toUpper();
    if (!goodname(node, 64)) return invalid(c.title, node);
    QString nametype = QStringLiteral("SERVER"), newtype = QStringLiteral("SERVER"), force;
    if (QString v; c.param({"NAMETYPE", 5}, &v)) {
        // Each value is mapped to one canonical word, and an unknown value empties it; UNICODE is
        // then looked up by name, the same way as SERVER.
        nametype = matches(v, {"SERVER", 6}) ? QStringLiteral("SERVER")
                   : matches(v, {"UNICODE", 3}) ? QStringLiteral("UNICODE")
                   : matches(v, {"FSID", 4})    ? QStringLiteral("FSID")
                                                : QString();
        if (nametype.isEmpty()) return invalid(c.title, QStringLiteral("NAMETYPE"));
    }
    if (QString v; c.param({"NEWNAMETYPE", 8}, &v)) {
        // HEXADECIMAL is kept as HEX, which tells the code below to decode the new name.
        newtype = matches(v, {"SERVER", 6}) ? QStringLiteral("SERVER")
                  : matches(v, {"UNICODE", 3}) ? QStringLiteral("UNICODE")
                  : matches(v, {"HEXADECIMAL", 3}) ? QStringLiteral("HEX")
                                                   : QString();
        if (newtype.isEmpty()) return invalid(c.title, QStringLiteral("NEWNAMETYPE"));
    }
    // Only YES is accepted for FORCE.
    if (c.param({"FORCE", 5}, &force) && !matches(force, {"YES", 1})) return invalid(c.title, QStringLiteral("FORCE"));
    const QString current = c.p.positional[1];
    QString target = c.p.positional[2];
    // With NAMETYPE=FSID, the second operand is the file-space number and must be an integer of at
    // least 1.
    bool byid = nametype == QLatin1String("FSID");
    qint64 id = 0;
    if (byid) {
        bool good = false;
        id = current.toLongLong(&good);
        if (!good || id < 1) return invalid(c.title, current);
    } else if (!goodfsname(current)) {
        // Only the first 64 characters of a long name are echoed in the error.
        return invalid(c.title, current.left(64));
    }
    if (newtype == QLatin1String("HEX")) {
        // An even, non-zero number of hex digits is required. For example "414243" decodes to the
        // bytes 41 42 43, read as UTF-8 to "ABC".
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
        if (!hex.match(target).hasMatch()) return invalid(c.title, target);
        target = QString::fromUtf8(QByteArray::fromHex(target.toLatin1()));
    }
    // The decoded name must pass the same test as a typed one.
    if (!goodfsname(target)) return invalid(c.title, target.left(64));
    tsimdb &db = c.env.db;
    // A node that is not registered yields no domain, and the authority check is then made with an
    // empty domain name.
    const auto dom = db.query(QStringLiteral("SELECT domain_name FROM nodes WHERE node_name=?"), {node});
    // the rights come before what the command names, so nothing of another domain shows
    if (!haspolicy(db, c.admin, dom.empty() ? QString() : dom[0][0].toString()))
        return notauthorized(c.title, c.admin);
    if (dom.empty()) return fail(rcnotfound, QStringLiteral("ANR2146E %1: Node %2 is not registered.").arg(c.title, node));
    // Looked up under this node only, either by number or by exact name, depending on NAMETYPE.
    const auto fs = db.query(QStringLiteral("SELECT filespace_id, filespace_name FROM filespaces WHERE node_name=? AND ") +
                                 (byid ? QStringLiteral("filespace_id=?") : QStringLiteral("filespace_name=?")),
                             {node, byid ? QVariant(id) : QVariant(current)});
    if (fs.empty()) return nomatching(c.title);
    const qint64 fsid = fs[0][0].toLongLong();
    const QString old = fs[0][1].toString();
    // The file space itself is left out, so renaming to its current name is not counted as a
    // clash.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM filespaces WHERE node_name=? AND filespace_name=? AND "
                                 "filespace_id<>?"),
                  {node, target, fsid})
            .toInt() > 0)
        return fail(rcexists, QStringLiteral("ANR2166E %1: File space %2 already exists for node %3.")
                                  .arg(c.title, target, node));
    db.begin();
    // The row is changed by its number, so this stays correct even when the name was the thing
    // typed.
    db.run(QStringLiteral("UPDATE filespaces SET filespace_name=? WHERE node_name=? AND filespace_id=?"),
           {target, node, fsid});
    // the rows that name it by name follow
    for (const char *t : {"OCCUPANCY", "COLLOCGROUP", "VFSMAPPINGS"}) {
        // A table, or a FILESPACE_NAME column, that this version's schema does not have is
        // skipped; the rows matched use the old name read above.
        const tschematable *st = schematable(QLatin1String(t), c.env.vers);
        if (st && schemahascolumn(*st, QStringLiteral("FILESPACE_NAME"), c.env.vers))
            db.run(QStringLiteral("UPDATE %1 SET filespace_name=? WHERE node_name=? AND filespace_name=?")
                       .arg(QLatin1String(t)),
                   {target, node, old});
    }
    db.commit();
    return ok({QStringLiteral("ANR2165I %1: File space %2 (fsId=%3) of node %4 renamed to %5.")
                   .arg(c.title, old)
                   .arg(fsid)
                   .arg(node, target)});
}

// ---- password expiry -------------------------------------------------------------------------

tsimresult setpassexp(tctx &c)
{
    // SET PASSEXP takes a number of days and optional NODE and ADMIN lists; without either list it
    // sets the common period.
    if (const QString bad = c.unknownparam({{"NODE", 1}, {"ADMIN", 1}}); !bad.isEmpty()) return invalid(c.title, bad);
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > 1) return extraneous(c.title, c.p.positional[1]);
    QString nodes, admins;
    const bool fornodes = c.param({"NODE", 1}, &nodes), foradmins = c.param({"ADMIN", 1}, &admins);
    bool good = false;
    // For example, 0 alone is refused, while 0 with NODE=a sets node A to never expire; every
    // value above 9999 is refused.
    const int days = c.p.positional[0].toInt(&good);
    // a common period is at least a day; 0 (never) is for named nodes and administrators
    if (!good || days < (fornodes || foradmins ? 0 : 1) || days > 9999) return invalid(c.title, c.p.positional[0]);
    // Names are uppercased and split at commas; each must be a valid name of up to 64 characters.
    const QStringList nodelist = fornodes ? nodes.toUpper().split(u',') : QStringList();
    const QStringList adminlist = foradmins ? admins.toUpper().split(u',') : QStringList();
    for (const QString &n : nodelist)
        if (!goodname(n, 64)) return invalid(c.title, QStringLiteral("NODE"));
    for (const QString &a : adminlist)
        if (!goodname(a, 64)) return invalid(c.title, QStringLiteral("ADMIN"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    tsimdb &db = c.env.db;
    // Every named node and administrator must exist before anything is written, so one unknown
    // name leaves all periods unchanged.
    for (const QString &n : nodelist)
        if (db.scalar(QStringLiteral("SELECT count(*) FROM nodes WHERE node_name=?"), {n}).toInt() == 0)
            return fail(rcnotfound, QStringLiteral("ANR2146E %1: Node %2 is not registered.").arg(c.title, n));
    for (const QString &a : adminlist)
        if (db.scalar(QStringLiteral("SELECT count(*) FROM admins WHERE admin_name=?"), {a}).toInt() == 0)
            return fail(rcnotfound, QStringLiteral("ANR2061E %1: Administrator %2 is not registered.").arg(c.title, a));
    QStringList lines;
    db.begin();
    // The common period changes only when no list is given; naming nodes or administrators leaves
    // it as it is.
    if (!fornodes && !foradmins) {
        // No WHERE clause, so every row of status changes.
        db.run(QStringLiteral("UPDATE status SET passexp=?"), {days});
        lines << QStringLiteral("ANR2092I Password expiration period set to %1 days.").arg(days);
    }
    for (const QString &n : nodelist) {
        db.run(QStringLiteral("UPDATE nodes SET passexp=? WHERE node_name=?"), {days, n});
        lines << QStringLiteral("ANR2092I Password expiration period for node %1 set to %2 days.").arg(n).arg(days);
    }
    for (const QString &a : adminlist) {
        db.run(QStringLiteral("UPDATE admins SET passexp=? WHERE admin_name=?"), {days, a});
        lines << QStringLiteral("ANR2092I Password expiration period for administrator %1 set to %2 days.")
                     .arg(a)
                     .arg(days);
    }
    db.commit();
    return ok(lines);
}

// ---- the directory server --------------------------------------------------------------------

// The one operand of a SET command, quotes removed; a distinguished name may
// hold "=", so it is taken whole.
std::optional<tsimresult> oneoperand(const tctx &c, QString *value)
{
    // Reads the raw words and not the parsed operands, so the value is taken exactly as typed;
    // more than one word after the command is refused.
    if (c.w.size() <= c.from) return missing(c.title);
    if (c.w.size() > c.from + 1) return extraneous(c.title, c.w[c.from + 1]);
    *value = c.w[c.from];
    return std::nullopt;
}

tsimresult setldapuser(tctx &c)
{
    QString dn;
    if (auto r = oneoperand(c, &dn)) return *r;
    // The distinguished name keeps its case and may hold spaces; it is refused when over 256
    // characters or when it contains control characters.
    if (dn.isEmpty() || dn.size() > 256 || !goodfsname(dn)) return invalid(c.title, QStringLiteral("LDAPUSER"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    c.env.db.run(QStringLiteral("UPDATE status SET ldap_user=?"), {dn});
    return ok({QStringLiteral("ANR2730I %1: The LDAP user was set to %2.").arg(c.title, dn)});
}

// The password is checked and its date kept; the text itself is kept nowhere,
// so no select or query can give it back.
tsimresult setldappassword(tctx &c)
{
    QString pw;
    if (auto r = oneoperand(c, &pw)) return *r;
    // One to 64 characters from this set; spaces and quotes are refused.
    static const QRegularExpression chars(QStringLiteral("^[A-Za-z0-9.!@#$%^&*_\\-+=`()|{}\\[\\]:;<>,?/~]+$"));
    int minlen = 1;
    // From version 810 on, the minimum length is the server's minpwlength setting, and a setting
    // of 0 or less counts as 8; before 810 any length of at least 1 is accepted.
    if (c.env.vers >= 810) {
        const int set = c.env.db.scalar(QStringLiteral("SELECT minpwlength FROM status")).toInt();
        minlen = set > 0 ? set : 8;
    }
    if (pw.size() < minlen || pw.size() > 64 || !chars.match(pw).hasMatch())
        return invalid(c.title, QStringLiteral("PASSWORD"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    // The password may be set only after the user; this is checked after authority, so an
    // unauthorized administrator is not told whether a user is set.
    if (c.env.db.scalar(QStringLiteral("SELECT ldap_user FROM status")).toString().isEmpty())
        return fail(rcerror, QStringLiteral("ANR2732E %1: The LDAP user must be set before its password.").arg(c.title));
    // Only the time of the change is stored, taken from the env's clock.
    c.env.db.run(QStringLiteral("UPDATE status SET ldap_passset=?"), {sqlts(c.env.now)});
    return ok({QStringLiteral("ANR2731I %1: The LDAP password was set.").arg(c.title)});
}

tsimresult setdefaultauth(tctx &c)
{
    if (!c.p.params.isEmpty()) return invalid(c.title, c.p.params[0].first);
    if (c.p.positional.isEmpty()) return missing(c.title);
    if (c.p.positional.size() > 1) return extraneous(c.title, c.p.positional[1]);
    const QString v = c.p.positional[0];
    // The value is stored in its full canonical form, whatever abbreviation was typed.
    const QString how = matches(v, {"LOCAL", 2}) ? QStringLiteral("LOCAL")
                        : matches(v, {"LDAP", 2}) ? QStringLiteral("LDAP")
                                                  : QString();
    if (how.isEmpty()) return invalid(c.title, v);
    if (!c.system()) return notauthorized(c.title, c.admin);
    // Every row of status changes.
    c.env.db.run(QStringLiteral("UPDATE status SET default_authentication=?"), {how});
    return ok({QStringLiteral("ANR2735I %1: Default authentication set to %2.").arg(c.title, how)});
}

tsimresult auditldap(tctx &c)
{
    if (!c.p.positional.isEmpty()) return extraneous(c.title, c.p.positional[0]);
    if (const QString bad = c.unknownparam({{"FIX", 1}, {"WAIT", 1}}); !bad.isEmpty()) return invalid(c.title, bad);
    // FIX defaults to NO and is echoed in the second message; WAIT is checked but has no effect on
    // the answer.
    QString fix = QStringLiteral("NO"), wait;
    if (QString v; c.param({"FIX", 1}, &v)) {
        fix = matches(v, {"YES", 1}) ? QStringLiteral("YES") : matches(v, {"NO", 1}) ? QStringLiteral("NO") : QString();
        if (fix.isEmpty()) return invalid(c.title, QStringLiteral("FIX"));
    }
    if (c.param({"WAIT", 1}, &wait) && !matches(wait, {"YES", 1}) && !matches(wait, {"NO", 1}))
        return invalid(c.title, QStringLiteral("WAIT"));
    if (!c.system()) return notauthorized(c.title, c.admin);
    tsimdb &db = c.env.db;
    // The audit needs the LDAP URL option; an empty or absent value refuses it.
    if (db.scalar(QStringLiteral("SELECT option_value FROM options WHERE option_name='LDAP URL'")).toString().isEmpty())
        return fail(rcerror, QStringLiteral("ANR3211E %1: The LDAPURL option is not set.").arg(c.title));
    // Counts are read from the nodes and admins tables where authentication is LDAP.
    const int nodes = db.scalar(QStringLiteral("SELECT count(*) FROM nodes WHERE authentication='LDAP'")).toInt();
    const int admins = db.scalar(QStringLiteral("SELECT count(*) FROM admins WHERE authentication='LDAP'")).toInt();
    // The answer always reports zero inconsistencies and zero fixed, whatever the directory holds.
    return ok({QStringLiteral("ANR3210I %1: %2 nodes and %3 administrators that authenticate with the LDAP directory "
                              "server were checked.")
                   .arg(c.title)
                   .arg(nodes)
                   .arg(admins),
               QStringLiteral("ANR3212I %1: 0 inconsistencies found, 0 fixed (FIX=%2).").arg(c.title, fix)});
}

// ---- server options --------------------------------------------------------------------------

struct toption
{
    // word is what the user types; name is the key in the options table, which may differ, as with
    // LDAP CACHE DURATION.
    tword word;
    const char *name;  // as the options table keeps it
    // lo and hi are inclusive bounds on the integer value; since is the first version that knows
    // the option, and 0 means every version.
    int lo, hi;
    int since = 0;
};
// Options missing from this table, LDAPURL among them, are refused as an invalid name.
const toption options[] = {
    {{"LDAPCACHEDURATION", 17}, "LDAP CACHE DURATION", 0, 360, 710},
    {{"IDLETIMEOUT", 5}, "IDLETIMEOUT", 1, 9999},
    {{"COMMTIMEOUT", 5}, "COMMTIMEOUT", 1, 99999},
    {{"MAXSESSIONS", 4}, "MAXSESSIONS", 2, 9999},
    {{"EXPINTERVAL", 5}, "EXPINTERVAL", 0, 336},
};

tsimresult setopt(tctx &c)
{
    // the option name and its value; LDAPURL among others is not for SETOPT
    if (c.w.size() < c.from + 2) return missing(c.title);
    // Exactly the option name and one value must follow SETOPT.
    if (c.w.size() > c.from + 2) return extraneous(c.title, c.w[c.from + 2]);
    const QString name = c.w[c.from], value = c.w[c.from + 1];
    const toption *o = nullptr;
    // Options that are newer than env.vers are passed over; with no break, the last matching entry
    // in the table wins.
    for (const toption &t : options)
        if (matches(name, t.word) && c.env.vers >= t.since) o = &t;
    if (!o) return invalid(c.title, name);
    bool good = false;
    const int n = value.toInt(&good);
    // For example IDLETIMEOUT 0 is refused because its lower bound is 1, and EXPINTERVAL 337 is
    // refused because its upper bound is 336.
    if (!good || n < o->lo || n > o->hi) return invalid(c.title, value);
    if (!c.system()) return notauthorized(c.title, c.admin);
    tsimdb &db = c.env.db;
    // The value is stored as its decimal text. When no row was changed, the option had no row yet
    // and one is inserted, so each option ends up with a single row.
    db.run(QStringLiteral("UPDATE options SET option_value=? WHERE option_name=?"),
           {QString::number(n), QLatin1String(o->name)});
    if (db.changes() == 0)
        db.insert(QStringLiteral("OPTIONS"), {{"OPTION_NAME", QLatin1String(o->name)}, {"OPTION_VALUE", QString::number(n)}});
    // The message names the typed keyword's full form, not the table key.
    return ok({QStringLiteral("ANR2119I The %1 option has been changed in the options file.")
                   .arg(QLatin1String(o->word.name))});
}

// ---- the table -------------------------------------------------------------------------------

struct tadmcmd
{
    // Most verbs appear in several entries, and the object word tells them apart.
    tword verb, object;  // object nullptr: the verb alone
    // An entry whose since is newer than env.vers is answered as unknown.
    int since;           // the version that knows it
    const char *title;
    tsimresult (*run)(tctx &);
    // The STATUS column the command writes; when this version's schema lacks it, the command is
    // treated as unknown.
    const char *needs = nullptr;  // a status column the command sets
};
// clang-format off
const tadmcmd cmds[] = {
    {{"LOCK", 4},   {"PROFILE", 5},               0,   "LOCK PROFILE",              lockprof},
    {{"UNLOCK", 6}, {"PROFILE", 5},               0,   "UNLOCK PROFILE",            unlockprof},
    {{"DELETE", 3}, {"PROFILE", 5},               0,   "DELETE PROFILE",            delprofile},
    {{"NOTIFY", 4}, {"SUBSCRIBERS", 8},           0,   "NOTIFY SUBSCRIBERS",        notify},
    {{"DEFINE", 3}, {"SUBSCRIPTION", 8},          0,   "DEFINE SUBSCRIPTION",       defsubscription},
    {{"DELETE", 3}, {"SUBSCRIPTION", 8},          0,   "DELETE SUBSCRIPTION",       delsubscription},
    {{"DELETE", 3}, {"SUBSCRIBER", 8},            0,   "DELETE SUBSCRIBER",         delsubscriber},
    {{"DEFINE", 3}, {"PROFASSOCIATION", 9},       0,   "DEFINE PROFASSOCIATION",    defprofassoc},
    {{"DELETE", 3}, {"PROFASSOCIATION", 9},       0,   "DELETE PROFASSOCIATION",    delprofassoc},
    {{"RENAME", 3}, {"FILESPACE", 2},             0,   "RENAME FILESPACE",          renamefs},
    {{"SET", 1},    {"PASSEXP", 5},               0,   "SET PASSEXP",               setpassexp},
    {{"SET", 1},    {"LDAPUSER", 5},              710, "SET LDAPUSER",              setldapuser,     "LDAP_USER"},
    {{"SET", 1},    {"LDAPPASSWORD", 5},          710, "SET LDAPPASSWORD",          setldappassword, "LDAP_PASSSET"},
    {{"SET", 1},    {"DEFAULTAUTHENTICATION", 11}, 710, "SET DEFAULTAUTHENTICATION", setdefaultauth, "DEFAULT_AUTHENTICATION"},
    {{"AUDIT", 5},  {"LDAPDIRECTORY", 4},         710, "AUDIT LDAPDIRECTORY",       auditldap},
    {{"SETOPT", 6}, {nullptr, 0},                 0,   "SETOPT",                    setopt},
};
// clang-format on

}  // namespace

std::optional<tsimresult> runadmincmd(tcmdenv &env, const QStringList &w, const QString &admin)
{
    if (w.isEmpty()) return std::nullopt;
    // Entries are tried in table order, and the first whose verb and object both match decides.
    for (const tadmcmd &d : cmds) {
        if (!matches(w[0], d.verb)) continue;
        // w.value(1) is empty when there is no second word, so an entry that needs an object
        // cannot match a bare verb.
        if (d.object.name && !matches(w.value(1), d.object)) continue;
        const QString title = QLatin1String(d.title);
        // A matched but unavailable command ends here with "unknown" rather than moving on to a
        // later entry.
        if (env.vers < d.since || (d.needs && !hasstatuscol(env, d.needs))) return unknowncmd(title);
        // Operands start after the verb and object, or right after the verb for SETOPT, which has
        // no object.
        const int from = d.object.name ? 2 : 1;
        tctx c{env, admin, title, w, from, operands(w, from)};
        return d.run(c);
    }
    // No result at all when no entry matches, as opposed to an "unknown command" answer.
    return std::nullopt;
}
