#include "demo_admin.h"
#include "simdb.h"

namespace {
// VEGA is the site's configuration manager; the newer servers subscribe.
const QString manager = QStringLiteral("VEGA");

QString first(tsimdb &db, const char *sql, const char *fallback)
{
    const QString v = db.scalar(QString::fromLatin1(sql)).toString();
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

void profiles(tsimdb &db, const QString &name, int vers, const QStringList &others, const QDateTime &base)
{
    if (vers < 600) return;
    const bool ismanager = name == manager;
    struct tprof
    {
        const char *name, *desc;
    };
    const tprof profs[] = {{"STD_POLICY", "Policy, scripts and option sets for every server"},
                           {"ADMINS", "Administrators of the site"}};
    for (const tprof &p : profs) {
        db.insert(QStringLiteral("PROFILES"), {{"PROFILE_NAME", QLatin1String(p.name)},
                                               {"CONFIG_MANAGER", manager},
                                               {"DESCRIPTION", QLatin1String(p.desc)},
                                               {"LOCKED", QStringLiteral("NO")}});
    }
    const QString script = first(db, "SELECT NAME FROM SCRIPT_NAMES ORDER BY NAME LIMIT 1", "DAILY");
    const QString adsched = first(db, "SELECT SCHEDULE_NAME FROM ADMIN_SCHEDULES ORDER BY 1 LIMIT 1", "EXPIRE");
    const QString optset = first(db, "SELECT OPTIONSET_NAME FROM CLOPTSETS ORDER BY 1 LIMIT 1", "WINDOWS");
    const std::pair<const char *, QString> assocs[] = {
        {"DOMAIN", QStringLiteral("STANDARD")}, {"SCRIPT", script},          {"ADMIN_SCHEDULE", adsched},
        {"OPTIONSET", optset},                  {"SERVERGROUP", QStringLiteral("ALLSRV")},
    };
    for (const auto &[type, obj] : assocs)
        db.insert(QStringLiteral("PROF_ASSOCIATIONS"), {{"PROFILE_NAME", QStringLiteral("STD_POLICY")},
                                                        {"ASSOC_OBJECT", QLatin1String(type)},
                                                        {"OBJECT_NAME", obj}});
    db.insert(QStringLiteral("PROF_ASSOCIATIONS"), {{"PROFILE_NAME", QStringLiteral("ADMINS")},
                                                    {"ASSOC_OBJECT", QStringLiteral("ADMINISTRATOR")},
                                                    {"OBJECT_NAME", QStringLiteral("*")}});
    if (!ismanager) return;
    int i = 0;
    for (const QString &o : others) {
        if (o == u"ORION") continue;  // the OS/390 server keeps its own configuration
        for (const tprof &p : profs)
            db.insert(QStringLiteral("SUBSCRIPTIONS"), {{"PROFILE_NAME", QLatin1String(p.name)},
                                                        {"SUBSCRIBER", o},
                                                        {"IS_CURRENT", i == 0 ? QStringLiteral("YES") : QStringLiteral("NO")},
                                                        {"LAST_UPDATE", sqlts(base.addSecs(-3600 * (3 + 20 * i)))}});
        ++i;
    }
}

void servergroups(tsimdb &db, const QStringList &others, const QDateTime &base)
{
    // one group with some of the servers, one still empty
    db.insert(QStringLiteral("SERVER_GROUP"), {{"GROUP_NAME", QStringLiteral("REPLPARTNERS")},
                                               {"DESCRIPTION", QStringLiteral("Replication partners")},
                                               {"CHG_TIME", sqlts(base.addDays(-90))},
                                               {"CHG_ADMIN", QStringLiteral("ADMIN")}});
    for (const QString &o : others.mid(0, 2))
        db.insert(QStringLiteral("GROUP_MEMBER"), {{"GROUP_NAME", QStringLiteral("REPLPARTNERS")}, {"MEMBER_NAME", o}});
    db.insert(QStringLiteral("SERVER_GROUP"), {{"GROUP_NAME", QStringLiteral("NEWSITE")},
                                               {"DESCRIPTION", QStringLiteral("Servers of the new site")},
                                               {"CHG_TIME", sqlts(base.addDays(-5))},
                                               {"CHG_ADMIN", QStringLiteral("ADMIN")}});
}

// The node groups come without members: some server nodes join the first.
void nodegroups(tsimdb &db, int vers, const QDateTime &base)
{
    if (vers < 530) return;
    const auto rows = db.query(QStringLiteral("SELECT NODE_NAME FROM NODES WHERE DOMAIN_NAME='SERVERS' ORDER BY "
                                              "NODE_NAME LIMIT 4"));
    for (const QVariantList &r : rows)
        db.insert(QStringLiteral("NODEGROUP"), {{"NODEGROUP_NAME", QStringLiteral("NG_SERVERS")},
                                                {"DESCRIPTION", QStringLiteral("Node group")},
                                                {"CHG_TIME", sqlts(base.addDays(-60))},
                                                {"CHG_ADMIN", QStringLiteral("ADMIN")},
                                                {"NODE_NAME", r.value(0)}});
}

// A file-space collocation group on the servers that have them: two file
// spaces of a node that is in no group.
void collocfs(tsimdb &db, int vers, const QDateTime &base)
{
    if (vers < 710) return;
    const auto rows = db.query(QStringLiteral(
        "SELECT F.NODE_NAME, F.FILESPACE_NAME FROM FILESPACES F, NODES N WHERE F.NODE_NAME=N.NODE_NAME AND "
        "N.COLLOCGROUP_NAME IS NULL AND F.NODE_NAME=(SELECT MIN(F2.NODE_NAME) FROM FILESPACES F2, NODES N2 WHERE "
        "F2.NODE_NAME=N2.NODE_NAME AND N2.COLLOCGROUP_NAME IS NULL) ORDER BY F.FILESPACE_ID LIMIT 2"));
    for (const QVariantList &r : rows)
        db.insert(QStringLiteral("COLLOCGROUP"), {{"COLLOCGROUP_NAME", QStringLiteral("CG_FS_DB")},
                                                  {"DESCRIPTION", QStringLiteral("Database file spaces")},
                                                  {"CHG_TIME", sqlts(base.addDays(-30))},
                                                  {"CHG_ADMIN", QStringLiteral("ADMIN")},
                                                  {"NODE_NAME", r.value(0)},
                                                  {"FILESPACE_NAME", r.value(1)},
                                                  {"COLLOCGROUP_TYPE", QStringLiteral("FILESPACE")}});
}

void directory(tsimdb &db, int vers, const QDateTime &base)
{
    if (vers < 710) return;
    db.run(QStringLiteral("UPDATE OPTIONS SET OPTION_VALUE=? WHERE OPTION_NAME='LDAP URL'"),
           {QStringLiteral("ldap://ldap.example.org:389/ou=storage,dc=example,dc=org")});
    db.run(QStringLiteral("UPDATE STATUS SET LDAP_USER=?, LDAP_PASSSET=?"),
           {QStringLiteral("cn=ispadmin,ou=services,dc=example,dc=org"), sqlts(base.addDays(-41))});
}
}  // namespace

void demoserveradmin(tsimdb &db, const QString &name, int vers, const QStringList &others, const QDateTime &base)
{
    profiles(db, name, vers, others, base);
    servergroups(db, others, base);
    nodegroups(db, vers, base);
    collocfs(db, vers, base);
    directory(db, vers, base);
}
