#include "demo_monitoring.h"
#include "schema.h"
#include "simdb.h"

void demomonitoring(tsimdb &db, const QString &name, int vers, const QDateTime &base)
{
    if (!schematable(QStringLiteral("TSM_MON_SETTINGS"), vers)) return;
    const bool newer = vers >= 800;
    // the site's first pass wrote the settings row; it gets every setting
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tsm_mon_settings")).toInt() == 0)
        db.run(QStringLiteral("INSERT INTO tsm_mon_settings DEFAULT VALUES"));
    const std::pair<const char *, QVariant> settings[] = {
        {"MONITOR_STATUS", QStringLiteral("ON")},
        {"STATUS_INTERVAL", 5},
        {"STATUS_RETENTION", 48},
        {"MONITOR_ALERT", QStringLiteral("ON")},
        {"ALERT_INTERVAL", 10},
        {"ALERT_EMAIL", newer ? QStringLiteral("ON") : QStringLiteral("OFF")},
        {"ALERT_ADMIN", newer ? QStringLiteral("ADMIN,STORAGEADM") : QStringLiteral("ADMIN")},
        {"FROM_EMAIL", QStringLiteral("isp-%1@example.com").arg(name.toLower())},
        {"SMTP_HOST", QStringLiteral("mail.example.com")},
        {"SMTP_PORT", 25},
        {"ACTIVE_DURATION", 480},
        {"INACTIVE_DURATION", 480},
        {"CLOSED_DURATION", 60},
        {"MON_GROUP", QString()},
        {"MON_SERVERS", QString()},
        {"INT_ATRISK_APP", 24},
        {"USE_SKIPF_APP", QStringLiteral("NO")},
        {"INT_ATRISK_VM", newer ? 48 : 24},
        {"USE_SKIPF_VM", QStringLiteral("NO")},
        {"INT_ATRISK_SYSTEM", 24},
        {"USE_SKIPF_SYSTEM", QStringLiteral("YES")},
        {"DEPLOY_DIR", QStringLiteral("/tsminst1/deploy/")},
        {"DEPLOY_MAXPKGS", 4},
        {"DEPLOY_MGRSTATUS", QStringLiteral("ON")},
    };
    const tschematable *t = schematable(QStringLiteral("TSM_MON_SETTINGS"), vers);
    for (const auto &[col, v] : settings)
        if (schemahascolumn(*t, QLatin1String(col), vers))
            db.run(QStringLiteral("UPDATE tsm_mon_settings SET \"%1\"=?").arg(QLatin1String(col)), {v});

    // thresholds beside the one the site's first pass defined; conditions
    // kept as numbers: 0 GT, 1 GE, 2 LT, 3 LE, 4 EQUAL, 5 EXISTS
    struct tthresh
    {
        const char *name, *activity;
        int condition, value;
        const char *status;
    };
    const tthresh thresholds[] = {
        {"ACTLOG_WARN", "ACTIVELOGUTIL", 0, 80, "WARNING"},
        {"ARCHLOG_ERROR", "ARCHLOGUTIL", 1, 90, "ERROR"},
        {"POOLUTIL_WARN", "STGPOOLUTIL", 0, 85, "WARNING"},
        {"DBFREE_ERROR", "DBFREESPACE", 2, 10, "ERROR"},
    };
    for (const tthresh &th : thresholds)
        db.insert(QStringLiteral("TSM_MON_THRESHOLDS"), {{"NAME", QLatin1String(th.name)},
                                                        {"ACTIVITY", QLatin1String(th.activity)},
                                                        {"CONDITION", th.condition},
                                                        {"VALUE", th.value},
                                                        {"REPORT_STATUS", QLatin1String(th.status)}});

    // what the status monitor measured last; the window lists what is not normal
    struct tstatus
    {
        const char *status, *element, *activity;
        int value;
        const char *text;
        int minsago;
    };
    const tstatus statuses[] = {
        {"NORMAL", "DB", "DBUTIL", 41, "", 4},
        {"NORMAL", "ACTIVELOG", "ACTIVELOGUTIL", 22, "", 4},
        {"WARNING", "TAPEPOOL", "STGPOOLUTIL", 87, "", 4},
        {"ERROR", "ARCHIVELOG", "ARCHLOGUTIL", 93, "", 4},
        {"WARNING", "LTOCLASS", "DEVCLASSPCTDRVOFFLINE", 50, "1 of 2 drives offline", 9},
        {"WARNING", "NODE", "CLIENTSESSIONSUMMARY", 3, "3 failed client sessions", 14},
    };
    for (const tstatus &s : statuses) {
        // the older server has no drive offline
        if (!newer && QLatin1String(s.activity) == QLatin1String("DEVCLASSPCTDRVOFFLINE")) continue;
        db.insert(QStringLiteral("TSM_MON_STATUS"), {{"SERVER", name},
                                                    {"STATUS", QLatin1String(s.status)},
                                                    {"DATETIME", sqlts(base.addSecs(-60 * s.minsago))},
                                                    {"NAME", QLatin1String(s.element)},
                                                    {"ACTIVITY_NAME", QLatin1String(s.activity)},
                                                    {"VALUE", s.value},
                                                    {"STRVALUE", QLatin1String(s.text)},
                                                    {"ACTIVE", 1}});
    }

    // triggers: one row per message and administrator
    struct ttrig
    {
        const char *msg, *category, *admin;
    };
    const ttrig triggers[] = {
        {"ANR0525W", "SERVER", "STORAGEADM"},  // the first pass gave it ADMIN
        {"ANR1405W", "STORAGE", "STORAGEADM"},
        {"ANR2578W", "CLIENT", "ADMIN"},
        {"ANR2578W", "CLIENT", "HELPDESK"},
        {"ANR8447E", "DEVICE", ""},
    };
    for (const ttrig &tr : triggers)
        db.insert(QStringLiteral("TSM_MON_ALERTTRIG"), {{"MSGNAME", QLatin1String(tr.msg)},
                                                       {"CATEGORY", QLatin1String(tr.category)},
                                                       {"ADMIN", QLatin1String(tr.admin)}});

    // the alerts those messages raised
    struct talert
    {
        int msgnum;
        const char *source, *type;
        int firsthours, lasthours, count;
        const char *status, *category, *message, *assigned, *resolvedby, *remark;
    };
    const talert alerts[] = {
        {525, "", "SERVER", 30, 2, 4, "ACTIVE", "SERVER",
         "ANR0525W Transaction failed for session 4711 for node FILESRV01 (WinNT) - storage media inaccessible.",
         "STORAGEADM", "", ""},
        {1405, "", "SERVER", 20, 20, 1, "INACTIVE", "STORAGE",
         "ANR1405W Scratch volume mount request denied - no scratch volume available.", "", "", ""},
        {2578, "FILESRV02", "CLIENT", 52, 28, 2, "CLOSED", "CLIENT",
         "ANR2578W Schedule DAILY_INCR in domain STANDARD for node FILESRV02 has missed its scheduled start up window.",
         "HELPDESK", "HELPDESK", "Machine was switched off for maintenance"},
        {8447, "LIB1", "SERVER", 6, 1, 3, "ACTIVE", "DEVICE",
         "ANR8447E No drives are currently available in library LIB1.", "", "", ""},
    };
    int id = 1;
    for (const talert &a : alerts) {
        if (!newer && a.msgnum == 8447) continue;
        db.insert(QStringLiteral("TSM_MON_ALERT"),
                  {{"ALERTID", id++},
                   {"MSGNUM", a.msgnum},
                   {"SOURCE_NAME", *a.source ? QString::fromLatin1(a.source) : name},  // "": the server itself
                   {"SOURCE_TYPE", QLatin1String(a.type)},
                   {"FIRST", sqlts(base.addSecs(-3600 * a.firsthours))},
                   {"LATEST", sqlts(base.addSecs(-3600 * a.lasthours))},
                   {"COUNT", a.count},
                   {"STATUS", QLatin1String(a.status)},
                   {"STATUSCHG", sqlts(base.addSecs(-3600 * a.lasthours))},
                   {"CATEGORY", QLatin1String(a.category)},
                   {"MESSAGE", QLatin1String(a.message)},
                   {"ASSIGNED", QLatin1String(a.assigned)},
                   {"RESOLVEDBY", QLatin1String(a.resolvedby)},
                   {"REMARK", QLatin1String(a.remark)}});
    }
}
